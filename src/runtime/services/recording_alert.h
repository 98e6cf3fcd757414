#pragma once
// The alert facility of tests and the headless host: a dialog shown is kept (and every one
// shown is listed) instead of put on a screen; answer() taps one of its buttons, and the
// outcome arrives at the next drain of the completion queue, as a real dialog's does.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/base/result.h"
#include "runtime/services/native_alert.h"

namespace rt {

class RecordingAlert final : public NativeAlert {
public:
    explicit RecordingAlert(CompletionQueue& queue) : queue_(queue) {}

    void show(AlertDialog dialog, OnOutcome onOutcome) override {
        shown_.push_back(dialog);
        onShow_ = std::move(dialog);
        onOutcome_ = std::move(onOutcome);
        token_ = std::make_shared<int>(0);
    }
    void dismiss() override {
        onShow_.reset();
        onOutcome_ = {};
        token_.reset();
        ++dismissed_;
    }
    bool showing() const override { return onShow_.has_value(); }

    // Taps button `index` of the dialog on show.
    Status answer(int index) {
        if (!onShow_) return Status::failure("no alert is on show");
        if (index < 0 || index >= static_cast<int>(onShow_->buttons.size()))
            return Status::failure("the alert has no button " + std::to_string(index));
        onShow_.reset();
        // Dropped if the dialog's owner shows another or dismisses before the drain.
        queue_.post([token = std::weak_ptr<int>(token_), fn = std::move(onOutcome_), index] {
            if (token.lock() && fn) fn(index);
        });
        onOutcome_ = {};
        return Status::success();
    }

    const std::optional<AlertDialog>& onShow() const { return onShow_; }
    // Every dialog shown, in order.
    const std::vector<AlertDialog>& shown() const { return shown_; }
    int dismissed() const { return dismissed_; }

private:
    CompletionQueue& queue_;
    std::optional<AlertDialog> onShow_;
    OnOutcome onOutcome_;
    std::shared_ptr<int> token_;
    std::vector<AlertDialog> shown_;
    int dismissed_ = 0;
};

}  // namespace rt
