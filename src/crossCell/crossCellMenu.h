#pragma once
// The cross-sell area of the parent menu ("thewebComponent"): a thumbnail of another app of
// the maker, its large picture and a web button.
//
// For now the updater offers no advertisement (it reads the shipped document but loads no
// pictures), so the area takes the road it takes when none is offered: its no-advertisement
// view (frame 3, with its "logo" fitted, when the clip has one; else it rests on frame 1)
// and, since nothing is left to wait for, it takes away the screen snapshot at once. The
// pictures, the buttons, the web view and the rotation come with the area itself.

#include <memory>
#include <string>

#include "runtime/display/clip.h"

class webLinkOwner;

class crossCellMenu : public rt::Clip {
public:
    explicit crossCellMenu(const rt::ClipInit& init);

    void OpenClose(bool closed) { (void)closed; }
    void showBorderAndButtons(bool show = true) { (void)show; }
    void destroy() {}
    // The door through which other screens open a link in the web view. For now there is no
    // web view: the link is written to the debug log.
    void showWebLink(const std::string& link, std::weak_ptr<webLinkOwner> owner = {});

    // The frame of the view shown when no advertisement is offered.
    static constexpr int noAdvertisementFrame = 3;

protected:
    void addedToStage() override;

private:
    bool built_ = false;
};
