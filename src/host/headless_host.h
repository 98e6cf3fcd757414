#pragma once
// The headless host: the same loop off-screen, on a virtual clock that moves only when a
// script (or a test, through this class) says so, with the virtual sound output advanced
// alongside it. See docs/hosts.md for its rules.

#include <memory>

#include "host/storybook_host.h"
#include "runtime/display/stage_driver.h"

namespace rt {
class RecordingAlert;
class RecordingSystem;
class VirtualAudioOutput;
}  // namespace rt

namespace host {

class HeadlessHost final : public StorybookHost {
public:
    // Makes everything and draws the first picture; the clock is at 0 and the first frame
    // is due. Fails with the reason when the host cannot start.
    static rt::Result<std::unique_ptr<HeadlessHost>> create(HostSetup setup, const AppEntry& entry);
    ~HeadlessHost() override;

    // Moves the clock up to clockUs from one due frame or timer to the next, running each
    // and mixing the sound of each stretch before it.
    void runUntil(std::int64_t clockUs) override;
    void advance(double ms);
    rt::Status screenshot(const std::string& path) override;

    rt::StageDriver& driver() { return *driver_; }
    rt::VirtualAudioOutput& soundOutput();
    // Addresses opened and quits asked for by the app.
    rt::RecordingSystem& system() { return *recording_; }
    // The alert dialogs the app showed; the script's "alert" and "answerAlert" use it.
    rt::RecordingAlert& alert() { return *recordingAlert_; }
    std::string alertText() override;
    rt::Status answerAlert(int button) override;

private:
    explicit HeadlessHost(HostSetup setup) : StorybookHost(std::move(setup)) {}

    std::unique_ptr<rt::StageDriver> driver_;
    rt::RecordingSystem* recording_ = nullptr;
    rt::RecordingAlert* recordingAlert_ = nullptr;
};

}  // namespace host
