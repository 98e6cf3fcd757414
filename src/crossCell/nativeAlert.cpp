/*
 * Keeps the single alert object and passes requests to the host's dialog. A press comes back as a
 * button index, is turned into the text level that onStatus expects, and there picks one of the
 * two callbacks stored by showAlert.
 */
#include "crossCell/nativeAlert.h"

#include "appbase/appPlatform.h"
#include "runtime/services/native_alert.h"

namespace {
std::unique_ptr<nativeAlert>& instance() {
    static std::unique_ptr<nativeAlert> one;
    return one;
}
}  // namespace

nativeAlert& nativeAlert::getInstance() {
    auto& one = instance();
    if (!one) one.reset(new nativeAlert());
    return *one;
}

void nativeAlert::resetInstance() { instance().reset(); }

bool nativeAlert::isSupported() { return appPlatform::get().alert != nullptr; }

void nativeAlert::showAlert(const std::string& title, const std::string& message, const std::string& firstLabel,
                            callback firstCallback, const std::string& secondLabel, callback secondCallback) {
    rt::NativeAlert* dialog = appPlatform::get().alert;
    if (!dialog) return;
    _callback1 = std::move(firstCallback);
    _callback2 = std::move(secondCallback);
    rt::AlertDialog d{title, message, {firstLabel}};
    if (!secondLabel.empty()) d.buttons.push_back(secondLabel);
    // The dialog can outlive the instance. resetInstance destroys alive_, so a late press finds
    // the weak pointer expired and never touches the dead object.
    dialog->show(std::move(d), [this, alive = std::weak_ptr<bool>(alive_)](int button) {
        if (alive.lock()) onStatus(clickCode, std::to_string(button));
    });
}

void nativeAlert::hideAlert() {
    if (rt::NativeAlert* dialog = appPlatform::get().alert) dialog->dismiss();
}

void nativeAlert::onStatus(const std::string& code, const std::string& level) {
    if (code != clickCode) return;
    // Level "1" takes the second callback; a level other than "0" or "1" takes none. The choice is
    // moved out before both are cleared, so a callback may call showAlert without its new
    // callbacks being wiped.
    callback taken = level == "0" ? std::move(_callback1) : level == "1" ? std::move(_callback2) : callback{};
    _callback1 = {};
    _callback2 = {};
    if (taken) taken();
}
