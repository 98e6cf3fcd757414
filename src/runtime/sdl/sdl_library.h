#pragma once
// SDL2, opened when the program first calls into it (the desktop window, its sound, its
// alerts), never by a headless run. The program links no SDL2: sdl_functions.cpp defines
// each SDL function it uses as a forwarder to the library, opened on the first call.

#include "runtime/base/lazy_library.h"

namespace rt {

LazyLibrary& sdlLibrary();

}  // namespace rt
