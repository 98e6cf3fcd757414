#include "runtime/base/free_memory.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/base/clock.h"
#include "runtime/base/timers.h"

namespace rt::test {
namespace {

[[maybe_unused]] double residentMb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// Blocks freed inside the heap (a live block above them keeps the heap's top from shrinking
// by itself) stay resident until they are given back.
TEST(FreeMemory, FreedHeapBlocksLeaveTheProcess) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only glibc's own allocator keeps freed heap memory";
#else
    // Below glibc's smallest mmap threshold, so every block comes from the heap.
    constexpr std::size_t block = 100 * 1024;
    constexpr int count = 400;  // about 40 MB
    std::vector<volatile char*> blocks;
    for (int i = 0; i < count; ++i) {
        auto* p = static_cast<volatile char*>(std::malloc(block));
        ASSERT_NE(p, nullptr);
        for (std::size_t at = 0; at < block; at += 4096) p[at] = 1;  // resident
        blocks.push_back(p);
    }
    // A block of the same size lands at the heap's top (a small one could be served below).
    auto* pin = static_cast<volatile char*>(std::malloc(block));
    pin[0] = 1;
    for (volatile char* p : blocks) std::free(const_cast<char*>(p));
    const double before = residentMb();

    const bool released = releaseFreeMemory();
    const double after = residentMb();
    std::free(const_cast<char*>(pin));
    EXPECT_TRUE(released);
    EXPECT_GT(before - after, 30.0) << "resident before " << before << " MB, after " << after << " MB";
#endif
}

// After a large block was freed, blocks of a few megabytes (pictures, decoded sounds) still
// leave the process the moment they are freed, without a release.
TEST(FreeMemory, LargeBlocksLeaveTheProcessWhenFreedEvenAfterALargerOne) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only glibc's own allocator keeps freed heap memory";
#else
    keepLargeBlocksMapped();
    auto touch = [](std::size_t bytes) {
        auto* p = static_cast<volatile char*>(std::malloc(bytes));
        for (std::size_t at = 0; at < bytes; at += 4096) p[at] = 1;
        return p;
    };
    // Left to itself glibc would serve blocks below this size from its heap from now on.
    std::free(const_cast<char*>(touch(24 * 1024 * 1024)));
    std::vector<volatile char*> blocks;
    for (int i = 0; i < 40; ++i) blocks.push_back(touch(1024 * 1024));
    auto* pin = touch(1024 * 1024);  // the heap's top stays in use
    const double before = residentMb();
    for (volatile char* p : blocks) std::free(const_cast<char*>(p));
    const double after = residentMb();
    std::free(const_cast<char*>(pin));
    EXPECT_GT(before - after, 30.0) << "resident before " << before << " MB, after " << after << " MB";
#endif
}

struct SettledRelease : ::testing::Test {
    VirtualClock clock;
    Timers timers{clock};
    int releases = 0;
    void wait(double ms) {
        clock.advanceMs(ms);
        timers.runDue();
    }
};

// A run of requests releases once, a settle period after the last of them.
TEST_F(SettledRelease, ReleasesOnceAfterTheLastRequestHasSettled) {
    SettledMemoryRelease release([this] { ++releases; });
    release.request(timers);
    wait(SettledMemoryRelease::settleMs - 100);
    release.request(timers);
    wait(SettledMemoryRelease::settleMs - 100);
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(release.pending());
    wait(200);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(release.pending());
    wait(10 * SettledMemoryRelease::settleMs);
    EXPECT_EQ(releases, 1);
}

TEST_F(SettledRelease, AnOwnerThatGoesCancelsTheWait) {
    auto release = std::make_unique<SettledMemoryRelease>([this] { ++releases; });
    release->request(timers);
    release.reset();
    wait(10 * SettledMemoryRelease::settleMs);
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(timers.size(), 0u);
}

}  // namespace
}  // namespace rt::test
