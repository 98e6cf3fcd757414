/*
 * Gives read access to files below a root folder, either at once or through a worker thread. Paths
 * go through resolve(), which checks them before joining them to the root. readLater() resolves on
 * the calling thread, reads on the worker and reports through a completion ticket, where shared
 * flags decide whether the callback still runs.
 */
#include "runtime/services/install_folder.h"

#include "runtime/services/file_io.h"
#include "runtime/services/safe_name.h"

namespace rt {

void PendingRead::cancel() {
    if (state_) state_->cancelled = true;
}

bool PendingRead::pending() const { return state_ && !state_->cancelled && !state_->reported; }

InstallFolder::InstallFolder(std::filesystem::path root, CompletionQueue& queue)
    : root_(std::move(root)), queue_(queue) {}

InstallFolder::~InstallFolder() { *alive_ = false; }

Result<std::filesystem::path> InstallFolder::resolve(std::string_view path) const {
    // The check has to come before the join: joining an absolute path with operator/ would replace
    // the root.
    if (auto s = checkRelativePath(path); !s) return s;
    return root_ / std::filesystem::path(std::string(path));
}

bool InstallFolder::exists(std::string_view path) const {
    auto file = resolve(path);
    std::error_code ec;
    return file && std::filesystem::is_regular_file(file.value(), ec);
}

Result<std::string> InstallFolder::location(std::string_view path) const {
    auto file = resolve(path);
    if (!file) return file.status();
    return file->string();
}

Result<std::string> InstallFolder::read(std::string_view path) const {
    auto file = resolve(path);
    if (!file) return file.status();
    return file_io::readAll(file.value());
}

PendingRead InstallFolder::readLater(std::string_view path, ReadDone done) {
    auto state = std::make_shared<PendingRead::State>();
    auto ticket = std::make_shared<CompletionQueue::Ticket>(queue_.begin());
    auto file = resolve(path);
    auto alive = alive_;
    // Captures the shared flags and not the folder itself, so it can run after the folder is
    // destroyed and then does nothing.
    auto report = [state, alive, done = std::move(done)](Result<std::string> bytes) {
        if (!*alive || state->cancelled || state->reported) return;
        state->reported = true;
        if (done) done(std::move(bytes));
    };
    // A refused path goes through the worker too, so reports keep the order of the calls.
    worker_.run([ticket, state, file, report] {
        // A read cancelled before its turn skips the disk, yet its ticket is still completed, with
        // nothing to run.
        if (state->cancelled) {
            ticket->complete({});
            return;
        }
        auto bytes = std::make_shared<Result<std::string>>(file ? file_io::readAll(file.value())
                                                                : Result<std::string>(file.status()));
        ticket->complete([report, bytes] { report(std::move(*bytes)); });
    });
    return PendingRead(state);
}

}  // namespace rt
