#pragma once
// The parent's road to the recording screen on the real content: the reading-mode screen
// with the "My voice" controls, the recording screen's pages and keys, the virtual
// microphone fed with sounds made here, and the store of recordings.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "app_host_support.h"
#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "runtime/display/text_box.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/media/sound/virtual_microphone.h"
#include "voice/myVoiceControls.h"
#include "voice/myVoiceOption.h"
#include "voice/myVoiceScreen.h"
#include "voice/voiceRecordings.h"

namespace app::test {

// A tone of `seconds` at `amplitude` (mono, the microphone's rate): a voice for the meter.
inline std::vector<float> tone(double seconds, float amplitude = 0.5f, double hz = 220) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rt::Microphone::sampleRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) /
                                                       rt::Microphone::sampleRate));
    return s;
}

class MyVoiceRoad : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }

    void launch(int width = 480, int height = 800) {
        run.reset();
        resetAppClassState();
        run = std::make_unique<AppRun>(realLaunch(width, height));
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        frame();
    }
    void toReadingMode(const char* bookButton = "playGame1") {
        run->tap(bookButton);
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        frame();
    }
    void frame() { run->advance(1000.0 / run->stage().frameRate()); }

    voiceRecordings& store() {
        voiceRecordings* s = appServices::recordings();
        EXPECT_TRUE(s);
        return *s;
    }
    rt::VirtualMicrophone& mic() { return *run->host().virtualMicrophone(); }
    rt::Mixer& mixer() { return appPlatform::get().sound->mixer(); }

    std::shared_ptr<myVoiceControls> controls() {
        return std::dynamic_pointer_cast<myVoiceControls>(run->child("myVoiceControls"));
    }
    std::shared_ptr<myVoiceOption> voiceSwitch() {
        auto c = controls();
        return c ? c->child<myVoiceOption>("myVoiceSwitch") : nullptr;
    }
    std::shared_ptr<rt::DisplayObject> opener() {
        auto c = controls();
        auto row = c ? c->child<rt::Clip>("but_myVoice") : nullptr;
        return row ? row->childByName("button") : nullptr;
    }
    std::shared_ptr<myVoiceScreen> screen() {
        auto c = controls();
        return c ? c->screen() : nullptr;
    }
    std::shared_ptr<rt::Clip> panel() {
        auto s = screen();
        return s ? s->child<rt::Clip>("panel") : nullptr;
    }
    std::shared_ptr<rt::Clip> row(int page) {
        auto p = panel();
        return p ? p->child<rt::Clip>("page" + std::to_string(page)) : nullptr;
    }
    std::shared_ptr<rt::Clip> card() {
        auto p = panel();
        return p ? p->child<rt::Clip>("recordingCard") : nullptr;
    }
    std::string textOf(const std::shared_ptr<rt::Clip>& within, const std::string& name) {
        auto box = within ? within->child<rt::TextBox>(name) : nullptr;
        return box ? box->text() : "(missing)";
    }
    // A key of a page's row: "but_record", "but_stop", "but_play", "but_delete".
    std::shared_ptr<rt::Clip> key(int page, const std::string& name) {
        auto r = row(page);
        return r ? r->child<rt::Clip>(name) : nullptr;
    }
    bool enabled(const std::shared_ptr<rt::Clip>& key) { return key && key->currentLabel() != "disable"; }

    rt::Point centreOf(const rt::DisplayObject& object) {
        const rt::Rect r = object.bounds(run->stage().root().get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tapOn(const std::shared_ptr<rt::DisplayObject>& object) {
        ASSERT_TRUE(object);
        const rt::Point p = centreOf(*object);
        run->stage().queueTouch(0, p, rt::TouchPhase::Press);
        run->stage().queueTouch(0, p, rt::TouchPhase::Release);
        frame();
    }
    void tapKey(int page, const std::string& name) { tapOn(key(page, name)); }
    void openScreen() {
        tapOn(opener());
        ASSERT_TRUE(screen());
    }
    // A whole take of a page through the screen: record, the microphone hears `sound`, stop,
    // and the save has come back.
    void recordPage(int page, std::vector<float> sound) {
        mic().feed(sound);
        tapKey(page, "but_record");
        ASSERT_EQ(screen()->current(), myVoiceScreen::activity::recording);
        run->advance(static_cast<double>(sound.size()) * 1000.0 / rt::Microphone::sampleRate + 100);
        tapOn(card()->childByName("but_cardStop"));
        ASSERT_TRUE(run->advanceUntil([&] { return screen()->current() == myVoiceScreen::activity::idle; }, 5000));
        ASSERT_TRUE(store().has(1, page) || store().has(2, page));
    }
    // How many voices of that name play now.
    long playing(const std::string& name) {
        const std::vector<std::string> names = voiceNames();
        return std::count(names.begin(), names.end(), name);
    }
    // The voices that play now, by name.
    std::vector<std::string> voiceNames() {
        std::vector<std::string> names;
        for (const rt::VoiceInfo& v : mixer().voices()) names.push_back(v.sound);
        return names;
    }

    std::unique_ptr<AppRun> run;
};

}  // namespace app::test
