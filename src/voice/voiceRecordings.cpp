/*
 * Keeps a small in-memory table of page durations and mirrors it, with the switch, to a text
 * index; a page counts as recorded only while its duration is above zero. A save cuts the samples
 * to the limit, takes a new generation for the page and hands the encoding to the runner. The
 * completion comes back to saved(), which alone turns a finished write into a listed recording.
 * Removing also advances the generation, so a write still under way can't bring the page back.
 */
#include "voice/voiceRecordings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "appbase/appPlatform.h"
#include "runtime/base/completion_queue.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/services/background_worker.h"
#include "runtime/services/private_folder.h"

namespace {

constexpr std::string_view switchKey = "my-voice";

std::string pageText(int book, int page) { return "book " + std::to_string(book) + " page " + std::to_string(page); }

void note(const std::string& what) { rt::log("recordings: " + what); }

// "bookB-pageP.ogg" -> B, P; false for anything else.
bool parseFileName(std::string_view name, int& book, int& page) {
    if (!name.starts_with("book") || !name.ends_with(".ogg")) return false;
    name.remove_prefix(4);
    name.remove_suffix(4);
    // For "book1-page3.ogg" the trimmed name is "1-page3": the dash is at 1, the book is "1" and
    // the page starts at 1 + 5 = 6.
    const auto dash = name.find("-page");
    if (dash == std::string_view::npos) return false;
    auto number = [](std::string_view digits, int& out) {
        // fileName() writes as many digits as a number has, so a count above 9 would produce names
        // this check refuses at the next start.
        if (digits.size() != 1) return false;  // one digit: books 1-2, pages 1-7
        const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return err == std::errc{} && end == digits.data() + digits.size();
    };
    return number(name.substr(0, dash), book) && number(name.substr(dash + 5), page);
}

}  // namespace

voiceRecordings::voiceRecordings(rt::PrivateFolder* folder, rt::VoiceLoad::Runner runner, rt::CompletionQueue& queue)
    : folder_(folder), runner_(std::move(runner)), queue_(queue), self_(std::make_shared<voiceRecordings*>(this)) {
    readIndex();
}

std::unique_ptr<voiceRecordings> voiceRecordings::forPlatform() {
    const appPlatform& platform = appPlatform::get();
    if (!platform.stage) return nullptr;
    rt::VoiceLoad::Runner runner;
    if (platform.worker)
        runner = [worker = std::weak_ptr<rt::BackgroundWorker>(platform.worker)](std::function<void()> task) {
            // The runner holds the worker weakly and so doesn't prolong its life; a task handed
            // over after the worker is gone is dropped without running.
            if (auto w = worker.lock()) w->run(std::move(task));
        };
    return std::make_unique<voiceRecordings>(platform.dataFolder, std::move(runner), platform.stage->completions());
}

// A late completion finds this slot empty or gone and skips saved(), but still reports to its
// caller unless that was cancelled.
voiceRecordings::~voiceRecordings() { *self_ = nullptr; }

std::string voiceRecordings::fileName(int book, int page) {
    return "book" + std::to_string(book) + "-page" + std::to_string(page) + ".ogg";
}

std::string voiceRecordings::voiceName(int book, int page) { return "my voice " + pageText(book, page); }

std::string voiceRecordings::pathOf(int book, int page) const {
    return std::string(folderName) + "/" + fileName(book, page);
}

// The range check must come first, because at() turns the numbers straight into an array position:
// (1, 1) is 0 and (2, 7) is 13.
bool voiceRecordings::has(int book, int page) const { return validPage(book, page) && at(book, page).durationMs > 0; }

int voiceRecordings::count(int book) const {
    int n = 0;
    for (int page = 1; page <= pageCount; ++page) n += has(book, page) ? 1 : 0;
    return n;
}

double voiceRecordings::durationMs(int book, int page) const {
    return validPage(book, page) ? at(book, page).durationMs : 0;
}

void voiceRecordings::setMyVoiceOn(bool on) {
    if (on == myVoice_) return;
    myVoice_ = on;
    writeIndex();
}

// ---- the index ----

void voiceRecordings::readIndex() {
    if (!folder_) return;
    std::error_code ec;
    // No index is the normal state before anything is saved, so it is passed over without a log
    // line.
    if (!std::filesystem::exists(folder_->root() / indexPath, ec)) return;
    auto text = folder_->read(indexPath);
    if (!text) {
        note("the index is not read (" + text.error() + "); no recordings are used");
        return;
    }
    std::string_view rest = text.value();
    int lineNumber = 0;
    while (!rest.empty()) {
        // Without a final newline, end is npos and substr takes all that is left, so the last line
        // is still parsed.
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) parseLine(line, lineNumber);
    }
}

void voiceRecordings::parseLine(std::string_view line, int lineNumber) {
    // The line's text is not logged: only its number and why it is skipped.
    auto skip = [lineNumber](const std::string& why) {
        note("index line " + std::to_string(lineNumber) + " skipped: " + why);
    };
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return skip("not a key and a value");
    const std::string_view key = line.substr(0, space), value = line.substr(space + 1);
    if (value.find(' ') != std::string_view::npos) return skip("more than a key and a value");

    // The switch may appear on any line; if it is repeated, the last valid value wins.
    if (key == switchKey) {
        if (value == "on") myVoice_ = true;
        else if (value == "off") myVoice_ = false;
        else skip("the switch is neither on nor off");
        return;
    }
    int book = 0, page = 0;
    if (!parseFileName(key, book, page)) return skip("not a recording's file name");
    if (!validPage(book, page)) return skip("no such book or page");
    long long ms = 0;
    const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), ms);
    // Checking end as well refuses a number with something after it, such as "1200ms" or "1200.5".
    if (err != std::errc{} || end != value.data() + value.size()) return skip("the duration is not a number");
    if (ms <= 0 || ms > static_cast<long long>(limitMs)) return skip("the duration is out of range");
    // The first valid listing of a page wins, and a later one leaves its duration alone.
    if (has(book, page)) return skip(pageText(book, page) + " is listed twice");
    if (!folder_->exists(pathOf(book, page))) return skip("the recording of " + pageText(book, page) + " is missing");
    at(book, page).durationMs = static_cast<double>(ms);
}

std::string voiceRecordings::indexText() const {
    std::string text = std::string(switchKey) + (myVoice_ ? " on\n" : " off\n");
    // Durations are rounded to whole milliseconds, but never to 0, which parseLine() refuses:
    // 1234.6 is written as 1235 and 0.4 as 1.
    for (int book = 1; book <= bookCount; ++book)
        for (int page = 1; page <= pageCount; ++page)
            if (has(book, page))
                text += fileName(book, page) + " " +
                        std::to_string(std::max(1LL, std::llround(durationMs(book, page)))) + "\n";
    return text;
}

void voiceRecordings::writeIndex() {
    if (!folder_) return;
    // The whole index is rewritten each time. If that fails, the table in memory keeps the change
    // and the next successful write brings it to disk.
    if (auto s = folder_->write(indexPath, indexText()); !s) {
        note("the index is not written: " + s.error());
        return;
    }
    // Recordings never leave the device: the folder stays out of backups.
    if (auto s = folder_->excludeFromBackup(indexPath); !s) note("the folder is not kept out of backups: " + s.error());
}

// ---- saving and removing ----

voiceRecordings::SaveHandle voiceRecordings::save(int book, int page, std::vector<float> mono,
                                                  std::function<void(rt::Status)> done) {
    auto cancelled = std::make_shared<bool>(false);
    SaveHandle handle(cancelled);
    // The flag is also set after reporting, so pending() turns false once the save is over, not
    // only when it is cancelled.
    auto report = [cancelled, done = std::move(done)](rt::Status outcome) {
        if (!*cancelled && done) done(std::move(outcome));
        *cancelled = true;
    };
    if (!validPage(book, page)) {
        queue_.post([report, why = "no such book or page: " + pageText(book, page)]() mutable {
            report(rt::Status::failure(why));
        });
        return handle;
    }
    auto path = folder_ ? folder_->location(pathOf(book, page)) : rt::Result<std::string>::failure("no data folder");
    if (!path) {
        queue_.post([report, why = path.error()]() mutable { report(rt::Status::failure(why)); });
        return handle;
    }
    const auto limit = static_cast<std::size_t>(limitMs * rt::Microphone::sampleRate / 1000);
    if (mono.size() > limit) mono.resize(limit);
    // Measured after the cut, so the duration stays within limitMs and parseLine() accepts it at
    // the next start.
    const double ms = static_cast<double>(mono.size()) * 1000.0 / rt::Microphone::sampleRate;

    Page& p = at(book, page);
    const unsigned generation = ++p.generation;
    ++p.savesInFlight;
    // The folder exists before the worker writes into it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path.value()).parent_path(), ec);

    // std::function needs a copyable callable, so the ticket is captured through a shared pointer.
    auto ticket = std::make_shared<rt::CompletionQueue::Ticket>(queue_.begin());
    // The task may outlive the store, so it carries its own copies and only a weak way back; the
    // page table is touched in the completion, not here.
    auto task = [ticket, self = std::weak_ptr<voiceRecordings*>(self_), book, page, generation, ms, file = path.value(),
                 mono = std::move(mono), report = std::move(report)]() mutable {
        const rt::Status outcome = rt::writeVoiceFile(file, mono);
        // Swapping with an empty vector frees the samples at once, where clear() would keep their
        // memory as long as the task exists.
        std::vector<float>().swap(mono);
        ticket->complete([self, book, page, generation, ms, outcome, report = std::move(report)]() mutable {
            auto owner = self.lock();
            // The store is updated before the caller hears of it, so done already sees the new
            // has() and durationMs().
            if (owner && *owner) (*owner)->saved(book, page, generation, ms, outcome);
            report(outcome);
        });
    };
    if (runner_) runner_(std::move(task));
    else task();
    return handle;
}

void voiceRecordings::saved(int book, int page, unsigned generation, double ms, const rt::Status& outcome) {
    Page& p = at(book, page);
    // Counted down before the staleness check, so that zero below means no other save of this page
    // is still to report.
    --p.savesInFlight;
    // Say a save takes generation 1 and a removal makes it 2: the save reports with 1, and the
    // file it wrote late is deleted. With a newer save in flight, or a duration already set, the
    // file at that path is left alone.
    if (generation != p.generation) {
        // Removed (or saved again) since: a removal that this write came after must stand.
        if (outcome && p.savesInFlight == 0 && p.durationMs <= 0 && folder_) folder_->remove(pathOf(book, page));
        return;
    }
    // A failed save leaves the page's earlier duration and the index as they were.
    if (!outcome) {
        note("the recording of " + pageText(book, page) + " is not saved: " + outcome.error());
        return;
    }
    p.durationMs = ms;
    writeIndex();
    note("the recording of " + pageText(book, page) + " is saved");
}

void voiceRecordings::remove(int book, int page) {
    if (!validPage(book, page)) return;
    Page& p = at(book, page);
    // Advanced even when nothing is listed, since a first save may still be under way and must
    // become stale.
    ++p.generation;
    const bool listed = p.durationMs > 0;
    p.durationMs = 0;
    if (folder_) {
        if (auto s = folder_->remove(pathOf(book, page)); !s) note(s.error());
    }
    // The index changes only if the page was listed, so removeBook() costs no index write for
    // empty pages.
    if (listed) {
        writeIndex();
        note("the recording of " + pageText(book, page) + " is removed");
    }
}

void voiceRecordings::removeBook(int book) {
    for (int page = 1; page <= pageCount; ++page) remove(book, page);
}

// ---- loading ----

voiceRecordings::LoadHandle voiceRecordings::load(int book, int page, LoadDone done) {
    if (!has(book, page) || !folder_) {
        return LoadHandle::fail("no recording of " + pageText(book, page), queue_, std::move(done));
    }
    auto path = folder_->location(pathOf(book, page));
    // Taken now, so saving or removing the page during the decoding doesn't change what this load
    // is measured against.
    const double expected = durationMs(book, page);
    return LoadHandle::start(
        path.value(), voiceName(book, page), runner_, queue_,
        [expected, done = std::move(done)](rt::Result<std::shared_ptr<const rt::SoundBuffer>> sound) {
            // With 5000 expected, a sound of 4900 ms passes and one of 4899 fails. A decoding
            // failure skips this test and reaches done unchanged.
            if (sound && sound.value()->durationMs() + shortToleranceMs < expected)
                return done(rt::Result<std::shared_ptr<const rt::SoundBuffer>>::failure(
                    "the recording " + sound.value()->name() + " is cut short"));
            done(std::move(sound));
        });
}
