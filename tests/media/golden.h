#pragma once
// Golden-image comparison for tests.
//
// A picture matches its golden file when both have the same size and at most `share` of
// the pixels (0.5 % by default) have any premultiplied channel more than `channel` (8 by
// default) away from the golden one. The small allowance absorbs rounding differences of
// antialiasing between builds of the graphics libraries; a misplaced, missing or
// wrongly coloured object changes far more pixels than that.
//
// Golden files live under tests/golden/. With STORYBOOK_UPDATE_GOLDEN=1 in the
// environment, matchesGolden() writes the picture as the new golden file instead of
// comparing (look at every picture it writes before keeping it). On a mismatch the actual
// picture and a difference picture are written under <build>/golden-failures/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "runtime/display/pixel_image.h"
#include "runtime/media/image/image_file.h"

namespace rt::test {

struct GoldenTolerance {
    int channel = 8;       // largest difference of one channel that still counts as equal
    double share = 0.005;  // share of pixels that may differ by more
};

struct ImageDifference {
    bool sameSize = false;
    std::int64_t pixels = 0;     // pixels compared
    std::int64_t differing = 0;  // pixels with a channel beyond the tolerance
    int largest = 0;             // largest channel difference seen
};

inline ImageDifference compareImages(const PixelImage& a, const PixelImage& b, int channelTolerance) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height;
    if (!d.sameSize) return d;
    d.pixels = std::int64_t(a.width) * a.height;
    for (int y = 0; y < a.height; ++y) {
        const std::uint32_t* ra = a.row(y);
        const std::uint32_t* rb = b.row(y);
        for (int x = 0; x < a.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 32; c += 8)
                worst = std::max(worst, std::abs(int((ra[x] >> c) & 0xff) - int((rb[x] >> c) & 0xff)));
            d.largest = std::max(d.largest, worst);
            if (worst > channelTolerance) ++d.differing;
        }
    }
    return d;
}

inline ::testing::AssertionResult imagesMatch(const PixelImage& actual, const PixelImage& expected,
                                              GoldenTolerance tol = {}) {
    ImageDifference d = compareImages(actual, expected, tol.channel);
    if (!d.sameSize) {
        return ::testing::AssertionFailure() << "sizes differ: " << actual.width << " x " << actual.height
                                             << " against " << expected.width << " x " << expected.height;
    }
    if (double(d.differing) <= tol.share * double(d.pixels)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d.differing << " of " << d.pixels << " pixels differ by more than "
                                         << tol.channel << " (largest difference " << d.largest << ")";
}

inline std::filesystem::path goldenRoot() { return std::filesystem::path(STORYBOOK_SOURCE_DIR) / "tests" / "golden"; }

inline bool updatingGoldens() {
    const char* v = std::getenv("STORYBOOK_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

// `relative` is the golden file's path under tests/golden/, e.g. "render/masks_320x480.png".
inline ::testing::AssertionResult matchesGolden(const PixelImage& actual, const std::string& relative,
                                                GoldenTolerance tol = {}) {
    const std::filesystem::path golden = goldenRoot() / relative;
    if (updatingGoldens()) {
        std::filesystem::create_directories(golden.parent_path());
        if (auto saved = savePng(actual, golden.string()); !saved)
            return ::testing::AssertionFailure() << saved.error();
        return ::testing::AssertionSuccess();
    }
    auto expected = loadImageFile(golden.string());
    if (!expected) {
        return ::testing::AssertionFailure()
               << expected.error() << " (run with STORYBOOK_UPDATE_GOLDEN=1 to write the golden image)";
    }
    ::testing::AssertionResult result = imagesMatch(actual, *expected.value(), tol);
    if (result) return result;

    // Leave the evidence next to the build: the actual picture and where it differs (red).
    const std::filesystem::path out = std::filesystem::path(STORYBOOK_BINARY_DIR) / "golden-failures" / relative;
    std::filesystem::create_directories(out.parent_path());
    savePng(actual, out.string() + ".actual.png");
    if (actual.width == expected.value()->width && actual.height == expected.value()->height) {
        auto diff = PixelImage::make(actual.width, actual.height);
        for (int y = 0; y < actual.height; ++y)
            for (int x = 0; x < actual.width; ++x) {
                std::uint32_t p = actual.pixel(x, y), q = expected.value()->pixel(x, y);
                int worst = 0;
                for (int c = 0; c < 32; c += 8)
                    worst = std::max(worst, std::abs(int((p >> c) & 0xff) - int((q >> c) & 0xff)));
                diff->row(y)[x] = worst > tol.channel ? 0xffff0000u : 0xff000000u | ((p & 0xfefefe) >> 1);
            }
        savePng(*diff, out.string() + ".diff.png");
    }
    return result << "; golden " << golden.string() << ", actual picture in " << out.string() << ".actual.png";
}

}  // namespace rt::test
