/*
 * Asks SDL for the window's native handle and prints its X id.
 */
#include "host/x11_window_id.h"

#include <SDL_syswm.h>

namespace host {

std::string x11WindowId(SDL_Window* window) {
    SDL_SysWMinfo wm;
    // SDL checks this version before it fills wm, so it is set first.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return {};
    return std::to_string(static_cast<unsigned long>(wm.info.x11.window));
}

}  // namespace host
