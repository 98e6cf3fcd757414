/*
 * Lays the balloons' resets and pops over the story page's frame scripts. The constructor ties
 * them to the frames in the header's tables, and each script looks its balloons up by name when it
 * runs, so an absent balloon is skipped. A pop moves the colour on, and the next reset shows it.
 */
#include "book/pages/book1_scene1.h"

#include <algorithm>

#include "book/pages/b1_s1_balloons2.h"
#include "book/pages/book1Pages.h"

book1_scene1::book1_scene1(const rt::ClipInit& init) : storyPage(init, book1::scene1Frames) {
    // The resting frame and the stop frame keep what the table gives them and reset the
    // balloons after it; the other reset frames only reset.
    for (int frame : balloonResets) {
        // With scene1Frames, 125 takes this branch, 129 the next, and 133, 193 and 374 the last.
        if (frame == frames().resting) {
            addFrameScript(frame, [this] {
                comeToRest();
                resetBalloons();
            });
        } else if (std::find(frames().stops.begin(), frames().stops.end(), frame) != frames().stops.end()) {
            addFrameScript(frame, [this] {
                stop();
                resetBalloons();
            });
        } else {
            addFrameScript(frame, [this] { resetBalloons(); });
        }
    }
    // A pop frame lies inside its hotspot animation: 219 falls between the ends 216 and 267, so in
    // the third.
    for (const pop& p : pops) addFrameScript(p.frame, [this, name = p.balloon] { popBalloon(name); });
}

void book1_scene1::resetBalloons() {
    static constexpr std::array<std::pair<const char*, const char*>, 3> own = {
        {{"balloon1", "green"}, {"balloon2", "pink"}, {"balloon3", "purple"}}};
    // These colours count only on a balloon's first init; later resets show the colour its pops
    // have reached.
    for (const auto& [name, colour] : own)
        if (auto balloon = child<b1_s1_balloons2>(name)) balloon->init(colour);
}

void book1_scene1::popBalloon(const char* name) {
    if (auto balloon = child<b1_s1_balloons2>(name)) balloon->playPop();
}
