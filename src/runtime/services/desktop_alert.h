#pragma once
// The desktop's alert dialog: SDL's message box. SDL's box blocks the thread that shows it
// until a button is pressed, and the main thread must keep running frames, sound and the
// web view meanwhile, so each dialog is shown from a thread of its own and its outcome is
// posted to the completion queue. A message box cannot be taken away from outside: a
// dismissed dialog stays on the screen until it is answered, but its outcome is dropped.
// Closing the box without a button counts as its first button.

#include <functional>
#include <memory>

#include "runtime/base/completion_queue.h"
#include "runtime/base/result.h"
#include "runtime/services/native_alert.h"

namespace rt {

class DesktopAlert final : public NativeAlert {
public:
    // Shows a dialog and blocks until it is answered: the button's index, or why it could
    // not be shown. Called on the dialog's own thread.
    using Presenter = std::function<Result<int>(const AlertDialog&)>;
    static Result<int> showMessageBox(const AlertDialog& dialog);

    explicit DesktopAlert(CompletionQueue& queue, Presenter presenter = showMessageBox);
    ~DesktopAlert() override;

    void show(AlertDialog dialog, OnOutcome onOutcome) override;
    void dismiss() override;
    bool showing() const override;

private:
    struct Pending {
        OnOutcome onOutcome;
        bool answered = false;
    };
    CompletionQueue& queue_;
    Presenter presenter_;
    std::shared_ptr<Pending> current_;
};

}  // namespace rt
