#pragma once
// A Clip is a container with a timeline (see docs/runtime.md, "The timeline").
//
// Frames are numbered from 1. Entering a frame, by playing or by a jump, first builds the
// frame: children whose placement covers it are made (each with its own frame 1 built) or
// kept, children whose placement ended are removed, and placed children take the frame's
// transforms unless code has taken them over. Then the new children's frame 1 scripts run,
// then the frame's own script: once per entry, every entry in order. A jump made inside one
// of the clip's scripts runs its target's script after the running script returns; a jump
// made while a frame is being built waits until that build is finished.
//
// Jumps, removals and the per-frame step keep the clip alive until they return, so the code
// they run (scripts, tree listeners) may drop its last owner.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/container.h"
#include "runtime/display/sound_span_sink.h"
#include "runtime/display/symbol.h"

namespace rt {

class Clip : public Container {
public:
    // An empty clip of one frame.
    Clip();
    // A clip of a library symbol; bound classes pass their ClipInit on to here. Frame 1's
    // children exist when the constructor body of a bound class runs.
    explicit Clip(const ClipInit& init);
    ~Clip() override;

    const Symbol* symbol() const { return symbol_; }
    const std::shared_ptr<const Library>& library() const { return library_; }

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return totalFrames_; }
    // The last label at or before the current frame; empty when there is none.
    std::string currentLabel() const;
    // The label on exactly the current frame, if any.
    std::optional<std::string> currentFrameLabel() const;
    const std::vector<FrameLabel>& labels() const;
    // The frame of a label, or of a frame number written as decimal text ("5"); nullopt for
    // anything else.
    std::optional<int> resolveFrame(std::string_view destination) const;
    bool hasLabel(std::string_view name) const;
    bool isPlaying() const { return playing_; }

    // Where the named sound of this clip's timeline is heard now (the sink's place in it,
    // in ms); none when no span of it sounds.
    std::optional<double> soundPositionMs(std::string_view sound) const;

    // The clip's timeline sound goes to this sink instead of the stage's (null: back to the
    // stage's). Spans sounding now stop where they were and start again on the new sink from
    // the frame's offset; a sink that plays nothing silences the clip. The sink must outlive
    // the clip's use of it: whoever sets it clears it before it goes.
    void setOwnSoundSink(SoundSpanSink* sink);
    bool hasOwnSoundSink() const { return ownSink_ != nullptr; }

    // play() from stopped sounds the current frame's span at once, from that frame's offset.
    void play();
    void stop();
    // Destinations outside 1..totalFrames are clamped; an unknown label is logged and
    // ignored. A jump to the current frame runs nothing again; gotoAndPlay to it inside a
    // sound span restarts the sound at the frame's offset.
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view destination);
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view destination);
    void nextFrame();
    void prevFrame();

    // The script of a frame (one per frame; a new one replaces the old, an empty function
    // removes it). Registering for the current frame does not run it now.
    void addFrameScript(int frame, std::function<void()> script);
    bool addFrameScript(std::string_view label, std::function<void()> script);

    // Runs the scripts of frames entered but not yet run (a clip made in code runs its frame
    // 1 script when added to a container, or when this is called).
    void runPendingScripts();

    // One step of the playhead, used by the stage once per frame: a playing clip moves to
    // the next frame (after the last, back to 1), building it; its script waits for
    // runPendingScripts(). A clip of one frame does not move.
    void advance();

    // For the stage's timeline pass and tests: whether a script is waiting.
    bool scriptPending() const { return !pendingEntries_.empty(); }
    // Whether the clip came to its frame other than by the timeline pass (a jump, play(),
    // joining the stage) since the stage last drew: the pass then leaves it there, so that
    // the frame is drawn before the clip plays on.
    bool holdsFrameForDrawing() const;

    Clip* asClip() override { return this; }

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void joinedParent() override;
    void childRemoving(DisplayObject& child) override;

private:
    struct PlacedChild {
        std::weak_ptr<DisplayObject> object;
        // The timeline's last transform for it: a frame that keeps the same values leaves
        // the child alone, so what else moved it (an auto-sizing text box) stays moved.
        std::optional<Keyframe> applied;
    };
    struct ActiveSpan {
        SpanVoiceId id;
        int lastFrame;  // frame at which it was last reported or continued
    };
    // A frame entered whose scripts have not run yet.
    struct Entry {
        int frame;
        std::vector<std::weak_ptr<DisplayObject>> made;  // their frame 1 scripts run first
    };
    struct Jump {
        int frame;
        bool play;
    };

    void jump(int frame, bool play);
    void applyJump(Jump j);
    void enterFrame(int frame, bool byJump);
    std::vector<std::weak_ptr<DisplayObject>> buildFrame(int frame);
    void insertPlaced(std::size_t placementIndex, const std::shared_ptr<DisplayObject>& child);
    void holdFrameForDrawing();
    // byJump: a span the clip is inside moves to the frame's offset even on the next frame.
    void updateSounds(bool byJump = false);
    void stopSounds();
    SoundSpanSink* sink() const;
    double frameMs() const;

    std::shared_ptr<const Library> library_;
    const Symbol* symbol_ = nullptr;
    int currentFrame_ = 1;
    int totalFrames_ = 1;
    bool playing_ = true;
    std::vector<Entry> pendingEntries_;  // in the order entered
    std::vector<Jump> jumpsAfterBuild_;
    bool runningScripts_ = false;
    bool building_ = false;
    const DisplayObject* placing_ = nullptr;  // the new child being put in during a build
    std::int64_t heldAtFrame_ = -1;           // the stage's framesShown() when held
    std::map<int, std::function<void()>> scripts_;
    std::map<std::size_t, PlacedChild> placed_;      // placement index -> instance
    std::map<const DisplayObject*, int> depthOf_;    // timeline children -> depth
    std::map<std::size_t, ActiveSpan> activeSpans_;  // sound span index -> voice
    SoundSpanSink* ownSink_ = nullptr;
};

}  // namespace rt
