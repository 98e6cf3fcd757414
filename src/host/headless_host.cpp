#include "host/headless_host.h"

#include <algorithm>

#include "runtime/display/stage.h"
#include "runtime/display/stage_driver.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/services/recording_alert.h"
#include "runtime/services/recording_system.h"

namespace host {

rt::Result<std::unique_ptr<HeadlessHost>> HeadlessHost::create(HostSetup setup, const AppEntry& entry) {
    std::unique_ptr<HeadlessHost> host(new HeadlessHost(std::move(setup)));
    HeadlessHost* self = host.get();
    auto system = std::make_unique<rt::RecordingSystem>([self] { self->requestQuit(); });
    host->recording_ = system.get();
    Backends b;
    b.clock = std::make_unique<rt::VirtualClock>();
    b.system = std::move(system);
    b.headless = true;
    b.webHelper = host->setup().webHelper;
    b.alert = [self](rt::Stage& stage) {
        auto alert = std::make_unique<rt::RecordingAlert>(stage.completions());
        self->recordingAlert_ = alert.get();
        return alert;
    };
    const auto sounds = host->setup().installDir / "sounds";
    b.sound = [sounds](rt::Stage& stage) { return rt::SoundSystem::forVirtualClock(sounds, stage.clock().nowUs()); };
    if (auto s = host->start(std::move(b), entry); !s) return s;
    host->driver_ = std::make_unique<rt::StageDriver>(host->stage());
    return host;
}

HeadlessHost::~HeadlessHost() = default;

rt::VirtualAudioOutput& HeadlessHost::soundOutput() { return *sound().virtualOutput(); }

void HeadlessHost::runUntil(std::int64_t clockUs) {
    rt::Stage& s = stage();
    rt::VirtualClock& clock = driver_->clock();
    // Step from one due time (frame or timer) to the next. The sound of each stretch is
    // mixed before what is due at its end runs, so a voice started there sounds from there.
    // The first pass runs what is due now even when the clock is already at clockUs.
    bool first = true;
    int standing = 0;  // passes in a row that did not move the clock
    while (!quitRequested() && (first || clock.nowUs() < clockUs)) {
        first = false;
        const std::int64_t now = clock.nowUs();
        std::int64_t target = std::max(now, std::min(clockUs, s.nextDueUs()));
        // A timer that keeps starting itself with no delay would hold time still; the
        // driver moves on past it, to the end.
        standing = target == now ? standing + 1 : 0;
        if (standing > 1000) target = clockUs;
        soundOutput().advanceTo(target);
        // StageDriver takes milliseconds and truncates to microseconds; half a microsecond
        // more keeps the step exact.
        driver_->advance((static_cast<double>(target - now) + 0.5) / 1000.0);
        if (target == now && clock.nowUs() >= clockUs) break;
    }
}

void HeadlessHost::advance(double ms) {
    runUntil(driver_->clock().nowUs() + static_cast<std::int64_t>(ms * 1000.0 + 0.5));
}

std::string HeadlessHost::alertText() {
    const auto& dialog = recordingAlert_->onShow();
    if (!dialog) return "alert none\n";
    std::string out = "alert title=\"" + dialog->title + "\" message=\"" + dialog->message + "\"";
    for (std::size_t i = 0; i < dialog->buttons.size(); ++i)
        out += " button" + std::to_string(i) + "=\"" + dialog->buttons[i] + "\"";
    return out + "\n";
}

rt::Status HeadlessHost::answerAlert(int button) { return recordingAlert_->answer(button); }

rt::Status HeadlessHost::screenshot(const std::string& path) { return writeScreenPicture(frame_, path); }

}  // namespace host
