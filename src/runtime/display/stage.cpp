/*
 * Drives the display tree through time: the host queues input and calls runDue(), which runs
 * either a whole frame or just the due timers. Queued input waits as closures until the frame
 * reaches them, so handlers act on the state of that moment. Clips then advance, tweens step and
 * the renderer runs if something marked the picture dirty. Frame times are computed from an origin
 * and a count, which setFrameRate() and the stall handling both restart.
 */
#include "runtime/display/stage.h"

#include <cmath>
#include <vector>

#include "runtime/base/log.h"
#include "runtime/display/clip.h"
#include "runtime/display/text_box.h"

namespace rt {

namespace {
Stage* currentStage = nullptr;

// Lists parents before their descendants. The shared pointers keep clips alive if a script removes
// them during the pass.
void collectClips(DisplayObject& o, std::vector<std::shared_ptr<Clip>>& out) {
    if (auto* c = o.asClip()) {
        if (auto sp = std::static_pointer_cast<Clip>(c->shared())) out.push_back(std::move(sp));
    }
    if (auto* c = o.asContainer())
        for (auto& k : c->children()) collectClips(*k, out);
}
}  // namespace

// A null clock becomes a virtual one. Timers and tweens are built on *clock_, so clock_ must stay
// declared before them.
Stage::Stage(std::unique_ptr<Clock> clock, StageOptions options)
    : clock_(clock ? std::move(clock) : std::make_unique<VirtualClock>()),
      timers_(*clock_),
      tweens_(*clock_),
      random_(options.randomSeed),
      root_(std::make_shared<StageRoot>()),
      overlay_(std::make_shared<Container>()),
      touch_(*this),
      frameRate_(options.frameRate > 0 ? options.frameRate : 24),
      width_(options.width),
      height_(options.height) {
    if (currentStage) log("a second stage was made; the newest one is the current stage");
    currentStage = this;
    root_->setName("stage");
    overlay_->setTouchEnabled(false);
    overlay_->setTouchChildren(false);
    root_->setStageRecursive(this);
    overlay_->setStageRecursive(this);
    frameOriginUs_ = clock_->nowUs();
    nextFrameUs_ = frameOriginUs_;
}

Stage::~Stage() {
    // Take the tree down while the stage still exists, so that everything hears it leave.
    root_->removeChildren();
    overlay_->removeChildren();
    root_->setStageRecursive(nullptr);
    overlay_->setStageRecursive(nullptr);
    if (currentStage == this) currentStage = nullptr;
}

Stage* Stage::current() { return currentStage; }

void Stage::setFrameRate(double fps) {
    // Written this way round, the test also rejects NaN.
    if (!(fps > 0)) return;
    frameRate_ = fps;
    // The frame already scheduled keeps its time and later ones follow at the new rate: with the
    // next frame at 1000000 and 50 fps, the one after it is due at 1020000.
    frameOriginUs_ = nextFrameUs_;
    framesSinceOrigin_ = 0;
}

void Stage::resize(int width, int height) {
    width_ = width;
    height_ = height;
    invalidate();
    Event e(stageEvents::resize);
    root_->EventDispatcher::dispatchEvent(e);
}

FrameListenerId Stage::addFrameListener(std::function<void()> fn) {
    FrameListenerId id = nextFrameListener_++;
    // Held by shared pointer so that a listener can remove itself while it runs.
    frameListeners_[id] = std::make_shared<std::function<void()>>(std::move(fn));
    return id;
}

void Stage::removeFrameListener(FrameListenerId id) { frameListeners_.erase(id); }

void Stage::queueTouch(int id, Point p, TouchPhase phase) {
    input_.push_back([this, id, p, phase] { touch_.handle(id, p, phase); });
}

void Stage::queueKey(int keyCode) {
    input_.push_back([this, keyCode] { handleKey(keyCode); });
}

void Stage::queueText(std::string utf8) {
    // The focus is looked up when the closure runs, so text queued after a touch goes to the box
    // that touch focused.
    input_.push_back([this, text = std::move(utf8)] {
        if (auto box = focus()) box->insertTyped(text);
    });
}

void Stage::queueActivation(bool active) {
    input_.push_back([this, active] {
        if (active == active_) return;
        active_ = active;
        if (!active) touch_.cancelAll();
        Event e(active ? stageEvents::activate : stageEvents::deactivate);
        root_->EventDispatcher::dispatchEvent(e);
    });
}

void Stage::queueResize(int width, int height) {
    input_.push_back([this, width, height] { resize(width, height); });
}

void Stage::queueInput(std::function<void()> fn) { input_.push_back(std::move(fn)); }

void Stage::handleKey(int keyCode) {
    // The edit comes before the event, so key listeners see the text already shortened.
    if (keyCode == keys::backspace) {
        if (auto box = focus()) box->backspace();
    }
    KeyEvent e(keyCode);
    if (auto box = focus()) {
        box->dispatchEvent(e);  // bubbles up to the root
        // Return finishes a one-line entry, as a tap elsewhere does.
        if (keyCode == keys::enter && !box->multiline() && focus() == box) setFocus(nullptr);
    } else {
        root_->EventDispatcher::dispatchEvent(e);
    }
}

void Stage::setFocus(const std::shared_ptr<TextBox>& box) {
    auto old = focus_.lock();
    if (old == box) return;
    // Set before the events go out, so handlers of either one already see the new focus.
    focus_ = box;
    if (old) {
        Event e(stageEvents::focusOut, true);
        old->dispatchEvent(e);
    }
    if (box) {
        Event e(stageEvents::focusIn, true);
        box->dispatchEvent(e);
    }
}

void Stage::advanceTimelines() {
    // The list is taken before anything moves, so clips added during the pass wait for the next
    // frame, while the stage() checks skip those removed meanwhile.
    std::vector<std::shared_ptr<Clip>> clips;
    collectClips(*root_, clips);
    collectClips(*overlay_, clips);
    // Playheads move parent first, so a parent that leaves a child's span removes it before
    // the child moves. A clip that came to its frame since the last picture stays for it.
    for (auto& c : clips)
        if (c->stage() == this && !c->holdsFrameForDrawing()) c->advance();
    // Scripts run children before parents.
    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
        if ((*it)->scriptPending() && (*it)->stage() == this) (*it)->runPendingScripts();
}

void Stage::runFrame() {
    ++frameCount_;
    timers_.runDue();
    completions_.drain();
    // Each entry is popped before it runs, and input queued by a handler is still handled in this
    // frame.
    while (!input_.empty()) {
        auto fn = std::move(input_.front());
        input_.pop_front();
        fn();
    }
    if (!frameListeners_.empty()) {
        std::vector<std::pair<FrameListenerId, std::shared_ptr<std::function<void()>>>> snapshot(
            frameListeners_.begin(), frameListeners_.end());
        for (auto& [id, fn] : snapshot)
            if (frameListeners_.count(id)) (*fn)();
    }
    advanceTimelines();
    tweens_.step();
    if (dirty_) renderNow();
    else ++framesShown_;  // the picture already shows this frame
}

void Stage::renderNow() {
    if (renderer_) {
        // Cleared before drawing, so an invalidate() made by the renderer lasts until the next
        // frame.
        dirty_ = false;
        renderer_(*this);
    }
    ++framesShown_;
}

void Stage::runDue() {
    const std::int64_t now = clock_->nowUs();
    if (now >= nextFrameUs_) {
        runFrame();
        ++framesSinceOrigin_;
        // Multiplying from the origin keeps rounding errors from adding up: at 24 fps frames fall
        // at 41667, 83333 and 125000, where adding 41667 each time would reach 125001.
        nextFrameUs_ = frameOriginUs_ + std::llround(static_cast<double>(framesSinceOrigin_) * 1e6 / frameRate_);
        if (nextFrameUs_ <= now) {
            // Far behind (a stall): start the schedule again from now instead of racing.
            frameOriginUs_ = now;
            framesSinceOrigin_ = 1;
            nextFrameUs_ = now + std::llround(1e6 / frameRate_);
        }
    } else {
        timers_.runDue();
    }
}

std::int64_t Stage::nextDueUs() const {
    // A negative value is taken as no timer waiting.
    std::int64_t t = timers_.nextDueUs();
    return t < 0 ? nextFrameUs_ : std::min(t, nextFrameUs_);
}

}  // namespace rt
