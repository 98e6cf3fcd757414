#include "runtime/base/large_pages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rt::test {
namespace {

// The kernel gives large pages on request ("madvise") or always; not with "never".
bool largePagesOnRequest() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return modes.find("[madvise]") != std::string::npos || modes.find("[always]") != std::string::npos;
}

double anonLargePagesMb() {
    std::ifstream in("/proc/self/smaps_rollup");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("AnonHugePages:", 0) == 0) return std::atof(line.c_str() + 14) / 1024.0;
    return -1;
}

// A screen-sized picture (1536 x 2048) is cleared and in large pages, and shrinking or
// refilling it keeps its memory.
TEST(LargePages, AScreenSizedPictureIsClearedInLargePages) {
    if (!largePagesOnRequest()) GTEST_SKIP() << "the kernel gives no large pages on request";
    const std::size_t bytes = std::size_t(1536) * 2048 * 4;
    const double before = anonLargePagesMb();
    std::vector<std::uint8_t> pixels{1, 2, 3};
    clearedPixels(pixels, bytes);
    ASSERT_EQ(pixels.size(), bytes);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 0; }));
    // At least 8 of its 12 MiB, whatever the block's alignment.
    EXPECT_GE(anonLargePagesMb() - before, 8.0);

    const std::uint8_t* memory = pixels.data();
    pixels[10] = 7;
    clearedPixels(pixels, bytes / 2);
    EXPECT_EQ(pixels.data(), memory);
    EXPECT_EQ(pixels.size(), bytes / 2);
    EXPECT_EQ(pixels[10], 0);
}

TEST(LargePages, SmallPicturesAreOnlyCleared) {
    std::vector<std::uint8_t> pixels(16, 9);
    clearedPixels(pixels, 64 * 64 * 4);
    EXPECT_EQ(pixels.size(), 64u * 64u * 4u);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace rt::test
