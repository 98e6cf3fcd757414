#pragma once
// The one door from background work to the main thread. Worker threads post results here;
// the stage drains the queue at a fixed point of each frame, so every completion runs on
// the main thread, one at a time.
//
// Work in flight is counted: a task opened with begin() stays open until its completion is
// posted (or the ticket is dropped). The headless host and tests use waitIdle() to let all
// work in flight land before they move the virtual clock, so a scenario runs the same way
// every time.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace rt {

class CompletionQueue {
    struct State;

public:
    class Ticket {
    public:
        Ticket() = default;
        Ticket(Ticket&&) noexcept = default;
        Ticket& operator=(Ticket&&) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();
        // Posts fn to the main thread and closes the task. Any thread; at most once.
        void complete(std::function<void()> fn);
        bool open() const { return state_ != nullptr; }

    private:
        friend class CompletionQueue;
        explicit Ticket(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    CompletionQueue();
    CompletionQueue(const CompletionQueue&) = delete;
    CompletionQueue& operator=(const CompletionQueue&) = delete;

    // Posts fn to run on the main thread at the next drain. Any thread.
    void post(std::function<void()> fn);
    // Opens a task of work in flight. A ticket may outlive the queue; its completion is
    // then dropped.
    Ticket begin();

    // Runs everything posted so far, in order. Posts made while draining wait for the next
    // drain. Main thread only. Returns how many ran.
    std::size_t drain();
    std::size_t queued() const;
    std::size_t inFlight() const;
    // Blocks until no task is open, or the real-time limit passes. Only the headless host
    // and tests call this. True when no task is open.
    bool waitIdle(std::chrono::milliseconds limit) const;

private:
    std::shared_ptr<State> state_;
};

}  // namespace rt
