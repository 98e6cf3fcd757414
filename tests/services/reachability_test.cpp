/*
 * Runs a ReachabilityMonitor against a loopback server started afresh for each test, and against
 * addresses that nothing answers. A probe begins with monitor.start; its callback waits in the
 * CompletionQueue until the test drains it, so each test waits for idle first, then drains, then
 * looks at the reports.
 */
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "runtime/base/completion_queue.h"
#include "runtime/services/reachability.h"

namespace rt {
namespace {

using namespace std::chrono_literals;

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The callback writes to a local vector by reference, so the wait and the drain must both come
    // before the return.
    std::vector<ReachabilityReport> probe(const std::string& address) {
        std::vector<ReachabilityReport> reports;
        monitor.start(address, [&](ReachabilityReport r) { reports.push_back(std::move(r)); });
        EXPECT_TRUE(queue.waitIdle(10s));
        EXPECT_TRUE(reports.empty());  // reports come only through the drain
        queue.drain();
        EXPECT_FALSE(monitor.running());
        return reports;
    }

    testing::LoopbackServer server;
    CompletionQueue queue;
    // Built from queue, so it is declared after it and destroyed before it.
    ReachabilityMonitor monitor{queue, 5000};
};

TEST_F(ReachabilityTest, LiveAddressIsAvailableOnce) {
    // The scheme does not matter: only the host and the port are probed.
    for (const std::string& address : {server.url("/page?x=1"), "https://127.0.0.1:" + std::to_string(server.port())}) {
        auto reports = probe(address);
        ASSERT_EQ(reports.size(), 1u) << address;
        EXPECT_TRUE(reports[0].available) << reports[0].detail;
    }
}

TEST_F(ReachabilityTest, DeadAddressIsUnavailableOnce) {
    const std::string address = "http://127.0.0.1:" + std::to_string(testing::deadLoopbackPort()) + "/";
    auto reports = probe(address);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].available);
    EXPECT_NE(reports[0].detail.find(address), std::string::npos) << reports[0].detail;

    // An address without a host still gives one report, unavailable, rather than silence.
    auto unreadable = probe("http://");
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_FALSE(unreadable[0].available);
}

TEST_F(ReachabilityTest, StoppedOrReplacedProbeNeverReports) {
    std::vector<std::string> reports;
    monitor.start(server.url("/first"), [&](ReachabilityReport) { reports.push_back("first"); });
    // Started before anything is drained, so even a first probe that has already finished must not
    // report.
    monitor.start(server.url("/second"), [&](ReachabilityReport) { reports.push_back("second"); });
    ASSERT_TRUE(queue.waitIdle(10s));
    queue.drain();
    EXPECT_EQ(reports, std::vector<std::string>{"second"});

    monitor.start(server.url("/third"), [&](ReachabilityReport) { reports.push_back("third"); });
    monitor.stop();
    ASSERT_TRUE(queue.waitIdle(10s));
    queue.drain();
    EXPECT_EQ(reports, std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace rt
