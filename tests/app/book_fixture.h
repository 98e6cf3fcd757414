#pragma once
// The page base and controller tests' book (tests/app/fixture/book/book.lib): three pages
// on a 640 x 960 stage with the real page turner and touch sparkle. The page classes carry
// the scripts the books' pages carry: frame 1 stops the page, the resting frame (4) stops it
// and sets it up, each hotspot animation's last frame ends it back on "activity"; the song
// page asks to move on when it comes to rest. The narration clips rest on frame 1 and raise
// "audioFinished" on their last frame, which the test forwards as the shell does.

#include <memory>
#include <string>

#include "book/pageTurner.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "book/screenTouch.h"
#include "book_controls_support.h"
#include "cover/closeAnimations.h"
#include "runtime/display/listener_handle.h"
#include "runtime/display/touch.h"

namespace app::test {

class fixturePage : public scene {
public:
    explicit fixturePage(const rt::ClipInit& init) : scene(init) {
        addFrameScript(1, [this] { stop(); });
        addFrameScript(restingFrame, [this] { comeToRest(); });
        for (int end : {6, 9})
            addFrameScript(end, [this] {
                finishedAnimation();
                gotoAndStop("activity");
            });
    }
    static constexpr int restingFrame = 4;

protected:
    virtual void comeToRest() {
        stop();
        setupAnimationsAndAmbients();
    }
};

class fixtureSongPage : public fixturePage {
public:
    using fixturePage::fixturePage;

protected:
    void comeToRest() override {
        stop();
        gotoNextPage();
    }
};

class fixtureNarration : public rt::Clip {
public:
    explicit fixtureNarration(const rt::ClipInit& init) : rt::Clip(init) {
        addFrameScript(1, [this] { stop(); });
        addFrameScript(totalFrames(), [this] {
            stop();
            rt::Event finished("audioFinished", true);
            dispatchEvent(finished);
        });
    }
};

class BookServices : public RecordingServices {
public:
    void destroySceneController() override { ++bookEnded; }
    int bookEnded = 0;
};

class BookTest : public BookControlsTest {
protected:
    static constexpr int pages = 3;

    BookTest() {
        auto& classes = rt::ClassRegistry::global();
        classes.add<fixturePage>("fixturePage");
        classes.add<fixtureSongPage>("fixtureSongPage");
        classes.add<fixtureNarration>("fixtureNarration");
        bookServices = appServices::install(services2);
        rt::LoadOptions options;
        options.classes = &classes;
        auto loaded = rt::loadLibraryFile(STORYBOOK_SOURCE_DIR "/tests/app/fixture/book/book.lib", options);
        if (!loaded.ok()) ADD_FAILURE() << loaded.error();
        else bookLibrary = loaded.value();
        globalSettings::bookToPlay = "game1";
        globalSettings::MODE = "ReadToMe";
        globalSettings::b_NarratorOn = true;
    }
    ~BookTest() override {
        if (controller) controller->destroy();
        controller.reset();
        stage.root()->removeChildren();
    }

    // The book on its first page with a controller, as the shell opens it.
    void open() {
        book = bookLibrary ? bookLibrary->makeClip("book") : nullptr;
        ASSERT_TRUE(book);
        stage.root()->addChild(book);
        book->setScaleX(2);
        book->setScaleY(2);
        book->gotoAndStop(1);
        stage.runFrame();
        audioFinished = rt::ListenerHandle::listen(book, "audioFinished", [this](rt::Event&) {
            if (controller) controller->showIDLESClosedWhenAudioIsFinished();
        });
        controller = sceneController::create(nullptr, book, pages);
    }
    std::shared_ptr<scene> page() const { return controller ? controller->currentScene() : nullptr; }
    std::shared_ptr<rt::Clip> onBook(const std::string& name) const { return book->child<rt::Clip>(name); }
    std::shared_ptr<rt::Clip> onPage(const std::string& name) const {
        auto p = page();
        return p ? p->child<rt::Clip>(name) : nullptr;
    }
    // A tap at a point of the design page (the book is drawn at twice its size).
    void tap(double x, double y) {
        stage.queueTouch(1, {2 * x, 2 * y}, rt::TouchPhase::Press);
        stage.queueTouch(1, {2 * x, 2 * y}, rt::TouchPhase::Release);
        frames(1);
    }
    void tapOn(const std::string& name) {
        auto b = book->child<rt::DisplayObject>(name);
        auto p = page();
        std::shared_ptr<rt::DisplayObject> target = b ? b : (p ? p->childByName(name) : nullptr);
        ASSERT_TRUE(target) << name;
        auto box = target->bounds(book);
        tap(box.x + box.width / 2, box.y + box.height / 2);
    }
    // Plays on until the current page has come to rest (or `limit` frames have passed).
    bool untilAtRest(int limit = 40) {
        for (int i = 0; i < limit; ++i) {
            if (page() && page()->atRest()) return true;
            frames(1);
        }
        return page() && page()->atRest();
    }
    bool untilTurned(int limit = 40) {
        for (int i = 0; i < limit; ++i) {
            if (!pageTurner::isthePageAnimating) return true;
            frames(1);
        }
        return !pageTurner::isthePageAnimating;
    }
    std::shared_ptr<pageTurner> turner() const { return book->child<pageTurner>("mcTurnandroid"); }

    BookServices services2;
    appServices::installation bookServices;
    std::shared_ptr<const rt::Library> bookLibrary;
    std::shared_ptr<rt::Clip> book;
    rt::ListenerHandle audioFinished;
    std::shared_ptr<sceneController> controller;
};

}  // namespace app::test
