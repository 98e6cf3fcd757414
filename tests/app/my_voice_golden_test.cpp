// The recording screen as the display shows it, against the pictures in tests/golden/app:
// book 1's pages with two of them recorded, and a take under way (the page's words, the
// meter and the time left), at a phone's and a tablet's display size.

#include "../media/golden.h"
#include "my_voice_support.h"

namespace app::test {
namespace {

const std::pair<int, int> sizes[] = {{480, 800}, {1536, 2048}};

std::string sizeName(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

class MyVoiceGolden : public MyVoiceRoad {
protected:
    bool matches(const std::string& name, int width, int height) {
        frame();
        return rt::test::matchesGolden(run->host().frame(), "app/" + name + "_" + sizeName(width, height) + ".png");
    }
};

TEST_F(MyVoiceGolden, ThePagesAndATakeUnderWay) {
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(sizeName(width, height));
        launch(width, height);
        toReadingMode("playGame1");
        openScreen();
        recordPage(1, tone(1.2));
        recordPage(3, tone(2.6));
        EXPECT_TRUE(matches("myVoice_screen", width, height));
        // Page 4, two seconds into its take, the voice at about half the meter.
        mic().feed(tone(10.0, 0.5f));
        tapKey(4, "but_record");
        run->advance(2000);
        ASSERT_EQ(screen()->current(), myVoiceScreen::activity::recording);
        EXPECT_TRUE(matches("myVoice_recording", width, height));
    }
}

}  // namespace
}  // namespace app::test
