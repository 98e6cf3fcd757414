#pragma once
// SDL events into the stage's input queue, for the desktop host: the mouse as touch point
// 0 (pressed, moved while held, released), touch fingers as touch points 1, 2, ..., both
// placed on the stage through the window's fit; focus, minimising and the platform's
// background events as activation, keys and typed text. A resized window is the host's
// business (it fits the stage anew), not the stage's: the stage keeps its size.

#include <optional>

#include <SDL.h>

#include "host/finger_map.h"
#include "host/window_fit.h"
#include "runtime/display/listener_handle.h"

namespace rt {
class Stage;
}

namespace host {

// The stage's key code for an SDL key: Escape and the Back key stand for keys::back.
// Nothing for keys the stage has no code for (typed characters come as text).
std::optional<int> stageKeyFor(SDL_Keycode key);

class SdlInput {
public:
    // Typed text: where the platform has an on-screen keyboard, it is asked for while a text
    // box has the focus and put away when none has; elsewhere typed text is always taken.
    explicit SdlInput(rt::Stage& stage);

    enum class Outcome { Ignored, Queued, Quit };
    // `fit` places window positions on the stage.
    Outcome handle(const SDL_Event& e, const WindowFit& fit);

    const FingerMap& fingers() const { return fingers_; }
    bool mouseHeld() const { return mouseHeld_; }

private:
    Outcome window(const SDL_WindowEvent& w);
    Outcome deactivate();

    rt::Stage& stage_;
    FingerMap fingers_;
    bool mouseHeld_ = false;
    rt::ListenerHandle focusIn_, focusOut_;
};

}  // namespace host
