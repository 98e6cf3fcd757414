#pragma once
// The install folder: the files that ship with the app (documents, pictures, libraries),
// read-only. A file is read at once (read) or without waiting (readLater): the read then
// runs on a background thread and its result arrives on the main thread through the
// CompletionQueue, at the next drain, never inside the call. Paths are relative to the
// folder and checked (checkRelativePath), since some come from downloaded documents.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/base/completion_queue.h"
#include "runtime/services/background_worker.h"
#include "runtime/base/result.h"

namespace rt {

// A read in flight. Copies share it. After cancel() its completion never runs.
class PendingRead {
public:
    PendingRead() = default;
    void cancel();
    // Started, not reported yet and not cancelled.
    bool pending() const;

private:
    friend class InstallFolder;
    struct State {
        std::atomic<bool> cancelled = false;
        bool reported = false;  // main thread only
    };
    explicit PendingRead(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class InstallFolder {
public:
    using ReadDone = std::function<void(Result<std::string> bytes)>;

    InstallFolder(std::filesystem::path root, CompletionQueue& queue);
    // Reads still in flight are dropped: their completions never run.
    ~InstallFolder();
    InstallFolder(const InstallFolder&) = delete;
    InstallFolder& operator=(const InstallFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    bool exists(std::string_view path) const;
    Result<std::string> location(std::string_view path) const;

    Result<std::string> read(std::string_view path) const;
    // done runs on the main thread with the bytes or the failure text.
    PendingRead readLater(std::string_view path, ReadDone done);

private:
    Result<std::filesystem::path> resolve(std::string_view path) const;

    std::filesystem::path root_;
    CompletionQueue& queue_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    BackgroundWorker worker_;
};

}  // namespace rt
