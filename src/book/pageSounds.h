#pragma once
// Every sound a page can play: the sound spans of everything on the page's frame of the main
// animation (the page with all it places, at any frame and any depth, and the narration,
// song and music-delay clips beside it). The scene controller has them decoded ahead, so
// that no sound is decoded in a frame.

#include <string>
#include <vector>

namespace rt {
class Clip;
}

// Sorted, each name once.
std::vector<std::string> soundsOnFrame(const rt::Clip& main, int frame);
