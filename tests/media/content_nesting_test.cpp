// Clips that hold clips that hold clips: the loader refuses nesting past its limit, so no
// library can make instances deep enough to run the stack out, and it judges the depth
// without walking every path of a library whose clips share their parts.

#include <gtest/gtest.h>

#include <string>

#include "content_fixture.h"
#include "runtime/display/clip.h"

namespace rt::test {
namespace {

// A chain of `levels` clips: c1 holds a shape, each clip after it holds the one before.
// Lines: 1-3 the shape, then clip cN starts on line 1 + 3 * N.
std::string chainOfClips(int levels) {
    std::string t = "shape dot\n  rect 0 0 1 1 fill=#000000\nend\n";
    for (int i = 1; i <= levels; ++i)
        t += "clip c" + std::to_string(i) + "\n  place " + (i == 1 ? std::string("dot") : "c" + std::to_string(i - 1)) +
             "\nend\n";
    return t;
}

TEST(ContentNesting, ClipsNestUpToTheLimitAndNoFurther) {
    // At the limit the whole chain loads and makes every level.
    auto lib = loadOk(chainOfClips(maxClipNesting));
    ASSERT_TRUE(lib);
    auto top = lib->makeClip("c" + std::to_string(maxClipNesting));
    ASSERT_TRUE(top);
    int levels = 0;
    for (Clip* c = top.get(); c; c = c->numChildren() ? c->childAt(0)->asClip() : nullptr) ++levels;
    EXPECT_EQ(levels, maxClipNesting);

    // One more level is refused, once, at the placement that goes past the limit; the file
    // would otherwise run the stack out when its top symbol is made (3,000 levels do under
    // the sanitizers, a few thousand without).
    for (int levelsInFile : {maxClipNesting + 1, 3000}) {
        LibraryResult r = loadText(chainOfClips(levelsInFile), "books/deep.lib");
        EXPECT_FALSE(r) << levelsInFile;
        ASSERT_EQ(faultsOf(r).size(), 1u) << r.error();
        const int over = maxClipNesting + 1;
        EXPECT_EQ(faultsOf(r)[0], "books/deep.lib:" + std::to_string(2 + 3 * over) + ": symbol \"c" +
                                      std::to_string(over) + "\", frame 1: placing \"c" + std::to_string(over - 1) +
                                      "\" here nests clips " + std::to_string(over) + " deep, more than the " +
                                      std::to_string(maxClipNesting) + " allowed");
    }
}

TEST(ContentNesting, SharedPartsAreJudgedOnceNotPerPath) {
    // Sixty levels that each place the level below twice: 2^60 paths, one chain of depth.
    std::string t = "shape dot\n  rect 0 0 1 1 fill=#000000\nend\nclip c0\n  place dot\nend\n";
    for (int i = 1; i <= 60; ++i) {
        std::string below = "c" + std::to_string(i - 1);
        t +=
            "clip c" + std::to_string(i) + "\n  place " + below + " name=left\n  place " + below + " name=right\nend\n";
    }
    EXPECT_TRUE(loadText(t));
}

}  // namespace
}  // namespace rt::test
