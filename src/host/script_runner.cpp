/*
 * Plays parsed commands against a host, one after another, on a single Runner that carries the
 * script's time from command to command. Input goes into the stage's queue, queries print to the
 * output stream, and the rest is passed to the host. Only wait and swipe call runUntil, so a
 * script that taps and then prints the state needs a wait between the two for the tap to be seen.
 * The ScriptHost bodies at the end are the answers of a host that lacks the feature in question.
 */
#include "host/script_runner.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/stage.h"

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

using rt::TouchPhase;

std::int64_t usOf(double ms) { return static_cast<std::int64_t>(std::llround(ms * 1000.0)); }

// Keeps references to the host, its stage and the stream, so all three must outlive it.
class Runner {
public:
    Runner(ScriptHost& host, std::ostream& out)
        : host_(host), stage_(host.stage()), out_(out), nowUs_(host.scriptOriginUs()) {}

    // Commands that can fail return the host's status; those that break out of the switch count as
    // successful.
    rt::Status run(const ScriptCommand& c) {
        switch (c.kind) {
            case Kind::Wait:
                // The target is counted from the script's own time, not from the clock. Two waits
                // of 100 ms from time 0 aim at 100000 and 200000 us, even if the first one stopped
                // at 104000, so delays do not add up.
                waitUntil(nowUs_ + usOf(c.ms));
                break;
            case Kind::Tap:
                touch(c.touchId, c.x1, c.y1, TouchPhase::Press);
                touch(c.touchId, c.x1, c.y1, TouchPhase::Release);
                break;
            case Kind::Press:
                touch(c.touchId, c.x1, c.y1, TouchPhase::Press);
                break;
            case Kind::Move:
                touch(c.touchId, c.x1, c.y1, TouchPhase::Move);
                break;
            case Kind::Release:
                touch(c.touchId, c.x1, c.y1, TouchPhase::Release);
                break;
            case Kind::Swipe:
                swipe(c);
                break;
            case Kind::Key:
                stage_.queueKey(c.keyCode);
                break;
            case Kind::Type:
                stage_.queueText(c.text);
                break;
            case Kind::Deactivate:
                stage_.queueActivation(false);
                break;
            case Kind::Activate:
                stage_.queueActivation(true);
                break;
            case Kind::Screenshot:
                return host_.screenshot(c.text);
            case Kind::State:
                // Flushed at once so that a program reading the output through a pipe sees the
                // line while the script is still running.
                out_ << host_.stateLine() << '\n' << std::flush;
                break;
            case Kind::Sounds:
                out_ << host_.soundsText() << std::flush;
                break;
            case Kind::Setting: {
                auto value = host_.settingText(c.text);
                if (!value) return value.status();
                out_ << c.text << '=' << value.value() << '\n' << std::flush;
                break;
            }
            case Kind::Camera:
                return host_.showOnCamera(c.text);
            case Kind::Mic:
                return host_.setMicrophone(c.text);
            case Kind::Alert:
                out_ << host_.alertText() << std::flush;
                break;
            case Kind::AnswerAlert:
                if (auto s = host_.answerAlert(c.button); !s) return s;
                break;
            case Kind::WebLink:
                return host_.followWebLink(c.text);
            case Kind::WebFail:
                return host_.failWebLoads(c.text, c.why);
            case Kind::Web: {
                auto text = host_.webText();
                if (!text) return text.status();
                out_ << text.value() << '\n' << std::flush;
                break;
            }
            case Kind::Quit:
                host_.requestQuit();
                break;
        }
        return {};
    }

private:
    void waitUntil(std::int64_t us) {
        nowUs_ = us;
        host_.runUntil(us);
    }
    void touch(int id, double x, double y, TouchPhase phase) { stage_.queueTouch(id, rt::Point{x, y}, phase); }

    // One move per frame period: each lands on the frame after it is queued.
    void swipe(const ScriptCommand& c) {
        const std::int64_t start = nowUs_;
        const std::int64_t length = usOf(c.ms);
        // At least 1, because a period rounded down to 0 would leave t unchanged and the loop
        // below would never end.
        const std::int64_t period = std::max<std::int64_t>(1, std::llround(1e6 / stage_.frameRate()));
        auto at = [&](double f) { return rt::Point{c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f}; };
        stage_.queueTouch(c.touchId, at(0), TouchPhase::Press);
        // For a 100 ms swipe from x 0 to 200 at 25 frames a second the period is 40000 us, so this
        // loop moves to 80 and then 160. The last step to 200 is made after it.
        for (std::int64_t t = period; t < length && !host_.quitRequested(); t += period) {
            waitUntil(start + t);
            stage_.queueTouch(c.touchId, at(static_cast<double>(t) / static_cast<double>(length)), TouchPhase::Move);
        }
        waitUntil(start + length);
        // The loop stops short of the full length, so the end point needs its own move before the
        // release. Both are queued even after a quit, which leaves no touch held down.
        stage_.queueTouch(c.touchId, at(1), TouchPhase::Move);
        stage_.queueTouch(c.touchId, at(1), TouchPhase::Release);
    }

    ScriptHost& host_;
    rt::Stage& stage_;
    std::ostream& out_;
    std::int64_t nowUs_;
};

}  // namespace

std::int64_t ScriptHost::scriptOriginUs() { return stage().clock().nowUs(); }

// Having no dialog is a normal answer here, not a failure, so the "alert" command succeeds on a
// host without its own alerts.
std::string ScriptHost::alertText() { return "alert none\n"; }

rt::Status ScriptHost::answerAlert(int) {
    return rt::Status::failure("this host answers no alerts (its dialogs are the system's)");
}

rt::Result<std::string> ScriptHost::settingText(const std::string& name) {
    return rt::Status::failure("no setting \"" + name + "\": the app shows no settings");
}

rt::Status ScriptHost::showOnCamera(const std::string& view) {
    (void)view;
    return rt::Status::failure("this host has no virtual camera");
}

rt::Status ScriptHost::setMicrophone(const std::string&) {
    return rt::Status::failure("this host has no virtual microphone");
}

rt::Status ScriptHost::followWebLink(const std::string&) { return rt::Status::failure("this host has no web view"); }

rt::Status ScriptHost::failWebLoads(const std::string&, const std::string&) {
    return rt::Status::failure("this host has no web view");
}

rt::Result<std::string> ScriptHost::webText() { return rt::Status::failure("this host has no web view"); }

rt::Status runScript(ScriptHost& host, const Script& script, std::string_view name, std::ostream& out) {
    Runner runner(host, out);
    for (const auto& c : script) {
        // Checked before each command, so whatever follows a quit is skipped and the script still
        // counts as successful.
        if (host.quitRequested()) break;
        if (auto s = runner.run(c); !s)
            return rt::Status::failure(std::string(name) + ":" + std::to_string(c.line) + ": " + s.error());
    }
    return {};
}

}  // namespace host
