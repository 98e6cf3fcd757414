// The reading-mode pair: the button of the current mode selected when the pair is made, a
// press (not a release) on the other selecting it and writing MODE at once, the selected one
// taking no presses.

#include <string>
#include <vector>

#include "app_test_support.h"
#include "appbase/appServices.h"
#include "controls/modeButtons.h"
#include "runtime/display/symbol.h"
#include "runtime/display/touch.h"

namespace app::test {
namespace {

using gs = globalSettings;

// "readBut" at (0, 0) and "playBut" at (0, 100), each 100 x 60; "pair" with "on"/"off"
// looks, "upDownPair" with "up"/"down" ones.
std::shared_ptr<const rt::Library> pairLibrary() {
    rt::LibraryBuilder b;
    b.rect("face", 0, 0, 100, 60);
    b.clip("onOff").frames(2).label("on", 1).label("off", 2).bind("ModeButton").place(1, "face", "face", 1, 2);
    b.clip("upDown").frames(2).label("up", 1).label("down", 2).bind("ModeButton").place(1, "face", "face", 1, 2);
    for (const auto& [pair, button] : {std::pair{"pair", "onOff"}, std::pair{"upDownPair", "upDown"}}) {
        b.clip(pair)
            .frames(1)
            .bind("modeButtons")
            .place(1, button, "readBut", 1, 1)
            .place(2, button, "playBut", 1, 1)
            .key(1, 0, 100);
    }
    return b.build();
}

constexpr rt::Point kRead{50, 30};
constexpr rt::Point kPlay{50, 130};

class ModeButtons : public StageAppTest {
protected:
    ModeButtons() {
        rt::ClassRegistry::global().add<modeButtons>("modeButtons");
        rt::ClassRegistry::global().add<ModeButton>("ModeButton");
        services = appServices::install(recorder);
    }
    ~ModeButtons() override {
        if (pair) pair->removeFromParent();
    }
    void make(const char* symbol) {
        pair = std::dynamic_pointer_cast<modeButtons>(lib->makeClip(symbol));
        ASSERT_TRUE(pair);
        stage.root()->addChild(pair);
        driver.frames(1);
    }
    std::string looks() {
        auto label = [&](const char* name) { return pair->child<rt::Clip>(name)->currentLabel(); };
        return label("readBut") + "/" + label("playBut");
    }
    void touchAt(rt::Point p, rt::TouchPhase phase) {
        stage.queueTouch(1, p, phase);
        driver.frames(1);
    }

    struct recordingServices : appServiceProvider {
        explicit recordingServices(std::vector<std::string>& out) : happened(out) {}
        void playSfx(const std::string& effect) override { happened.push_back(effect); }
        std::vector<std::string>& happened;
    };

    std::shared_ptr<const rt::Library> lib = pairLibrary();
    std::shared_ptr<modeButtons> pair;
    std::vector<std::string> happened;
    recordingServices recorder{happened};
    appServices::installation services;
};

TEST_F(ModeButtons, TheCurrentModeIsSelectedWhenThePairIsMade) {
    const std::pair<const char*, const char*> cases[] = {
        {"ReadToMe", "on/off"}, {"PlayToMe", "off/on"}, {"", "off/on"}, {"readtome", "off/on"}};
    for (const auto& [mode, expected] : cases) {
        SCOPED_TRACE(mode);
        gs::MODE = mode;
        make("pair");
        EXPECT_EQ(looks(), expected);
        EXPECT_EQ(gs::MODE, mode) << "making the pair writes nothing";
        pair->removeFromParent();
    }
}

TEST_F(ModeButtons, APressOnTheOtherButtonSelectsItAtOnce) {
    gs::MODE = "ReadToMe";
    make("pair");
    touchAt(kPlay, rt::TouchPhase::Press);
    EXPECT_EQ(gs::MODE, "PlayToMe");
    EXPECT_EQ(looks(), "off/on");
    EXPECT_EQ(happened, std::vector<std::string>{"button"});
    touchAt(kPlay, rt::TouchPhase::Release);
    // The selected one takes no presses.
    touchAt(kPlay, rt::TouchPhase::Press);
    touchAt(kPlay, rt::TouchPhase::Release);
    EXPECT_EQ(gs::MODE, "PlayToMe");
    EXPECT_EQ(happened.size(), 1u);
    touchAt(kRead, rt::TouchPhase::Press);
    EXPECT_EQ(gs::MODE, "ReadToMe");
    EXPECT_EQ(looks(), "on/off");
    touchAt(kRead, rt::TouchPhase::Release);

    pair->destroy();
    touchAt(kPlay, rt::TouchPhase::Press);
    EXPECT_EQ(gs::MODE, "ReadToMe");
}

TEST_F(ModeButtons, UpAndDownLooksShowTheChoiceToo) {
    gs::MODE = "ReadToMe";
    make("upDownPair");
    EXPECT_EQ(looks(), "down/up");
    touchAt(kPlay, rt::TouchPhase::Press);
    EXPECT_EQ(looks(), "up/down");
}

}  // namespace
}  // namespace app::test
