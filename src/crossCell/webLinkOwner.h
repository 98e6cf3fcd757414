#pragma once
// A screen that opens a link of its own through the cross-sell screen's web view (the
// information panel): hidden while the page shows, told when the web view closes.

class webLinkOwner {
public:
    virtual ~webLinkOwner() = default;
    virtual void setVisible(bool visible) = 0;
    virtual void linkDone() = 0;
};
