#pragma once
// One touchable thing on a page: a page child "hotspot_N", which is also its own sound clip,
// or the page's "restart" control. A press on it (the press itself, not a completed tap)
// plays the page's animation labelled with the clip's instance name and the clip's next
// sound segment; the restart control instead asks the page to replay its narration. While
// its animation runs the hotspot takes no touches and holds the book's idle prompts and
// title time-out; the page resets it when the animation ends (or another hotspot is
// touched) and restarts them.
//
// The page owns its hotspots and holds them by shared_ptr; a press keeps its hotspot alive
// until its handler returns, so the page may destroy or drop it from inside. The clip and
// the page are held weakly and the press listener is a handle: a hotspot that is destroyed
// or goes at any moment leaves no listener behind.

#include <memory>
#include <string>

#include "book/hotSpotSndManager.h"
#include "runtime/display/listener_handle.h"

namespace rt {
class Clip;
class Event;
}  // namespace rt

class hotSpotScene;

class hotSpot : public std::enable_shared_from_this<hotSpot> {
public:
    // Keeps the clip, its name and the page, and switches the touch handling on.
    hotSpot(const std::shared_ptr<rt::Clip>& clip, std::weak_ptr<hotSpotScene> scene, bool restart = false);
    ~hotSpot();
    hotSpot(const hotSpot&) = delete;
    hotSpot& operator=(const hotSpot&) = delete;

    // On: listens for presses on the clip and makes it and its children touchable. Off:
    // stops listening and makes them untouchable.
    void addEvent(bool on);
    // Touchable again, no animation running, the sound clip back to rest. The index of the
    // next segment stays.
    void reset();
    // reset(), the touch handling off, the sequencer ended. Not used again afterwards.
    void destroy();

    // The press handler.
    void touched();

    std::weak_ptr<rt::Clip> shotSpot;
    std::string sname;
    std::weak_ptr<hotSpotScene> theScene;
    bool b_animationPlaying = false;
    bool b_restart = false;
    std::unique_ptr<hotSpotSndManager> thehotSpotSndManager;

private:
    void setTouchable(bool on);

    rt::ListenerHandle pressListener_;
    bool destroyed_ = false;
};
