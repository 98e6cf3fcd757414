// The "Internet Unreachable" alert (alertManager over nativeAlert over the recording alert
// dialog), the dialog's reports, and the reachability probe against loopback ports.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "crossCell/alertManager.h"
#include "crossCell/checkConnection.h"
#include "crossCell/nativeAlert.h"
#include "runtime/services/recording_alert.h"

namespace app::test {
namespace {

// Keeps the calls by name and in order, so one comparison of the whole list catches a missing
// call, an extra one or a wrong one.
class receiver : public alertReceiver {
public:
    void cancelAlert() override { heard.push_back("cancelAlert"); }
    void showWebPage() override { heard.push_back("showWebPage"); }
    void noConnection() override { heard.push_back("noConnection"); }
    std::vector<std::string> heard;
};

// Joins a real alertManager to a recording dialog that shares the stage's completions, so a test
// decides when an answer is delivered by choosing when to run a frame.
class Alerts : public StageAppTest {
protected:
    // The base constructor has already installed the platform with the stage, so only the alert
    // slot is filled here. The stage belongs to the base class and therefore exists before the
    // dialog takes its completions.
    Alerts() : dialog(stage.completions()) {
        appPlatform::get().alert = &dialog;
        manager.init(panel);
    }
    // One frame at 24 per second, about 41.7 ms of driver time, which is enough to deliver an
    // answer already queued.
    void frame() { driver.advance(1000.0 / 24); }

    rt::RecordingAlert dialog;
    std::shared_ptr<receiver> panel = std::make_shared<receiver>();
    alertManager manager;
};

TEST_F(Alerts, OneConnectionAlertForTwoErrorsAndItsOkCancels) {
    manager.showProblemConnecting();
    manager.showProblemConnecting();
    ASSERT_EQ(dialog.shown().size(), 1u);
    const rt::AlertDialog& shown = dialog.shown()[0];
    EXPECT_EQ(shown.title, "Internet Unreachable");
    EXPECT_EQ(shown.message, "An internet connection is required to view this content.");
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(manager.b_isAlertOn);

    ASSERT_TRUE(dialog.answer(0));
    // The outcome comes on the main thread with the frame's completions, not at once.
    EXPECT_TRUE(panel->heard.empty());
    frame();
    EXPECT_EQ(panel->heard, std::vector<std::string>{"cancelAlert"});
    EXPECT_FALSE(manager.b_isAlertOn);
    // With the alert answered a new one can be raised.
    manager.showProblemConnecting();
    EXPECT_EQ(dialog.shown().size(), 2u);
}

TEST_F(Alerts, HideAlertTakesTheDialogAwayAndLetsANewOneBeRaised) {
    manager.showProblemConnecting();
    manager.hideAlert();
    EXPECT_FALSE(dialog.showing());
    EXPECT_FALSE(manager.b_isAlertOn);
    manager.showProblemConnecting();
    EXPECT_EQ(dialog.shown().size(), 2u);
    EXPECT_TRUE(dialog.showing());
}

// The answer is only queued when hideAlert runs, so the cancellation has to hold against a
// completion that is already waiting for the next frame.
TEST_F(Alerts, AnAnswerThatLandsAfterHideAlertRunsNothing) {
    manager.showProblemConnecting();
    ASSERT_TRUE(dialog.answer(0));
    manager.hideAlert();
    frame();
    EXPECT_TRUE(panel->heard.empty());
}

// The manager sets its flag even when there is no dialog to show. That flag still blocks the
// second call after a dialog is installed, and only hideAlert clears it so that the third call
// gets through.
TEST_F(Alerts, WithoutADialogNothingShowsAndNoSecondAlertIsRaisedUntilHideAlert) {
    appPlatform::get().alert = nullptr;
    EXPECT_FALSE(nativeAlert::isSupported());
    manager.showProblemConnecting();
    EXPECT_TRUE(manager.b_isAlertOn);
    appPlatform::get().alert = &dialog;
    manager.showProblemConnecting();
    EXPECT_TRUE(dialog.shown().empty());
    manager.hideAlert();
    manager.showProblemConnecting();
    EXPECT_EQ(dialog.shown().size(), 1u);
}

// The fixture gives up its own reference before the answer is delivered. The flag must clear all
// the same, or no later connection alert could be raised.
TEST_F(Alerts, AReceiverThatHasGoneHearsNothingAndTheManagerGoesOnWorking) {
    manager.showProblemConnecting();
    panel.reset();
    ASSERT_TRUE(dialog.answer(0));
    frame();
    EXPECT_FALSE(manager.b_isAlertOn);
}

TEST_F(Alerts, TheDialogsReportsRunTheMatchingCallbackOnceAfterClearingBoth) {
    struct Case {
        const char* what;
        bool twoButtons;
        const char* code;
        const char* level;
        const char* ran;  // which callback ran
        bool cleared;     // both callbacks are gone afterwards
    };
    // The code must be CLICK for anything to happen, and the level then picks the button: 0 the
    // first, 1 the second. A CLICK whose level matches no callback still uses up the alert, while
    // another code leaves both callbacks in place.
    const Case cases[] = {
        {"the first button", true, "CLICK", "0", "first", true},
        {"the second button", true, "CLICK", "1", "second", true},
        {"level 1 after a one-button alert: nothing runs, both cleared", false, "CLICK", "1", "", true},
        {"an unknown level: nothing runs, both cleared", true, "CLICK", "2", "", true},
        {"another code is ignored", true, "STATUS", "0", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The callbacks append instead of assigning, so one that ran twice would leave
        // "firstfirst" and fail the comparison.
        std::string ran;
        nativeAlert& alert = nativeAlert::getInstance();
        if (c.twoButtons)
            alert.showAlert(
                "t", "m", "Yes", [&] { ran += "first"; }, "No", [&] { ran += "second"; });
        else alert.showAlert("t", "m", "OK", [&] { ran += "first"; });
        EXPECT_EQ(dialog.onShow()->buttons.size(), c.twoButtons ? 2u : 1u);
        // Calling the report directly skips the dialog's queue, so the result can be checked
        // without running a frame.
        alert.onStatus(c.code, c.level);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(!alert._callback1 && !alert._callback2, c.cleared);
    }
}

TEST_F(Alerts, TheDialogsButtonReachesItsCallbackThroughTheReport) {
    std::string ran;
    nativeAlert::getInstance().showAlert(
        "t", "m", "Yes", [&] { ran += "first"; }, "No", [&] { ran += "second"; });
    ASSERT_TRUE(dialog.answer(1));
    frame();
    EXPECT_EQ(ran, "second");
    // Once only: a forgotten instance's dialog reports nothing.
    nativeAlert::getInstance().showAlert("t", "m", "OK", [&] { ran += "again"; });
    ASSERT_TRUE(dialog.answer(0));
    // The reset falls between the answer and the frame that would deliver it. Had the callback
    // survived, ran would read "secondagain".
    nativeAlert::resetInstance();
    frame();
    EXPECT_EQ(ran, "second");
}

// A loopback port with a listening socket, or (listen = false) one that was just closed,
// which refuses connections.
class LoopbackPort {
public:
    // The port in the zeroed address is 0, so bind lets the system choose a free one and
    // getsockname reads back which it was. The number stays in port_ even when the socket is
    // closed straight away.
    explicit LoopbackPort(bool listen) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || (listen && ::listen(fd_, 4) != 0))
            ADD_FAILURE() << "cannot open a loopback port";
        port_ = ntohs(a.sin_port);
        if (!listen) close();
    }
    ~LoopbackPort() { close(); }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/page.html"; }

private:
    // Setting fd_ to -1 makes a second call do nothing. The destructor needs this after a
    // constructor that already closed the socket, since the descriptor number may by then belong
    // to something else.
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    int port_ = 0;
};

class Probe : public Alerts {
protected:
    // The probe's own log lines, in order.
    std::vector<std::string> verdicts() const {
        // The base fixture clears the in-memory log before each test, so these lines come from the
        // current test alone.
        std::vector<std::string> out;
        for (const std::string& line : rt::Log::instance().lines())
            if (line == "connected" || line == "disconnected") out.push_back(line);
        return out;
    }
    // Lets the probe's background work land and the frame deliver it.
    void settle() {
        // The probe uses real sockets, so this waits in real time, for up to ten seconds, before
        // the frame delivers the result. A failed assertion here leaves settle but not the test
        // that called it.
        ASSERT_TRUE(stage.completions().waitIdle(std::chrono::seconds(10)));
        frame();
    }
    checkConnection probe{panel};
};

TEST_F(Probe, ARefusingAddressIsNoConnection) {
    LoopbackPort refusing(false);
    probe.check(refusing.address());
    settle();
    EXPECT_EQ(panel->heard, std::vector<std::string>{"noConnection"});
    EXPECT_EQ(verdicts(), std::vector<std::string>{"disconnected"});
    EXPECT_FALSE(probe.probing());
}

TEST_F(Probe, AListeningAddressIsConnectedAndNothingMore) {
    // Nothing accepts the connection: the system completes it from the listen backlog, and that is
    // enough for the probe to log "connected".
    LoopbackPort listening(true);
    probe.check(listening.address());
    settle();
    EXPECT_TRUE(panel->heard.empty());
    EXPECT_EQ(verdicts(), std::vector<std::string>{"connected"});
    EXPECT_FALSE(probe.probing());
}

TEST_F(Probe, AProbeStoppedByDestroyOrANewCheckReportsNothing) {
    LoopbackPort refusing(false), listening(true);
    probe.check(refusing.address());
    probe.destroy();
    settle();
    EXPECT_TRUE(panel->heard.empty());
    // A new check replaces the probe under way: only the second address reports.
    probe.check(refusing.address());
    probe.check(listening.address());
    settle();
    EXPECT_TRUE(panel->heard.empty());
    // The log is not cleared between the two halves, so a single "connected" also shows that
    // neither stopped probe logged "disconnected".
    EXPECT_EQ(verdicts(), std::vector<std::string>{"connected"});
}

}  // namespace
}  // namespace app::test
