/*
 * Keeps loaded libraries in a list and finds symbols by walking it from the front, so load order
 * decides which package wins. Direct loads read the file on the calling thread; deferred ones pass
 * through startLater() to the worker thread and come back through a completion ticket. Both routes
 * end in finish(), which checks bound classes and then adds the library or logs its faults. The
 * list has no lock because the worker never touches it.
 */
#include "runtime/content/packages.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "runtime/base/log.h"
#include "runtime/content/faults.h"
#include "runtime/content/library_links.h"
#include "runtime/content/relative_path.h"
#include "runtime/display/clip.h"

namespace rt {

void PackageLoad::cancel() {
    // A default-made handle has no state, so this does nothing. A file already being read is not
    // interrupted; its result is dropped when the completion runs. Once the load has completed,
    // the package stays.
    if (state_) state_->cancelled = true;
}

bool PackageLoad::pending() const { return state_ && !state_->cancelled && !state_->completed; }

// One thread that loads files in the order asked. Destroying it drops the loads not yet
// started (their tickets close unposted) and waits for the one running.
class Packages::Worker {
public:
    Worker() : thread_([this] { loop(); }) {}
    ~Worker() {
        {
            // Set under the mutex, so the worker cannot test the wait condition, miss the change
            // and then sleep through the notify.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_one();
        thread_.join();
    }
    void run(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs unlocked, so run() on the main thread does not wait for a file read.
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    // Declared last because the new thread enters loop() at once and needs the members above
    // already built.
    std::thread thread_;
};

Packages::Packages(std::filesystem::path installRoot, CompletionQueue& completions)
    : root_(std::move(installRoot)), completions_(completions), self_(std::make_shared<Packages*>(this)) {}

Packages::~Packages() {
    // Expires first: completions still queued then find no registry and return instead of using a
    // destroyed object. Resetting the worker afterwards joins its thread, which can block for the
    // load in progress.
    self_.reset();
    worker_.reset();
}

namespace {

Status refused(std::string_view path, const std::string& why) {
    return Status::failure("package " + content::quoted(path) + ": " + why);
}

}  // namespace

Result<std::shared_ptr<const Library>> Packages::finish(Result<std::shared_ptr<const Library>> result) {
    // Turning the result into a failure here, before add(), keeps a library with unregistered
    // classes out of the list. Without a registry the check is skipped.
    if (result && classes_)
        if (std::string unknown = content::unregisteredClasses(*result.value(), *classes_); !unknown.empty())
            result = Status::failure(std::move(unknown));
    if (result) {
        add(result.value());
    } else {
        // One fault a line.
        std::string_view faults = result.error();
        while (!faults.empty()) {
            auto end = faults.find('\n');
            log(std::string(faults.substr(0, end)));
            faults = end == std::string_view::npos ? std::string_view{} : faults.substr(end + 1);
        }
    }
    return result;
}

Result<std::shared_ptr<const Library>> Packages::load(std::string_view path) {
    // Checked before joining, because operator/ drops root_ when its right side is absolute.
    if (auto bad = content::checkRelativePath(path); !bad.empty()) return finish(refused(path, bad));
    LoadOptions o;
    o.displayName = std::string(path);
    return finish(loadLibraryFile(root_ / std::filesystem::path(path), o));
}

Result<std::shared_ptr<const Library>> Packages::loadFile(const std::filesystem::path& file) {
    return finish(loadLibraryFile(file));
}

PackageLoad Packages::loadLater(std::string_view path, Done done) {
    if (auto bad = content::checkRelativePath(path); !bad.empty()) {
        // Refused at once, but reported like any other load: later, on the main thread.
        auto state = std::make_shared<PackageLoad::State>();
        std::weak_ptr<Packages*> self = self_;
        completions_.post([self, state, done = std::move(done), r = refused(path, bad)]() {
            auto alive = self.lock();
            if (!alive || state->cancelled) return;
            state->completed = true;
            auto result = (*alive)->finish(r);
            if (done) done(result);
        });
        return PackageLoad(state);
    }
    return startLater(root_ / std::filesystem::path(path), std::string(path), std::move(done));
}

PackageLoad Packages::loadFileLater(const std::filesystem::path& file, Done done) {
    return startLater(file, file.generic_string(), std::move(done));
}

PackageLoad Packages::startLater(std::filesystem::path file, std::string display, Done done) {
    auto state = std::make_shared<PackageLoad::State>();
    if (!worker_) worker_ = std::make_unique<Worker>();
    // Shared because std::function needs a copyable target, whatever the ticket itself allows.
    auto ticket = std::make_shared<CompletionQueue::Ticket>(completions_.begin());
    std::weak_ptr<Packages*> self = self_;
    worker_->run(
        [file = std::move(file), display = std::move(display), state, ticket, self, done = std::move(done)]() mutable {
            // Cancelled while still queued: skip the read, but complete the ticket with an empty
            // action.
            if (state->cancelled) {
                ticket->complete([] {});
                return;
            }
            LoadOptions o;
            o.displayName = display;
            auto loaded = loadLibraryFile(file, o);
            ticket->complete([self, state, done = std::move(done), loaded = std::move(loaded)]() mutable {
                auto alive = self.lock();
                // Asked again, since the load may have been cancelled or the registry destroyed
                // while the file was being read or the completion waited.
                if (!alive || state->cancelled) return;
                // Set before done runs, so pending() is already false inside the callback.
                state->completed = true;
                auto result = (*alive)->finish(std::move(loaded));
                if (done) done(result);
            });
        });
    return PackageLoad(state);
}

void Packages::add(std::shared_ptr<const Library> library) {
    if (!library) return;
    // Replacing in place keeps the package's rank in lookups; moving it to the back would let
    // later packages win shared names.
    for (auto& p : packages_) {
        if (p->name() == library->name()) {
            p = std::move(library);
            log("packages: package " + content::quoted(p->name()) + " replaced");
            return;
        }
    }
    // Names an earlier package defines stay with it; say so once.
    std::string shadowed;
    int count = 0;
    for (auto& symbol : library->symbolNames()) {
        // The new library is not in the list yet, so a hit is a clash with an earlier package.
        // Seven clashes give a count of 7, five names and an ellipsis.
        auto earlier = definer(symbol);
        if (!earlier) continue;
        if (count++ < 5) shadowed += (shadowed.empty() ? "" : ", ") + content::quoted(symbol);
    }
    if (count)
        log("packages: package " + content::quoted(library->name()) + " defines " + std::to_string(count) +
            " names that earlier packages already provide (" + shadowed + (count > 5 ? ", ..." : "") +
            "); the earlier definitions are used");
    packages_.push_back(std::move(library));
}

bool Packages::unload(std::string_view name) {
    // add() keeps names unique, so at most one entry goes. Symbols it shadowed then resolve to the
    // next package that has them.
    auto n = std::erase_if(packages_, [&](auto& p) { return p->name() == name; });
    return n > 0;
}

std::shared_ptr<const Library> Packages::package(std::string_view name) const {
    for (auto& p : packages_)
        if (p->name() == name) return p;
    return nullptr;
}

std::vector<std::string> Packages::names() const {
    std::vector<std::string> out;
    for (auto& p : packages_) out.push_back(p->name());
    return out;
}

std::shared_ptr<const Library> Packages::definer(std::string_view symbol) const {
    for (auto& p : packages_)
        if (p->has(symbol)) return p;
    return nullptr;
}

std::shared_ptr<DisplayObject> Packages::make(std::string_view symbol) const {
    if (auto p = definer(symbol)) return p->make(symbol);
    log("packages: no loaded package defines " + content::quoted(symbol));
    return nullptr;
}

std::shared_ptr<Clip> Packages::makeClip(std::string_view symbol) const {
    if (auto p = definer(symbol)) return p->makeClip(symbol);
    log("packages: no loaded package defines " + content::quoted(symbol));
    return nullptr;
}

}  // namespace rt
