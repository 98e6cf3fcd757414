/*
 * Turns touches on an authored clip into looks, a sound and a handler call. An ordinary button
 * passes through beginTouch and endTouch, which let clickEvent run only while b_activeButton is
 * set; a return-to-shelf button goes straight to clickEvent, which asks only for isDown. One timer
 * id serves both the delayed arming and the exit, so each clears the other before starting. Since
 * the handler may delete the button, code running after it checks a copy of the alive flag before
 * touching a member.
 */
#include "controls/gbutton.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"

namespace {

// These are the application stage's timers, not the clip's, so a button can be timed while its
// clip is off the screen.
rt::Timers* stageTimers() {
    rt::Stage* stage = appPlatform::get().stage;
    return stage ? &stage->timers() : nullptr;
}

}  // namespace

gbutton::gbutton(std::shared_ptr<rt::Clip> clip) : theMc(std::move(clip)) {
    isDown = false;
    theSound = "button";
    if (theMc) {
        // The labels are read once, here; look() later skips a look whose label was not found.
        for (const rt::FrameLabel& label : theMc->labels()) {
            if (label.name == "up") isUpAvailable = true;
            if (label.name == "down") isDownAvailable = true;
            if (label.name == "disable") isDisableAvailable = true;
        }
        returnToShelf_ = theMc->name() == returnToShelfName;
    }
    rollup();
    if (theMc) theMc->setTouchChildren(false);
}

gbutton::~gbutton() {
    *alive_ = false;
    removeHandlers();
    // The timer may be a pending arming or exit; deleting the button cancels either.
    if (itimerdelay != -1) {
        if (rt::Timers* timers = stageTimers()) timers->cancel(itimerdelay);
    }
}

void gbutton::setSound(std::string sound) { theSound = std::move(sound); }

void gbutton::setController(clickHandler handler) { theController = std::move(handler); }

void gbutton::addTheEvents(bool enable) {
    if (enable) {
        if (returnToShelf_) {
            setActiveAfterTime();
        } else {
            installHandlers();
        }
    } else {
        // A pending arming would otherwise bring the handlers back after this.
        if (armingPending_) clearTimerToActivate();
        // Only a pending arming was cancelled above. An exit timer keeps running, so the
        // application still quits after the button is switched off.
        removeHandlers();
        look("up", isUpAvailable);
    }
    updateText();
}

void gbutton::disableEnable(bool disable) {
    if (disable) {
        addTheEvents(false);
        look("disable", isDisableAvailable);
    } else {
        isDown = false;
        addTheEvents(true);
        look("up", isUpAvailable);
    }
    updateText();
}

void gbutton::setText(std::string text) {
    theText = std::move(text);
    updateText();
}

// Called after a change of look because the new frame may carry a different caption box, or none.
// With none the text waits in theText for the next call.
void gbutton::updateText() {
    if (!theMc) return;
    if (auto box = theMc->child<rt::TextBox>("theTextBox")) {
        theTextBox = box;
        box->setText(theText);
    }
}

void gbutton::setVisible(bool visible) {
    if (theMc) theMc->setVisible(visible);
}

void gbutton::destroy() {
    // This also cancels a pending exit: destroying the button within 500 ms of its click keeps the
    // application running.
    clearTimerToActivate();
    removeHandlers();
    rollup();
    theController = nullptr;
    isDown = false;
    destroyed_ = true;
}

void gbutton::beginTouch(rt::Event& event) {
    b_activeButton = true;
    rollover(&event);
}

void gbutton::endTouch(rt::Event& event) {
    if (b_activeButton) {
        // The local copy keeps the flag readable after the button, and its own pointer to the
        // flag, are gone.
        std::shared_ptr<bool> alive = alive_;
        clickEvent(event);
        if (!*alive) return;
    }
    b_activeButton = false;
    look("up", isUpAvailable);
    updateText();
}

void gbutton::rollover(rt::Event*) {
    isDown = true;
    look("down", isDownAvailable);
    updateText();
}

void gbutton::rollup(rt::Event*) {
    b_activeButton = false;
    isDown = false;
    look("up", isUpAvailable);
    updateText();
}

void gbutton::clickEvent(rt::Event& event) {
    appServices::playSfx(theSound);
    if (isDown) {
        std::shared_ptr<bool> alive = alive_;
        if (theController) {
            // A copy: the handler may rebind or drop the button's controller.
            clickHandler handler = theController;
            handler(*this, event);
        }
        // A handler that called destroy() ends here too, so the exit timer is not started for a
        // destroyed button.
        if (!*alive || destroyed_) return;
        look("up", isUpAvailable);
        if (returnToShelf_) {
            clearTimerToActivate();
            startTimer(exitDelayMs, &gbutton::exitProgram);
        }
    }
    updateText();
}

void gbutton::setActiveAfterTime() {
    clearTimerToActivate();
    startTimer(armingDelayMs, &gbutton::installHandlers);
    // Without a stage startTimer leaves the id at -1, so nothing is marked as pending.
    armingPending_ = itimerdelay != -1;
}

void gbutton::clearTimerToActivate() {
    if (itimerdelay != -1) {
        if (rt::Timers* timers = stageTimers()) timers->cancel(itimerdelay);
    }
    itimerdelay = -1;
    armingPending_ = false;
}

void gbutton::exitProgram() {
    clearTimerToActivate();
    appServices::quit();
}

void gbutton::look(std::string_view label, bool available) {
    if (available && theMc) theMc->gotoAndStop(label);
}

void gbutton::installHandlers() {
    if (!theMc) return;
    // Installing twice must not double the listeners. Replacing a live set keeps b_activeButton,
    // so a press already under way can still click.
    if (handlersInstalled()) {
        removeHandlers();
    } else {
        // A press that began before the button had handlers ended unheard.
        b_activeButton = false;
    }
    auto listen = [this](const char* type, rt::Listener fn) {
        listeners_.push_back(theMc->addEventListener(type, std::move(fn)));
    };
    // A finger sliding on sets isDown but not b_activeButton, so endTouch skips the click on an
    // ordinary button.
    listen(rt::touch::enter, [this](rt::Event& e) { rollover(&e); });
    listen(rt::touch::leave, [this](rt::Event& e) { rollup(&e); });
    if (returnToShelf_) {
        listen(rt::touch::press, [this](rt::Event& e) { rollover(&e); });
        listen(rt::touch::release, [this](rt::Event& e) { clickEvent(e); });
    } else {
        listen(rt::touch::press, [this](rt::Event& e) { beginTouch(e); });
        listen(rt::touch::release, [this](rt::Event& e) { endTouch(e); });
    }
}

void gbutton::removeHandlers() {
    if (theMc) {
        for (rt::ListenerId id : listeners_) theMc->removeEventListener(id);
    }
    listeners_.clear();
}

void gbutton::startTimer(double ms, void (gbutton::*then)()) {
    rt::Timers* timers = stageTimers();
    if (!timers) {
        rt::log("gbutton: no stage to time \"" + (theMc ? theMc->name() : std::string()) + "\" with");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    itimerdelay = timers->once(ms, [this, alive, then] {
        auto a = alive.lock();
        if (!a || !*a) return;
        // The id is spent once the timer fires. Clearing it before the next step keeps a later
        // cancel from using it.
        itimerdelay = -1;
        armingPending_ = false;
        (this->*then)();
    });
}
