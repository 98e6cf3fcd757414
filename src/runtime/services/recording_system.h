#pragma once
// The system facility of tests and the headless host: addresses are checked as on the
// desktop and remembered instead of opened; a quit is counted and passed to the host.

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
        opened_.emplace_back(address);
        return Status::success();
    }
    void quit() override {
        ++quitCount_;
        if (onQuit_) onQuit_();
    }

    // Every address opened, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    int quitCount() const { return quitCount_; }

private:
    std::function<void()> onQuit_;
    std::vector<std::string> opened_;
    int quitCount_ = 0;
};

}  // namespace rt
