#pragma once
// The "My voice" controls of the reading-mode screen ("myVoiceControls", on that screen's
// frame only): the button "but_myVoice", which opens the recording screen of the chosen book
// over everything, and the switch "myVoiceSwitch", shown only while that book has a
// recording. Each is fitted to the display like the screen's other controls. When the frame
// is left the controls go, and the recording screen with them.

#include <memory>

#include "controls/gbutton.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

namespace rt {
class ClassRegistry;
}
class myVoiceScreen;

class myVoiceControls : public rt::Clip {
public:
    static constexpr const char* screenSymbol = "myVoiceScreen";

    explicit myVoiceControls(const rt::ClipInit& init);
    ~myVoiceControls() override;

    // The book chosen on the parent menu: 1 or 2 ("game1", "game2"), 0 for none.
    static int chosenBook();
    void openScreen();
    void closeScreen();
    std::shared_ptr<myVoiceScreen> screen() const { return screen_; }

private:
    void setUp();
    void showSwitch();

    std::unique_ptr<gbutton> opener_;
    std::shared_ptr<myVoiceScreen> screen_;
    rt::FrameListenerHandle setUpTick_;
};

// The classes of the "My voice" controls and the recording screen.
void registerVoiceClasses(rt::ClassRegistry& registry);
