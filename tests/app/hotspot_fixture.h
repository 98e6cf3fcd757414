#pragma once
// The hotspot tests' page: tests/app/fixture/hotspots/hotspots.lib on a stage with sound,
// each hotspot clip a sound clip whose segments are constant-level test sounds, so the mix
// tells which segment plays. The page side (what the page base does for its hotspots) is a
// small stand-in here: it plays a hotspot's animation from its label, ends the one that
// runs when another is touched, and at an animation's last frame resets the hotspot and
// restarts the idle prompts and the title time-out.

#include <map>
#include <string>
#include <vector>

#include "book/hotSpot.h"
#include "book/hotSpotScene.h"
#include "book/sceneController.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"
#include "runtime/display/touch.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"
#include "sound_app_support.h"

namespace app::test {

class FixturePage : public hotSpotScene {
public:
    void playAnimaton(const std::string& label, hotSpot& touched) override {
        if (touched.b_animationPlaying) return;
        finishedAnimation(false);
        clip->gotoAndPlay(label);
        currentHotSpot = touched.weak_from_this();
        if (onPlay) onPlay(touched);
    }
    void restart1() override { ++restarts; }
    void finishedAnimation(bool restartTimers = true) {
        auto current = currentHotSpot.lock();
        if (!current) return;
        current->reset();
        currentHotSpot.reset();
        if (!restartTimers) return;
        if (sceneController::theidleSounds) sceneController::theidleSounds->startTimer();
        if (sceneController::thetitleTimeout) sceneController::thetitleTimeout->startTimer();
    }

    std::shared_ptr<rt::Clip> clip;
    std::weak_ptr<hotSpot> currentHotSpot;
    int restarts = 0;
    // The label of each hotspot animation that reached its last frame.
    std::vector<std::string> ended;
    // A test's own step at the end of playAnimaton.
    std::function<void(hotSpot&)> onPlay;
};

inline std::vector<TestSound> segmentSounds() {
    return {{"seg_a", 0.2f, 3000}, {"seg_b", 0.3f, 3000}, {"seg_c", 0.4f, 3000}, {"seg_d", 0.5f, 3000}};
}

class HotSpotPageTest : public SoundAppTest {
protected:
    static constexpr double frameMs = 1000.0 / 24;

    HotSpotPageTest() : SoundAppTest(segmentSounds()) {
        stage.setSoundSink(&sound->spanSink());
        globalSettings::bookToPlay = "game1";
        globalSettings::b_NarratorOn = true;
        sceneController::theidleSounds = std::make_unique<idleSounds>();
        sceneController::thetitleTimeout = std::make_unique<titleTimeout>();

        auto lib = rt::loadLibraryFile(std::filesystem::path(STORYBOOK_SOURCE_DIR) /
                                       "tests/app/fixture/hotspots/hotspots.lib");
        EXPECT_TRUE(lib) << lib.error();
        if (!lib) return;
        library = lib.value();
        page->clip = library->makeClip("page");
        stage.root()->addChild(page->clip);
        page->clip->gotoAndStop("activity");
        page->clip->addFrameScript(2, [this] { page->clip->stop(); });
        for (int end : {22, 32, 37})
            page->clip->addFrameScript(end, [this] {
                page->ended.push_back(page->clip->currentLabel());
                page->finishedAnimation();
                page->clip->gotoAndStop("activity");
            });

        // Each sound clip rests on frame 1 and goes back there at the end of each segment.
        const std::map<std::string, std::vector<int>> segmentEnds = {
            {"hotspot_1", {7, 20, 30}}, {"hotspot_2", {10}}, {"hotspot_3", {}}, {"restart", {}}};
        for (const auto& [name, ends] : segmentEnds) {
            auto c = clip(name);
            c->addFrameScript(1, [w = std::weak_ptr(c)] {
                if (auto self = w.lock()) self->stop();
            });
            for (int end : ends)
                c->addFrameScript(end, [w = std::weak_ptr(c)] {
                    if (auto self = w.lock()) self->gotoAndStop(1);
                });
            c->stop();
            spots[name] = std::make_shared<hotSpot>(c, page, name == "restart");
        }
        padListener =
            rt::ListenerHandle::listen(clip("touchScreenObj"), rt::touch::press, [this](rt::Event&) { ++padPresses; });
        advance(2 * frameMs);
    }
    ~HotSpotPageTest() override {
        padListener.remove();
        spots.clear();
        if (page->clip) page->clip->removeFromParent();
        stage.setSoundSink(nullptr);
    }

    std::shared_ptr<rt::Clip> clip(const std::string& name) const {
        return std::dynamic_pointer_cast<rt::Clip>(page->clip->childByName(name));
    }
    static rt::Point where(const std::string& name) {
        static const std::map<std::string, rt::Point> at = {{"hotspot_1", {60, 100}},
                                                            {"hotspot_2", {160, 100}},
                                                            {"hotspot_3", {260, 100}},
                                                            {"restart", {160, 420}},
                                                            {"touchScreenObj", {300, 300}}};
        return at.at(name);
    }
    // A tap (press and release) on a named child, handled at the next frame.
    void tap(const std::string& name) {
        stage.queueTouch(1, where(name), rt::TouchPhase::Press);
        stage.queueTouch(1, where(name), rt::TouchPhase::Release);
        advance(frameMs + 1);
    }
    // The sounds heard over the next ms, in the order they began (a sound heard again after
    // another, or after silence, counts again).
    std::vector<std::string> listen(double ms) {
        std::vector<std::string> heard;
        std::string before = soundNow();
        if (!before.empty()) heard.push_back(before);
        for (double done = 0; done < ms; done += stepMs) {
            advance(stepMs);
            const std::string now = soundNow();
            if (!now.empty() && now != before) heard.push_back(now);
            before = now;
        }
        return heard;
    }
    bool touchable(const std::string& name) const {
        auto c = clip(name);
        return c->touchEnabled() && c->touchChildren();
    }

    std::shared_ptr<const rt::Library> library;
    std::shared_ptr<FixturePage> page = std::make_shared<FixturePage>();
    std::map<std::string, std::shared_ptr<hotSpot>> spots;
    rt::ListenerHandle padListener;
    int padPresses = 0;
};

}  // namespace app::test
