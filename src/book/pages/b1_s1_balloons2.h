#pragma once
// One of the three balloons of book 1's balloon page. Its labels "green", "pink" and "purple"
// each show that colour's balloon, followed by its pop animation; a pop ends on frame 43, 84
// or 124 (the last one goes back round to "green"). The balloon's colour moves on with each
// pop, and the page shows the new colour the next time it resets the balloons.

#include <string>

#include "runtime/display/clip.h"

namespace rt {
class ClassRegistry;
}

class b1_s1_balloons2 : public rt::Clip {
public:
    static constexpr const char* symbolName = "b1_s1_balloons2";
    static constexpr int greenPopEnd = 43;
    static constexpr int pinkPopEnd = 84;
    static constexpr int purplePopEnd = 124;

    explicit b1_s1_balloons2(const rt::ClipInit& init);

    // The first call keeps `colour` as the balloon's own; every call shows the balloon's
    // current colour, stopped.
    void init(const std::string& colour);
    // The colour moves on (green, pink, purple, green) and the balloon plays the pop of the
    // colour it shows.
    void playPop();

    // The colour after `colour` in the cycle; an unknown colour stays as it is.
    static std::string nextColour(const std::string& colour);

    bool initme = false;
    std::string currentColor;
};

void registerBalloonClip(rt::ClassRegistry& registry);
