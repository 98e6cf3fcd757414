#pragma once
// The X window id of an SDL window, apart from the rest of the host: X11's headers define
// names (Status, None, Bool) that clash with ordinary code.

#include <string>

#include <SDL.h>

namespace host {

// The id in decimal; "" when the window is not an X11 window.
std::string x11WindowId(SDL_Window* window);

}  // namespace host
