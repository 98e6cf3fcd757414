// SDL events reach the stage as the stage's own input: built by hand here, so no window or
// display is needed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdl_input.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"

namespace host {
namespace {

class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() : stage(std::make_unique<rt::VirtualClock>(), rt::StageOptions{320, 480, 24, 1}), input(stage) {
        auto& root = *stage.root();
        for (const char* type : {rt::touch::press, rt::touch::move, rt::touch::release})
            root.addEventListener(type, [this, type](rt::Event& e) {
                auto& t = static_cast<rt::TouchEvent&>(e);
                seen.push_back(std::string(type) + " " + std::to_string(t.touchId()) + " " +
                               std::to_string(int(t.stageX())) + "," + std::to_string(int(t.stageY())));
            });
        root.addEventListener(rt::stageEvents::keyDown, [this](rt::Event& e) {
            seen.push_back("key " + std::to_string(static_cast<rt::KeyEvent&>(e).keyCode()));
        });
        for (const char* type : {rt::stageEvents::activate, rt::stageEvents::deactivate, rt::stageEvents::resize})
            root.addEventListener(type, [this, type](rt::Event&) { seen.push_back(type); });
    }
    // Hands the events to the input and runs a frame so the stage handles them.
    std::vector<std::string> feed(const std::vector<SDL_Event>& events) {
        seen.clear();
        for (const auto& e : events) input.handle(e, fit);
        stage.runFrame();
        return seen;
    }
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event window(Uint8 event, int w = 0, int h = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = w;
        e.window.data2 = h;
        return e;
    }

    rt::Stage stage;
    SdlInput input;
    // The window the stage started in: positions pass unchanged.
    WindowFit fit = WindowFit::make(320, 480, 320, 480, 320, 480);
    std::vector<std::string> seen;
};

using Seen = std::vector<std::string>;

TEST_F(SdlInputTest, MouseIsTouchPointZeroAndMovesOnlyWhileHeld) {
    EXPECT_EQ(feed({mouse(SDL_MOUSEMOTION, 5, 5)}), Seen{});
    EXPECT_EQ(
        feed({mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEMOTION, 30, 40), mouse(SDL_MOUSEBUTTONUP, 30, 40)}),
        (Seen{"touchBegin 0 10,20", "touchMove 0 30,40", "touchEnd 0 30,40"}));
    EXPECT_EQ(feed({mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONUP, 5, 5)}), Seen{});
    // SDL's mouse copies of touches are left out: the fingers bring them.
    EXPECT_EQ(feed({mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID)}), Seen{});
}

TEST_F(SdlInputTest, FingersAreSeparateTouchPointsInPixels) {
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f),
                    finger(SDL_FINGERMOTION, 9001, 0.75f, 0.25f)}),
              (Seen{"touchBegin 1 160,120", "touchBegin 2 80,240", "touchMove 1 240,120"}));
    // A lifted finger's id is free for the next one; the other keeps its own.
    EXPECT_EQ(feed({finger(SDL_FINGERUP, 9001, 0.75f, 0.25f), finger(SDL_FINGERDOWN, 5, 0.0f, 1.0f),
                    finger(SDL_FINGERUP, 77, 0.25f, 0.5f)}),
              (Seen{"touchEnd 1 240,120", "touchBegin 1 0,480", "touchEnd 2 80,240"}));
    // A finger never seen going down is ignored.
    EXPECT_EQ(feed({finger(SDL_FINGERMOTION, 123, 0.1f, 0.1f), finger(SDL_FINGERUP, 123, 0.1f, 0.1f)}), Seen{});
}

TEST_F(SdlInputTest, PointerPositionsGoBackThroughTheWindowsFit) {
    // 800 x 900 points: the stage at 1.875, 100 pixels of bar on each side.
    fit = WindowFit::make(320, 480, 800, 900, 800, 900);
    EXPECT_EQ(
        feed({mouse(SDL_MOUSEBUTTONDOWN, 100, 0), mouse(SDL_MOUSEMOTION, 400, 450), mouse(SDL_MOUSEBUTTONUP, 400, 450),
              finger(SDL_FINGERDOWN, 3, 0.125f, 1.0f), finger(SDL_FINGERMOTION, 3, 0.875f, 1.0f)}),
        (Seen{"touchBegin 0 0,0", "touchMove 0 160,240", "touchEnd 0 160,240", "touchBegin 1 0,480",
              "touchMove 1 320,480"}));
    // A high-density window of 400 x 450 points and 800 x 900 pixels: the same places.
    fit = WindowFit::make(320, 480, 400, 450, 800, 900);
    // (finger 3 is still down, so the new one is touch point 2)
    EXPECT_EQ(feed({mouse(SDL_MOUSEBUTTONDOWN, 200, 225), finger(SDL_FINGERDOWN, 4, 0.875f, 1.0f)}),
              (Seen{"touchBegin 0 160,240", "touchBegin 2 320,480"}));
}

TEST_F(SdlInputTest, KeysAndTypedText) {
    const std::string back = "key " + std::to_string(rt::keys::back);
    const std::string backspace = "key " + std::to_string(rt::keys::backspace);
    EXPECT_EQ(feed({key(SDLK_ESCAPE), key(SDLK_AC_BACK), key(SDLK_ESCAPE, true), key(SDLK_a)}), (Seen{back, back}));
    EXPECT_EQ(feed({key(SDLK_BACKSPACE), key(SDLK_BACKSPACE, true)}), (Seen{backspace, backspace}));
    // F2 closes or opens the simulated cover, once per press.
    const std::string cover = "key " + std::to_string(rt::keys::cover);
    EXPECT_EQ(feed({key(SDLK_F2), key(SDLK_F2, true)}), (Seen{cover}));

    auto box = std::make_shared<rt::TextBox>();
    box->setKind(rt::TextKind::Input);
    stage.root()->addChild(box);
    stage.setFocus(box);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xc3\xa9!");
    feed({text, key(SDLK_BACKSPACE)});
    EXPECT_EQ(box->text(), "h\xc3\xa9");
}

TEST_F(SdlInputTest, WindowAndLifeCycle) {
    EXPECT_EQ(feed({window(SDL_WINDOWEVENT_FOCUS_LOST)}), Seen{"deactivate"});
    EXPECT_EQ(feed({window(SDL_WINDOWEVENT_RESTORED)}), Seen{"activate"});
    EXPECT_EQ(feed({window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_FOCUS_GAINED)}),
              (Seen{"deactivate", "activate"}));
    SDL_Event bg{}, fg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    fg.type = SDL_APP_DIDENTERFOREGROUND;
    EXPECT_EQ(feed({bg, fg}), (Seen{"deactivate", "activate"}));

    // A resized window is fitted by the host; the stage keeps the size the app fitted to.
    EXPECT_EQ(feed({window(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 900)}), Seen{});
    EXPECT_EQ(stage.width(), 320);
    EXPECT_EQ(stage.height(), 480);

    // Touches held when the app is deactivated, in any of its ways, are forgotten: the next
    // press starts afresh.
    for (auto deactivation : {window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_MINIMIZED), bg}) {
        feed({mouse(SDL_MOUSEBUTTONDOWN, 1, 1), finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f), deactivation});
        EXPECT_FALSE(input.mouseHeld());
        EXPECT_EQ(input.fingers().down(), 0u);
        EXPECT_EQ(feed({fg, mouse(SDL_MOUSEBUTTONDOWN, 2, 2), mouse(SDL_MOUSEBUTTONUP, 2, 2)}),
                  (Seen{"activate", "touchBegin 0 2,2", "touchEnd 0 2,2"}));
    }

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(input.handle(quit, fit), SdlInput::Outcome::Quit);
    EXPECT_EQ(input.handle(window(SDL_WINDOWEVENT_CLOSE), fit), SdlInput::Outcome::Quit);
}

}  // namespace
}  // namespace host
