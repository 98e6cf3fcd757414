/*
 * Drives gbutton objects with simulated touches and a virtual clock, and compares the effects,
 * handler calls and quit requests that follow with expected lists. The fixture installs a
 * recording service provider, and the test handlers append to the same list, so the order of
 * sound, click and quit is checked as well as their presence. The tests put a clip on the stage,
 * build a gbutton on it, give it a controller, call addTheEvents and only then send touches.
 * TouchCases interprets short scripts from a table, while the remaining tests cover handlers that
 * end their own button and controllers given as member functions.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appbase/appServices.h"
#include "app_test_support.h"
#include "controls/gbutton.h"
#include "runtime/display/clip.h"
#include "runtime/display/symbol.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"

namespace app::test {
namespace {

// Buttons at (100, 100), 100 x 60. "button" has all three looks and its own caption box on
// each of them, authored with a text of its own; "twoLooks" has only "up" and "down".
std::shared_ptr<const rt::Library> buttonLibrary() {
    // The face starts at the clip's origin, so a clip placed at (100, 100) takes touches from x
    // 100 to 200 and y 100 to 160. The caption is placed separately on each of the three frames,
    // which makes a button that sets its text on one look only fail the caption steps.
    rt::LibraryBuilder b;
    b.rect("face", 0, 0, 100, 60, 0xf4a261);
    rt::TextSymbol caption;
    caption.width = 90;
    caption.height = 30;
    caption.text = "Authored";
    b.text("caption", caption);
    b.clip("button")
        .frames(3)
        .label("up", 1)
        .label("down", 2)
        .label("disable", 3)
        .place(1, "face", "face", 1, 3)
        .place(2, "caption", "theTextBox", 1, 1)
        .place(2, "caption", "theTextBox", 2, 2)
        .place(2, "caption", "theTextBox", 3, 3);
    // Without a "disable" label or a caption box, this clip covers the fallbacks: a disabled
    // button has to stay on "up", and there is no text box to fill.
    b.clip("twoLooks").frames(2).label("up", 1).label("down", 2).place(1, "face", "face", 1, 2);
    return b.build();
}

// kOn is the centre of a button at (100, 100): 100 + 100/2 = 150 and 100 + 60/2 = 130. kOff lies
// outside it on both axes.
constexpr rt::Point kOn{150, 130};
constexpr rt::Point kOff{20, 20};

class Button : public StageAppTest {
protected:
    Button() { services = appServices::install(recorder); }

    // Records the effects and quits the buttons ask the app's services for.
    struct recordingServices : appServiceProvider {
        // Only a reference is kept, so service events land in the fixture's own list between the
        // clicks that the test handlers add. Tests empty that list with clear() instead of
        // replacing it.
        explicit recordingServices(std::vector<std::string>& out) : happened(out) {}
        void playSfx(const std::string& effect) override { happened.push_back("sfx " + effect); }
        void quit() override { happened.push_back("quit"); }
        std::vector<std::string>& happened;
    };

    // The order of these members matters. They are destroyed from last to first, so the
    // installation goes before the recorder it was made with, and the recorder before the list it
    // refers to.
    std::shared_ptr<const rt::Library> lib = buttonLibrary();
    std::vector<std::string> happened;
    recordingServices recorder{happened};
    appServices::installation services;
};

// One case: the button's set-up, then steps written as words, checked as they run:
//   press on|off, move on|off, release on|off   touch point 1 through the stage's input
//   wait MS                                     the virtual clock moves on
//   disable, enable, destroy                    disableEnable(true / false), destroy()
//   text WORD                                   setText
//   look LABEL                                  the clip's current label is LABEL
//   caption [WORD]                              the current frame's caption box shows WORD
//   so-far EVENTS                               what happened so far, "," between, "-" for nothing
// Afterwards `happened` (effects played, clicks with the right arguments, quits) is compared
// with `expect`.
struct Case {
    const char* what;
    const char* clip;
    // Given to the clip before the gbutton is built; "but_retShelf" marks the rows that expect the
    // arming delay and the quit.
    const char* instanceName;
    const char* sound;  // nullptr: the default
    const char* steps;
    // Written as joined() prints it: events in order with a comma and no space between them, or
    // "-" when nothing may happen.
    const char* expect;
};

// Cuts at the separator and trims spaces from both ends of each part, so "press on; look down"
// gives "press on" and "look down". Two separators in a row give an empty part, and an empty text
// gives no parts at all.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep)) {
        auto b = part.find_first_not_of(' ');
        auto e = part.find_last_not_of(' ');
        parts.push_back(b == std::string::npos ? std::string() : part.substr(b, e - b + 1));
    }
    return parts;
}

std::string joined(const std::vector<std::string>& events) {
    std::string out;
    for (const auto& e : events) out += (out.empty() ? "" : ",") + e;
    return out.empty() ? "-" : out;
}

TEST_F(Button, TouchCases) {
    // The return-to-shelf rows pin two delays to the millisecond. After 999 ms a tap is ignored
    // and 1 ms later it clicks, so arming takes 1000 ms; 499 ms after the click there is no quit
    // and 1 ms later there is, so the exit takes 500 ms. These buttons also click when the finger
    // slides on from outside, which the plain ones must not do.
    const std::vector<Case> cases = {
        {"tap: sound on release, then the handler", "button", "", nullptr,
         "press on; look down; so-far -; release on; look up", "sfx button,click"},
        {"press, slide off, slide back on, release: no click, no sound", "button", "", nullptr,
         "press on; move off; look up; move on; look down; release on; look up", "-"},
        {"slides on from outside: down while over, no click", "button", "", nullptr,
         "press off; move on; look down; release on; look up", "-"},
        {"released elsewhere: no click", "button", "", nullptr, "press on; move off; release off; look up", "-"},
        {"disabled while the finger is down: the release does nothing", "button", "", nullptr,
         "press on; disable; look disable; release on; look disable; enable; look up", "-"},
        {"a press that ended while disabled does not make a later slide-on click", "button", "", nullptr,
         "press on; disable; release on; enable; press off; move on; release on", "-"},
        {"enabled again, it clicks", "button", "", nullptr, "disable; enable; press on; release on",
         "sfx button,click"},
        {"only up and down: disabling leaves it on up", "twoLooks", "", nullptr,
         "press on; look down; release on; disable; look up; press on; look up; release on", "sfx button,click"},
        {"no sound: the handler is called silently", "button", "", "", "press on; release on", "click"},
        {"another sound", "button", "", "forward", "press on; release on", "sfx forward,click"},
        {"the authored caption is emptied at creation", "button", "", nullptr, "caption; look up", "-"},
        {"the caption shows on every look", "button", "", nullptr,
         "text Read; caption Read; press on; look down; caption Read; disable; look disable; caption Read; enable; "
         "caption Read",
         "-"},
        {"destroyed: no handler, no sound", "button", "", nullptr, "destroy; press on; release on; look up", "-"},
        {"return-to-shelf: a tap before arming is ignored", "button", "but_retShelf", nullptr,
         "wait 999; press on; look up; release on; so-far -; wait 1; press on; release on; so-far sfx button,click",
         "sfx button,click"},
        {"return-to-shelf: quits 500 ms after the handler", "button", "but_retShelf", nullptr,
         "wait 1000; press on; release on; wait 499; so-far sfx button,click; wait 1", "sfx button,click,quit"},
        {"return-to-shelf: sliding on from outside clicks", "button", "but_retShelf", nullptr,
         "wait 1000; press off; move on; look down; release on; wait 500", "sfx button,click,quit"},
        {"return-to-shelf: slide off and back on clicks", "button", "but_retShelf", nullptr,
         "wait 1000; press on; move off; move on; release on; wait 500", "sfx button,click,quit"},
        {"return-to-shelf: disabled while arming stays inert", "button", "but_retShelf", nullptr,
         "wait 500; disable; wait 1500; press on; release on; look disable", "-"},
        {"return-to-shelf: destroyed before the exit, no quit", "button", "but_retShelf", nullptr,
         "wait 1000; press on; release on; destroy; wait 2000", "sfx button,click"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        happened.clear();
        auto clip = lib->makeClip(c.clip);
        clip->setName(c.instanceName);
        clip->setPosition(100, 100);
        stage.root()->addChild(clip);
        // Proves that the box held text before the gbutton existed; otherwise the row about
        // emptying the authored caption would pass without showing anything. Clips with no caption
        // box skip the check.
        if (auto authored = clip->child<rt::TextBox>("theTextBox")) {
            ASSERT_EQ(authored->text(), "Authored");
        }

        auto button = std::make_unique<gbutton>(clip);
        gbutton* self = button.get();
        // A click counts as right only if the handler receives this very button and the release
        // event. Anything else is recorded under another name, which makes the comparison with the
        // expected list fail.
        button->setController([this, self](gbutton& b, rt::Event& e) {
            bool right = &b == self && e.type() == rt::touch::release;
            happened.push_back(right ? "click" : "click with wrong arguments");
        });
        // With nullptr the setter is not called at all, and the rows then expect the default
        // effect, "button".
        if (c.sound) button->setSound(c.sound);
        button->addTheEvents(true);

        auto& input = stage.touch();
        for (const std::string& step : split(c.steps, ';')) {
            auto words = split(step, ' ');
            // A step needs at least one word, since the first is read without a check.
            const std::string& verb = words[0];
            // The argument is all the text after the first space, not just the second word:
            // "so-far sfx button,click" must compare against "sfx button,click", which itself
            // contains a space.
            const std::string arg = words.size() > 1 ? step.substr(step.find(' ') + 1) : "";
            // Worked out for each step but used only by the three touch verbs; any argument other
            // than "on" means outside the button.
            rt::Point where = arg == "on" ? kOn : kOff;
            if (verb == "press") {
                input.press(1, where);
            } else if (verb == "move") {
                input.move(1, where);
            } else if (verb == "release") {
                input.release(1, where);
            } else if (verb == "wait") {
                driver.advance(std::stod(arg));
            } else if (verb == "disable") {
                button->disableEnable(true);
            } else if (verb == "enable") {
                button->disableEnable(false);
            } else if (verb == "destroy") {
                button->destroy();
            } else if (verb == "text") {
                button->setText(arg);
            } else if (verb == "look") {
                EXPECT_EQ(clip->currentLabel(), arg) << "at: " << step;
            } else if (verb == "caption") {
                // The box is looked up anew at each step because a change of look can bring in
                // another frame's box. The button's theTextBox has to follow to that same box. A
                // bare "caption" step has an empty argument and so expects an empty text.
                auto box = clip->child<rt::TextBox>("theTextBox");
                ASSERT_TRUE(box) << "at: " << step;
                EXPECT_EQ(box->text(), arg) << "at: " << step;
                EXPECT_EQ(button->theTextBox, box) << "at: " << step;
            } else if (verb == "so-far") {
                EXPECT_EQ(joined(happened), arg) << "at: " << step;
            } else {
                FAIL() << "unknown step " << step;
            }
        }
        EXPECT_EQ(joined(happened), c.expect);

        // Some rows end with a timer still pending. The arming row clicks at 1000 ms and its
        // script stops there, 500 ms before the quit would come; deleting the button now must
        // cancel it, and the 2000 ms that follow outlast both delays.
        button.reset();
        driver.advance(2000);  // a deleted button leaves no timer behind
        EXPECT_EQ(joined(happened), c.expect) << "after the button was deleted";
        stage.root()->removeChild(clip);
    }
}

// Screens delete their buttons when they are left, which a click commonly causes.
TEST_F(Button, HandlerMayDeleteItsButton) {
    for (const char* name : {"", "but_retShelf"}) {
        SCOPED_TRACE(name);
        happened.clear();
        auto clip = lib->makeClip("button");
        clip->setName(name);
        clip->setPosition(100, 100);
        stage.root()->addChild(clip);
        auto button = std::make_unique<gbutton>(clip);
        // The button is deleted while it is still handling the release, so gbutton must not touch
        // its own members once the handler returns. The click is recorded before the reset because
        // deleting the button may destroy this lambda too.
        button->setController([&](gbutton&, rt::Event&) {
            happened.push_back("click");
            button.reset();
        });
        button->addTheEvents(true);
        // Lets the return-to-shelf button arm, as its tap would otherwise be ignored; the plain
        // button does not need the wait. The second wait, after the tap, runs past the 500 ms at
        // which a quit would show up.
        driver.advance(1000);
        stage.touch().press(1, kOn);
        stage.touch().release(1, kOn);
        EXPECT_EQ(button, nullptr);
        driver.advance(1000);
        EXPECT_EQ(joined(happened), "sfx button,click");
        stage.root()->removeChild(clip);
    }
}

// A handler that ends its button (rather than deleting it) also ends what the click would
// have started: the return-to-shelf exit does not follow.
TEST_F(Button, HandlerMayDestroyItsButton) {
    auto clip = lib->makeClip("button");
    clip->setName("but_retShelf");
    clip->setPosition(100, 100);
    stage.root()->addChild(clip);
    gbutton button(clip);
    button.setController([&](gbutton& b, rt::Event&) {
        happened.push_back("click");
        b.destroy();
    });
    button.addTheEvents(true);
    driver.advance(1000);
    // The first tap runs the handler, which destroys the button; the second must then add neither
    // a sound nor a click, so the list holds one of each.
    for (int tap = 0; tap < 2; ++tap) {
        stage.touch().press(1, kOn);
        stage.touch().release(1, kOn);
    }
    driver.advance(1000);
    EXPECT_EQ(joined(happened), "sfx button,click");
    EXPECT_EQ(clip->currentLabel(), "up");
    EXPECT_EQ(button.itimerdelay, -1);
}

TEST_F(Button, ControllerMemberHandlers) {
    struct menu {
        std::vector<const gbutton*> seen;
        void buttonCallBack(gbutton& b, rt::Event&) { seen.push_back(&b); }
        // The nullptr pushed first marks which of the two handlers ran, as both would otherwise
        // record just the button.
        void menuButtonCallBack(gbutton& b, rt::Event&) { seen.push_back(nullptr), seen.push_back(&b); }
    } controller;
    auto left = lib->makeClip("button");
    auto right = lib->makeClip("button");
    left->setPosition(100, 100);
    right->setPosition(100, 200);
    stage.root()->addChild(left);
    stage.root()->addChild(right);
    // Declared after the controller, so both buttons are gone before the object their handlers
    // point to.
    gbutton a(left), b(right);
    a.setController(&controller);  // the default handler name
    b.setController(&controller, &menu::menuButtonCallBack);
    a.addTheEvents();
    b.addTheEvents();
    // The second point is the centre of the right-hand clip, which spans y 200 to 260 and does not
    // overlap the first one. One tap on each gives &a from the default handler, then nullptr and
    // &b from the named one.
    for (rt::Point p : {kOn, rt::Point{150, 230}}) {
        stage.touch().press(1, p);
        stage.touch().release(1, p);
    }
    EXPECT_EQ(controller.seen, (std::vector<const gbutton*>{&a, nullptr, &b}));
}

}  // namespace
}  // namespace app::test
