// Fonts come from the install folder alone, with their licences, never from the system.

#include "support/temp_folder.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/base/log.h"
#include "text_fixture.h"

namespace rt::text_test {
namespace {

namespace fs = std::filesystem;

// Takes the path from dir to file and looks at its first part: "/a/fonts/x.ttf" seen from
// "/a/fonts" is "x.ttf", but "/a/other/x.ttf" is "../other/x.ttf" and so lies outside. Only dir is
// resolved here, so file has to arrive with its links already resolved. An empty name counts as
// outside.
bool under(const std::string& file, const fs::path& dir) {
    auto rel = fs::path(file).lexically_relative(fs::weakly_canonical(dir));
    return !file.empty() && !rel.empty() && *rel.begin() != "..";
}

using rt::test::TempFolder;

using TextFonts = TextTest;

TEST_F(TextFonts, ShippedFamiliesResolveToTheShippedFiles) {
    struct Case {
        const char* family;
        bool bold, italic;
        const char* file;
    };
    const Case cases[] = {
        {"Andika", false, false, "andika/Andika-Regular.ttf"},
        {"Andika", true, false, "andika/Andika-Bold.ttf"},
        {"Andika", false, true, "andika/Andika-Italic.ttf"},
        {"Andika", true, true, "andika/Andika-BoldItalic.ttf"},
        {"Quicksand", false, false, "quicksand/Quicksand-Regular.ttf"},
        {"Quicksand", true, false, "quicksand/Quicksand-Bold.ttf"},
    };
    // Both sides of the comparison are made canonical, so a link or a ".." in the build path makes
    // no difference.
    const fs::path dir = fs::weakly_canonical(shippedFonts());
    for (auto& c : cases) {
        auto face = engine().fonts().resolve(c.family, c.bold, c.italic);
        EXPECT_EQ(face.family, c.family);
        EXPECT_EQ(fs::weakly_canonical(face.file), dir / c.file)
            << c.family << " bold " << c.bold << " italic " << c.italic;
    }
}

TEST_F(TextFonts, AFamilyThatOnlyTheSystemHasIsNotUsed) {
    // DejaVu Sans is on the system (fonts-dejavu-core); the engine still picks a shipped file.
    auto face = engine().fonts().resolve("DejaVu Sans");
    EXPECT_TRUE(under(face.file, shippedFonts())) << face.file;
    EXPECT_NE(face.family, "DejaVu Sans");
}

// This replaces the installed engine and does not put it back. The fixture's SetUp compares the
// engine's folder before each test and installs the shipped fonts again.
TEST_F(TextFonts, OnlyTheGivenFolderIsSeen) {
    // A folder with Quicksand alone: Andika, though installed on the system, is not found.
    TempFolder tmp;
    // The font sits one level down, so finding it also shows that subfolders are searched.
    fs::create_directories(tmp.path() / "nested");
    fs::copy_file(fs::path(shippedFonts()) / "quicksand/Quicksand-Regular.ttf",
                  tmp.path() / "nested/Quicksand-Regular.ttf");
    ASSERT_TRUE(installTextEngine(tmp.path().string()));
    auto face = engine().fonts().resolve("Andika");
    EXPECT_EQ(face.family, "Quicksand");
    EXPECT_EQ(fs::weakly_canonical(face.file), fs::weakly_canonical(tmp.path() / "nested/Quicksand-Regular.ttf"));
    EXPECT_EQ(engine().fonts().families(), std::vector<std::string>{"Quicksand"});
}

TEST_F(TextFonts, AFolderWithoutFontsIsRefusedAndTheFontsBeforeStay) {
    PangoTextEngine* before = PangoTextEngine::installed();
    TempFolder empty;
    std::ofstream(empty.path() / "readme.txt") << "not a font";
    // Recording starts before the installs, and older messages are dropped so that they cannot
    // satisfy the search.
    Log::instance().keepInMemory(true);
    Log::instance().clearMemory();
    // The order matters: the second path contains the first, so a message about "missing" would
    // also match a search for its parent, and the log is not cleared between rounds.
    for (const fs::path& dir : {empty.path(), empty.path() / "missing"}) {
        EXPECT_FALSE(installTextEngine(dir.string())) << dir;
        EXPECT_TRUE(Log::instance().contains(dir.string())) << "the message names the folder";
    }
    Log::instance().keepInMemory(false);
    // The same pointer, not just an equal folder: a refused install must not rebuild the engine.
    EXPECT_EQ(PangoTextEngine::installed(), before);
    EXPECT_EQ(TextLayoutEngine::current(), before);
}

TEST_F(TextFonts, EveryShippedFamilyHasItsLicence) {
    // The families are listed by hand, so a newly shipped one needs its folder name added here.
    for (const char* family : {"andika", "quicksand"}) {
        std::ifstream in(fs::path(shippedFonts()) / family / "LICENSE.txt");
        ASSERT_TRUE(in) << family;
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("Open Font License (OFL)"), std::string::npos) << family;
    }
}

TEST_F(TextFonts, AFormatWithoutAFamilyGetsAndika) {
    // Only the family changes between calls, so the width of the same text stands in for the face
    // that was used.
    auto measureIn = [](const std::string& family) {
        auto b = makeBox(400, 40);
        TextFormat f = b->format();
        f.font = family;
        b->setFormat(f);
        b->setText("Wobbly hippos dance");
        return b->textBounds().width;
    };
    EXPECT_DOUBLE_EQ(measureIn(""), measureIn("Andika"));
    EXPECT_DOUBLE_EQ(measureIn("No Such Family"), measureIn("Andika"));
    // Without this difference the two equalities above would also pass if the family were ignored
    // altogether.
    EXPECT_NE(measureIn("Quicksand"), measureIn("Andika"));
}

}  // namespace
}  // namespace rt::text_test
