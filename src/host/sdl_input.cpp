/*
 * Translates SDL events into input queued on the stage and tells the caller whether an event was
 * queued, ignored or asks to quit. Mouse and fingers both become touches: the mouse uses one
 * reserved id, and fingers get theirs from a map. The held mouse button and that map are the state
 * kept between events, and deactivate clears both together. The constructor decides how text input
 * is switched on, which governs whether typed characters arrive.
 */
#include "host/sdl_input.h"

#include "runtime/display/stage.h"

namespace host {

SdlInput::SdlInput(rt::Stage& stage) : stage_(stage) {
    // Without a screen keyboard, text input can stay on for good, as nothing pops up. With one,
    // starting text input may show the keyboard, so it follows the stage's focus instead.
    if (!SDL_HasScreenKeyboardSupport()) {
        SDL_StartTextInput();
        return;
    }
    SDL_StopTextInput();
    focusIn_ =
        rt::ListenerHandle::listen(stage_.root(), rt::stageEvents::focusIn, [](rt::Event&) { SDL_StartTextInput(); });
    focusOut_ = rt::ListenerHandle::listen(stage_.root(), rt::stageEvents::focusOut, [this](rt::Event&) {
        // When the focus has already passed to another object, the keyboard stays up instead of
        // closing and opening again.
        if (!stage_.focus()) SDL_StopTextInput();
    });
}

using rt::TouchPhase;

std::optional<int> stageKeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return rt::keys::back;
        case SDLK_BACKSPACE:
            return rt::keys::backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return rt::keys::enter;
        case SDLK_HOME:
        case SDLK_AC_HOME:
            return rt::keys::home;
        case SDLK_F2:
            return rt::keys::cover;
        // Printable keys end here on purpose: their characters come separately as SDL_TEXTINPUT,
        // in the user's layout.
        default:
            return std::nullopt;
    }
}

SdlInput::Outcome SdlInput::handle(const SDL_Event& e, const WindowFit& fit) {
    // A press takes an id from the map, a move looks it up and a release gives it back. SDL
    // reports fingers as shares of the window from 0 to 1, unlike the mouse's window coordinates,
    // hence the separate conversion.
    auto finger = [&](const SDL_TouchFingerEvent& f, TouchPhase phase) {
        std::optional<int> id = phase == TouchPhase::Press  ? fingers_.press(f.fingerId)
                                : phase == TouchPhase::Move ? fingers_.find(f.fingerId)
                                                            : fingers_.release(f.fingerId);
        if (!id) return Outcome::Ignored;  // a finger that went down before the window had it
        stage_.queueTouch(*id, fit.stagePointOfShare(f.x, f.y), phase);
        return Outcome::Queued;
    };
    switch (e.type) {
        case SDL_QUIT:
            return Outcome::Quit;
        case SDL_MOUSEBUTTONDOWN:
            // Touches come as fingers; SDL's copies of them as mouse events are left out.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseHeld_)
                return Outcome::Ignored;
            mouseHeld_ = true;
            stage_.queueTouch(FingerMap::kMouse, fit.stagePoint(e.button.x, e.button.y), TouchPhase::Press);
            return Outcome::Queued;
        case SDL_MOUSEMOTION:
            // Motion without the button held is mere hovering, which has no counterpart in touch
            // input.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return Outcome::Ignored;
            stage_.queueTouch(FingerMap::kMouse, fit.stagePoint(e.motion.x, e.motion.y), TouchPhase::Move);
            return Outcome::Queued;
        case SDL_MOUSEBUTTONUP:
            // After a deactivation mouseHeld_ is already false, so the late release of that press
            // is dropped here.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_)
                return Outcome::Ignored;
            mouseHeld_ = false;
            stage_.queueTouch(FingerMap::kMouse, fit.stagePoint(e.button.x, e.button.y), TouchPhase::Release);
            return Outcome::Queued;
        case SDL_FINGERDOWN:
            return finger(e.tfinger, TouchPhase::Press);
        case SDL_FINGERMOTION:
            return finger(e.tfinger, TouchPhase::Move);
        case SDL_FINGERUP:
            return finger(e.tfinger, TouchPhase::Release);
        case SDL_KEYDOWN: {
            auto key = stageKeyFor(e.key.keysym.sym);
            // Held keys repeat only for backspace (deleting a run of characters).
            if (!key || (e.key.repeat && *key != rt::keys::backspace)) return Outcome::Ignored;
            stage_.queueKey(*key);
            return Outcome::Queued;
        }
        case SDL_TEXTINPUT:
            if (e.text.text[0] == '\0') return Outcome::Ignored;
            stage_.queueText(e.text.text);
            return Outcome::Queued;
        case SDL_APP_WILLENTERBACKGROUND:
            return deactivate();
        case SDL_APP_DIDENTERFOREGROUND:
            stage_.queueActivation(true);
            return Outcome::Queued;
        case SDL_WINDOWEVENT:
            return window(e.window);
        default:
            return Outcome::Ignored;
    }
}

SdlInput::Outcome SdlInput::deactivate() {
    // The stage forgets held touches on deactivation; so does the host, so that the next
    // press of the mouse or of a finger starts afresh.
    mouseHeld_ = false;
    // Without this, a finger held across the deactivation would keep its entry, and its later
    // moves would still be queued.
    fingers_.clear();
    stage_.queueActivation(false);
    return Outcome::Queued;
}

// One change can bring several of these events, such as minimized and focus lost, and each queues
// its own activation change.
SdlInput::Outcome SdlInput::window(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            stage_.queueActivation(true);
            return Outcome::Queued;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            return deactivate();
        case SDL_WINDOWEVENT_CLOSE:
            return Outcome::Quit;
        default:
            return Outcome::Ignored;
    }
}

}  // namespace host
