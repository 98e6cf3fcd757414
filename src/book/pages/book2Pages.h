#pragma once
// Book 2 ("Seaside Splash"): the frame tables of its story pages.

#include "book/pages/storyPage.h"

namespace rt {
class ClassRegistry;
}

// Pages 5 to 7: the sandcastle, the song under the sea and the end.
namespace book2 {
// Resting frame, other stop frames, hotspot animation ends.
inline const storyPageFrames scene4Frames{110, {119}, {163, 215, 285}};
inline const storyPageFrames scene6Frames{60, {61, 64}, {106, 129, 227}};
}  // namespace book2

class book2_scene4 : public storyPage {
public:
    explicit book2_scene4(const rt::ClipInit& init) : storyPage(init, book2::scene4Frames) {}
};

void registerBook2LastPages(rt::ClassRegistry& registry);
