#pragma once
// The parental gate: three number words ("SEVEN, ONE, ZERO") that an adult types as digits
// on a ten-key pad before a web page opens. Its children are the keys "btn0" to "btn9" and
// "btnClose", the words' box "numTxt" and the entry box "txtEntry".
//
// Set up when it first joins the screen: a new challenge, one press handler on the gate that
// sees presses on its keys before they do, and its place (159.35, 211.5) in its parent,
// fitted centred to the display. The close key or the third digit decides; 500 ms later the
// owner hears the result once (1 passed, 0 failed or closed). After the decision no tap
// counts, and destroy() at any time means no result is ever delivered. A gate is used once.

#include <memory>
#include <string>

#include "controls/babygateCallback.h"
#include "runtime/base/timer_handle.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

class generateNumbers;

class babygate : public rt::Clip {
public:
    static constexpr const char* symbolName = "babygate";
    static constexpr double placeX = 159.35;
    static constexpr double placeY = 211.5;
    static constexpr double resultDelayMs = 500;

    explicit babygate(const rt::ClipInit& init);
    ~babygate() override;

    // Makes the gate from the loaded content for its owner; null when no package defines it.
    static std::shared_ptr<babygate> create(std::weak_ptr<babygateCallback> owner);
    void setCallback(std::weak_ptr<babygateCallback> owner) { thecallBack = std::move(owner); }

    // Decides: the result goes to the owner 500 ms from now; no further tap is taken.
    void endGate(int result);
    // Delivers the result to the owner.
    void callwaitToExit(int result);
    void clearwaitToExit() { waitToExit.cancel(); }
    // Cancels a pending result and stops all input.
    void destroy();

    // The digits to type.
    std::string code;
    std::weak_ptr<babygateCallback> thecallBack;
    rt::TimerHandle waitToExit;
    std::unique_ptr<generateNumbers> thegenerate;

    // What the entry box shows.
    std::string entry() const;
    // Whether taps on the keys count: from set-up until the decision or destroy().
    bool takesTaps() const { return pressHandler_.held(); }

protected:
    void addedToStage() override;

private:
    void setUp();
    void onPress(rt::Event& event);
    // The gate's child under the event's target: the key pressed, or none.
    std::shared_ptr<rt::DisplayObject> keyOf(rt::Event& event);

    rt::ListenerHandle pressHandler_;
    bool setUp_ = false;
};
