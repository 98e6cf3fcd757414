#pragma once
// A Clip is a container with a timeline (see docs/runtime.md, "The timeline").
//
// Frames are numbered from 1. Entering a frame, by playing or by a jump, first builds the
// frame: children whose placement covers it are made (each with its own frame 1 built and
// its frame 1 script run) or kept, children whose placement ended are removed, and placed
// children take the frame's transforms unless code has taken them over. Then the frame's
// script runs, once per entry. A jump made inside a script runs the target's script after
// the running script returns.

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

    void play();
    void stop();
    // Destinations outside 1..totalFrames are clamped; an unknown label is logged and
    // ignored. A jump to the current frame runs nothing again.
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
    bool scriptPending() const { return pendingScript_ != 0; }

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

    void enterFrame(int frame);
    void buildFrame(int frame);
    void insertPlaced(std::size_t placementIndex, const std::shared_ptr<DisplayObject>& child);
    void updateSounds();
    void stopSounds();
    SoundSpanSink* sink() const;
    double frameMs() const;

    std::shared_ptr<const Library> library_;
    const Symbol* symbol_ = nullptr;
    int currentFrame_ = 1;
    int totalFrames_ = 1;
    bool playing_ = true;
    int pendingScript_ = 0;  // frame whose script is still to run; 0 for none
    bool runningScripts_ = false;
    bool building_ = false;
    std::map<int, std::function<void()>> scripts_;
    std::map<std::size_t, PlacedChild> placed_;        // placement index -> instance
    std::map<const DisplayObject*, int> depthOf_;      // timeline children -> depth
    std::map<std::size_t, ActiveSpan> activeSpans_;    // sound span index -> voice
};

}  // namespace rt
