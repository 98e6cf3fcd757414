/*
 * Follows a sequence of taps on three areas of a scroller and, when it completes, toggles the
 * version text and the update address together. Each scroller hands over its clip through init and
 * its presses through checkClickOn; idNum holds the progress, and callBackFunc ends a sequence
 * whether completed or timed out. compareShowVersion does the switching and saves the settings,
 * and the constructor uses it too, to bring back a display that was left on.
 */
#include "info/showversionInfoFromScroller.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"

namespace {

constexpr const char* textName = "infoBox";

// A document version as people write it: 1, not 1.0; 1.5 as 1.5.
std::string shortest(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// The tap area a press went to: "item1" to "item3" of the scroller clip, or "".
std::string pressedArea(const rt::Clip& scrollerClip, const rt::Event& press) {
    // Climbs from the object pressed to the direct child of the scroller clip, so a press on
    // something nested inside "item2" still counts as "item2".
    for (auto* o = press.targetObject(); o && o != &scrollerClip; o = o->parent()) {
        if (o->parent() != &scrollerClip) continue;
        const std::string& name = o->name();
        if (name == "item1" || name == "item2" || name == "item3") return name;
    }
    return "";
}

}  // namespace

showversionInfoFromScroller::showversionInfoFromScroller(std::weak_ptr<rt::Container> display)
    : theDisplayObject(std::move(display)) {
    // No text is on the display yet at this point, so the toggle takes its switching-on branch.
    if (globalSettings::b_showVersionInfo) compareShowVersion(strToShow);
}

showversionInfoFromScroller::~showversionInfoFromScroller() { destroy(); }

std::string showversionInfoFromScroller::versionText() {
    using gs = globalSettings;
    return "V" + gs::sversion + ":" + gs::Development_build + " CrossCell:" + shortest(gs::adUpdated) +
           " PlayTips:" + shortest(gs::playTipsUpdated);
}

void showversionInfoFromScroller::init(std::weak_ptr<rt::Clip> scrollArea) {
    theScrollArea = std::move(scrollArea);
    showBottomHotspots();
}

void showversionInfoFromScroller::showBottomHotspots(bool atEnd, bool hideAll) {
    auto area = theScrollArea.lock();
    if (!b_Enable || !area) return;
    const bool shown[] = {!atEnd && !hideAll, atEnd && !hideAll, atEnd && !hideAll};
    const char* names[] = {"item1", "item2", "item3"};
    for (int i = 0; i < 3; ++i)
        if (auto item = area->childByName(names[i])) item->setVisible(shown[i]);
}

void showversionInfoFromScroller::disableEnableVersionInfo(bool enable) {
    // The areas must be hidden before b_Enable goes false, because showBottomHotspots does nothing
    // while disabled. Enabling only sets the flag; the areas return with the next call that shows
    // them.
    if (!enable) showBottomHotspots(false, true);
    b_Enable = enable;
}

void showversionInfoFromScroller::checkClickOn(const std::shared_ptr<rt::Clip>& scrollerClip, rt::Event& press) {
    if (!b_Enable || !scrollerClip) return;
    const std::string area = pressedArea(*scrollerClip, press);
    if (area.empty()) return;
    // Taps on "item1", "item2" and "item3" take idNum to 2, then 3, then completion. A second tap
    // on "item2" makes it 4, and "item3" is then refused until the timer or "item1" resets the
    // count.
    if (area == "item1") {
        if (auto* stage = rt::Stage::current())
            timerCheckInterval = rt::TimerHandle::once(stage->timers(), sequenceMs, [this] { callBackFunc(); });
        oktoShow = false;
        idNum = 2;
    } else if (area == "item2") {
        // Progress counts on from wherever it is: from the idle state two taps on "item2"
        // reach "item3" too, with no timer running (a tester's shortcut, kept as it is).
        if (idNum != 2) oktoShow = false;
        ++idNum;
    } else if (idNum == 3) {
        // Set before the call, since callBackFunc switches only when it finds this flag; when the
        // timer calls it first, the progress is merely reset.
        oktoShow = true;
        callBackFunc();
    } else {
        oktoShow = false;
    }
    press.stopPropagation();
}

void showversionInfoFromScroller::callBackFunc() {
    if (oktoShow) compareShowVersion(strToShow);
    oktoShow = false;
    idNum = 1;
    clearTheTimer();
}

void showversionInfoFromScroller::compareShowVersion(const std::string& text) {
    using gs = globalSettings;
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only the given text is lowered, so strToShow must itself be in lower case to match.
    if (lower == strToShow) {
        auto display = theDisplayObject.lock();
        // The toggle goes by whether the named text box is on the display, not by the stored flag.
        if (display && display->childByName(textName)) {
            cleanup();
            gs::b_showVersionInfo = false;
            gs::theURL = gs::orginaltheURL;
        } else {
            gs::theURL = gs::testURL;
            gs::b_showVersionInfo = true;
            showText();
        }
        // A run the host pointed at a server of its own keeps fetching from it.
        if (!runServer.empty()) gs::theURL = runServer;
        rt::log("version display " + std::string(gs::b_showVersionInfo ? "on" : "off") + "; updates from " +
                gs::theURL);
    } else {
        // Any other text takes the version text away but leaves the flag and the address
        // unchanged.
        cleanup();
    }
    appServices::saveData();
}

void showversionInfoFromScroller::showText() {
    auto display = theDisplayObject.lock();
    if (!display) return;
    txt = std::make_shared<rt::TextBox>();
    txt->setName(textName);
    txt->setKind(rt::TextKind::Dynamic);
    txt->setSelectable(false);
    txt->setMultiline(true);
    rt::TextFormat f = txt->format();
    f.bold = true;
    f.size = textSize;
    txt->setFormat(f);
    txt->setAutoSize(rt::AutoSize::Left);
    txt->setText(versionText());
    // The screen's top right corner, in the display's coordinates.
    rt::Point corner{0, 0};
    if (auto* stage = rt::Stage::current()) corner = display->globalToLocal({double(stage->width()), 0});
    // The width is read after the format, auto size and text are set: with the corner at 1024 and
    // a text 300 wide, x is 724. Without a stage the corner stays at the display's origin.
    txt->setPosition(corner.x - txt->width(), corner.y);
    display->addChild(txt);
}

// Changes no setting, so destroying the object while the display is on leaves it on for the next
// start.
void showversionInfoFromScroller::cleanup() {
    if (auto display = theDisplayObject.lock(); display && txt && txt->parent() == display.get())
        display->removeChild(txt.get());
    txt.reset();
}
