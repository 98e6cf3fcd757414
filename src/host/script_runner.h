#pragma once
// Runs a script against a host. The host moves its own clock (virtual on the headless host,
// real on the desktop); the runner keeps the script's own time, the sum of its waits from
// the moment it started, and asks the host to run until each moment comes. Input commands
// queue into the stage, so they take effect at the next frame, as real input does.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/script.h"
#include "runtime/base/result.h"

namespace rt {
class Stage;
}

namespace host {

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual rt::Stage& stage() = 0;
    // Runs the host loop until the stage's clock reads at least clockUs, or the host quits.
    virtual void runUntil(std::int64_t clockUs) = 0;
    // Writes the picture on the display as PNG.
    virtual rt::Status screenshot(const std::string& path) = 0;
    // The line the "state" command prints.
    virtual std::string stateLine() = 0;
    // The lines the "sounds" command prints, each ending in a newline.
    virtual std::string soundsText() = 0;
    // The value the "setting NAME" command prints; a failure for a name the app does not know.
    virtual rt::Result<std::string> settingText(const std::string& name);
    // The "camera VIEW" command; a failure when the host has no virtual camera.
    virtual rt::Status showOnCamera(const std::string& view);
    // The "mic FILE|none|refused|ready" command; a failure when the host has no virtual
    // microphone or the file is not sound.
    virtual rt::Status setMicrophone(const std::string& what);
    // The line the "alert" command prints: the dialog on show, or "alert none".
    virtual std::string alertText();
    // The "answerAlert N" command: taps button N of the dialog on show.
    virtual rt::Status answerAlert(int button);
    // The scripted web view's "webLink", "webFail" and "web"; failures when the host has none.
    virtual rt::Status followWebLink(const std::string& address);
    virtual rt::Status failWebLoads(const std::string& address, const std::string& why);
    virtual rt::Result<std::string> webText();
    virtual void requestQuit() = 0;
    virtual bool quitRequested() const = 0;
    // The clock time of the script's time 0 (by default, now).
    virtual std::int64_t scriptOriginUs();
};

// Runs every command in order until the end, a quit, or a failure ("NAME:LINE: reason").
// What "state", "setting" and "sounds" print goes to out.
rt::Status runScript(ScriptHost& host, const Script& script, std::string_view name, std::ostream& out);

}  // namespace host
