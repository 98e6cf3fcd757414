/*
 * Tests RecordStore against real files in a temporary folder: what a record keeps, what a failed
 * or interrupted save leaves behind, and how damaged or oversized files are dealt with. Many tests
 * save through one store and read through a new one, so a value that comes back has passed through
 * the disk. In between they may alter the folder, and afterwards they check file names, bytes or
 * the captured log. A replacement fsync, switched by one global flag, lets a test make the flush
 * of a folder fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "runtime/base/log.h"
#include "runtime/services/record_store.h"
#include "support/captured_log.h"
#include "temp_folder.h"

// Fault injection: while failFolderFlush is set, fsync of a folder fails as a device error
// would. Defined here, it takes the place of the C library's for this test program.
static std::atomic<bool> failFolderFlush = false;
// fstat tells a folder from a file, so flushes of files still reach the kernel while the flag is
// set. The raw system call is needed because calling fsync by name here would call this function
// again. It sets errno and returns -1 on failure, as callers of fsync expect.
extern "C" int fsync(int fd) {
    struct stat st {};
    if (failFolderFlush && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace rt {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

class RecordStoreTest : public rt::test::CapturedLogTest {
protected:
    // Writes one entry "obj" = value through a store of its own.
    void writeRecord(const Value& value) {
        RecordStore store(folder.path());
        auto record = store.open("storybookinfo");
        // ASSERT leaves only this helper: on failure the test is marked failed, but its body goes
        // on after the call.
        ASSERT_TRUE(record) << record.error();
        record->set("obj", value);
        Status s = record->flush();
        ASSERT_TRUE(s) << s.error();
        record->close();
    }
    // Reads "obj" back through a new store, as the next run of the app would.
    std::optional<Value> readRecord() {
        RecordStore store(folder.path());
        auto record = store.open("storybookinfo");
        if (!record) return std::nullopt;
        const Value* v = record->get("obj");
        // The value is copied out because the record and its store end with this function. A
        // record that cannot be opened and one without "obj" both give nullopt, so a test that
        // must tell such cases apart also looks at the log or the folder.
        return v ? std::optional<Value>(*v) : std::nullopt;
    }
    std::filesystem::path recordFile() const { return folder / "storybookinfo.record"; }

    TempFolder folder;
};

// The names in a folder, sorted, with the six random characters of temporary names cut.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // ".tmp-" is five characters, so "storybookinfo.record.tmp-Ab12Cd" becomes
        // "storybookinfo.record.tmp-", which a test can compare with a fixed name.
        if (auto tmp = name.find(".tmp-"); tmp != std::string::npos) name.resize(tmp + 5);
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

using namespace std::string_literals;
// Bytes that look like the file's own syntax, line breaks, NUL and UTF-8.
const std::string kTrickyText = "M2{ S3:} end 1 2\n\0\r\n<?xml?> Zo\xC3\xAB"s;

TEST_F(RecordStoreTest, EveryTypeRoundTripsWithItsType) {
    Value::Map inner{{"deeper", Value(Value::Map{{"flag", Value(false)}})}, {"empty", Value(Value::Map{})}};
    Value::Map obj{
        {"null", Value()},
        {"true", Value(true)},
        {"false", Value(false)},
        {"number", Value(0.1)},
        {"negativeZero", Value(-0.0)},
        {"tiny", Value(std::numeric_limits<double>::denorm_min())},
        {"huge", Value(-std::numeric_limits<double>::max())},
        {"infinite", Value(std::numeric_limits<double>::infinity())},
        {"integerMin", Value(std::numeric_limits<std::int64_t>::min())},
        {"integer", Value(-1)},
        {"unsignedMax", Value(std::numeric_limits<std::uint64_t>::max())},
        {"unsigned", Value(3u)},
        {"emptyText", Value("")},
        {"trickyText", Value(kTrickyText)},
        {"map", Value(inner)},
        {"", Value("an empty key")},
    };
    writeRecord(Value(obj));

    auto back = readRecord();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Value(obj));
    const Value::Map& m = *back->map();
    EXPECT_EQ(m.at("number").type(), Value::Type::Number);
    EXPECT_EQ(m.at("integer").type(), Value::Type::Integer);
    EXPECT_EQ(m.at("unsigned").type(), Value::Type::Unsigned);
    // As doubles, -0.0 and 0.0 compare equal, so equality alone could miss a lost sign.
    EXPECT_TRUE(std::signbit(*m.at("negativeZero").toNumber()));
    // A value is read with its own type only: no quiet conversion between kinds.
    EXPECT_FALSE(m.at("number").toInteger());
    EXPECT_FALSE(m.at("integer").toNumber());
    EXPECT_EQ(*m.at("trickyText").text(), kTrickyText);
}

TEST_F(RecordStoreTest, MissingRecordOpensEmptyWithoutComplaint) {
    EXPECT_FALSE(readRecord());
    // readRecord gives nullopt for a damaged record too; the empty log is what sets a missing one
    // apart.
    EXPECT_TRUE(Log::instance().lines().empty());
}

TEST_F(RecordStoreTest, WriteCutBeforeRenameLeavesTheOldRecord) {
    writeRecord(Value("old"));
    {
        RecordStore store(folder.path());
        // With this switch flush stops short of renaming the new file over the record and reports
        // failure, while the entry in memory still holds "new".
        store.stopBeforeRenameForTests(true);
        auto record = store.open("storybookinfo");
        ASSERT_TRUE(record);
        record->set("obj", Value("new"));
        EXPECT_FALSE(record->flush());
        EXPECT_EQ(record->get("obj")->text() ? *record->get("obj")->text() : "", "new");
    }
    // The cut write left its complete new file beside the record, as a crash would.
    ASSERT_EQ(filesIn(folder.path()), (std::vector<std::string>{"storybookinfo.record", "storybookinfo.record.tmp-"}));

    // Opening the record is what removes the leftover, so the folder is listed before this read
    // and again after it.
    auto back = readRecord();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Value("old"));
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"storybookinfo.record"});
    EXPECT_TRUE(Log::instance().contains("record storybookinfo: removed the unfinished write of an earlier run"));

    writeRecord(Value("newer"));
    EXPECT_EQ(readRecord(), Value("newer"));
}

// One way to spoil a record file: apply takes the bytes of a sound file and gives the bytes to put
// in its place. The name becomes part of the generated test's name, so it must be unique and hold
// only letters and digits.
struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
};
// GoogleTest finds this by argument-dependent lookup and prints the name, not the raw bytes of the
// struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedRecordTest : public RecordStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecordTest, ReadsAsAbsentIsKeptAsideAndLogged) {
    writeRecord(Value(Value::Map{{"UserName", Value("Maria")}, {"launchNum", Value(7u)}}));
    // Held in a variable so that the copy set aside can be compared byte for byte with what was on
    // disk.
    std::string damaged = GetParam().apply(readFile(recordFile()));
    writeFile(recordFile(), damaged);

    EXPECT_FALSE(readRecord());
    auto aside = folder / "storybookinfo.record.damaged-1";
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(readFile(aside), damaged);
    EXPECT_FALSE(std::filesystem::exists(recordFile()));
    EXPECT_TRUE(Log::instance().contains("record storybookinfo is damaged"))
        << ::testing::PrintToString(Log::instance().lines());

    // The app goes on: the next write makes a sound record again.
    writeRecord(Value("fresh"));
    EXPECT_EQ(readRecord(), Value("fresh"));

    // A second damage does not overwrite the first one kept aside.
    writeFile(recordFile(), "junk");
    EXPECT_FALSE(readRecord());
    EXPECT_EQ(readFile(aside), damaged);
    EXPECT_TRUE(std::filesystem::exists(folder / "storybookinfo.record.damaged-2"));
}

// CheckLineMissing starts its search at size - 2 to step over the final line break: in "a\nb\n" it
// finds the break at index 1 and keeps "a\n". Garbage gives its length, 16, because the literal
// holds NUL bytes and would otherwise end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedRecordTest,
    ::testing::Values(
        Damage{"Empty", [](const std::string&) { return std::string(); }},
        Damage{"CutInHalf", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        Damage{"LastByteMissing", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
        Damage{"CheckLineMissing", [](const std::string& s) { return s.substr(0, s.rfind('\n', s.size() - 2) + 1); }},
        Damage{"OneByteChanged",
               [](const std::string& s) {
                   // "Maria" becomes "Naria": the length and the layout stay the same, so only a
                   // check of the content can notice. The search relies on the text standing in
                   // the file as plain bytes.
                   std::string d = s;
                   d[d.find("Maria")] = 'N';
                   return d;
               }},
        Damage{"BytesAppended", [](const std::string& s) { return s + "M0{}\n"; }},
        Damage{"Garbage", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordStoreTest, UnsafeNamesAreRefused) {
    RecordStore store(folder / "records");
    // From the records folder, "../x" would lead to x.record in the folder above, which is the
    // file looked for after the loop.
    for (const char* name : {"", "..", "../x", "a/b", ".", "x\n"}) {
        auto record = store.open(name);
        EXPECT_FALSE(record) << name;
        EXPECT_FALSE(record.error().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "x.record"));
}

TEST_F(RecordStoreTest, FailedWriteReportsAndKeepsTheEntries) {
    // A plain file stands where the store's folder should be, so the save fails even for root,
    // whom a read-only folder would not stop. Opening still succeeds; the trouble shows only at
    // flush.
    writeFile(folder / "not-a-folder", "x");
    RecordStore store(folder / "not-a-folder");
    auto record = store.open("storybookinfo");
    ASSERT_TRUE(record);
    record->set("obj", Value(true));
    Status s = record->flush();
    EXPECT_FALSE(s);
    EXPECT_NE(s.error().find("not-a-folder"), std::string::npos) << s.error();
    // The entry outlives the failed flush, so the caller has lost nothing and can try to save
    // again.
    ASSERT_TRUE(record->get("obj"));
    EXPECT_EQ(record->get("obj")->toBool(), true);
}

TEST_F(RecordStoreTest, FailedFolderFlushAfterTheRenameIsNoFailedWrite) {
    writeRecord(Value("old"));
    RecordStore store(folder.path());
    auto record = store.open("storybookinfo");
    ASSERT_TRUE(record);
    record->set("obj", Value("new"));
    // Raised only around this flush and lowered before any check, so that later saves in the same
    // program are not affected.
    failFolderFlush = true;
    Status s = record->flush();
    failFolderFlush = false;
    EXPECT_TRUE(s) << s.error();  // the new record is in place
    EXPECT_EQ(readRecord(), Value("new"));
    EXPECT_TRUE(Log::instance().contains("storybookinfo.record is in place, but its folder entry may not survive"))
        << ::testing::PrintToString(Log::instance().lines());
}

TEST_F(RecordStoreTest, NameTooLongForTheFileSystemIsRefusedAtOpen) {
    RecordStore store(folder.path());
    // The longest suffix is that of a temporary file: ".record" (7), ".tmp-" (5) and six random
    // characters make 18. With a name of 237 bytes that gives 255, the usual limit for a file name
    // on Linux. A kept-aside copy adds one less, 17 for ".record.damaged-1".
    const std::string longest(RecordStore::kMaxRecordNameBytes, 'r');
    auto record = store.open(longest);
    ASSERT_TRUE(record) << record.error();
    record->set("obj", Value(1));
    Status s = record->flush();
    ASSERT_TRUE(s) << s.error();
    // Its temporary file and its kept-aside copies fit too.
    writeFile(store.fileOf(longest), "junk");
    EXPECT_TRUE(store.open(longest)->entries().empty());
    EXPECT_TRUE(std::filesystem::exists(folder / (longest + ".record.damaged-1")));

    // At 238 bytes the name is refused when opened, before any entry could be set and then fail to
    // save.
    auto tooLong = store.open(longest + "r");
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error(), "cannot open record: the name is longer than 237 bytes");
}

TEST_F(RecordStoreTest, FoldersWhereTemporaryFilesGoDoNotBlockSaves) {
    std::filesystem::create_directories(folder / "storybookinfo.record.tmp");
    // This name has the very form of a leftover temporary file, so the cleanup at open meets it
    // and must pass over a folder without failing.
    std::filesystem::create_directories(folder / "storybookinfo.record.tmp-AAAAAA");
    writeRecord(Value("saved"));
    writeRecord(Value("saved again"));
    EXPECT_EQ(readRecord(), Value("saved again"));
    // They are not the store's, so they stay.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "storybookinfo.record.tmp-AAAAAA"));
}

TEST_F(RecordStoreTest, RecordsOverTheSizeLimitAreNeitherWrittenNorRead) {
    writeRecord(Value("old"));
    // The second argument lowers the size limit for this store only; readRecord keeps the default.
    // The old record fits within 1000 bytes, while the 2000-byte text alone goes over. The refusal
    // comes before the file is replaced, so "old" is still there afterwards.
    RecordStore small(folder.path(), 1000);
    auto record = small.open("storybookinfo");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("obj")->text() ? *record->get("obj")->text() : "", "old");
    record->set("obj", Value(std::string(2000, 'x')));
    Status s = record->flush();
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("more than the limit of 1000"), std::string::npos) << s.error();
    EXPECT_EQ(readRecord(), Value("old"));

    // A huge file where the record goes (sparse: it costs no disk) is not read, and not kept.
    std::filesystem::resize_file(recordFile(), 1ull << 32);
    // The file is now 4294967296 bytes long, far over the default limit of 8388608, which is 8 *
    // 1024 * 1024.
    EXPECT_FALSE(readRecord());
    EXPECT_TRUE(Log::instance().contains("larger than the limit of 8388608 bytes"))
        << ::testing::PrintToString(Log::instance().lines());
    // An empty folder shows that the oversized file was removed outright, with no damaged-1 copy
    // as other damage would leave.
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{});
}

TEST_F(RecordStoreTest, KeptAsideCopiesAreTheThreeNewest) {
    // Each pass puts a new damaged file in place, and the read moves it aside.
    for (int i = 1; i <= 5; ++i) {
        writeFile(recordFile(), "damage " + std::to_string(i));
        EXPECT_FALSE(readRecord());
    }
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"storybookinfo.record.damaged-1", "storybookinfo.record.damaged-2",
                                        "storybookinfo.record.damaged-3"}));
    // The numbers go by age among the copies kept, not by order of arrival: after five damages the
    // first two are gone, "damage 3" is in damaged-1 as the oldest and "damage 5" in damaged-3 as
    // the newest.
    EXPECT_EQ(readFile(folder / "storybookinfo.record.damaged-1"), "damage 3");
    EXPECT_EQ(readFile(folder / "storybookinfo.record.damaged-3"), "damage 5");
}

}  // namespace
}  // namespace rt
