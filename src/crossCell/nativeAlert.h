#pragma once
// The app's side of the system's alert dialog: one instance, made at first use. It shows a
// dialog with one or two buttons and keeps a callback for each; the dialog's report, the
// code "CLICK" with the level "0" (first button) or "1" (second), runs the matching callback
// once, after both have been cleared. Where the host offers no dialog nothing is shown and
// no callback ever runs.

#include <functional>
#include <memory>
#include <string>

class nativeAlert {
public:
    using callback = std::function<void()>;
    static constexpr const char* clickCode = "CLICK";

    // The one instance; there is no other way to make one.
    static nativeAlert& getInstance();
    // Forgets the instance (the end of a run, tests): its dialog's report is then dropped.
    static void resetInstance();
    // Whether the host offers the dialog.
    static bool isSupported();

    nativeAlert(const nativeAlert&) = delete;
    nativeAlert& operator=(const nativeAlert&) = delete;

    // Shows the dialog; the callbacks replace any stored before. Without a second label the
    // dialog has one button.
    void showAlert(const std::string& title, const std::string& message, const std::string& firstLabel = "OK",
                   callback firstCallback = {}, const std::string& secondLabel = "", callback secondCallback = {});
    // Takes the dialog on show away.
    void hideAlert();
    // A status report of the dialog; reports with other codes are ignored.
    void onStatus(const std::string& code, const std::string& level);

    callback _callback1;
    callback _callback2;

private:
    nativeAlert() = default;

    // The instance's reports stop when it goes.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
