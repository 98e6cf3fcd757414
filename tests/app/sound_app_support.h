#pragma once
// App tests that listen: the stage on its virtual clock with a sound system on the virtual
// output, over a sounds folder of small constant-level test sounds. Each sound holds one
// value throughout, so the level of the mix tells which sound plays and at what volume.

#include <map>
#include <string>

#include "app_test_support.h"
#include "media/sound_test_support.h"
#include "runtime/media/sound/sound_system.h"

namespace app::test {

struct TestSound {
    std::string name;
    float level;
    double lengthMs;
};

class SoundAppTest : public StageAppTest {
protected:
    explicit SoundAppTest(const std::vector<TestSound>& sounds) {
        for (const TestSound& s : sounds) {
            levels_[s.name] = s.level;
            const int frames = static_cast<int>(s.lengthMs * rt::kMixRate / 1000.0);
            const float level = s.level;
            rt::soundtest::writeSoundFile(folder_.path() / (s.name + ".wav"), rt::kMixRate, 1, frames,
                                          [level](int, int) { return level; });
        }
        sound = rt::SoundSystem::forVirtualClock(folder_.path(), driver.clock().nowUs());
        sound->virtualOutput()->setRecording(true);
        appPlatform::get().sound = sound.get();
    }
    ~SoundAppTest() override {
        // What plays goes before the mixer does.
        resetAppClassState();
        appPlatform::get().sound = nullptr;
    }

    // Moves the clock in steps of stepMs, mixing each stretch before what falls due at its
    // end (as the headless host does); remembers the mix's level at the end of each step.
    void advance(double ms) {
        for (double done = 0; done < ms - 1e-9; done += stepMs) {
            const double step = std::min(stepMs, ms - done);
            const auto target = driver.clock().nowUs() + static_cast<std::int64_t>(step * 1000.0 + 0.5);
            sound->virtualOutput()->advanceTo(target);
            const auto& mixed = sound->virtualOutput()->recorded();
            level_ = mixed.empty() ? 0.0f : mixed[mixed.size() - 2];
            sound->virtualOutput()->clearRecorded();
            driver.advance((static_cast<double>(target - driver.clock().nowUs()) + 0.5) / 1000.0);
        }
    }
    // The mix's (left) level at the end of the last step.
    float level() const { return level_; }
    float levelOf(const std::string& name) const { return levels_.at(name); }
    // The test sound whose level the mix has now, or "" when silent or none matches.
    std::string soundNow() const {
        for (const auto& [name, l] : levels_)
            if (std::abs(l - level_) < 1e-4f) return name;
        return "";
    }

    static constexpr double stepMs = 10;
    rt::soundtest::TempFolder folder_;
    std::unique_ptr<rt::SoundSystem> sound;

private:
    std::map<std::string, float> levels_;
    float level_ = 0;
};

}  // namespace app::test
