#pragma once
// The desktop's system facility. An address goes to the system's handler ("xdg-open") as
// one argument of a new process, started directly, without a shell: nothing in the
// address can change what runs. The handler's own outcome is not waited for (it may show
// a browser for minutes); openAddress fails when the handler cannot be started, and for a
// scheme other than http and https when the system names no handler for it (asked of
// "xdg-mime query default x-scheme-handler/SCHEME", waited for at most schemeQueryMs: it
// is asked only as the app is about to leave).

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "runtime/services/system.h"

namespace rt {

class DesktopSystem final : public System {
public:
    // onQuit is the host's way to end its loop. handler is looked up in PATH unless it
    // holds a "/".
    // schemeQuery likewise; an empty one takes every scheme as handled.
    explicit DesktopSystem(std::function<void()> onQuit, std::string handler = "xdg-open",
                           std::string schemeQuery = "xdg-mime");
    ~DesktopSystem() override;

    Status openAddress(std::string_view address) override;
    void quit() override;
    bool quitRequested() const { return quitRequested_; }

    // Collects handlers that have ended (they run on their own; this never waits). Also
    // done on every openAddress.
    void reapHandlers();

    static constexpr int schemeQueryMs = 2000;

private:
    Status schemeHandled(const std::string& scheme);

    std::function<void()> onQuit_;
    std::string handler_;
    std::string schemeQuery_;
    std::vector<pid_t> running_;
    bool quitRequested_ = false;
};

}  // namespace rt
