#pragma once
// Sounds by name, from the install folder's "sounds/" folder: the name "x" is the file
// sounds/x.ogg, or sounds/x.wav when there is no .ogg. Each sound is decoded once and kept.
//
// Names come from content files, so a name that could reach outside the folder (one with
// "/", "\", "..", a control character, or an empty one) is refused with a log line.
//
// Loading can happen ahead of time on a background thread (preload), each sound arriving on
// the main thread through the completion queue as work in flight; a sound asked for before
// it has arrived is loaded there and then. The bank itself is used on the main thread only.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/media/sound/sound_buffer.h"

namespace rt {

class CompletionQueue;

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

    // Decodes these sounds on a background thread. The queue must outlive the bank.
    void preload(const std::vector<std::string>& names, CompletionQueue& queue);
    // Every .ogg and .wav file of the folder.
    void preloadAll(CompletionQueue& queue);

    // Forgets every sound (voices that play one keep it alive until they end).
    void clear();
    const std::filesystem::path& folder() const { return folder_; }

private:
    struct Entry {
        std::shared_ptr<const SoundBuffer> sound;
        std::string error;
    };
    struct Shared {
        std::map<std::string, Entry, std::less<>> entries;  // main thread only
        std::atomic<bool> quitting{false};
    };

    static Entry load(const std::filesystem::path& folder, const std::string& name);

    std::filesystem::path folder_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> workers_;
};

}  // namespace rt
