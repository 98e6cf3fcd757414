#pragma once
// The touch area of a page (its child "touchScreenObj"): a press that no hotspot takes
// starts the idle wait over and leaves a sparkle where the finger went down. It hears the
// presses on its whole page, whatever lies over it.

#include <memory>

#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

class sparkleTouch;

class screenTouch : public rt::Clip {
public:
    explicit screenTouch(const rt::ClipInit& init) : rt::Clip(init) {}

    // The shared sparkle of the main animation, handed over by the page.
    void setSparkle(std::weak_ptr<sparkleTouch> sparkle) { thesparkle = std::move(sparkle); }
    // On: presses on the page are heard; off: they are not.
    void addEvent(bool on);
    // Called from the page's own pause: true stops listening, false listens again.
    void pause(bool paused) { addEvent(!paused); }
    // The sparkle back to rest (the cover closed).
    void reset();
    // Ends the sparkle's tie to its controller, stops listening and forgets the sparkle.
    void destroy();

    bool listening() const { return press_.held(); }

    std::weak_ptr<sparkleTouch> thesparkle;

private:
    void pressed(rt::Event& event);

    rt::ListenerHandle press_;
};
