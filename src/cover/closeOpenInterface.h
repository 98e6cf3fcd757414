#pragma once
// What a closed-cover object asks of the book being read: the book controller offers it.

class closeOpenInterface {
public:
    virtual ~closeOpenInterface() = default;
    // The cover closed: the book stops taking page input and its prompts.
    virtual void closeOperation() = 0;
    // The cover opened: the book takes input again and carries on.
    virtual void openOperation() = 0;
    // The current page shows its closed-cover picture.
    virtual void gotoCloseScreen() = 0;
    // The page has not reached its interactive part yet, so the closed-cover show waits.
    virtual bool continuePlayingWhileInAutoPlayAndClosing() = 0;
};
