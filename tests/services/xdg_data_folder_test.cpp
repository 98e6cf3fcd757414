// The desktop's data folder: where the XDG rules put it, and the earlier versions' folder
// (one level deeper) moved up once without losing a file, also after a cut move.

#include <gtest/gtest.h>

#include <map>

#include "runtime/services/private_folder.h"
#include "runtime/services/xdg_data_folder.h"
#include "temp_folder.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

EnvironmentLookup environment(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(XdgDataFolder, DataHomeFollowsTheRules) {
    const struct {
        std::map<std::string, std::string> vars;
        const char* expected;  // nullptr: a failure
    } cases[] = {
        {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}}, "/x/data"},
        {{{"HOME", "/h"}}, "/h/.local/share"},
        // A relative or empty XDG_DATA_HOME is ignored.
        {{{"XDG_DATA_HOME", "data"}, {"HOME", "/h"}}, "/h/.local/share"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share"},
        {{{"HOME", "relative"}}, nullptr},
        {{}, nullptr},
    };
    for (const auto& c : cases) {
        auto home = xdgDataHome(environment(c.vars));
        if (!c.expected) {
            EXPECT_FALSE(home) << home.value();
            continue;
        }
        ASSERT_TRUE(home) << home.error();
        EXPECT_EQ(home.value(), fs::path(c.expected));
    }
}

// The earlier layout: the data in storybook/storybook/.
const char* const kEarlierFiles[] = {"records/storybookinfo.record", "adImages/info.xml", "adImages/CACHEDIR.TAG"};

TEST(XdgDataFolder, TheEarlierFolderIsMovedUpOnceWithEveryFile) {
    TempFolder home;
    for (const char* f : kEarlierFiles) writeFile(home / "storybook/storybook" / f, std::string("bytes of ") + f);

    for (int run = 0; run < 2; ++run) {
        auto folder = PrivateFolder::forDesktop("storybook", {}, environment({{"XDG_DATA_HOME", home.path()}}));
        ASSERT_TRUE(folder) << folder.error();
        EXPECT_EQ(folder->root(), home / "storybook");
        for (const char* f : kEarlierFiles) EXPECT_EQ(readFile(home / "storybook" / f), std::string("bytes of ") + f);
        EXPECT_FALSE(fs::exists(home / "storybook/storybook"));
        EXPECT_FALSE(fs::exists(home / ".storybook.moving"));
    }
}

// Where a move cut short leaves the data, and what the next run makes of it.
TEST(XdgDataFolder, AMoveCutBetweenItsStepsIsFinished) {
    const struct {
        const char* where;   // the folder holding the settings record when the run was cut
        bool emptyLeftover;  // .storybook.moving is left empty (cut after the second rename)
    } cases[] = {{".storybook.moving/storybook", false}, {"storybook", true}};
    for (const auto& c : cases) {
        TempFolder home;
        writeFile(home / c.where / "records/storybookinfo.record", "settings");
        if (c.emptyLeftover) fs::create_directories(home / ".storybook.moving");
        auto root = adoptEarlierDataFolder(home.path(), "storybook");
        ASSERT_TRUE(root) << root.error();
        EXPECT_EQ(root.value(), home / "storybook");
        EXPECT_EQ(readFile(home / "storybook/records/storybookinfo.record"), "settings") << c.where;
        EXPECT_FALSE(fs::exists(home / ".storybook.moving")) << c.where;
    }
}

// Nothing is moved over data the new folder already has, nor through a name in the way; and
// with no data anywhere nothing is made up.
TEST(XdgDataFolder, DataAlreadyThereOrAFileInTheWayLeavesEverything) {
    TempFolder home;
    writeFile(home / "storybook/records/storybookinfo.record", "new");
    writeFile(home / "storybook/storybook/records/storybookinfo.record", "old");
    auto kept = adoptEarlierDataFolder(home.path(), "storybook");
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(readFile(home / "storybook/records/storybookinfo.record"), "new");
    EXPECT_EQ(readFile(home / "storybook/storybook/records/storybookinfo.record"), "old");

    TempFolder blocked;
    writeFile(blocked / "storybook/storybook/records/storybookinfo.record", "old");
    writeFile(blocked / ".storybook.moving", "not a folder");
    auto inTheWay = PrivateFolder::forDesktop("storybook", {}, environment({{"XDG_DATA_HOME", blocked.path()}}));
    ASSERT_FALSE(inTheWay);
    EXPECT_NE(inTheWay.error().find(".storybook.moving is in the way"), std::string::npos) << inTheWay.error();
    EXPECT_EQ(readFile(blocked / "storybook/storybook/records/storybookinfo.record"), "old");

    TempFolder empty;
    auto fresh = adoptEarlierDataFolder(empty.path(), "storybook");
    ASSERT_TRUE(fresh) << fresh.error();
    EXPECT_EQ(fresh.value(), empty / "storybook");
    EXPECT_FALSE(fs::exists(empty / "storybook"));
}

}  // namespace
}  // namespace rt
