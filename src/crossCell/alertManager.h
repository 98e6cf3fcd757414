#pragma once
// The app's alerts (one instance, the shell's myAlert). The one alert a user ever sees is
// "Internet Unreachable": raised when a page of the web view cannot be reached, at most one
// at a time; its OK tells the receiver (the web view panel that last prepared a page) to
// cancel, which closes the panel.

#include <memory>
#include <string>

#include "crossCell/alertReceiver.h"

class alertManager {
public:
    alertManager() = default;
    alertManager(const alertManager&) = delete;
    alertManager& operator=(const alertManager&) = delete;

    // Makes `receiver` the one that hears the outcome; the flags have no effect.
    void init(std::weak_ptr<alertReceiver> receiver, bool = false, bool = false);
    // Raises the connection alert, unless an alert is on show.
    void showProblemConnecting();
    // The alert's outcome: 0 cancels, 1 shows the receiver's page on an alert that leads to one.
    void nativeAlert_closeEventHandler(int index);
    // Takes the alert on show away; a new one may be raised.
    void hideAlert();
    void destroy();

    std::string showConnectionProblemTitle = "Internet Unreachable";
    std::string showConnectionProblemMessage = "An internet connection is required to view this content.";
    std::string showConnectionProblemOK = "OK";
    bool isShowWebPage = false;
    bool b_isAlertOn = false;

private:
    std::weak_ptr<alertReceiver> receiver_;
    // The dialog's outcome is dropped once the manager has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
