#pragma once
// Book 1's balloon page: a story page whose three balloons ("balloon1" to "balloon3") change
// colour. The page resets them on its resting frame (after setting up its hotspots), on its
// other stop frame and at the start of some hotspot animations, and pops one in each of the
// third, fourth and fifth hotspot animations.

#include <array>

#include "book/pages/storyPage.h"

class b1_s1_balloons2;

class book1_scene1 : public storyPage {
public:
    explicit book1_scene1(const rt::ClipInit& init);

    static constexpr std::array<int, 5> balloonResets = {125, 129, 133, 193, 374};
    struct pop {
        int frame;
        const char* balloon;
    };
    static constexpr std::array<pop, 3> pops = {{{219, "balloon1"}, {274, "balloon2"}, {324, "balloon3"}}};

    // Each balloon present shows its colour, stopped: on a new page green, pink and purple.
    void resetBalloons();

private:
    void popBalloon(const char* name);
};
