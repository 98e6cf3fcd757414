#pragma once
// Native alert dialogs; the one alert a user ever sees is "Internet Unreachable".
//
// For now nothing in the app can raise it (there is no web view yet): showing the alert only
// writes it to the debug log, and no dialog is shown.

#include <string>

class alertManager {
public:
    // The receiver of the alert's outcome (the web view panel); not used yet.
    void init(void* receiver, bool = false, bool = false) {
        receiver_ = receiver;
        isShowWebPage = false;
    }
    void showProblemConnecting();
    void hideAlert() { b_isAlertOn = false; }
    void destroy() {
        b_isAlertOn = false;
        receiver_ = nullptr;
    }

    std::string showConnectionProblemTitle = "Internet Unreachable";
    std::string showConnectionProblemMessage = "An internet connection is required to view this content.";
    std::string showConnectionProblemOK = "OK";
    bool isShowWebPage = false;
    bool b_isAlertOn = false;

private:
    void* receiver_ = nullptr;
};
