#pragma once
// Gives the allocator's free memory back to the system. Large pictures and decoded sounds
// come and go between pages; once glibc has freed a large block it serves the next ones from
// its heap and keeps what is freed there, so the process would stay at the size of its
// busiest moment. Released where a burst of freeing has settled (a page turn over, a book
// left), never on every frame: it walks the heap, and the pages it returns fault back in
// when used again.

#include <cstddef>
#include <functional>

#include "runtime/base/timer_handle.h"

namespace rt {

// True when something was given back (always false where the allocator cannot).
bool releaseFreeMemory();

// Blocks from this size up get pages of their own from the system, returned the moment they
// are freed. Called once when the app's host starts.
inline constexpr std::size_t largeBlockBytes = 256 * 1024;
void keepLargeBlocksMapped();

// Releases the free memory once things have been quiet for a while after a request: what a
// turn or a menu change frees arrives over its next frames (the screenshot shown while the
// menu loads, the page left), so releasing at once would miss most of it. Each request starts
// the wait again; the wait is cancelled with the handle.
class SettledMemoryRelease {
public:
    static constexpr double settleMs = 1500;

    explicit SettledMemoryRelease(std::function<void()> release = [] { releaseFreeMemory(); })
        : release_(std::move(release)) {}

    void request(Timers& timers) {
        timer_ = TimerHandle::once(timers, settleMs, [this] {
            timer_.release();
            release_();
        });
    }
    bool pending() const { return timer_.pending(); }

private:
    std::function<void()> release_;
    TimerHandle timer_;
};

}  // namespace rt
