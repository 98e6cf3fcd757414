/*
 * Carries one challenge from joining the stage to telling the owner. Setting up draws the code
 * through generateNumbers and starts the press handler; onPress appends a key's digit to the entry
 * box and, once the outcome is known, endGate swaps the handler for a timer that leads to
 * callwaitToExit. The entry box is the one store of the digits typed so far, so changing its text
 * changes the answer.
 */
#include "controls/babygate.h"

#include "appbase/appPlatform.h"
#include "appbase/resizeForAndroid.h"
#include "controls/generateNumbers.h"
#include "runtime/content/packages.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"

babygate::babygate(const rt::ClipInit& init) : rt::Clip(init) { stop(); }

babygate::~babygate() = default;

std::shared_ptr<babygate> babygate::create(std::weak_ptr<babygateCallback> owner) {
    const auto& packages = appPlatform::get().packages;
    if (!packages || !packages->hasDefinition(symbolName)) return nullptr;
    auto gate = std::dynamic_pointer_cast<babygate>(packages->makeClip(symbolName));
    if (gate) gate->setCallback(std::move(owner));
    return gate;
}

void babygate::addedToStage() {
    rt::Clip::addedToStage();
    // A clip can join the stage again; the flag keeps that from drawing a new code over a
    // half-typed one.
    if (setUp_) return;
    setUp_ = true;
    setUp();
}

void babygate::setUp() {
    if (rt::Stage* s = stage()) {
        thegenerate = std::make_unique<generateNumbers>(child<rt::TextBox>("numTxt"), s->random());
        code = thegenerate->generate();
    }
    if (auto entryBox = child<rt::TextBox>("txtEntry")) entryBox->setText("");
    // In the capture phase: the gate hears a press before the key under it lights.
    pressHandler_ = rt::ListenerHandle::listen(
        shared(), rt::touch::press, [this](rt::Event& e) { onPress(e); }, true);
    setPosition(placeX, placeY);
    resizeForAndroid::expandToScreen(shared(), -1, -1, false, false, true);
}

std::shared_ptr<rt::DisplayObject> babygate::keyOf(rt::Event& event) {
    // The target can lie deeper inside a key, so climb until the parent is the gate. A press on
    // the gate itself runs off the top and yields none.
    rt::DisplayObject* o = event.targetObject();
    while (o && o->parent() != this) o = o->parent();
    return o ? o->shared() : nullptr;
}

std::string babygate::entry() const {
    auto box = child<rt::TextBox>("txtEntry");
    return box ? box->text() : std::string();
}

void babygate::onPress(rt::Event& event) {
    auto key = keyOf(event);
    if (!key) return;
    const std::string& name = key->name();
    if (name == "btnClose") return endGate(0);
    // A key's last character is its digit: "btn7" types "7". The close key had to be handled
    // above, or it would type "e".
    if (name.size() <= 3 || name.compare(0, 3, "btn") != 0) return;
    const std::string typed = entry() + name.back();
    if (auto box = child<rt::TextBox>("txtEntry")) box->setText(typed);
    // With code "472" and "47" entered, "btn2" makes "472" and passes, "btn1" makes "471" and
    // fails on its length of three.
    if (typed == code) endGate(1);
    else if (typed.size() == 3) endGate(0);
}

void babygate::endGate(int result) {
    waitToExit.cancel();
    if (rt::Stage* s = stage() ? stage() : rt::Stage::current())
        waitToExit = rt::TimerHandle::once(s->timers(), resultDelayMs, [this, result] {
            waitToExit.release();
            callwaitToExit(result);
        });
    pressHandler_.remove();
}

void babygate::callwaitToExit(int result) {
    waitToExit.cancel();
    if (thegenerate) thegenerate->destroy();
    thegenerate.reset();
    // The owner takes the gate down from inside its callback.
    auto keep = shared();
    // The owner is held weakly; if it is already gone the result is dropped.
    if (auto owner = thecallBack.lock()) owner->onGateClose(result);
}

void babygate::destroy() {
    waitToExit.cancel();
    pressHandler_.remove();
    if (thegenerate) thegenerate->destroy();
    thegenerate.reset();
    thecallBack.reset();
    setTouchChildren(false);
}
