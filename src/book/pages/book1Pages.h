#pragma once
// Book 1 ("Balloon Party"): the frame tables of its story pages and the registration of its
// seven page classes.

#include "book/pages/storyPage.h"

namespace rt {
class ClassRegistry;
}

namespace book1 {
// Resting frame, other stop frames, hotspot animation ends.
inline const storyPageFrames scene1Frames{125, {129}, {192, 216, 267, 322, 373, 436}};
inline const storyPageFrames scene2Frames{53, {62}, {96, 144, 182}};
inline const storyPageFrames scene3Frames{101, {110}, {201, 219, 275}};
inline const storyPageFrames scene4Frames{64, {67}, {138, 184, 205, 238}};
inline const storyPageFrames scene7aFrames{93, {97, 98}, {187, 252}};
}  // namespace book1

// The pages whose frames are all in the table.
class book1_scene2 : public storyPage {
public:
    explicit book1_scene2(const rt::ClipInit& init) : storyPage(init, book1::scene2Frames) {}
};
class book1_scene3 : public storyPage {
public:
    explicit book1_scene3(const rt::ClipInit& init) : storyPage(init, book1::scene3Frames) {}
};
class book1_scene4 : public storyPage {
public:
    explicit book1_scene4(const rt::ClipInit& init) : storyPage(init, book1::scene4Frames) {}
};

void registerBook1Pages(rt::ClassRegistry& registry);
