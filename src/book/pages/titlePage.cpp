/*
 * Shows the child's name on a title page and keeps the sparkles in line with it. setName decides
 * whether there is a name to show and leaves the result in displayText and shownName_, which the
 * sparkle, length and hotspot methods read afterwards. The frame scripts therefore run setName on
 * frames 1 and 2.
 */
#include "book/pages/titlePage.h"

#include "book/pages/nameFitting.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "runtime/display/text_box.h"

namespace {

// UTF-8 continuation bytes are 10xxxxxx; every other byte starts a character.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    // "Zoé" is four bytes but counts 3: the second byte of é, 0xA9, masks to 0x80 and is passed
    // over.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

void titlePage::setName() {
    auto nameText = child<rt::Clip>("titleText");
    auto field = nameText ? nameText->child<rt::TextBox>("txtBox1") : nullptr;
    auto sentence = nameText ? nameText->childByName("txtSentence") : nullptr;
    const std::string& name = globalSettings::UserName;
    if (!name.empty() && name != globalSettings::UserNameOrginal) {
        shownName_ = name;
        if (field) {
            // 0 means not read yet. The size is taken before the first fitting, so later calls
            // start from the authored size and not from an already fitted one.
            if (nameFontSize_ == 0) nameFontSize_ = field->format().size;
            fitNameToBox(*field, name, nameFontSize_);
        }
        displayText = true;
        if (sentence) sentence->setVisible(true);
    } else {
        shownName_.clear();
        if (field) field->setText("");
        if (sentence) sentence->setVisible(false);
    }
}

bool titlePage::longName() const { return characterCount(shownName_) > shortNameLength; }

void titlePage::stopSparkle() {
    if (!displayText) return;
    if (auto sparkle = child<rt::Clip>("ambient_sparkle")) sparkle->gotoAndStop(1);
}

void titlePage::playSparkle() {
    if (!displayText) return;
    if (auto sparkle = child<rt::Clip>("ambient_sparkle")) sparkle->gotoAndPlay(2);
}

std::shared_ptr<titlePage> titlePage::of(const rt::DisplayObject& clip) {
    auto* holder = clip.parent();
    if (!holder) return nullptr;
    return std::dynamic_pointer_cast<titlePage>(holder->shared());
}

double titlePage::nameMarginMove() {
    using fit = resizeForAndroid;
    if (!fit::b_isAndroid || !fit::sizeRecorded()) return 0;
    const double s = fit::s();
    // Dividing by s turns display units into page units. If HEIGHT were 300 and s 2, a stage 720
    // high would leave 120, and 120 / 6 moves the clip 20.
    return (fit::stageHeight - fit::HEIGHT * s) / (3 * s);
}

void moveNameClipDownOnce(rt::DisplayObject& clip, bool& moved) {
    if (moved) return;
    // Marked even when the move comes out as 0, so a later call cannot shift the clip.
    moved = true;
    if (const double move = titlePage::nameMarginMove(); move != 0) clip.setY(clip.y() + move);
}

namespace {

void setShownAndTouchable(const std::shared_ptr<rt::Clip>& clip, bool on) {
    if (!clip) return;
    clip->setVisible(on);
    clip->setTouchEnabled(on);
    clip->setTouchChildren(on);
}

}  // namespace

void titlePage::addNameScripts() {
    addFrameScript(1, [this] {
        // setName raises this flag but does not lower it, so it is cleared first.
        displayText = false;
        setName();
        stop();
    });
    addFrameScript(2, [this] { setName(); });
}

std::shared_ptr<rt::Clip> titlePage::switchNameControls(const char* nameHotspot) {
    setShownAndTouchable(child<rt::Clip>(nameHotspot), displayText && globalSettings::MODE == "PlayToMe");
    auto sparkle = child<rt::Clip>("ambient_sparkle");
    setShownAndTouchable(sparkle, displayText);
    return sparkle;
}
