#include "runtime/media/sound/notice_relay.h"

#include "runtime/base/completion_queue.h"

namespace rt {

NoticeRelay::NoticeRelay(Mixer& mixer, CompletionQueue& queue)
    : mixer_(mixer), queue_(queue), link_(std::make_shared<Link>()) {
    link_->mixer = &mixer_;
    mixer_.setNoticeHook(this);
    thread_ = std::thread([this] { run(); });
}

NoticeRelay::~NoticeRelay() {
    mixer_.setNoticeHook(nullptr);
    quit_.store(true);
    wake_.release();
    thread_.join();
}

void NoticeRelay::run() {
    for (;;) {
        wake_.acquire();
        if (quit_.load()) return;
        // One delivery in the queue at a time is enough: it collects every voice that has
        // ended by the time it runs.
        if (link_->posted.exchange(true)) continue;
        std::weak_ptr<Link> weak = link_;
        queue_.post([weak] {
            if (auto link = weak.lock()) {
                link->posted.store(false);
                link->mixer->deliverNotices();
            }
        });
    }
}

}  // namespace rt
