/*
 * Pairs a press with its release through bClick: onPress sets it, onLeave and onRelease clear it,
 * and a release that finds it set dispatches the event. The lit frame is separate from that state,
 * so a key held for 800 ms goes dark at 500 ms and still clicks on release. The handlers are
 * installed on joining the stage and removed on leaving it.
 */
#include "controls/ctrlbutton.h"

#include "appbase/appServices.h"
#include "runtime/display/stage.h"
#include "runtime/display/touch.h"

ctrlbutton::ctrlbutton(const rt::ClipInit& init) : rt::Clip(init) { stop(); }

void ctrlbutton::addedToStage() {
    rt::Clip::addedToStage();
    auto self = shared();
    press_ = rt::ListenerHandle::listen(self, rt::touch::press, [this](rt::Event&) { onPress(); });
    release_ = rt::ListenerHandle::listen(self, rt::touch::release, [this](rt::Event&) { onRelease(); });
    leave_ = rt::ListenerHandle::listen(self, rt::touch::leave, [this](rt::Event&) { onLeave(); });
    bEnabled = true;
    gotoAndStop(normalFrame);
}

void ctrlbutton::removedFromStage() {
    press_.remove();
    release_.remove();
    leave_.remove();
    // The callback holds a bare this, so it must not stay pending on a key that may go away.
    myTimeout.cancel();
    rt::Clip::removedFromStage();
}

void ctrlbutton::onPress() {
    bClick = true;
    gotoAndStop(litFrame);
    appServices::playSfx("button");
    if (rt::Stage* s = stage())
        myTimeout = rt::TimerHandle::once(s->timers(), litMs, [this] {
            myTimeout.release();
            gotoAndStop(normalFrame);
        });
}

void ctrlbutton::onRelease() {
    // The listener may remove the key from the screen; it stays alive until the end.
    auto keep = shared();
    if (bClick) {
        rt::Event clicked(clickedEvent);
        dispatchEvent(clicked);
    }
    bClick = false;
    gotoAndStop(normalFrame);
}

void ctrlbutton::onLeave() {
    bClick = false;
    gotoAndStop(normalFrame);
}
