#pragma once
// The parent's recordings of the pages, and the "My voice" switch that plays them in the
// reading. Books 1 and 2, pages 1 to 7 (page 1 is the title page, as in the book's page
// order).
//
// On disk, in the private folder's "recordings/": one Ogg Vorbis file per book and page
// ("book1-page3.ogg") and the index "recordings/index" beside them, which lists the pages
// recorded with their durations and holds the switch (docs/recordings.md has its format).
// The index is read once, when the store is made; a listed file that is missing or a line
// that is damaged is skipped with a log line and costs nothing else. The folder is kept out
// of device backups: recordings never leave the device.
//
// Main thread. Encoding and decoding run on the worker the store is given; their reports
// come back through the completion queue. Log lines say which page's recording was saved,
// removed or skipped, never anything of its content.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/result.h"
#include "runtime/media/sound/sound_buffer.h"
#include "runtime/media/sound/voice_file.h"

namespace rt {
class CompletionQueue;
class PrivateFolder;
}  // namespace rt

class voiceRecordings {
public:
    static constexpr double limitMs = 60000;
    static constexpr int bookCount = 2;
    static constexpr int pageCount = 7;
    // The folder and the index inside the private folder.
    static constexpr const char* folderName = "recordings";
    static constexpr const char* indexPath = "recordings/index";
    // A decoded recording this much shorter than its index says is damaged (cut short).
    static constexpr double shortToleranceMs = 100;

    // A save under way. Dropping it (or cancel()) drops the report; the recording is still
    // written, or not at all, never in part.
    class SaveHandle {
    public:
        SaveHandle() = default;
        SaveHandle(SaveHandle&&) noexcept = default;
        SaveHandle& operator=(SaveHandle&& other) noexcept {
            if (this != &other) {
                cancel();
                cancelled_ = std::move(other.cancelled_);
            }
            return *this;
        }
        SaveHandle(const SaveHandle&) = delete;
        SaveHandle& operator=(const SaveHandle&) = delete;
        ~SaveHandle() { cancel(); }
        void cancel() {
            if (cancelled_) *cancelled_ = true;
            cancelled_.reset();
        }
        bool pending() const { return cancelled_ && !*cancelled_; }

    private:
        friend class voiceRecordings;
        explicit SaveHandle(std::shared_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
        std::shared_ptr<bool> cancelled_;
    };
    using LoadHandle = rt::VoiceLoad;
    using LoadDone = std::function<void(rt::Result<std::shared_ptr<const rt::SoundBuffer>>)>;

    // The store of a private folder (none: nothing is kept and saves fail). The runner hands
    // the encoding and decoding to the app's worker (none: they run at once); the queue
    // brings their reports back. Reads the index now.
    voiceRecordings(rt::PrivateFolder* folder, rt::VoiceLoad::Runner runner, rt::CompletionQueue& queue);
    // The store of the host's data folder and worker (appPlatform).
    static std::unique_ptr<voiceRecordings> forPlatform();
    ~voiceRecordings();
    voiceRecordings(const voiceRecordings&) = delete;
    voiceRecordings& operator=(const voiceRecordings&) = delete;

    static bool validPage(int book, int page) {
        return book >= 1 && book <= bookCount && page >= 1 && page <= pageCount;
    }
    // "book1-page3.ogg"
    static std::string fileName(int book, int page);
    // The name the mixer lists a recording's voice under: "my voice book 1 page 3".
    static std::string voiceName(int book, int page);

    bool has(int book, int page) const;
    int count(int book) const;
    double durationMs(int book, int page) const;  // 0 when none
    bool myVoiceOn() const { return myVoice_; }
    void setMyVoiceOn(bool on);

    // Encodes and writes on the worker; done runs on the main thread. A recording longer than
    // limitMs keeps its first limitMs. Saving again replaces the page's recording.
    SaveHandle save(int book, int page, std::vector<float> mono, std::function<void(rt::Status)> done);
    void remove(int book, int page);
    void removeBook(int book);
    // Decodes off the main thread; done gets the sound or the failure (a damaged file, one
    // cut short, or no recording).
    LoadHandle load(int book, int page, LoadDone done);

private:
    struct Page {
        double durationMs = 0;    // 0: no recording
        unsigned generation = 0;  // counts saves and removals, so a late save knows it is stale
        int savesInFlight = 0;
    };
    Page& at(int book, int page) { return pages_[index(book, page)]; }
    const Page& at(int book, int page) const { return pages_[index(book, page)]; }
    static std::size_t index(int book, int page) {
        return static_cast<std::size_t>((book - 1) * pageCount + (page - 1));
    }
    void readIndex();
    void parseLine(std::string_view line, int lineNumber);
    void writeIndex();
    std::string indexText() const;
    std::string pathOf(int book, int page) const;
    void saved(int book, int page, unsigned generation, double durationMs, const rt::Status& outcome);

    rt::PrivateFolder* folder_;
    rt::VoiceLoad::Runner runner_;
    rt::CompletionQueue& queue_;
    std::array<Page, static_cast<std::size_t>(bookCount* pageCount)> pages_{};
    bool myVoice_ = false;
    // Reports of work on the worker find the store through this; it goes with the store.
    std::shared_ptr<voiceRecordings*> self_;
};
