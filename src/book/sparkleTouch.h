#pragma once
// The touch sparkle: the one burst clip of the main animation (its child "thesparkle"),
// shared by every page. A press on a page plays it where the finger went down; the end of a
// burst, or a press while one still plays, asks the book's controller for a "ReadToMe"
// turn, which the controller makes only in that mode and only once the page has reached
// its activity end.
//
// The clip is authored: frame 1 rests (its script stops it), "sparkle" starts the burst and
// frame 15 ends it. It never takes touches itself.

#include <memory>

#include "runtime/display/clip.h"

// What the sparkle asks of the book's controller.
class sparkleTouchController {
public:
    virtual ~sparkleTouchController() = default;
    // A turn forward, if the reading mode and the page allow one now.
    virtual void gotoNextScreenReadMode() = 0;
};

class sparkleTouch : public rt::Clip {
public:
    explicit sparkleTouch(const rt::ClipInit& init);

    static constexpr int burstEndFrame = 15;
    // Where the sparkle waits between bursts, off the page.
    static constexpr double restX = 800;

    // Keeps the controller and makes the sparkle and its children untouchable. The
    // controller hands itself over at set-up and after every page change.
    void setScreenController(std::weak_ptr<sparkleTouchController> controller);
    // A press at this screen position, in whole pixels.
    void touch(int screenX, int screenY);
    // Run by the burst's last frame.
    void sparkleCompleted();
    // Frame 1, stopped, off the page.
    void reset();
    // reset(), and the controller is forgotten until it hands itself over again.
    void destroy();

    std::weak_ptr<sparkleTouchController> thescene;

private:
    void askForTurn();
};
