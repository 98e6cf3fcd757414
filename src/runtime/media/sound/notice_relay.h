#pragma once
// Carries end notices from a device output's audio thread to the main thread. The audio
// thread only releases a semaphore (no locks, no allocation); the relay's own thread then
// posts one delivery through the completion queue, and the main thread runs the mixer's end
// callbacks when it drains the queue.

#include <atomic>
#include <memory>
#include <semaphore>
#include <thread>

#include "runtime/media/sound/mixer.h"

namespace rt {

class CompletionQueue;

class NoticeRelay final : public NoticeHook {
public:
    // Installs itself as the mixer's notice hook. The queue must outlive the relay.
    NoticeRelay(Mixer& mixer, CompletionQueue& queue);
    ~NoticeRelay() override;
    NoticeRelay(const NoticeRelay&) = delete;
    NoticeRelay& operator=(const NoticeRelay&) = delete;

    void noticesReady() noexcept override { wake_.release(); }

private:
    // Shared with posted deliveries, which may still sit in the queue after the relay is gone.
    struct Link {
        Mixer* mixer;
        std::atomic<bool> posted{false};
    };

    void run();

    Mixer& mixer_;
    CompletionQueue& queue_;
    std::shared_ptr<Link> link_;
    std::counting_semaphore<> wake_{0};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

}  // namespace rt
