#pragma once
// The slide-out settings menu of the reading-mode screen ("theSettingsMenu"): the opener
// "but_settings" and the panel "settings" with the narration, automatic page turning and
// music toggles and the child's name box. Frame 1 is closed; label "open" runs to frame 10
// (open), label "close" to frame 20, after which the menu is back on frame 1. A tap on the
// opener during a run is ignored; the panel takes taps only while the menu is open.

#include <memory>

#include "controls/gbutton.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

class autoPlayOption;
class backgroundMusicOption;
class narratorOption;
class userDetails;

class settingsMenu : public rt::Clip {
public:
    static constexpr int openedFrame = 10;
    static constexpr int closedFrame = 20;

    explicit settingsMenu(const rt::ClipInit& init);
    ~settingsMenu() override;

    // The opener's click handler.
    void optionCallback(gbutton& button, rt::Event& event);
    // Starts opening or closing, unless a run is under way.
    void openClose();
    // The end of a run.
    void animationCompleted();
    // Turns the panel's taps on or off.
    void addEvents(bool enable);
    // Disables automatic page turning unless narration is on (the toggle's state, or the
    // setting when there is no toggle).
    void enableDisplayNarrator(narratorOption* narrator);
    // Commits the child's name typed into the name box.
    void setName();
    void destroy();

    std::shared_ptr<autoPlayOption> autoplayoption;
    std::shared_ptr<narratorOption> narratoroption;
    std::shared_ptr<backgroundMusicOption> backroundMusic;
    std::shared_ptr<userDetails> theUsersDetails;
    bool isOpen = false;
    bool isAnimating = false;
    std::unique_ptr<gbutton> backButSettings;

private:
    void setUp();

    rt::FrameListenerHandle setUpTick_;
    bool destroyed_ = false;
};
