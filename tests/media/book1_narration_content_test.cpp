// Book 1's narration and song clips in the installed main.lib against the sounds the build
// made: each clip carries its sound from frame 2 to its last frame, the sound is there, its
// words end before the clip stops it on its last frame, and the clip's text shows exactly
// the words spoken.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/content/library_loader.h"
#include "runtime/media/sound/sound_file.h"
#include "runtime/media/sound/word_timings.h"

namespace rt {
namespace {

const std::filesystem::path kInstall = std::filesystem::path(STORYBOOK_BINARY_DIR) / "install";

// The words of a text as the timings list them: runs of letters, digits, ' and -.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'' || c == '-') {
            w += c;
        } else if (!w.empty()) {
            words.push_back(std::move(w));
            w.clear();
        }
    }
    if (!w.empty()) words.push_back(std::move(w));
    return words;
}

struct SideClip {
    std::string role;  // "readToMe_Text", "playToMe_Text" or "theSong"
    int mainFrame;
    const Symbol* symbol;
};

class Book1Narration : public ::testing::Test {
protected:
    void SetUp() override {
        LoadOptions options;
        options.loadBitmaps = false;
        auto lib = loadLibraryFile(kInstall / "main.lib", options);
        ASSERT_TRUE(lib) << lib.error();
        library = lib.value();
        const Symbol* main = library->find("main");
        ASSERT_TRUE(main);
        std::set<int> pageFrames;
        for (const auto& p : main->timeline.placements)
            if (p.instanceName.rfind("game1_sceneAnim", 0) == 0) pageFrames.insert(p.firstFrame);
        ASSERT_EQ(pageFrames.size(), 7u);
        for (const auto& p : main->timeline.placements) {
            if (p.instanceName != "readToMe_Text" && p.instanceName != "playToMe_Text" && p.instanceName != "theSong")
                continue;
            if (!pageFrames.count(p.firstFrame)) continue;
            clips.push_back({p.instanceName, p.firstFrame, library->find(p.symbol)});
        }
    }
    std::shared_ptr<const Library> library;
    std::vector<SideClip> clips;
};

TEST_F(Book1Narration, EveryClipsVoiceEndsInsideTheClipAndItsTextIsWhatItSays) {
    // Six pages with both modes' clips, and the song.
    ASSERT_EQ(clips.size(), 13u);
    const double frameMs = 1000.0 / library->frameRate();
    std::map<int, std::set<std::string>> soundsOfPage;
    for (const SideClip& c : clips) {
        ASSERT_TRUE(c.symbol);
        SCOPED_TRACE(c.symbol->name + " as " + c.role);
        const auto& timeline = c.symbol->timeline;
        ASSERT_EQ(timeline.sounds.size(), 1u);
        const SoundSpan& span = timeline.sounds.front();
        EXPECT_EQ(span.firstFrame, 2);
        EXPECT_EQ(span.lastFrame, timeline.frameCount);
        soundsOfPage[c.mainFrame].insert(span.sound);
        // Each mode's clip speaks that mode's line.
        if (c.role != "theSong") {
            EXPECT_NE(span.sound.find(c.role == "readToMe_Text" ? "textRead" : "textPlay"), std::string::npos);
        }

        // The voice is heard from frame 2 until the clip stops on its last frame.
        const double voiceMs = (timeline.frameCount - 2) * frameMs;
        auto sound = loadSoundFile((kInstall / "sounds" / (span.sound + ".ogg")).string(), span.sound);
        ASSERT_TRUE(sound) << sound.error();
        if (c.role == "theSong") {
            EXPECT_LE(sound.value()->durationMs(), voiceMs) << "the song ends by itself";
            continue;
        }
        if (std::string(STORYBOOK_SPEECH_SYNTH) != "festival") continue;  // no timings then
        std::ifstream in(kInstall / "sounds" / (span.sound + ".words"));
        ASSERT_TRUE(in);
        std::ostringstream text;
        text << in.rdbuf();
        auto words = parseWordTimings(text.str());
        ASSERT_TRUE(words) << words.error();
        ASSERT_FALSE(words.value().empty());
        EXPECT_LE(words.value().back().endMs, voiceMs) << "the last word is cut";

        std::vector<std::string> spoken;
        for (const auto& w : words.value()) spoken.push_back(w.word);
        std::vector<std::string> shown;
        for (const auto& p : timeline.placements)
            if (const Symbol* s = library->find(p.symbol); s && s->kind == Symbol::Kind::Text)
                for (auto& w : wordsOf(s->text.text)) shown.push_back(std::move(w));
        EXPECT_EQ(shown, spoken);
    }
    for (const auto& [frame, sounds] : soundsOfPage) EXPECT_EQ(sounds.size(), frame == 186 ? 1u : 2u) << frame;
}

}  // namespace
}  // namespace rt
