#pragma once
// Sounds by name, from the install folder's "sounds/" folder: the name "x" is the file
// sounds/x.ogg, or sounds/x.wav when there is no .ogg. Each sound is decoded once and kept,
// up to a budget of decoded bytes when one is set: past it, the sounds used longest ago go
// first, but never one that a voice still plays or that a held preload asked for (so the
// sounds of the pages being read stay decoded).
//
// Names come from content files, so a name that could reach outside the folder (one with
// "/", "\", "..", a control character, or an empty one) is refused with a log line.
//
// Loading can happen ahead of time on a background thread (preload), each sound arriving on
// the main thread through the completion queue as work in flight; a sound asked for before
// it has arrived is loaded there and then. The bank itself is used on the main thread only.
//
// A spoken sound may have word timings beside it (NAME.words); they are read with the sound.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/media/sound/sound_buffer.h"
#include "runtime/media/sound/word_timings.h"

namespace rt {

class CompletionQueue;

// A preload under way. Dropping it (or cancel()) stops it: sounds not decoded yet are not
// decoded, and those decoded but not yet arrived on the main thread are thrown away.
class SoundPreload {
public:
    SoundPreload() = default;
    SoundPreload(SoundPreload&& other) noexcept = default;
    SoundPreload& operator=(SoundPreload&& other) noexcept {
        if (this != &other) {
            cancel();
            cancelled_ = std::move(other.cancelled_);
        }
        return *this;
    }
    SoundPreload(const SoundPreload&) = delete;
    SoundPreload& operator=(const SoundPreload&) = delete;
    ~SoundPreload() { cancel(); }

    void cancel() {
        if (cancelled_) cancelled_->store(true);
        cancelled_.reset();
    }
    bool held() const { return cancelled_ != nullptr; }

private:
    friend class SoundBank;
    explicit SoundPreload(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

// Empty when the name is acceptable, else why not.
std::string soundNameProblem(std::string_view name);

class SoundBank {
public:
    explicit SoundBank(std::filesystem::path soundsFolder);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The sound, loading it now if it is not there yet. Null for a refused name, a missing
    // file or one that is not sound; each failure is logged once.
    std::shared_ptr<const SoundBuffer> find(const std::string& name);
    bool has(const std::string& name) const;
    // The word timings of a sound that is loaded; null when it is not loaded or has none.
    std::shared_ptr<const WordTimings> words(const std::string& name) const;
    // How many sounds find() had to decode on the main thread because they had not arrived.
    std::size_t decodedOnMainThread() const { return mainThreadDecodes_; }

    // Decodes these sounds on a background thread, for as long as the handle is held. Names
    // already loaded or refused are skipped. The queue must outlive the bank.
    [[nodiscard]] SoundPreload preload(const std::vector<std::string>& names, CompletionQueue& queue);
    // Every .ogg and .wav file of the folder; the bank holds this preload itself.
    void preloadAll(CompletionQueue& queue);

    // Forgets every sound (voices that play one keep it alive until they end).
    void clear();
    // At most this many bytes of decoded sound are kept (0: no limit, the default).
    void setBudget(std::size_t bytes);
    // Once, down to at most `bytes` (or as near as the sounds that are playing or held by a
    // preload allow), the sounds used longest ago going first; the budget stays as it is.
    void trimTo(std::size_t bytes);
    std::size_t decodedBytes() const;
    const std::filesystem::path& folder() const { return folder_; }

private:
    struct Entry {
        std::shared_ptr<const SoundBuffer> sound;
        std::shared_ptr<const WordTimings> words;
        std::string error;
        std::uint64_t used = 0;  // the bank's use count when last asked for
    };
    // The names a preload asked for, while its handle is held.
    struct Pin {
        std::weak_ptr<std::atomic<bool>> cancelled;
        std::vector<std::string> names;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    struct Shared {
        std::map<std::string, Entry, std::less<>> entries;  // main thread only
        std::vector<Pin> pins;                              // main thread only
        std::uint64_t uses = 0;
        std::size_t budget = 0;
        std::atomic<bool> quitting{false};
        // Drops the sounds used longest ago while more than the budget is decoded.
        void trim() {
            if (budget != 0) trimTo(budget);
        }
        void trimTo(std::size_t most);
    };

    static Entry load(const std::filesystem::path& folder, const std::string& name);

    std::filesystem::path folder_;
    void joinFinishedWorkers();

    std::shared_ptr<Shared> shared_;
    std::vector<Worker> workers_;
    SoundPreload all_;
    std::size_t mainThreadDecodes_ = 0;
};

}  // namespace rt
