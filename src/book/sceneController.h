#pragma once
// The controller of one open book: its pages, page turns, the idle prompts and the title
// time-out. The shell makes one when a book's first page is entered and destroys it when
// the adult leaves the book.
//
// For now the controller holds the book open without reading it: it keeps its arguments,
// replaces the book's idle prompts and title time-out (both of which take requests without
// acting yet), asks for the books' render quality, and stands on page 1. Page turns,
// narration, arrows, swipes and the pages' own behaviour come with the book engine.

#include <memory>

#include "cover/closeOpenInterface.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

class closeAnimations;
class main;

class sceneController : public closeOpenInterface {
public:
    // The book's closed-cover object (may be none), the main animation and the page count.
    sceneController(std::shared_ptr<closeAnimations> closeObject, main* mcMain, int pages);
    ~sceneController() override;
    sceneController(const sceneController&) = delete;
    sceneController& operator=(const sceneController&) = delete;

    // false suspends the book (the app went to the background), true resumes it.
    void pause(bool active) { (void)active; }
    void showIDLESClosedWhenAudioIsFinished() {}
    void autoPlayModeClose() {}
    // Ends the book. With the shelf flag (the end of the book) the idle prompts and the
    // title time-out stay.
    void destroy(bool shelf = false);

    void closeOperation() override {}
    void openOperation() override {}
    void gotoCloseScreen() override {}
    bool continuePlayingWhileInAutoPlayAndClosing() override { return false; }

    // The idle prompts and title time-out of the open book.
    inline static std::unique_ptr<idleSounds> theidleSounds;
    inline static std::unique_ptr<titleTimeout> thetitleTimeout;
    inline static bool b_isOnEndPage = false;

    main* mcMain;
    int iMaxFrames;
    std::weak_ptr<closeAnimations> theCloseAnimations;
    // The main animation's frame of page 1, and the current page (1 .. iMaxFrames).
    int iframeStart = 1;
    int iframeAt = 1;

private:
    bool destroyed_ = false;
};
