/*
 * Tests the file name checks, the writable private folder and reads from the install folder, using
 * real files below a temporary folder. The name tests settle what is accepted, and the folder
 * tests show that a refused path fails in the operations themselves. Install files can be read at
 * once or later through a CompletionQueue: readLater starts the work, waitIdle waits until it has
 * finished, and drain runs the callbacks on the calling thread. Cancelling a read or destroying
 * the folder before the drain has to keep its callback from running.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/base/completion_queue.h"
#include "runtime/services/install_folder.h"
#include "runtime/services/private_folder.h"
#include "runtime/services/safe_name.h"
#include "temp_folder.h"

namespace rt {
namespace {

using namespace std::chrono_literals;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

TEST(SafeNames, OutsideNamesThatWouldLeaveTheFolderAreRefused) {
    struct Case {
        // A std::string rather than a C string, because one case has a NUL in the middle. With its
        // explicit length of 3 it keeps all of a, NUL and b; without the length it would shrink to
        // the acceptable name "a".
        std::string name;
        bool accepted;
    };
    // Leading dots alone are no reason to refuse: "..hidden" passes while "." and ".." do not. The
    // UTF-8 bytes above 0x7F in the third name pass too, but DEL (0x7F) is refused like the other
    // control characters. The last name is one byte over the 255 that PrivateFolder is expected to
    // write below.
    const Case cases[] = {
        {"info.xml", true},
        {"thumbnail ad4 (2).png", true},
        {"Zo\xC3\xAB.png", true},
        {"..hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"line\nbreak", false},
        {"del\x7F", false},
        {std::string(256, 'a'), false},
    };
    for (const auto& c : cases) {
        Status s = checkFileName(c.name);
        // Quoted for the failure output, since some of these names hold control bytes.
        EXPECT_EQ(s.ok(), c.accepted) << quoteName(c.name);
        if (!c.accepted) {
            EXPECT_FALSE(s.error().empty());
        }
    }
    // The message never carries the raw control character into the one-line log.
    EXPECT_EQ(checkFileName("line\nbreak").error().find('\n'), std::string::npos);
}

TEST(SafeNames, RelativePathsAreCheckedSegmentBySegment) {
    for (const char* good : {"adImages/info.xml", "books/qe/ad4/thumbnailad402.png", "x"})
        EXPECT_TRUE(checkRelativePath(good)) << good;
    // Empty segments are refused wherever they stand: "/etc/passwd" begins with one, "a//b" has
    // one in the middle and "adImages/" ends with one. A "." or ".." segment is refused in the
    // middle of a path as well as at its start.
    for (const char* bad : {"", "/etc/passwd", "adImages/", "a//b", "books/../../x", "books/./x", "..", "../x"})
        EXPECT_FALSE(checkRelativePath(bad)) << bad;
}

// The steps build on each other: the same file is written, replaced, emptied by create and
// removed, so their order matters.
TEST(PrivateFolder, FilesAreWrittenReadAndDeleted) {
    TempFolder temp;
    PrivateFolder folder(temp / "data");

    EXPECT_FALSE(folder.exists("adImages/info.xml"));
    // The explicit length keeps the NUL and the line ending in the data. Reading back the same 7
    // bytes shows that nothing is cut at the NUL or converted as text.
    const std::string bytes("\x89PNG\0\r\n", 7);
    ASSERT_TRUE(folder.write("adImages/info.xml", bytes));  // the folder is made on the first write
    EXPECT_TRUE(folder.exists("adImages/info.xml"));
    EXPECT_EQ(folder.read("adImages/info.xml").value(), bytes);
    EXPECT_EQ(folder.location("adImages/info.xml").value(), (temp / "data/adImages/info.xml").string());

    ASSERT_TRUE(folder.write("adImages/info.xml", "shorter"));
    EXPECT_EQ(folder.read("adImages/info.xml").value(), "shorter");
    // Replacing leaves no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "data/adImages"),
                            std::filesystem::directory_iterator()),
              1);

    // The longest name the platform allows can be written too.
    const std::string longest = "adImages/" + std::string(255, 'n');
    // With 255 bytes in the name there is no room to add anything, so this fails if the temporary
    // file is named by lengthening the target's name.
    ASSERT_TRUE(folder.write(longest, "x"));
    EXPECT_EQ(folder.read(longest).value(), "x");
    ASSERT_TRUE(folder.remove(longest));

    EXPECT_TRUE(folder.excludeFromBackup("adImages/info.xml"));
    // The cache folder carries the cache directory tag that backup tools leave out; the root
    // is never tagged.
    EXPECT_EQ(readFile(temp / "data/adImages/CACHEDIR.TAG").rfind("Signature: 8a477f597d28d172789f06886806bc55\n", 0),
              0u);
    // Succeeds although the file was never written and no tag results. A tag in the root would
    // cover the whole data folder, not just this file.
    EXPECT_TRUE(folder.excludeFromBackup("settings.txt"));
    EXPECT_FALSE(std::filesystem::exists(temp / "data/CACHEDIR.TAG"));
    // On an existing file, create empties it: the read below gives "" where it gave "shorter"
    // before.
    ASSERT_TRUE(folder.create("adImages/info.xml"));
    EXPECT_EQ(folder.read("adImages/info.xml").value(), "");

    ASSERT_TRUE(folder.remove("adImages/info.xml"));
    EXPECT_FALSE(folder.exists("adImages/info.xml"));
    EXPECT_TRUE(folder.remove("adImages/info.xml"));  // already gone is fine

    auto missing = folder.read("adImages/none.png");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error().find("none.png"), std::string::npos) << missing.error();
}

TEST(PrivateFolder, UnsafeNamesNeverTouchAFileOutside) {
    TempFolder temp;
    // Lies beside the private folder, exactly where "../outside" leads from its root, so a path
    // that slipped through would hit a real file.
    writeFile(temp / "outside", "keep me");
    PrivateFolder folder(temp / "data");
    // The second path enters a subfolder first and climbs out afterwards, so checking only the
    // start of a path would miss it.
    for (const char* bad : {"../outside", "adImages/../../outside", "", "adImages/"}) {
        EXPECT_FALSE(folder.write(bad, "overwritten")) << bad;
        EXPECT_FALSE(folder.remove(bad)) << bad;
        EXPECT_FALSE(folder.read(bad)) << bad;
        EXPECT_FALSE(folder.exists(bad)) << bad;
        EXPECT_FALSE(folder.excludeFromBackup(bad)) << bad;
        EXPECT_FALSE(folder.location(bad)) << bad;
    }
    EXPECT_EQ(readFile(temp / "outside"), "keep me");
}

TEST(PrivateFolder, DesktopFolderHonoursTheDataDirectory) {
    TempFolder temp;
    auto folder = PrivateFolder::forDesktop("storybook-tests", temp / "given");
    ASSERT_TRUE(folder) << folder.error();
    // The given directory itself becomes the root, with no application name appended. It exists as
    // soon as forDesktop returns, whereas the plain constructor leaves that to the first write.
    EXPECT_EQ(folder->root(), temp / "given");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "given"));
}

TEST(PrivateFolder, OpeningRemovesOnlyTheUnfinishedWritesOfEarlierRuns) {
    TempFolder temp;
    // What writes cut by a crash leave: a temporary file beside its target, at any depth.
    const char* leftovers[] = {"data/.partial-Ab12Cd", "data/adImages/.partial-XyZ789", "data/a/b/.partial-000000"};
    // Everything else stays, also what only looks like a leftover.
    const char* others[] = {"data/adImages/info.xml",    "data/.partial-abc",    "data/.partial-abcdefg",
                            "data/notes.partial-abcdef", "data/.partial-ab.def", "data/records/storybookinfo.record",
                            "outside/.partial-CCCCCC"};
    for (const char* f : leftovers) writeFile(temp / f, "cut");
    // The near misses each differ in one point from ".partial-" plus six letters or digits: "abc"
    // is too short, "abcdefg" too long, "ab.def" has a dot, and "notes.partial-abcdef" has text in
    // front.
    for (const char* f : others) writeFile(temp / f, "keep");
    // This directory and the symlink below carry matching names but are not regular files, so they
    // have to stay.
    std::filesystem::create_directories(temp / "data/.partial-AAAAAA");
    std::filesystem::create_symlink(temp / "outside/.partial-CCCCCC", temp / "data/.partial-BBBBBB");
    // The linked folder contains a file with a matching name. If the scan followed directory
    // links, it would delete that file outside the data folder.
    std::filesystem::create_directory_symlink(temp / "outside", temp / "data/linked");

    auto folder = PrivateFolder::open(temp / "data");
    ASSERT_TRUE(folder) << folder.error();
    for (const char* f : leftovers) EXPECT_FALSE(std::filesystem::exists(temp / f)) << f;
    // Reading the content, rather than testing for existence, also catches a file that was
    // emptied.
    for (const char* f : others) EXPECT_EQ(readFile(temp / f), "keep") << f;
    EXPECT_TRUE(std::filesystem::is_directory(temp / "data/.partial-AAAAAA"));
    EXPECT_TRUE(std::filesystem::is_symlink(temp / "data/.partial-BBBBBB"));

    // The desktop's folder is opened the same way.
    writeFile(temp / "data/adImages/.partial-Qq11Ww", "cut");
    ASSERT_TRUE(PrivateFolder::forDesktop("storybook-tests", temp / "data"));
    EXPECT_FALSE(std::filesystem::exists(temp / "data/adImages/.partial-Qq11Ww"));
}

class InstallFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(temp / "install/books/qe/info.xml", "<playtips version=\"1.0\"/>");
        // Sits one level above the install root, so "../secret" names a file that exists. A read
        // that fails there was refused, not merely unable to find it.
        writeFile(temp / "secret", "outside the install folder");
    }
    // Lets work in flight land, then runs the completions as the main thread would.
    void settle() {
        // On a timeout the ASSERT leaves only this helper: the drain is skipped, but the calling
        // test goes on.
        ASSERT_TRUE(queue.waitIdle(5s));
        queue.drain();
    }

    // Members are destroyed in reverse order, so the install folder goes before the queue it was
    // given, and the files on disk go last.
    TempFolder temp;
    CompletionQueue queue;
    InstallFolder install{temp / "install", queue};
};

TEST_F(InstallFolderTest, ReadsAtOnce) {
    EXPECT_TRUE(install.exists("books/qe/info.xml"));
    EXPECT_EQ(install.read("books/qe/info.xml").value(), "<playtips version=\"1.0\"/>");
    EXPECT_FALSE(install.read("books/qe/missing.xml"));
    EXPECT_FALSE(install.read("../secret"));
    EXPECT_FALSE(install.exists("../secret"));
}

TEST_F(InstallFolderTest, ReadsWithoutWaitingReportOnTheMainThread) {
    std::vector<std::string> reports;
    const auto mainThread = std::this_thread::get_id();
    auto record = [&](Result<std::string> r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        reports.push_back(r ? "ok:" + r.value() : "error:" + r.error());
    };
    PendingRead good = install.readLater("books/qe/info.xml", record);
    // The returned handles are dropped here and both reads still report, so letting go of a
    // PendingRead does not cancel it.
    install.readLater("books/qe/missing.xml", record);
    install.readLater("../secret", record);
    EXPECT_TRUE(reports.empty());  // never inside the call
    EXPECT_TRUE(good.pending());

    ASSERT_TRUE(queue.waitIdle(5s));
    EXPECT_TRUE(reports.empty());  // only the drain runs completions
    queue.drain();
    // The indexes below rely on reports arriving in the order of the calls, with the refused path
    // taking its turn like the others.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "ok:<playtips version=\"1.0\"/>");
    EXPECT_TRUE(reports[1].starts_with("error:")) << reports[1];
    EXPECT_NE(reports[1].find("missing.xml"), std::string::npos) << reports[1];
    EXPECT_TRUE(reports[2].starts_with("error:")) << reports[2];
    // That phrase is the content of the secret file, so finding it would mean the file had been
    // read.
    EXPECT_EQ(reports[2].find("outside the install folder"), std::string::npos);
    EXPECT_FALSE(good.pending());
}

TEST_F(InstallFolderTest, CancelledReadNeverReports) {
    int reports = 0;
    PendingRead read = install.readLater("books/qe/info.xml", [&](Result<std::string>) { ++reports; });
    read.cancel();
    settle();
    // Also when the cancel comes after the result is already queued for the main thread.
    PendingRead late = install.readLater("books/qe/info.xml", [&](Result<std::string>) { ++reports; });
    ASSERT_TRUE(queue.waitIdle(5s));
    // The first read has been settled already, so the one entry is the second read's result,
    // waiting for the drain when the cancel comes.
    ASSERT_EQ(queue.queued(), 1u);
    late.cancel();
    queue.drain();
    EXPECT_EQ(reports, 0);
}

TEST(InstallFolderLifetime, ReadsInFlightAreDroppedWithTheFolder) {
    TempFolder temp;
    writeFile(temp / "install/a.txt", "a");
    CompletionQueue queue;
    int reports = 0;
    {
        // The inner scope destroys the folder while reads may still be running; 50 of them make
        // that likely. The queue and the counter live outside, because both are used afterwards.
        InstallFolder install(temp / "install", queue);
        for (int i = 0; i < 50; ++i) install.readLater("a.txt", [&](Result<std::string>) { ++reports; });
    }
    // Dropped reads still have to count as finished, or this wait would run into its timeout.
    EXPECT_TRUE(queue.waitIdle(5s));
    queue.drain();
    EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace rt
