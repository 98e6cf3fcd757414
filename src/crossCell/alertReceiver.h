#pragma once
// Who hears the outcome of the alert manager's alert and of the reachability probe: the web
// view panel that last prepared a page.

class alertReceiver {
public:
    virtual ~alertReceiver() = default;
    // The alert was dismissed with its first button.
    virtual void cancelAlert() = 0;
    // The alert's second button, on an alert that leads to a page.
    virtual void showWebPage() {}
    // The probe found the address unreachable.
    virtual void noConnection() {}
};
