#pragma once
// The content of one tab page of the information panel: the page's scroller
// ("scroller_" + n) takes the tab's HTML text, its picture and the panel for tapped links,
// and carries the hidden version display's tap areas; a page with a plain text box
// ("text_" + n) shows the text there instead. A page with neither shows no text.

#include <memory>
#include <string>

namespace rt {
class Clip;
class DisplayObject;
class TextBox;
}  // namespace rt

class ipadInfo;
class scrollerIphone;

class tabControl {
public:
    tabControl(int tab, const std::shared_ptr<rt::Clip>& panel, const std::string& html, std::weak_ptr<ipadInfo> owner,
               std::shared_ptr<rt::DisplayObject> picture);
    ~tabControl();
    tabControl(const tabControl&) = delete;
    tabControl& operator=(const tabControl&) = delete;

    void destroy();

    std::unique_ptr<scrollerIphone> theScroller;
    std::shared_ptr<rt::TextBox> theTextBox;
};
