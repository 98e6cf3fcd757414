/*
 * Tests the store of a reader's own voice recordings, two books of numbered pages, against a real
 * temporary folder. Some tests lay out sound files and a text index by hand and then open a store
 * on them; others save, remove and load through the store and look at the files, the index text
 * and the log. Results of saves and loads come back through a completion queue, so a test must
 * call drain() before it looks at them. Opening a second store on the same folder shows what was
 * really written rather than held in memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>

#include "runtime/base/completion_queue.h"
#include "runtime/base/log.h"
#include "runtime/media/sound/voice_file.h"
#include "runtime/services/private_folder.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"
#include "voice/voiceRecordings.h"

namespace {

// A quiet sine at 44.1 samples per millisecond, that is 44100 a second: tone(1000) gives 44100
// samples, or one second of sound.
std::vector<float> tone(double ms) {
    std::vector<float> v(static_cast<std::size_t>(ms * 44.1));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(0.3 * std::sin(0.05 * static_cast<double>(i)));
    return v;
}

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A private folder of the test's own and the queue the store reports through; the store's
// work runs at once (no worker), its reports wait for drain().
class VoiceRecordingsTest : public rt::test::CapturedLogTest {
protected:
    std::unique_ptr<voiceRecordings> open() { return std::make_unique<voiceRecordings>(&folder, nullptr, queue); }
    void drain() { queue.drain(); }
    std::filesystem::path file(const std::string& name) const { return dir / ("recordings/" + name); }
    // A real recording on disk, as a save would have left it.
    void record(const std::string& name, double ms) {
        std::filesystem::create_directories(dir / "recordings");
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on and is marked as failed.
        ASSERT_TRUE(rt::writeVoiceFile(file(name), tone(ms)));
    }
    void writeIndex(const std::string& text) { dir.write("recordings/index", text); }
    // Counts lines, not occurrences: a line that holds the fragment twice adds one. An empty
    // fragment would match every line.
    std::size_t logLinesWith(std::string_view fragment) const {
        std::size_t n = 0;
        for (const auto& line : rt::Log::instance().lines()) n += line.find(fragment) != std::string::npos;
        return n;
    }

    // The order matters: the folder is built from the path of dir, so dir has to be declared
    // first. Stores are given the folder's address and the queue, so a test keeps them as locals
    // that end before the fixture does.
    rt::test::TempFolder dir;
    rt::PrivateFolder folder{dir.path()};
    rt::CompletionQueue queue;
};

TEST_F(VoiceRecordingsTest, NoIndexMeansNoRecordingsAndTheSwitchOff) {
    auto store = open();
    EXPECT_EQ(store->count(1), 0);
    EXPECT_EQ(store->count(2), 0);
    EXPECT_FALSE(store->has(1, 1));
    EXPECT_EQ(store->durationMs(1, 1), 0);
    EXPECT_FALSE(store->myVoiceOn());
    EXPECT_FALSE(std::filesystem::exists(dir / "recordings"));  // nothing written by reading
}

// One damaged or stale line among good ones: it is skipped with a log line that gives its
// number and reason (never its text), and the good lines all count.
struct IndexDamage {
    const char* what;
    // A std::string rather than a C string, because one case holds a zero byte in its line.
    std::string line;
    const char* reason;
};

class VoiceIndexDamage : public VoiceRecordingsTest, public ::testing::WithParamInterface<IndexDamage> {};

TEST_P(VoiceIndexDamage, SkipsTheLineAndKeepsTheRest) {
    const auto& c = GetParam();
    record("book1-page1.ogg", 1200);
    record("book2-page7.ogg", 800);
    record("book1-page2.ogg", 300);  // only a damaged line names it
    writeIndex("my-voice on\nbook1-page1.ogg 1200\n" + c.line + "\nbook2-page7.ogg 800\n");
    auto store = open();
    EXPECT_TRUE(store->myVoiceOn()) << c.what;
    EXPECT_TRUE(store->has(1, 1)) << c.what;
    // For the page listed twice this shows that the first line wins: 1200 stays and the later 300
    // is dropped. In the same way "my-voice maybe" leaves the earlier "on" in force.
    EXPECT_EQ(store->durationMs(1, 1), 1200) << c.what;
    EXPECT_TRUE(store->has(2, 7)) << c.what;
    EXPECT_EQ(store->count(1) + store->count(2), 2) << c.what;
    EXPECT_EQ(logLinesWith("index line 3 skipped: "), 1u) << c.what;
    EXPECT_EQ(logLinesWith(c.reason), 1u) << c.what;
    EXPECT_EQ(logLinesWith(c.line), 0u) << c.what;
}

// Most cases name page 2 of book 1, whose file exists, so they fail for the reason given and not
// for a missing file. The byte case passes a length of 10 for nine written bytes, which takes in
// the literal's closing zero.
INSTANTIATE_TEST_SUITE_P(
    Lines, VoiceIndexDamage,
    ::testing::Values(IndexDamage{"a listed file that is missing", "book1-page4.ogg 900", "book 1 page 4 is missing"},
                      IndexDamage{"a book the app does not have", "book3-page1.ogg 900", "no such book or page"},
                      IndexDamage{"page 0", "book1-page0.ogg 900", "no such book or page"},
                      IndexDamage{"page 8", "book1-page8.ogg 900", "no such book or page"},
                      IndexDamage{"a file name of another kind", "book1-page2.wav 300", "not a recording"},
                      IndexDamage{"a path out of the folder", "../book1-page2.ogg 300", "not a recording"},
                      IndexDamage{"a duration that is not a number", "book1-page2.ogg 3OO", "not a number"},
                      IndexDamage{"a negative duration", "book1-page2.ogg -300", "out of range"},
                      IndexDamage{"a zero duration", "book1-page2.ogg 0", "out of range"},
                      IndexDamage{"longer than a page may be", "book1-page2.ogg 60001", "out of range"},
                      IndexDamage{"a page listed twice", "book1-page1.ogg 300", "listed twice"},
                      IndexDamage{"a word too many", "book1-page2.ogg 300 ms", "more than a key"},
                      IndexDamage{"a lone word", "book1-page2.ogg", "not a key"},
                      IndexDamage{"bytes of something else", std::string("\x89PNG\x01\x02 \xff\xfe", 10),
                                  "not a recording"},
                      IndexDamage{"the switch with an odd value", "my-voice maybe", "neither on nor off"}));

TEST_F(VoiceRecordingsTest, AnIndexThatCannotBeReadCostsOnlyTheRecordings) {
    std::filesystem::create_directories(dir / "recordings/index");  // a folder in its place
    auto store = open();
    EXPECT_EQ(store->count(1), 0);
    EXPECT_EQ(logLinesWith("the index is not read"), 1u);
    // Saving still works around it: the index cannot be replaced, the recording is written.
    std::optional<rt::Status> outcome;
    // The returned handle is kept in a variable until after drain(), since a save whose handle is
    // gone does not report.
    auto save = store->save(1, 2, tone(500), [&](rt::Status s) { outcome = s; });
    drain();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(*outcome) << outcome->error();
    EXPECT_TRUE(std::filesystem::exists(file("book1-page2.ogg")));
}

TEST_F(VoiceRecordingsTest, SaveRemoveAndRemoveBookKeepFilesAndIndexTogether) {
    auto store = open();
    std::vector<std::string> outcomes;
    auto note = [&](rt::Status s) { outcomes.push_back(s ? "ok" : s.error()); };
    auto a = store->save(1, 1, tone(1500), note);
    auto b = store->save(1, 3, tone(20000), note);
    auto c = store->save(2, 5, tone(700), note);
    EXPECT_FALSE(store->has(1, 1));  // not before the write has reported
    drain();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "ok", "ok"}));
    EXPECT_EQ(store->count(1), 2);
    EXPECT_EQ(store->count(2), 1);
    // The length is compared within 1 ms because it may be worked out from a count of samples.
    EXPECT_NEAR(store->durationMs(1, 3), 20000, 1);
    // The switch has its own line even though nobody set it, and durations are written as whole
    // milliseconds.
    EXPECT_EQ(readText(dir / "recordings/index"),
              "my-voice off\nbook1-page1.ogg 1500\nbook1-page3.ogg 20000\nbook2-page5.ogg 700\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "recordings/CACHEDIR.TAG"));  // out of backups
    EXPECT_EQ(logLinesWith("the recording of book 1 page 3 is saved"), 1u);

    store->remove(1, 3);
    // No drain() is needed here: without a worker, a removal has changed the store and the disk by
    // the time the call returns.
    EXPECT_FALSE(store->has(1, 3));
    EXPECT_FALSE(std::filesystem::exists(file("book1-page3.ogg")));
    EXPECT_EQ(logLinesWith("the recording of book 1 page 3 is removed"), 1u);

    store->removeBook(1);
    EXPECT_EQ(store->count(1), 0);
    EXPECT_FALSE(std::filesystem::exists(file("book1-page1.ogg")));
    EXPECT_TRUE(store->has(2, 5));
    EXPECT_EQ(readText(dir / "recordings/index"), "my-voice off\nbook2-page5.ogg 700\n");

    // A new store on the folder finds what is left.
    auto again = open();
    EXPECT_EQ(again->count(1), 0);
    EXPECT_TRUE(again->has(2, 5));
    EXPECT_NEAR(again->durationMs(2, 5), 700, 1);
}

TEST_F(VoiceRecordingsTest, SavingAgainReplacesThePage) {
    auto store = open();
    auto first = store->save(2, 2, tone(3000), {});
    drain();
    auto second = store->save(2, 2, tone(1000), {});
    drain();
    EXPECT_NEAR(store->durationMs(2, 2), 1000, 1);
    std::optional<double> decoded;
    // A failed load gives -1, which misses the expected length, while an empty optional means that
    // the callback never ran.
    auto load = store->load(2, 2, [&](auto r) { decoded = r ? r.value()->durationMs() : -1; });
    drain();
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(*decoded, 1000, 5);
}

TEST_F(VoiceRecordingsTest, ADroppedSaveStillWritesButDoesNotReport) {
    auto store = open();
    bool reported = false;
    store->save(1, 4, tone(400), [&](rt::Status) { reported = true; });  // the handle goes at once
    drain();
    EXPECT_FALSE(reported);
    EXPECT_TRUE(store->has(1, 4));
    EXPECT_TRUE(std::filesystem::exists(file("book1-page4.ogg")));
}

// The save's work is done at once, but its report still waits in the queue when remove() is
// called. Handling that late report must not bring the page back, neither in this store nor in the
// index the next one reads.
TEST_F(VoiceRecordingsTest, ARemovalWhileTheSaveIsUnderWayStands) {
    auto store = open();
    auto save = store->save(1, 6, tone(400), {});
    store->remove(1, 6);  // before the write has reported
    drain();
    EXPECT_FALSE(store->has(1, 6));
    EXPECT_FALSE(std::filesystem::exists(file("book1-page6.ogg")));
    EXPECT_EQ(open()->count(1), 0);
}

TEST_F(VoiceRecordingsTest, ARecordingLongerThanAPageKeepsItsFirstMinute) {
    auto store = open();
    // The index cases above refuse 60001 ms as out of range, so 61500 ms has to be cut when saved,
    // or the next store would skip the page.
    auto save = store->save(1, 2, tone(61500), {});
    drain();
    EXPECT_NEAR(store->durationMs(1, 2), voiceRecordings::limitMs, 1);
}

TEST_F(VoiceRecordingsTest, SavesThatCannotBeMadeReportWhy) {
    auto store = open();
    std::vector<std::string> errors;
    // Reads the error without testing the status first, so this callback suits only saves that are
    // expected to fail.
    auto note = [&](rt::Status s) { errors.push_back(s.error()); };
    auto a = store->save(3, 1, tone(100), note);
    auto b = store->save(1, 1, {}, note);
    drain();
    // An ASSERT, because the lines below index into the vector.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no such book or page"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("empty"), std::string::npos) << errors[1];
    EXPECT_EQ(store->count(1), 0);

    // A store with no folder can still be built and asked; its save reports a failure through the
    // queue like the others.
    voiceRecordings none(nullptr, nullptr, queue);
    std::optional<rt::Status> outcome;
    auto c = none.save(1, 1, tone(100), [&](rt::Status s) { outcome = s; });
    drain();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome);
    EXPECT_FALSE(none.has(1, 1));
}

TEST_F(VoiceRecordingsTest, TheSwitchIsKeptForTheNextStore) {
    {
        // The inner scope ends this store before the next opens, so the value can only come from
        // the disk.
        auto store = open();
        store->setMyVoiceOn(true);
        EXPECT_TRUE(store->myVoiceOn());
    }
    EXPECT_TRUE(open()->myVoiceOn());
    {
        auto store = open();
        store->setMyVoiceOn(false);
    }
    // Off is also the default, but "on" was stored before, so this proves that switching off is
    // written too.
    EXPECT_FALSE(open()->myVoiceOn());
}

TEST_F(VoiceRecordingsTest, LoadsGiveTheSoundUnderItsPageNameOrSayWhyNot) {
    record("book1-page3.ogg", 2000);
    // Page 5's file is whole but holds half of what the index says: not the recording listed.
    record("book1-page5.ogg", 1000);
    // Page 6's is cut to a third: it no longer opens.
    record("book1-page6.ogg", 2000);
    std::filesystem::resize_file(file("book1-page6.ogg"), std::filesystem::file_size(file("book1-page6.ogg")) / 3);
    writeIndex("book1-page3.ogg 2000\nbook1-page5.ogg 2000\nbook1-page6.ogg 2000\n");
    auto store = open();

    std::map<int, std::string> got;
    // Makes one callback per page. The page is captured by value because the parameter is gone by
    // the time drain() runs the callback; the map outlives it and is captured by reference.
    auto into = [&](int page) {
        return [&got, page](rt::Result<std::shared_ptr<const rt::SoundBuffer>> r) {
            got[page] = r ? r.value()->name() : r.error();
        };
    };
    auto l3 = store->load(1, 3, into(3));
    auto l5 = store->load(1, 5, into(5));
    auto l4 = store->load(1, 4, into(4));
    auto l6 = store->load(1, 6, into(6));
    drain();
    EXPECT_EQ(got[3], "my voice book 1 page 3");
    // "Cut short", not "no recording", shows that opening the store kept page 5 listed: its length
    // is held against the index only on loading, 1000 ms found for 2000 listed.
    EXPECT_NE(got[5].find("cut short"), std::string::npos) << got[5];
    EXPECT_NE(got[4].find("no recording of book 1 page 4"), std::string::npos) << got[4];
    EXPECT_NE(got[6].find("book1-page6.ogg: not a sound file"), std::string::npos) << got[6];
}

}  // namespace
