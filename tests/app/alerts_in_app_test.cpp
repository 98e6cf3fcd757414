// The app's alert manager reaches the host's dialog: on the headless host the connection
// alert is recorded, and the script's answer closes the receiver's page.

#include "app_host_support.h"
#include "crossCell/alertManager.h"
#include "runtime/services/recording_alert.h"

namespace app::test {
namespace {

class pageReceiver : public alertReceiver {
public:
    void cancelAlert() override { ++cancelled; }
    int cancelled = 0;
};

TEST_F(AppScenario, TheConnectionAlertIsTheHostsDialogAndItsOkCancels) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run);
    ASSERT_TRUE(main::myAlert);
    auto panel = std::make_shared<pageReceiver>();
    main::myAlert->init(panel);
    main::myAlert->showProblemConnecting();
    rt::RecordingAlert& dialog = run.host().alert();
    ASSERT_TRUE(dialog.onShow());
    EXPECT_EQ(dialog.onShow()->title, "Internet Unreachable");
    ASSERT_TRUE(dialog.answer(0));
    run.advance(100);
    EXPECT_EQ(panel->cancelled, 1);
    EXPECT_FALSE(main::myAlert->b_isAlertOn);
}

}  // namespace
}  // namespace app::test
