#pragma once
// The system facility of tests and the headless host: addresses are checked as on the
// desktop and remembered instead of opened; a quit is counted and passed to the host. Every
// scheme has a handler unless a test says otherwise (setUnhandledSchemes).

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/services/system.h"

namespace rt {

class RecordingSystem final : public System {
public:
    explicit RecordingSystem(std::function<void()> onQuit = {}) : onQuit_(std::move(onQuit)) {}

    Status openAddress(std::string_view address) override {
        if (auto s = checkOutsideAddress(address); !s) return Status::failure("cannot open the address: " + s.error());
        const std::string scheme = addressScheme(address);
        if (std::find(unhandled_.begin(), unhandled_.end(), scheme) != unhandled_.end())
            return Status::failure("cannot open the address: no handler for " + scheme + ": addresses");
        opened_.emplace_back(address);
        return Status::success();
    }
    void quit() override {
        ++quitCount_;
        if (onQuit_) onQuit_();
    }

    // Schemes (lower case) the system pretends to have no handler for.
    void setUnhandledSchemes(std::vector<std::string> schemes) { unhandled_ = std::move(schemes); }
    // Every address opened, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    int quitCount() const { return quitCount_; }

private:
    std::function<void()> onQuit_;
    std::vector<std::string> opened_;
    std::vector<std::string> unhandled_;
    int quitCount_ = 0;
};

}  // namespace rt
