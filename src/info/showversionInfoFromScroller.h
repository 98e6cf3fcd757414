#pragma once
// The hidden version display. Testers tap three small areas of an information tab's
// scrolling text in turn ("item1" while the text is at its start, then "item2" and "item3"
// once it has been pulled past its end) within 5000 ms: a text in the top right corner then
// shows the version, the build label and the versions of both documents in use, and the
// content updates go to the test server. The same sequence again switches both back. The
// state survives restarts through the settings record.
//
// The shell makes the one instance at start-up and publishes it through `current`, where
// every touch scroller finds it.

#include <memory>
#include <string>

#include "runtime/base/timer_handle.h"

namespace rt {
class Clip;
class Container;
class Event;
class TextBox;
}  // namespace rt

class showversionInfoFromScroller {
public:
    // The shell's display; switches the display on when the stored flag says it is on.
    explicit showversionInfoFromScroller(std::weak_ptr<rt::Container> display);
    ~showversionInfoFromScroller();
    showversionInfoFromScroller(const showversionInfoFromScroller&) = delete;
    showversionInfoFromScroller& operator=(const showversionInfoFromScroller&) = delete;

    // The instance the shell made, for the scrollers (none before it and after it has gone).
    static std::shared_ptr<showversionInfoFromScroller> current() { return theInstance.lock(); }
    static inline std::weak_ptr<showversionInfoFromScroller> theInstance;
    // Forgets the instance and the run's server (between runs of the app in one process).
    static void resetClassState() {
        theInstance.reset();
        runServer.clear();
    }

    // The scroller clip that holds the tap areas "item1" to "item3".
    void init(std::weak_ptr<rt::Clip> scrollArea);
    // Shows the tap areas that belong to where the text lies: "item1" at its start, "item2"
    // and "item3" at its end; none with hideAll.
    void showBottomHotspots(bool atEnd = false, bool hideAll = false);
    void disableEnableVersionInfo(bool enable = true);
    // A press on the scroller clip: follows the tap sequence.
    void checkClickOn(const std::shared_ptr<rt::Clip>& scrollerClip, rt::Event& press);
    // The end of a sequence, completed or timed out.
    void callBackFunc();
    void clearTheTimer() { timerCheckInterval.cancel(); }
    // The switch: with the access code, toggles the display and the update server.
    void compareShowVersion(const std::string& text);
    // Takes the version text off the shell's display.
    void cleanup();
    void destroy() { cleanup(); }

    // The version text as it reads with the settings in force.
    static std::string versionText();

    // The update server the host gave for this run (its --update-server), if any: it wins
    // over both the production and the test server.
    static inline std::string runServer;

    // The access code the tap sequence passes.
    static inline const std::string strToShow = "mizo7305";
    static constexpr double sequenceMs = 5000;
    static constexpr double textSize = 15;

    std::shared_ptr<rt::TextBox> txt;
    std::weak_ptr<rt::Container> theDisplayObject;
    rt::TimerHandle timerCheckInterval;
    bool oktoShow = false;
    int idNum = 1;
    std::weak_ptr<rt::Clip> theScrollArea;
    bool b_Enable = true;

private:
    void showText();
};
