#pragma once
// Every sound a page can play: the sound spans of the page's symbol and of everything it
// places, at any frame and any depth, and of the clips that stand beside it on the main
// animation on its frame (narration, song, music delay). The page asks for them to be
// decoded when it is entered, so that no sound is decoded in a frame.

#include <string>
#include <vector>

namespace rt {
class Clip;
}

// Sorted, each name once.
std::vector<std::string> soundsOfPage(const rt::Clip& page);
