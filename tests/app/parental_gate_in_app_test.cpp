// The parental gate in the running app on the headless host: made from the installed content
// over the parent menu, as the web view panel puts it there, fitted at three display sizes
// (golden images), and passed by typing its challenge.

#include "../media/golden.h"
#include "app_host_support.h"
#include "controls/babygate.h"

namespace app::test {
namespace {

class gateResults : public babygateCallback {
public:
    void onGateClose(int result) override { results.push_back(result); }
    std::vector<int> results;
};

class ParentalGateInApp : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }
};

TEST_F(ParentalGateInApp, FittedOverTheParentMenuAndPassedByItsChallenge) {
    const std::pair<int, int> sizes[] = {{320, 480}, {480, 800}, {1536, 2048}};
    for (auto [width, height] : sizes) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        AppRun run(realLaunch(width, height));
        ASSERT_TRUE(run);
        ASSERT_TRUE(run.reach("mommyMenu1", 10000));
        run.advance(1000);
        auto owner = std::make_shared<gateResults>();
        auto gate = babygate::create(owner);
        ASSERT_TRUE(gate);
        run.host().rootClip()->addChild(gate);
        run.advance(200);
        ASSERT_EQ(gate->code.size(), 3u);
        EXPECT_TRUE(rt::test::matchesGolden(run.host().frame(), "app/parentalGate_" + size + ".png"));
        for (char digit : gate->code) {
            const std::string key = std::string("btn") + digit;
            const rt::Rect r = gate->childByName(key)->bounds(run.stage().root().get());
            const rt::Point p{r.x + r.width / 2, r.y + r.height / 2};
            run.stage().queueTouch(0, p, rt::TouchPhase::Press);
            run.stage().queueTouch(0, p, rt::TouchPhase::Release);
            run.advance(100);
        }
        run.advance(600);
        EXPECT_EQ(owner->results, std::vector<int>{1});
    }
}

}  // namespace
}  // namespace app::test
