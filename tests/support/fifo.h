#pragma once
// Named pipes where a file is expected, and a bounded wait for a read that might block on
// one. A read that opens a pipe without a writer waits for ever; the test must fail, not
// hang, so the read runs on a thread of its own and, when it has not returned in time, the
// pipe is opened from the writing end and closed, which lets the stuck read end.

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rt::test {

inline bool makeFifo(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Opens the pipe for writing and closes it at once: a reader blocked in open() or read()
// on it goes on and sees the end of the data.
inline void releaseReaders(const std::filesystem::path& fifo) {
    for (int i = 0; i < 100; ++i) {
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // ENXIO: no reader yet
    }
}

// What read gave, or nothing when it had not returned within limit.
template <class T>
std::optional<T> returnsWithin(std::function<T()> read, const std::filesystem::path& fifo,
                               std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    std::packaged_task<T()> task(std::move(read));
    auto result = task.get_future();
    std::thread reader(std::move(task));
    bool inTime = result.wait_for(limit) == std::future_status::ready;
    if (!inTime) releaseReaders(fifo);
    reader.join();
    if (!inTime) return std::nullopt;
    return result.get();
}

}  // namespace rt::test
