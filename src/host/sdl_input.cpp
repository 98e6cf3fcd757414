#include "host/sdl_input.h"

#include "runtime/display/stage.h"

namespace host {

namespace {
constexpr int kPress = 0, kMove = 1, kRelease = 2;
}

std::optional<int> stageKeyFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return rt::keys::back;
    case SDLK_BACKSPACE: return rt::keys::backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return rt::keys::enter;
    case SDLK_HOME:
    case SDLK_AC_HOME: return rt::keys::home;
    case SDLK_F2: return rt::keys::cover;
    default: return std::nullopt;
    }
}

SdlInput::Outcome SdlInput::handle(const SDL_Event& e, const WindowFit& fit) {
    auto finger = [&](const SDL_TouchFingerEvent& f, int phase) {
        std::optional<int> id = phase == kPress ? fingers_.press(f.fingerId)
                                : phase == kMove ? fingers_.find(f.fingerId)
                                                 : fingers_.release(f.fingerId);
        if (!id) return Outcome::Ignored;  // a finger that went down before the window had it
        stage_.queueTouch(*id, fit.stagePointOfShare(f.x, f.y), phase);
        return Outcome::Queued;
    };
    switch (e.type) {
    case SDL_QUIT: return Outcome::Quit;
    case SDL_MOUSEBUTTONDOWN:
        // Touches come as fingers; SDL's copies of them as mouse events are left out.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseHeld_) return Outcome::Ignored;
        mouseHeld_ = true;
        stage_.queueTouch(FingerMap::kMouse, fit.stagePoint(e.button.x, e.button.y), kPress);
        return Outcome::Queued;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return Outcome::Ignored;
        stage_.queueTouch(FingerMap::kMouse, fit.stagePoint(e.motion.x, e.motion.y), kMove);
        return Outcome::Queued;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) return Outcome::Ignored;
        mouseHeld_ = false;
        stage_.queueTouch(FingerMap::kMouse, fit.stagePoint(e.button.x, e.button.y), kRelease);
        return Outcome::Queued;
    case SDL_FINGERDOWN: return finger(e.tfinger, kPress);
    case SDL_FINGERMOTION: return finger(e.tfinger, kMove);
    case SDL_FINGERUP: return finger(e.tfinger, kRelease);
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
        stage_.queueActivation(false);
        return Outcome::Queued;
    case SDL_APP_DIDENTERFOREGROUND:
        stage_.queueActivation(true);
        return Outcome::Queued;
    case SDL_WINDOWEVENT: return window(e.window);
    default: return Outcome::Ignored;
    }
}

SdlInput::Outcome SdlInput::window(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
        stage_.queueActivation(true);
        return Outcome::Queued;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
        // The stage forgets held touches on deactivation; so does the host.
        mouseHeld_ = false;
        fingers_.clear();
        stage_.queueActivation(false);
        return Outcome::Queued;
    case SDL_WINDOWEVENT_CLOSE: return Outcome::Quit;
    default: return Outcome::Ignored;
    }
}

}  // namespace host
