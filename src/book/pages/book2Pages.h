#pragma once
// Book 2 ("Seaside Splash"): the frame tables of its story pages and the registration of its
// page classes.

#include <vector>

#include "book/pages/storyPage.h"

namespace rt {
class ClassRegistry;
}

namespace book2 {
// Pages 2 to 4: resting frame, other stop frames, hotspot animation ends.
inline const storyPageFrames scene1Frames{87, {101}, {147, 194, 261}};
inline const storyPageFrames scene2Frames{50, {64}, {102, 141, 210}};
inline const storyPageFrames scene3Frames{99, {113}, {167, 223, 279}};

// The frames on which the waves of pages 2 to 4 run faster, first to last.
struct frameSpan {
    int first;
    int last;
};
inline const std::vector<frameSpan> scene1FastWaves{{2, 36}, {117, 147}};
inline const std::vector<frameSpan> scene2FastWaves{{2, 14}};
inline const std::vector<frameSpan> scene3FastWaves{{128, 155}};

// Pages 5 and 7 (the sandcastle and the end; page 6 is the song page).
inline const storyPageFrames scene4Frames{110, {119}, {163, 215, 285}};
inline const storyPageFrames scene6Frames{60, {61, 64}, {106, 129, 227}};
}  // namespace book2

class book2_scene4 : public storyPage {
public:
    explicit book2_scene4(const rt::ClipInit& init) : storyPage(init, book2::scene4Frames) {}
};

// Pages 1 to 4, and 5 to 7.
void registerBook2Pages(rt::ClassRegistry& registry);
void registerBook2LastPages(rt::ClassRegistry& registry);
