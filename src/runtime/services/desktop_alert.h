#pragma once
// The desktop's alert dialog: SDL's message box, shown by a small helper program
// (storybook-alert, beside the app's program) that the facility starts for each dialog.
//
// Why a process of its own: SDL's box blocks the thread that shows it until it is answered,
// and the main thread must keep running frames, sound and the web view meanwhile; shown from
// another thread of the app, SDL's X11 box forks the whole app and the copy can stop forever
// on a lock the main thread held at that moment. The helper is started with posix_spawn
// (safe beside other threads), a thread of the facility waits for its answer (the button's
// index on its output) and posts it to the completion queue. Dismissing a dialog ends its
// helper, which takes the box off the screen. Closing the box without a button counts as
// its first button.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/base/completion_queue.h"
#include "runtime/base/result.h"
#include "runtime/services/native_alert.h"

namespace rt {

class DesktopAlert final : public NativeAlert {
public:
    // How a dialog on show is taken away from the main thread: the presenter sets it once
    // the dialog is up and clears it once it is over; take() runs it at most once, also when
    // it is set after take().
    class Cancel {
    public:
        void set(std::function<void()> fn);
        void take();

    private:
        std::mutex mutex_;
        std::function<void()> fn_;
        bool taken_ = false;
    };
    // Shows a dialog and blocks until it is answered or cancelled: the button's index, or why
    // there is none. Called on the dialog's own thread.
    using Presenter = std::function<Result<int>(const AlertDialog&, Cancel&)>;
    // The presenter that runs the helper program at `path`.
    static Presenter helperProgram(std::string path);

    DesktopAlert(CompletionQueue& queue, Presenter presenter);
    // A dialog still on show is taken away.
    ~DesktopAlert() override;

    void show(AlertDialog dialog, OnOutcome onOutcome) override;
    void dismiss() override;
    bool showing() const override;

private:
    struct Pending {
        OnOutcome onOutcome;
        std::shared_ptr<Cancel> cancel = std::make_shared<Cancel>();
        bool answered = false;
    };
    CompletionQueue& queue_;
    Presenter presenter_;
    std::shared_ptr<Pending> current_;
};

// The helper's side: shows the dialog with SDL's message box and returns the button's index.
// argv: title, message, one or two button labels.
Result<int> showMessageBox(const AlertDialog& dialog);

}  // namespace rt
