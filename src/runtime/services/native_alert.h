#pragma once
// The system's alert dialog: a title, a message and one or two buttons. Two back ends: the
// desktop's message box (desktop_alert.h) and the recording one of tests and the headless
// host (recording_alert.h), which keeps the dialog for a script to read and answer.
//
// One dialog at a time: showing another takes the first away. Its outcome, the index of the
// button tapped (0 for the first), arrives once, on the main thread through the completion
// queue, unless the dialog was dismissed or another shown first, or the facility has gone.

#include <functional>
#include <string>
#include <vector>

namespace rt {

struct AlertDialog {
    std::string title;
    std::string message;
    // One or two labels; the first is button 0.
    std::vector<std::string> buttons;
};

class NativeAlert {
public:
    using OnOutcome = std::function<void(int button)>;

    virtual ~NativeAlert() = default;
    virtual void show(AlertDialog dialog, OnOutcome onOutcome) = 0;
    // Takes the dialog on show away; its outcome never comes.
    virtual void dismiss() = 0;
    virtual bool showing() const = 0;
};

}  // namespace rt
