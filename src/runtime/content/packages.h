#pragma once
// Packages: the libraries loaded while the program runs. A loaded package makes its named
// definitions available, so code can make a symbol by name without knowing which package
// holds it; unloading takes them away again (instances already made keep their library).
//
// Main thread only. A load without waiting reads, parses and decodes on a worker thread and
// completes through the CompletionQueue (the stage's completions()), at a drain, never inside
// the call: the package is added first, then `done` runs.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/content/library_loader.h"

namespace rt {

class Clip;
class DisplayObject;

// A load in flight. Copies share it. After cancel() the package is not added and `done`
// never runs.
class PackageLoad {
public:
    PackageLoad() = default;
    void cancel();
    // Started, not completed and not cancelled.
    bool pending() const;

private:
    friend class Packages;
    struct State {
        std::atomic<bool> cancelled = false;
        bool completed = false;  // main thread only
    };
    explicit PackageLoad(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

class Packages {
public:
    using Done = std::function<void(const Result<std::shared_ptr<const Library>>&)>;

    // `installRoot`: the install folder, which relative package paths are read from.
    Packages(std::filesystem::path installRoot, CompletionQueue& completions);
    // Loads in flight are dropped: their completions never run.
    ~Packages();
    Packages(const Packages&) = delete;
    Packages& operator=(const Packages&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // When set, a package whose bound classes are not all registered fails to load.
    void checkClassesWith(const ClassRegistry* registry) { classes_ = registry; }

    // Loads a library of the install folder ("books/page1.lib"; the path may not leave the
    // folder) and adds it. The result carries the library or the faults (also logged).
    Result<std::shared_ptr<const Library>> load(std::string_view path);
    // The same for a file the program itself chose (the download cache, a command line).
    Result<std::shared_ptr<const Library>> loadFile(const std::filesystem::path& file);
    PackageLoad loadLater(std::string_view path, Done done);
    PackageLoad loadFileLater(const std::filesystem::path& file, Done done);

    // Adds a library made elsewhere. A package of the same name is replaced where it stands.
    void add(std::shared_ptr<const Library> library);
    // Removes a package by its library's name; false when there is none.
    bool unload(std::string_view name);

    std::shared_ptr<const Library> package(std::string_view name) const;
    // Package names, in load order.
    std::vector<std::string> names() const;

    // The package that provides a definition: the first loaded that has it.
    std::shared_ptr<const Library> definer(std::string_view symbol) const;
    bool hasDefinition(std::string_view symbol) const { return definer(symbol) != nullptr; }
    // Makes a symbol of whichever package defines it; null and a log line when none does.
    std::shared_ptr<DisplayObject> make(std::string_view symbol) const;
    std::shared_ptr<Clip> makeClip(std::string_view symbol) const;

private:
    class Worker;
    Result<std::shared_ptr<const Library>> finish(Result<std::shared_ptr<const Library>> result);
    PackageLoad startLater(std::filesystem::path file, std::string display, Done done);

    std::filesystem::path root_;
    CompletionQueue& completions_;
    const ClassRegistry* classes_ = nullptr;
    std::vector<std::shared_ptr<const Library>> packages_;
    // Completions hold it weakly: once the registry is gone they do nothing.
    std::shared_ptr<Packages*> self_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace rt
