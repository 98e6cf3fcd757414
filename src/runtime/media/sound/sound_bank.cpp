/*
 * Loads sounds by name, keeps them in a map and evicts the least recently used when a budget is
 * set. find() loads on the calling thread, while preload() loads on a worker whose results are
 * entered into the map by completions run from the queue. Both routes stamp the entry from one use
 * counter and then trim. Completions reach the map through a weak pointer, so one that runs after
 * the bank is gone does nothing. Failed loads are kept as entries without a sound, so they are not
 * tried again until clear().
 */
#include "runtime/media/sound/sound_bank.h"

#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "runtime/base/completion_queue.h"
#include "runtime/base/log.h"
#include "runtime/media/sound/sound_file.h"

namespace rt {

std::string soundNameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return "a sound name cannot hold a folder separator";
    if (name.find("..") != std::string_view::npos) return "a sound name cannot hold \"..\"";
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, pass; as signed chars they
    // would be negative and count as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return "a sound name cannot hold control characters";
    }
    return {};
}

namespace {

// For log lines: the name with control characters shown as '?', so one message stays one line.
std::string printable(std::string_view name) {
    std::string s(name.substr(0, 80));
    for (char& c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return s;
}

}  // namespace

SoundBank::SoundBank(std::filesystem::path soundsFolder)
    : folder_(std::move(soundsFolder)), shared_(std::make_shared<Shared>()) {}

SoundBank::~SoundBank() {
    // Set before joining: a worker checks it between sounds, so the wait is at most for the file
    // each one is busy with.
    shared_->quitting.store(true);
    for (auto& w : workers_) w.thread.join();
}

void SoundBank::joinFinishedWorkers() {
    std::erase_if(workers_, [](Worker& w) {
        // The flag is the last thing a worker sets, so the join that follows hardly waits and does
        // not hold up the main thread.
        if (!w.done->load()) return false;
        w.thread.join();
        return true;
    });
}

// Static and free of bank state, because workers call it as well as find(). An .ogg that exists
// but fails to load ends the search; the .wav is tried only when there is no .ogg. An error can
// come back together with a sound, when just the word timings are bad.
SoundBank::Entry SoundBank::load(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    for (const char* ext : {".ogg", ".wav"}) {
        const auto path = folder / (name + ext);
        if (!std::filesystem::exists(path, ec)) continue;
        auto result = loadSoundFile(path.string(), name);
        if (!result) return {nullptr, nullptr, result.error()};
        Entry e{std::move(result).value(), nullptr, {}};
        // Timings that cannot be read leave the sound without them (its text is not highlighted).
        if (std::ifstream in(folder / (name + ".words"), std::ios::binary); in) {
            std::ostringstream text;
            text << in.rdbuf();
            if (auto words = parseWordTimings(text.str()))
                e.words = std::make_shared<const WordTimings>(std::move(words).value());
            else e.error = name + ".words: " + words.error();
        }
        return e;
    }
    return {nullptr, nullptr, "no file " + name + ".ogg or " + name + ".wav in " + folder.string()};
}

std::shared_ptr<const SoundBuffer> SoundBank::find(const std::string& name) {
    if (auto problem = soundNameProblem(name); !problem.empty()) {
        log("sound \"" + printable(name) + "\" refused: " + problem);
        return nullptr;
    }
    auto& entries = shared_->entries;
    if (auto it = entries.find(name); it != entries.end()) {
        // The entry may be a remembered failure, in which case the sound returned is null and
        // nothing is logged again.
        it->second.used = ++shared_->uses;
        return it->second.sound;
    }
    Entry e = load(folder_, name);
    ++mainThreadDecodes_;
    if (!e.error.empty()) log("sound \"" + name + "\": " + e.error);
    e.used = ++shared_->uses;
    // This copy must be taken before trim(): it raises the use count to 2, which keeps the new
    // sound from being evicted even if it alone exceeds the budget.
    auto sound = entries.emplace(name, std::move(e)).first->second.sound;
    shared_->trim();
    return sound;
}

// A plain lookup: it neither loads the sound nor marks it as used.
std::shared_ptr<const WordTimings> SoundBank::words(const std::string& name) const {
    auto it = shared_->entries.find(name);
    return it == shared_->entries.end() ? nullptr : it->second.words;
}

bool SoundBank::has(const std::string& name) const {
    auto it = shared_->entries.find(name);
    return it != shared_->entries.end() && it->second.sound;
}

SoundPreload SoundBank::preload(const std::vector<std::string>& names, CompletionQueue& queue) {
    joinFinishedWorkers();
    struct Job {
        std::string name;
        CompletionQueue::Ticket ticket;
    };
    std::vector<Job> jobs;
    std::set<std::string_view> asked;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    Pin pin{cancelled, {}};
    for (const auto& name : names) {
        if (!asked.insert(name).second) continue;
        if (auto problem = soundNameProblem(name); !problem.empty()) {
            log("sound \"" + printable(name) + "\" refused: " + problem);
            continue;
        }
        // Names already loaded are pinned too, so trimming spares them while the handle is held.
        pin.names.push_back(name);
        if (auto it = shared_->entries.find(name); it != shared_->entries.end()) {
            it->second.used = ++shared_->uses;
            continue;
        }
        // Opened here, on the main thread, so the work counts as in flight from now on.
        jobs.push_back({name, queue.begin()});
    }
    // Pinned before the worker starts, so the trim after each arrival already spares the rest of
    // this preload.
    shared_->pins.push_back(std::move(pin));
    if (jobs.empty()) return SoundPreload(cancelled);
    std::weak_ptr<Shared> weak = shared_;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread(
        [folder = folder_, jobs = std::move(jobs), weak, quitting = &shared_->quitting, cancelled, done]() mutable {
            for (auto& job : jobs) {
                // The bank joins this thread before it goes, so `quitting` stays valid.
                if (quitting->load() || cancelled->load()) break;  // dropped tickets close their tasks
                Entry e = load(folder, job.name);
                job.ticket.complete([weak, cancelled, name = job.name, e = std::move(e)]() mutable {
                    auto shared = weak.lock();
                    if (!shared || cancelled->load() || shared->entries.count(name))
                        return;  // gone, or loaded meanwhile
                    if (!e.error.empty()) log("sound \"" + name + "\": " + e.error);
                    e.used = ++shared->uses;
                    shared->entries.emplace(name, std::move(e));
                    shared->trim();
                });
            }
            jobs.clear();
            done->store(true);
        });
    workers_.push_back({std::move(thread), std::move(done)});
    return SoundPreload(std::move(cancelled));
}

void SoundBank::preloadAll(CompletionQueue& queue) {
    std::set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& p = it->path();
        if (p.extension() != ".ogg" && p.extension() != ".wav") continue;
        // A set of stems, so x.ogg and x.wav ask for "x" just once.
        names.insert(p.stem().string());
    }
    if (ec) log("sounds: cannot list " + folder_.string() + ": " + ec.message());
    // The assignment cancels the preload held in all_ before, if there was one.
    all_ = preload({names.begin(), names.end()}, queue);
}

// Forgets failures as well, so their files are tried again on the next request. Pins and preloads
// under way stay, and sounds may still arrive afterwards.
void SoundBank::clear() { shared_->entries.clear(); }

void SoundBank::setBudget(std::size_t bytes) {
    shared_->budget = bytes;
    shared_->trim();
}

std::size_t SoundBank::decodedBytes() const {
    std::size_t total = 0;
    for (const auto& [name, e] : shared_->entries)
        if (e.sound) total += e.sound->bytes();
    return total;
}

void SoundBank::trimTo(std::size_t bytes) { shared_->trimTo(bytes); }

void SoundBank::Shared::trimTo(std::size_t most) {
    // Pins hold their handle's flag weakly; one whose flag is gone or set no longer protects its
    // names.
    std::erase_if(pins, [](const Pin& p) {
        auto flag = p.cancelled.lock();
        return !flag || flag->load();
    });
    std::set<std::string_view> pinned;
    // The views point into the pins' own strings, so pins must not change until the loop below is
    // done.
    for (const auto& p : pins) pinned.insert(p.names.begin(), p.names.end());
    std::size_t total = 0;
    for (const auto& [name, e] : entries)
        if (e.sound) total += e.sound->bytes();
    // Each round drops the evictable sound with the lowest use stamp. With a limit of 10 and sizes
    // A 6, B 4, C 5, used in that order, dropping A brings 15 to 9 and ends it; if A is playing, B
    // and then C go, leaving 6.
    while (total > most) {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const Entry& e = it->second;
            // Only the bank holds it: no voice plays it.
            if (!e.sound || e.sound.use_count() > 1 || pinned.count(it->first)) continue;
            if (oldest == entries.end() || e.used < oldest->second.used) oldest = it;
        }
        // What is left is playing, pinned or has no sound, so the total may stay above the limit.
        if (oldest == entries.end()) return;
        total -= oldest->second.sound->bytes();
        entries.erase(oldest);
    }
}

}  // namespace rt
