#pragma once
// The stage: the top of the display tree and the owner of time. It runs one frame in a
// fixed order (docs/runtime.md, "The frame"):
//   1. due timers   2. queued completions   3. input   4. per-frame listeners
//   5. timelines advance and frame scripts run   6. tweens   7. render if anything changed
// Between frames, timers run at their own due times (runDue()).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/base/clock.h"
#include "runtime/base/completion_queue.h"
#include "runtime/base/random.h"
#include "runtime/base/timers.h"
#include "runtime/base/tweens.h"
#include "runtime/display/container.h"
#include "runtime/display/sound_span_sink.h"
#include "runtime/display/touch.h"

namespace rt {

class TextBox;

// The container at the top of the tree. Screen-wide touch listeners go here, as do the
// stage's own events: "resize", "activate", "deactivate", "keyDown".
class StageRoot final : public Container {};

namespace stageEvents {
inline constexpr const char* resize = "resize";
inline constexpr const char* activate = "activate";
inline constexpr const char* deactivate = "deactivate";
inline constexpr const char* keyDown = "keyDown";
inline constexpr const char* focusIn = "focusIn";    // on a text box that takes the focus
inline constexpr const char* focusOut = "focusOut";  // on the one that loses it
}  // namespace stageEvents

namespace keys {
inline constexpr int back = 0x01000016;  // the Back key (Escape on the desktop)
inline constexpr int home = 36;
inline constexpr int backspace = 8;
inline constexpr int enter = 13;
// The cover closing or opening, simulated (F2 on the desktop): for testing the closed-cover
// show where no cover is sensed.
inline constexpr int cover = 113;
}  // namespace keys

class KeyEvent : public Event {
public:
    explicit KeyEvent(int keyCode) : Event(stageEvents::keyDown, true), keyCode_(keyCode) {}
    int keyCode() const { return keyCode_; }

private:
    int keyCode_;
};

struct StageOptions {
    int width = 320;
    int height = 480;
    double frameRate = 24;
    std::optional<std::uint64_t> randomSeed;
};

using FrameListenerId = std::uint64_t;

class Stage {
public:
    explicit Stage(std::unique_ptr<Clock> clock, StageOptions options = {});
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The one stage of the process (the app's code reaches timers and the like through it).
    static Stage* current();

    const std::shared_ptr<StageRoot>& root() const { return root_; }
    // A layer drawn above everything (pictures laid over the screen). It takes no touches.
    const std::shared_ptr<Container>& overlay() const { return overlay_; }

    Clock& clock() { return *clock_; }
    // The virtual clock, when the stage runs on one (tests, headless); else null.
    VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }
    Timers& timers() { return timers_; }
    Tweens& tweens() { return tweens_; }
    CompletionQueue& completions() { return completions_; }
    Random& random() { return random_; }
    TouchInput& touch() { return touch_; }
    double nowMs() const { return clock_->nowMs(); }
    std::int64_t wallMs() const { return clock_->wallMs(); }

    // The content's frame rate; frames are paced by it.
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    std::int64_t frameCount() const { return frameCount_; }
    // How many frames have passed their render step. A clip that enters a frame from outside
    // the timeline pass keeps it until this moves on, so that the frame is drawn.
    std::int64_t framesShown() const { return framesShown_; }

    // The display size in pixels. resize() records it and raises "resize" on the root.
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);

    SoundSpanSink* soundSink() const { return soundSink_; }
    void setSoundSink(SoundSpanSink* sink) { soundSink_ = sink; }

    // Called once per frame at step 4 until removed. Listeners added during step 4 start
    // with the next frame; one removed during it is not called afterwards.
    FrameListenerId addFrameListener(std::function<void()> fn);
    void removeFrameListener(FrameListenerId id);
    bool hasFrameListener(FrameListenerId id) const { return frameListeners_.count(id) != 0; }

    // Input from the host, handled at step 3 of the next frame, in order.
    void queueTouch(int id, Point p, TouchPhase phase);
    void queueKey(int keyCode);
    void queueText(std::string utf8);
    void queueActivation(bool active);
    void queueResize(int width, int height);
    void queueInput(std::function<void()> fn);
    bool active() const { return active_; }

    // The text box that takes typed text. A press on an input box focuses it; a press
    // anywhere else clears the focus.
    void setFocus(const std::shared_ptr<TextBox>& box);
    std::shared_ptr<TextBox> focus() const { return focus_.lock(); }

    // Rendering: anything that changes the picture marks the stage; step 7 calls the
    // renderer when marked.
    void invalidate() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    void setRenderer(std::function<void(Stage&)> renderer) { renderer_ = std::move(renderer); }
    // Step 7 alone, now and whether marked or not: a host's first picture between frames.
    void renderNow();

    // One whole frame, now.
    void runFrame();
    // Runs what is due at the clock's time: the frame if its time has come (frames keep to
    // the content's frame rate), else due timers.
    void runDue();
    // The time of the next frame or timer, in clock microseconds.
    std::int64_t nextDueUs() const;
    std::int64_t nextFrameDueUs() const { return nextFrameUs_; }

private:
    void advanceTimelines();
    void handleKey(int keyCode);

    std::unique_ptr<Clock> clock_;
    Timers timers_;
    Tweens tweens_;
    CompletionQueue completions_;
    Random random_;
    std::shared_ptr<StageRoot> root_;
    std::shared_ptr<Container> overlay_;
    TouchInput touch_;
    double frameRate_;
    int width_, height_;
    std::int64_t frameCount_ = 0;
    std::int64_t framesShown_ = 0;
    std::int64_t frameOriginUs_ = 0;
    std::int64_t framesSinceOrigin_ = 0;
    std::int64_t nextFrameUs_ = 0;
    SoundSpanSink* soundSink_ = nullptr;
    std::map<FrameListenerId, std::shared_ptr<std::function<void()>>> frameListeners_;
    FrameListenerId nextFrameListener_ = 1;
    std::deque<std::function<void()>> input_;
    std::weak_ptr<TextBox> focus_;
    bool active_ = true;
    bool dirty_ = true;
    std::function<void(Stage&)> renderer_;
};

}  // namespace rt
