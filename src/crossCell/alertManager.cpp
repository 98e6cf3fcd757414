/*
 * Keeps to one connection alert through b_isAlertOn: raising sets it, while the outcome,
 * hideAlert() and destroy() clear it. The dialog's button returns through
 * nativeAlert_closeEventHandler(), which passes it to the weakly held receiver.
 */
#include "crossCell/alertManager.h"

#include "crossCell/nativeAlert.h"

void alertManager::init(std::weak_ptr<alertReceiver> receiver, bool, bool) {
    receiver_ = std::move(receiver);
    isShowWebPage = false;
}

void alertManager::showProblemConnecting() {
    if (b_isAlertOn) return;
    // Set even where no dialog can show, so that none is raised until hideAlert().
    b_isAlertOn = true;
    isShowWebPage = false;
    nativeAlert::getInstance().showAlert(showConnectionProblemTitle, showConnectionProblemMessage,
                                         showConnectionProblemOK, [this, alive = std::weak_ptr<bool>(alive_)] {
                                             if (alive.lock()) nativeAlert_closeEventHandler(0);
                                         });
}

void alertManager::nativeAlert_closeEventHandler(int index) {
    // Cleared before the receiver is called, so that its handler can already raise a new alert.
    b_isAlertOn = false;
    auto receiver = receiver_.lock();
    if (!receiver) return;
    if (index == 0) receiver->cancelAlert();
    else if (index == 1 && isShowWebPage) receiver->showWebPage();
}

void alertManager::hideAlert() {
    b_isAlertOn = false;
    nativeAlert::getInstance().hideAlert();
}

void alertManager::destroy() {
    // A dialog still up is not closed here; its outcome then finds no receiver.
    b_isAlertOn = false;
    receiver_.reset();
}
