// The whole of "My voice" on the real content with the virtual microphone: a parent records
// the title page and page 3 of Balloon Party through the recording screen, switches their
// voice on and the book reads itself: their voice on pages 1 and 3, the built narration on
// the others, page 3 waiting for the end of its long recording. A restart keeps the
// recordings and the switch; one deleted and one damaged, both pages go back to the built
// narration, the damaged one with a log line.

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "my_voice_support.h"

namespace app::test {
namespace {

using gs = globalSettings;

class MyVoiceScenario : public MyVoiceRoad {
protected:
    static constexpr int firstPageFrame = 181;  // "game1"
    // The page on show; during a turn (its own frame after the pages), the page it left.
    int page() {
        const int p = run->frame() - firstPageFrame + 1;
        if (p >= 1 && p <= voiceRecordings::pageCount) shown_ = p;
        return shown_;
    }
    int shown_ = 0;
    std::string myVoice(int p) { return voiceRecordings::voiceName(1, p); }

    // Reads on, frame by frame, until the book has come to `lastPage`'s end or `maxMs`
    // passed; what each page played, and how long it stayed.
    struct heard {
        std::set<std::string> voices;
        double stayedMs = 0;
    };
    std::map<int, heard> readUntilPage(int lastPage, double maxMs) {
        std::map<int, heard> pages;
        const double period = 1000.0 / run->stage().frameRate();
        for (double waited = 0; waited < maxMs && page() <= lastPage; waited += period) {
            if (page() >= 1) {
                heard& h = pages[page()];
                for (const std::string& name : voiceNames()) h.voices.insert(name);
                h.stayedMs += period;
            }
            run->advance(period);
        }
        return pages;
    }
    void readBook1InReadToMe() {
        shown_ = 0;
        gs::b_autoPlay_ReadMode = true;
        run->tap("but_read");
        ASSERT_TRUE(run->reach("game1", 2000));
    }
};

TEST_F(MyVoiceScenario, RecordReadRestartDeleteAndADamagedFile) {
    launch();
    toReadingMode("playGame1");
    EXPECT_FALSE(voiceSwitch()->visible());
    openScreen();
    recordPage(1, tone(3.0, 0.4f));
    // Far longer than the page's own narration.
    recordPage(3, tone(14.0, 0.4f));
    tapOn(panel()->childByName("but_close"));
    ASSERT_TRUE(voiceSwitch()->visible());
    tapOn(voiceSwitch());
    ASSERT_TRUE(store().myVoiceOn());

    readBook1InReadToMe();
    auto pages = readUntilPage(4, 90000);
    ASSERT_GE(page(), 4) << "the book stopped on page " << page();
    EXPECT_TRUE(pages[1].voices.count(myVoice(1)));
    EXPECT_FALSE(pages[1].voices.count("book1_textRead_title"));
    EXPECT_FALSE(pages[2].voices.count(myVoice(2)));
    EXPECT_TRUE(pages[2].voices.count("book1_textRead_scene1"));
    EXPECT_TRUE(pages[3].voices.count(myVoice(3)));
    EXPECT_FALSE(pages[3].voices.count("book1_textRead_scene2"));
    // Page 3 waited for its recording, and turned soon after it ended.
    EXPECT_GE(pages[3].stayedMs, 14000);
    EXPECT_LT(pages[3].stayedMs, pages[2].stayedMs + 14000);

    // A restart keeps both recordings and the switch.
    launch();
    EXPECT_TRUE(store().has(1, 1));
    EXPECT_TRUE(store().has(1, 3));
    EXPECT_TRUE(store().myVoiceOn());
    toReadingMode("playGame1");
    EXPECT_TRUE(voiceSwitch()->visible());
    EXPECT_EQ(voiceSwitch()->currentLabel(), "on");
    openScreen();
    EXPECT_EQ(textOf(row(3), "length"), "0:14");
    tapKey(1, "but_delete");
    EXPECT_FALSE(store().has(1, 1));
    tapOn(panel()->childByName("but_close"));
    // Page 3's file is damaged behind the app's back.
    const auto file = data.path() / "recordings" / voiceRecordings::fileName(1, 3);
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "OggS but no more";

    rt::Log::instance().clearMemory();
    readBook1InReadToMe();
    pages = readUntilPage(3, 60000);
    ASSERT_GE(page(), 4) << "the book stopped on page " << page();
    EXPECT_TRUE(pages[1].voices.count("book1_textRead_title"));
    EXPECT_FALSE(pages[1].voices.count(myVoice(1)));
    EXPECT_TRUE(pages[3].voices.count("book1_textRead_scene2"));
    EXPECT_FALSE(pages[3].voices.count(myVoice(3)));
    EXPECT_TRUE(logged("book 1 page 3")) << "no log line names the damaged recording";
}

}  // namespace
}  // namespace app::test
