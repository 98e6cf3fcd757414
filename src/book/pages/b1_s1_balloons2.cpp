/*
 * Keeps a balloon's colour apart from the picture it shows: a pop moves currentColor on at once
 * while the old colour's pop plays, and the next init brings the picture up to date.
 */
#include "book/pages/b1_s1_balloons2.h"

#include "runtime/display/symbol.h"

b1_s1_balloons2::b1_s1_balloons2(const rt::ClipInit& init) : rt::Clip(init) {
    // Back on frame 1 the balloon forgets its colour, so the next init takes the caller's colour
    // again.
    addFrameScript(1, [this] {
        initme = false;
        currentColor.clear();
        stop();
    });
    for (int end : {greenPopEnd, pinkPopEnd}) addFrameScript(end, [this] { stop(); });
    addFrameScript(purplePopEnd, [this] { gotoAndStop("green"); });
}

void b1_s1_balloons2::init(const std::string& colour) {
    if (!initme) {
        currentColor = colour;
        initme = true;
    }
    // After the first call the argument is ignored: a green balloon popped once shows pink here.
    gotoAndStop(currentColor);
}

void b1_s1_balloons2::playPop() {
    currentColor = nextColour(currentColor);
    play();
}

std::string b1_s1_balloons2::nextColour(const std::string& colour) {
    if (colour == "green") return "pink";
    if (colour == "pink") return "purple";
    if (colour == "purple") return "green";
    return colour;
}

void registerBalloonClip(rt::ClassRegistry& registry) { registry.add<b1_s1_balloons2>(b1_s1_balloons2::symbolName); }
