#pragma once
// A story page with waves: its wave clips ("ambient_1", "ambient_2" and, where a page has
// one, "ambient_10") roll at their own pace, and on the page's fast frames each step of the
// page sends every wave clip there waveSpeed frames further on, so that they rush while the
// page plays those frames.

#include <vector>

#include "book/pages/book2Pages.h"

class wavePage : public storyPage {
public:
    static constexpr int fastWaveSpeed = 4;
    static constexpr const char* waveNames[] = {"ambient_1", "ambient_2", "ambient_10"};

    wavePage(const rt::ClipInit& init, const storyPageFrames& frames, const std::vector<book2::frameSpan>& fast);

    // Frames the wave clips move on by in one step of the page's fast frames.
    int waveSpeed = 0;

    // Each wave clip there waveSpeed frames beyond where it stands, wrapping round its loop,
    // and playing on.
    void waveStep();
};

class book2_scene1 : public wavePage {
public:
    explicit book2_scene1(const rt::ClipInit& init) : wavePage(init, book2::scene1Frames, book2::scene1FastWaves) {}
};
class book2_scene2 : public wavePage {
public:
    explicit book2_scene2(const rt::ClipInit& init) : wavePage(init, book2::scene2Frames, book2::scene2FastWaves) {}
};
class book2_scene3 : public wavePage {
public:
    explicit book2_scene3(const rt::ClipInit& init) : wavePage(init, book2::scene3Frames, book2::scene3FastWaves) {}
};
