#pragma once
// The controller of one open book: its pages, page turns, the idle prompts and the title
// time-out. The shell makes one when a book's first page is entered and destroys it when
// the adult leaves the book.
//
// For now the controller holds the book open without reading it: it keeps its arguments,
// replaces the book's idle prompts and title time-out (which call back into it only while
// it lives), asks for the books' render quality, and stands on page 1. Page turns,
// narration, arrows, swipes and the pages' own behaviour come with the book engine.

#include <memory>

#include "appbase/classFields.h"
#include "cover/closeOpenInterface.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

namespace rt {
class Clip;
}

class closeAnimations;

#define STORYBOOK_SCENE_CONTROLLER_CLASS_FIELDS(X)              \
    /* The idle prompts and title time-out of the open book. */ \
    X(std::unique_ptr<idleSounds>, theidleSounds, nullptr)      \
    X(std::unique_ptr<titleTimeout>, thetitleTimeout, nullptr)  \
    X(bool, b_isOnEndPage, false)

class sceneController : public closeOpenInterface, public std::enable_shared_from_this<sceneController> {
public:
    // The book's closed-cover object (may be none), the main animation and the page count.
    // The prompts and the time-out hold the controller weakly, so it is always shared.
    static std::shared_ptr<sceneController> create(std::shared_ptr<closeAnimations> closeObject,
                                                   std::weak_ptr<rt::Clip> mcMain, int pages);
    sceneController(std::shared_ptr<closeAnimations> closeObject, std::weak_ptr<rt::Clip> mcMain, int pages);
    ~sceneController() override;
    sceneController(const sceneController&) = delete;
    sceneController& operator=(const sceneController&) = delete;

    // false suspends the book (the app went to the background), true resumes it.
    void pause(bool active) { (void)active; }
    void showIDLESClosedWhenAudioIsFinished() {}
    void autoPlayModeClose() {}
    // The title time-out fired: the title page's return, which comes with the book engine;
    // until then the controller only takes the time-out's part of it (the idle prompts
    // stop, the next start is swallowed and the time-out stops).
    void gotoTitleScreen();
    // Ends the book. With the shelf flag (the end of the book) the idle prompts and the
    // title time-out stay.
    void destroy(bool shelf = false);

    void closeOperation() override {}
    void openOperation() override {}
    void gotoCloseScreen() override {}
    bool continuePlayingWhileInAutoPlayAndClosing() override { return false; }

    STORYBOOK_SCENE_CONTROLLER_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    std::weak_ptr<rt::Clip> mcMain;
    int iMaxFrames;
    std::weak_ptr<closeAnimations> theCloseAnimations;
    // The main animation's frame of page 1, and the current page (1 .. iMaxFrames).
    int iframeStart = 1;
    int iframeAt = 1;

private:
    void setup();

    bool destroyed_ = false;
};
