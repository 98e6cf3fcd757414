/*
 * Plays a symbol's timeline: it tracks the current frame, makes and removes children from the
 * placements, runs frame scripts and drives sound spans. Both advance() and jumps lead to
 * enterFrame(), which builds the children, queues an entry for the frame's scripts and updates the
 * sounds. Scripts run separately in runPendingScripts(), never inside a build, and jumps asked for
 * during a build wait until it is done. Children and spans are remembered by their index in the
 * symbol's lists, so those lists must not change while a clip uses them.
 */
#include "runtime/display/clip.h"

#include <algorithm>
#include <atomic>
#include <charconv>

#include "runtime/base/log.h"
#include "runtime/display/stage.h"

namespace rt {

namespace {
// Shared by all clips, so that voices of different clips in one sink never have the same id.
std::atomic<SpanVoiceId> nextSpanVoice{1};
// labels() returns a reference, so a clip without a symbol needs a lasting empty list.
const std::vector<FrameLabel> noLabels;
}  // namespace

Clip::Clip() : Clip(ClipInit{}) {}

Clip::Clip(const ClipInit& init) : library_(init.library), symbol_(init.symbol) {
    if (symbol_ && symbol_->kind == Symbol::Kind::Clip) {
        const ClipTimeline& t = symbol_->timeline;
        // The length stretches to cover all that the timeline mentions: a frame count of 10 with a
        // placement lasting to 15 gives 15 frames. It is at least 1, which the clamp in jump()
        // relies on.
        totalFrames_ = std::max(1, t.frameCount);
        for (auto& p : t.placements) totalFrames_ = std::max(totalFrames_, p.lastFrame);
        for (auto& l : t.labels) totalFrames_ = std::max(totalFrames_, l.frame);
        for (auto& s : t.sounds) totalFrames_ = std::max(totalFrames_, s.lastFrame);
        setName(std::string{});
    } else {
        // A symbol of another kind is dropped, so the rest of the class only has to test for null.
        symbol_ = nullptr;
    }
    // Frame 1 is built at once, but its scripts stay queued until joinedParent(), a jump or a
    // direct call runs them.
    enterFrame(1, false);
}

Clip::~Clip() = default;

const std::vector<FrameLabel>& Clip::labels() const { return symbol_ ? symbol_->timeline.labels : noLabels; }

// The last label at or before the current frame. The early break relies on labels sorted by frame:
// with labels at 1 and 10, frame 5 gives the first and frame 12 the second.
std::string Clip::currentLabel() const {
    std::string label;
    for (auto& l : labels()) {
        if (l.frame > currentFrame_) break;
        label = l.name;
    }
    return label;
}

std::optional<std::string> Clip::currentFrameLabel() const {
    for (auto& l : labels())
        if (l.frame == currentFrame_) return l.name;
    return std::nullopt;
}

bool Clip::hasLabel(std::string_view name) const {
    return std::any_of(labels().begin(), labels().end(), [&](auto& l) { return l.name == name; });
}

// Labels win over numbers: a label named "5" on frame 20 gives 20. Otherwise the whole text must
// be a number, so "5x" gives nothing. The range is not checked here; jump() clamps it.
std::optional<int> Clip::resolveFrame(std::string_view destination) const {
    for (auto& l : labels())
        if (l.name == destination) return l.frame;
    if (destination.empty()) return std::nullopt;
    int frame = 0;
    auto [end, err] = std::from_chars(destination.data(), destination.data() + destination.size(), frame);
    if (err == std::errc{} && end == destination.data() + destination.size()) return frame;
    return std::nullopt;
}

void Clip::play() {
    if (playing_) return;
    playing_ = true;
    updateSounds();
    holdFrameForDrawing();
}

void Clip::stop() {
    playing_ = false;
    stopSounds();
}

void Clip::gotoAndStop(int frame) { jump(frame, false); }
void Clip::gotoAndPlay(int frame) { jump(frame, true); }

void Clip::jump(int frame, bool play) {
    auto keep = shared();  // the scripts and listeners it runs may drop the last owner
    Jump j{std::clamp(frame, 1, totalFrames_), play};
    if (building_) {
        jumpsAfterBuild_.push_back(j);  // enterFrame goes on with it once the build is whole
        return;
    }
    applyJump(j);
    runPendingScripts();
}

// playing_ is set first because updateSounds(), called from enterFrame(), reads it. A jump to the
// current frame neither rebuilds it nor queues its script again; with play it just moves the
// sounds back to the frame's position.
void Clip::applyJump(Jump j) {
    playing_ = j.play;
    if (!j.play) stopSounds();
    if (j.frame != currentFrame_) enterFrame(j.frame, true);
    else if (j.play) updateSounds(true);
    holdFrameForDrawing();
}

void Clip::gotoAndStop(std::string_view destination) {
    if (auto f = resolveFrame(destination)) return gotoAndStop(*f);
    log("clip " + (symbol_ ? symbol_->name : name()) + ": no frame \"" + std::string(destination) + "\"");
}

void Clip::gotoAndPlay(std::string_view destination) {
    if (auto f = resolveFrame(destination)) return gotoAndPlay(*f);
    log("clip " + (symbol_ ? symbol_->name : name()) + ": no frame \"" + std::string(destination) + "\"");
}

void Clip::nextFrame() { gotoAndStop(std::min(currentFrame_ + 1, totalFrames_)); }
void Clip::prevFrame() { gotoAndStop(std::max(currentFrame_ - 1, 1)); }

// A frame has one script: a new one replaces the old, and an empty function removes it.
void Clip::addFrameScript(int frame, std::function<void()> script) {
    if (script) scripts_[frame] = std::move(script);
    else scripts_.erase(frame);
}

bool Clip::addFrameScript(std::string_view label, std::function<void()> script) {
    auto f = resolveFrame(label);
    if (!f) return false;
    addFrameScript(*f, std::move(script));
    return true;
}

// Works through the entered frames in order; for each, the children made on it run their scripts
// before the clip's own. If the script of frame 3 jumps to 7, the nested call returns at once and
// this loop runs frame 7's script after frame 3's has finished.
void Clip::runPendingScripts() {
    // A running loop picks up what was entered meanwhile; a half-built frame waits.
    if (runningScripts_ || building_) return;
    auto keep = shared();
    runningScripts_ = true;
    while (!pendingEntries_.empty()) {
        // Moved out first, since a script that jumps adds to this list and may move its storage.
        Entry entry = std::move(pendingEntries_.front());
        pendingEntries_.erase(pendingEntries_.begin());  // rarely more than one
        for (auto& weak : entry.made)
            if (auto kid = weak.lock(); kid && kid->parent() == this)
                if (auto* c = kid->asClip()) c->runPendingScripts();
        auto it = scripts_.find(entry.frame);
        if (it == scripts_.end()) continue;
        auto script = it->second;  // the script may replace itself
        script();
    }
    runningScripts_ = false;
}

// One step of normal play, from the last frame back to 1. The entered frame's script is only
// queued; runPendingScripts() has to follow.
void Clip::advance() {
    if (!playing_ || totalFrames_ <= 1 || building_) return;
    auto keep = shared();
    enterFrame(currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1, false);
}

void Clip::enterFrame(int frame, bool byJump) {
    currentFrame_ = frame;
    building_ = true;
    auto made = buildFrame(frame);
    building_ = false;
    pendingEntries_.push_back(Entry{frame, std::move(made)});
    updateSounds(byJump);
    invalidate();
    // Jumps asked for during the build start from the finished frame, in the order asked.
    while (!jumpsAfterBuild_.empty()) {
        Jump j = jumpsAfterBuild_.front();
        // Removed before it is applied: applyJump() may come back into enterFrame(), which empties
        // the same list.
        jumpsAfterBuild_.erase(jumpsAfterBuild_.begin());
        applyJump(j);
    }
}

// Brings the children in line with the frame and returns the newly made ones. A placement keeps
// its entry in placed_, and so its instance, for as long as the frame stays in its span; leaving
// the span drops the entry, and coming back makes a new instance.
std::vector<std::weak_ptr<DisplayObject>> Clip::buildFrame(int frame) {
    std::vector<std::weak_ptr<DisplayObject>> made;
    if (!symbol_) return made;
    const auto& placements = symbol_->timeline.placements;
    // Leaving placements first, so that a new instance on the same depth finds its place.
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        if (frame >= p.firstFrame && frame <= p.lastFrame) continue;
        auto it = placed_.find(i);
        if (it == placed_.end()) continue;
        auto obj = it->second.object.lock();
        placed_.erase(it);
        // An object that code has moved to another parent is no longer this clip's to remove.
        if (obj && obj->parent() == this) removeChild(obj.get());
    }

    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        if (frame < p.firstFrame || frame > p.lastFrame) continue;
        Keyframe k = p.at(frame);
        auto it = placed_.find(i);
        const bool fresh = it == placed_.end();
        std::shared_ptr<DisplayObject> obj;
        if (!fresh) {
            obj = it->second.object.lock();
            if (!obj || obj->parent() != this) continue;  // removed by code: stays away for this span
        } else {
            obj = library_ ? library_->make(p.symbol) : nullptr;
            if (!obj) {
                placed_[i] = PlacedChild{};  // logged by make(); do not retry every frame
                continue;
            }
            // Set only when the instance is made, so what code changes later is not overwritten on
            // the following frames.
            obj->setName(p.instanceName);
            if (p.touchEnabled) obj->setTouchEnabled(*p.touchEnabled);
            if (p.touchChildren)
                if (auto* c = obj->asContainer()) c->setTouchChildren(*p.touchChildren);
            if (p.visible) obj->setVisible(*p.visible);
            placed_[i] = PlacedChild{obj};
            made.push_back(obj);
        }
        auto& applied = placed_[i].applied;
        // Compared with what the timeline last gave, not with the object's present state, so an
        // unchanged keyframe writes nothing. For a new child nothing was applied yet, so it gets
        // its transform and alpha before it joins the tree.
        bool moved = !applied || applied->x != k.x || applied->y != k.y || applied->scaleX != k.scaleX ||
                     applied->scaleY != k.scaleY || applied->rotation != k.rotation;
        if (moved && !obj->transformFromCode()) obj->applyTimelineTransform(k.x, k.y, k.scaleX, k.scaleY, k.rotation);
        if ((!applied || applied->alpha != k.alpha) && !obj->alphaFromCode()) obj->applyTimelineAlpha(k.alpha);
        applied = k;
        if (fresh) {
            depthOf_[obj.get()] = p.depth;
            // Tells the child's joinedParent() that the timeline is inserting it, so that its
            // scripts wait for this frame's entry.
            placing_ = obj.get();
            insertPlaced(i, obj);
            placing_ = nullptr;
        }
    }

    // Masks name siblings, which all exist now.
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        if (p.maskedBy.empty() || frame < p.firstFrame || frame > p.lastFrame) continue;
        auto it = placed_.find(i);
        if (it == placed_.end()) continue;
        auto obj = it->second.object.lock();
        // A mask the object already has is left alone, so one set by code stays.
        if (obj && !obj->mask()) obj->setMask(childByName(p.maskedBy));
    }

    return made;
}

void Clip::insertPlaced(std::size_t placementIndex, const std::shared_ptr<DisplayObject>& child) {
    int depth = symbol_->timeline.placements[placementIndex].depth;
    // Timeline children stand in depth order: the place is before the first of a greater depth,
    // else after the last of a lower one. Looked for from the top, so that children placed in
    // depth order (as files list them) cost a step each, not a walk past all their siblings.
    const auto& kids = children();
    std::optional<std::size_t> firstGreater;
    for (std::size_t i = kids.size(); i-- > 0;) {
        auto d = depthOf_.find(kids[i].get());
        // Children added by code have no depth and are passed over. With depths 1, 3 and 5
        // present, a new 4 notes index 2 at the 5, meets the 3 and goes in at 2.
        if (d == depthOf_.end() || kids[i] == child) continue;
        if (d->second > depth) {
            firstGreater = i;
            continue;
        }
        addChildAt(child, static_cast<int>(firstGreater.value_or(i + 1)));
        // Must return here: the insertion changes the list being walked.
        return;
    }
    addChildAt(child, static_cast<int>(firstGreater.value_or(0)));
}

// Depths are keyed by address, so the entry must go with the child, or a later object at the same
// address would inherit its depth.
void Clip::childRemoving(DisplayObject& child) { depthOf_.erase(&child); }

void Clip::joinedParent() {
    // A child the parent's timeline puts in runs its scripts with the parent's frame.
    if (auto* p = parent() ? parent()->asClip() : nullptr; p && p->placing_ == this) return;
    runPendingScripts();
}

void Clip::holdFrameForDrawing() {
    if (Stage* s = stage()) heldAtFrame_ = s->framesShown();
}

// True from a play or jump until the stage's count of shown frames moves on; false off the stage.
bool Clip::holdsFrameForDrawing() const { return stage() && heldAtFrame_ == stage()->framesShown(); }

SoundSpanSink* Clip::sink() const {
    if (!stage()) return nullptr;
    return ownSink_ ? ownSink_ : stage()->soundSink();
}

void Clip::setOwnSoundSink(SoundSpanSink* own) {
    if (own == ownSink_) return;
    // The running voices belong to the old sink, so they are stopped before the switch; the update
    // then starts the current spans afresh on the new one.
    stopSounds();
    ownSink_ = own;
    updateSounds(true);
}

double Clip::frameMs() const {
    double fps = stage() ? stage()->frameRate() : (library_ ? library_->frameRate() : 24.0);
    // At 25 frames a second a frame lasts 40 ms.
    return 1000.0 / fps;
}

// Matches the voices to the current frame: starts spans newly reached while playing, stops those
// left or no longer playing, and seeks the others only if needed. Without a sink nothing happens;
// addedToStage() calls this again.
void Clip::updateSounds(bool byJump) {
    if (!symbol_ || symbol_->timeline.sounds.empty()) return;
    SoundSpanSink* out = sink();
    if (!out) return;
    const auto& spans = symbol_->timeline.sounds;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const SoundSpan& s = spans[i];
        bool inSpan = currentFrame_ >= s.firstFrame && currentFrame_ <= s.lastFrame;
        auto it = activeSpans_.find(i);
        // For a span from frame 10, frame 13 at 25 frames a second is 3 * 40 = 120 ms in.
        double offset = (currentFrame_ - s.firstFrame) * frameMs();
        if (playing_ && inSpan) {
            if (it == activeSpans_.end()) {
                SpanVoiceId id = nextSpanVoice++;
                activeSpans_[i] = ActiveSpan{id, currentFrame_};
                out->spanStart(id, s.sound, offset);
            } else {
                // Moving on by one frame, or staying, lets the voice run without a seek, which
                // keeps it unbroken. Looping from frame 20 to 1 inside one span does seek, as does
                // a jump even to the very next frame.
                bool playsOn = currentFrame_ == it->second.lastFrame + 1 || currentFrame_ == it->second.lastFrame;
                if (byJump || !playsOn) out->spanSeek(it->second.id, offset);
                it->second.lastFrame = currentFrame_;
            }
        } else if (it != activeSpans_.end()) {
            // Copied out because erasing ends the iterator.
            SpanVoiceId id = it->second.id;
            activeSpans_.erase(it);
            out->spanStop(id);
        }
    }
}

std::optional<double> Clip::soundPositionMs(std::string_view sound) const {
    SoundSpanSink* out = sink();
    if (!out || !symbol_) return std::nullopt;
    for (const auto& [index, active] : activeSpans_)
        if (symbol_->timeline.sounds[index].sound == sound) return out->spanPositionMs(active.id);
    return std::nullopt;
}

void Clip::stopSounds() {
    if (activeSpans_.empty()) return;
    // The list is emptied before the sink is called, so code reached from spanStop() finds no
    // active spans. They are forgotten even when there is no sink to tell.
    auto spans = std::move(activeSpans_);
    activeSpans_.clear();
    if (SoundSpanSink* out = sink())
        for (auto& [i, a] : spans) out->spanStop(a.id);
}

void Clip::addedToStage() {
    // A clip that was playing off the stage had no sink, so its spans start here, at the offset of
    // the current frame.
    updateSounds();
    holdFrameForDrawing();
}

void Clip::removedFromStage() { stopSounds(); }

}  // namespace rt
