// Packages: libraries loaded while the program runs make their definitions available by
// name; loads without waiting complete through the stage's completion queue.

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "runtime/base/log.h"
#include "runtime/content/packages.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"

namespace rt::test {
namespace {

// Loads packages from a temporary install folder and checks which names the registry then
// provides. load() and loadFile() finish within the call, while their Later forms report through
// the stage's completion queue, which settle() waits on and then drains with a frame. page1 and
// page2 both define tree, so the tests can see which package provides a shared name, and broken
// places a symbol that does not exist. Each test has its own folder, stage and registry, but the
// log is shared.
class ContentPackages : public ::testing::Test {
protected:
    ContentPackages() {
        install.write("books/page1.lib",
                      "library page1\nshape tree\n  circle 0 0 10 fill=#88cc88\nend\n"
                      "clip page1 frames=3\n  place tree name=tree\nend\n");
        install.write("books/page2.lib",
                      "library page2\nshape tree\n  rect 0 0 5 5 fill=#000000\nend\n"
                      "clip page2\n  place tree name=other\nend\n");
        install.write("books/broken.lib", "library broken\nclip page9\n  place nowhere\nend\n");
        Log::instance().keepInMemory(true);
        // Lines kept from an earlier test could otherwise satisfy a contains() check in this one.
        Log::instance().clearMemory();
    }
    ~ContentPackages() override { Log::instance().keepInMemory(false); }

    // Lets the worker finish and runs what it posted, as the stage's frame does.
    void settle() {
        // On a timeout the ASSERT leaves settle() only: no frame is run, and the calling test goes
        // on to its own checks.
        ASSERT_TRUE(stage.completions().waitIdle(std::chrono::seconds(10)));
        stage.runFrame();
    }

    // The order of these members matters: packages is built from the folder's path and the stage's
    // queue, so it comes last and is destroyed first.
    TempFolder install;
    Stage stage{std::make_unique<VirtualClock>(), StageOptions{320, 480, 24, 1}};
    Packages packages{install.path(), stage.completions()};
};

TEST_F(ContentPackages, LoadedDefinitionsAreMadeByName) {
    EXPECT_FALSE(packages.hasDefinition("page1"));
    EXPECT_EQ(packages.make("page1"), nullptr);

    LibraryResult r = packages.load("books/page1.lib");
    ASSERT_TRUE(r) << r.error();
    auto page = packages.makeClip("page1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->totalFrames(), 3);
    ASSERT_TRUE(page->childByName("tree"));
    // The registry holds the very library that load() returned, not a second copy.
    EXPECT_EQ(packages.definer("page1"), r.value());

    // A second package adds its names; where both define one, the first loaded keeps it.
    ASSERT_TRUE(packages.load("books/page2.lib"));
    EXPECT_EQ(packages.names(), (std::vector<std::string>{"page1", "page2"}));
    EXPECT_EQ(packages.definer("tree")->name(), "page1");
    EXPECT_EQ(packages.definer("page2")->name(), "page2");
    // A clash is logged and does not fail the load: only tree is taken, so page2 still provides
    // its own clip.
    EXPECT_TRUE(Log::instance().contains("\"page2\" defines 1 names that earlier packages already provide (\"tree\")"));

    // Unloading takes its names away; what was made from it lives on.
    EXPECT_TRUE(packages.unload("page1"));
    // Unloading a package that is no longer there reports false.
    EXPECT_FALSE(packages.unload("page1"));
    EXPECT_FALSE(packages.hasDefinition("page1"));
    // page2's tree was hidden while page1 stood, and it takes over without loading page2 again.
    EXPECT_EQ(packages.definer("tree")->name(), "page2");
    // The clip still reaches its library, so an unload does not end the library's life while
    // something made from it is in use.
    EXPECT_EQ(page->library()->name(), "page1");
    EXPECT_TRUE(page->childByName("tree"));
}

TEST_F(ContentPackages, ReloadingReplacesThePackageWhereItStands) {
    ASSERT_TRUE(packages.load("books/page1.lib"));
    ASSERT_TRUE(packages.load("books/page2.lib"));
    install.write("books/page1.lib", "library page1\nclip page1 frames=7\nend\n");
    ASSERT_TRUE(packages.load("books/page1.lib"));
    // page1 was loaded last but keeps its place in front. Its order matters, because the first
    // package to define a name provides it.
    EXPECT_EQ(packages.names(), (std::vector<std::string>{"page1", "page2"}));
    // The new file has 7 frames where the old one had 3, so this clip comes from the replacement.
    EXPECT_EQ(packages.makeClip("page1")->totalFrames(), 7);
    EXPECT_EQ(packages.definer("tree")->name(), "page2");  // the new page1 has no tree
}

TEST_F(ContentPackages, FaultsAndRefusedPathsAddNothing) {
    LibraryResult r = packages.load("books/broken.lib");
    EXPECT_FALSE(r);
    ASSERT_EQ(faultsOf(r).size(), 1u);
    // The fault points at the place statement, the third line of the file, and gives the path as
    // the caller wrote it.
    EXPECT_EQ(faultsOf(r)[0], "books/broken.lib:3: symbol \"page9\", frame 1: placement of unknown symbol \"nowhere\"");
    EXPECT_TRUE(Log::instance().contains(faultsOf(r)[0]));

    install.write("outside.lib", "library outside\n");
    const std::pair<const char*, const char*> refused[] = {
        {"../outside.lib",
         "package \"../outside.lib\": \"../outside.lib\" must stay inside its folder (no empty, . or .. parts)"},
        {"books/../../outside.lib",
         "package \"books/../../outside.lib\": \"books/../../outside.lib\" must stay inside its folder (no empty, . or "
         ".. parts)"},
        {"/etc/passwd", "package \"/etc/passwd\": \"/etc/passwd\" must be relative to its folder"},
        {"", "package \"\": the file name is empty"},
        {"books\\page1.lib", "package \"books\\page1.lib\": \"books\\page1.lib\": use / between folders"},
    };
    // Each path is turned down for its form, with a different fault from the one for a file that
    // is not there.
    for (auto& [path, fault] : refused) {
        LibraryResult f = packages.load(path);
        ASSERT_EQ(faultsOf(f).size(), 1u) << path;
        EXPECT_EQ(faultsOf(f)[0], fault);
    }
    EXPECT_EQ(packages.load("books/none.lib").error(), "books/none.lib: cannot be read: no such file");
    EXPECT_TRUE(packages.names().empty());
}

TEST_F(ContentPackages, LoadLaterCompletesThroughTheCompletionQueue) {
    int calls = 0;
    // Starts as a failure, so the later check for success passes only if the callback has replaced
    // it.
    LibraryResult got = Status::failure("not completed");
    PackageLoad load = packages.loadLater("books/page1.lib", [&](const LibraryResult& r) {
        ++calls;
        got = r;
        // The package is there when the callback runs.
        EXPECT_TRUE(packages.hasDefinition("page1"));
    });
    EXPECT_TRUE(load.pending());
    EXPECT_FALSE(packages.hasDefinition("page1"));  // never inside the call
    ASSERT_TRUE(stage.completions().waitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(calls, 0);  // the worker is done, but nothing runs before a drain
    EXPECT_FALSE(packages.hasDefinition("page1"));
    stage.runFrame();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got) << got.error();
    EXPECT_FALSE(load.pending());
    EXPECT_TRUE(packages.makeClip("page1"));
    // A further frame must not run the same callback again.
    stage.runFrame();
    EXPECT_EQ(calls, 1);

    // Failures come the same way.
    std::string broken, outside;
    // The returned handles are dropped at once and both loads still report, so letting go of a
    // PackageLoad does not cancel it.
    packages.loadLater("books/broken.lib", [&](const LibraryResult& r) { broken = r.error(); });
    packages.loadLater("../outside.lib", [&](const LibraryResult& r) { outside = r.error(); });
    EXPECT_EQ(outside, "");  // refused at once, but reported like the others
    settle();
    EXPECT_EQ(broken, "books/broken.lib:3: symbol \"page9\", frame 1: placement of unknown symbol \"nowhere\"");
    EXPECT_EQ(outside,
              "package \"../outside.lib\": \"../outside.lib\" must stay inside its folder (no empty, . or .. parts)");
    EXPECT_EQ(packages.names(), (std::vector<std::string>{"page1"}));
}

TEST_F(ContentPackages, CancelledLoadsAndLoadsOutlivingTheirRegistryReportNothing) {
    bool called = false;
    PackageLoad load = packages.loadLater("books/page2.lib", [&](const LibraryResult&) { called = true; });
    // Cancelled before any frame has run, so the callback cannot have been called yet, even if the
    // worker is already done.
    load.cancel();
    EXPECT_FALSE(load.pending());
    // Gives the cancelled load its chance to report; without the wait and the frame, the checks
    // below would prove nothing.
    settle();
    EXPECT_FALSE(called);
    EXPECT_FALSE(packages.hasDefinition("page2"));

    // A registry destroyed with loads in flight: their completions never run.
    {
        // Uses the same queue as packages but is gone at the closing brace, before a frame has
        // drained anything.
        Packages shortLived(install.path(), stage.completions());
        for (int i = 0; i < 5; ++i)
            shortLived.loadLater("books/page1.lib", [&](const LibraryResult&) { called = true; });
    }
    settle();
    EXPECT_FALSE(called);
    // Loads whose registry is gone are still counted off, so waitIdle does not hang on them.
    EXPECT_EQ(stage.completions().inFlight(), 0u);
}

TEST_F(ContentPackages, ClassCheckOnRequest) {
    install.write("books/bound.lib", "library bound\nclip page frames=2 class=pageClass\nend\n");
    ClassRegistry registry;
    // From here on a clip bound to an unregistered class makes the whole load fail.
    packages.checkClassesWith(&registry);
    LibraryResult r = packages.load("books/bound.lib");
    ASSERT_EQ(faultsOf(r).size(), 1u);
    EXPECT_EQ(faultsOf(r)[0],
              "books/bound.lib:2: symbol \"page\": bound to the class \"pageClass\", which is not registered");

    std::string error;
    packages.loadLater("books/bound.lib", [&](const LibraryResult& later) { error = later.error(); });
    settle();
    // The check also covers loads that complete later, with the same text.
    EXPECT_EQ(error, faultsOf(r)[0]);
    EXPECT_FALSE(packages.hasDefinition("page"));

    // The registry is consulted at each load, so a class added now counts without another call of
    // checkClassesWith.
    registry.add("pageClass", [](const ClipInit& init) { return std::make_shared<Clip>(init); });
    EXPECT_TRUE(packages.load("books/bound.lib"));
}

TEST_F(ContentPackages, FilesOutsideTheInstallFolderByTheProgramsChoice) {
    // Unlike load(), loadFile() takes a path that does not lie in the install folder.
    LibraryResult r = packages.loadFile(sourcePath("tests/sample/sample.lib"));
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(packages.makeClip("main"));

    bool done = false;
    // done starts false, so it also shows a callback that never ran.
    packages.loadFileLater(install.path() / "books/page2.lib", [&](const LibraryResult& later) { done = later.ok(); });
    settle();
    EXPECT_TRUE(done);
    // Packages are listed by library name in the order they were loaded, whichever call loaded
    // them.
    EXPECT_EQ(packages.names(), (std::vector<std::string>{"sample", "page2"}));
}

}  // namespace
}  // namespace rt::test
