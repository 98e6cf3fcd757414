/*
 * Checks a wrapper that opens a shared library at first need, with the C math library as the one
 * that exists and an invented name as the one that does not. Failures are read in two places: the
 * text from problem(), and the lines the process-wide Log keeps in memory.
 */
#include "runtime/base/lazy_library.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/base/log.h"

namespace rt::test {
namespace {

// The log is shared by the whole process, so lines from earlier tests are dropped on entry and
// memory keeping ends with the scope, also when a test returns early.
struct LogInMemory {
    LogInMemory() {
        Log::instance().keepInMemory(true);
        Log::instance().clearMemory();
    }
    ~LogInMemory() { Log::instance().keepInMemory(false); }
};

TEST(LazyLibrary, ALibraryThatIsThereIsOpenedOnFirstUseAndGivesItsFunctions) {
    LazyLibrary m("libm.so.6", "the test");
    using Cos = double (*)(double);
    auto cosine = reinterpret_cast<Cos>(m.symbol("cos"));
    ASSERT_NE(cosine, nullptr) << m.problem();
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
    EXPECT_TRUE(m.isLoaded());
    EXPECT_EQ(m.problem(), "");
}

TEST(LazyLibrary, OneThatCannotBeOpenedSaysWhichAndWhatNeedsItOnceAndGivesNoFunctions) {
    LogInMemory log;
    LazyLibrary missing("libstorybook-not-there.so.7", "the window");
    EXPECT_FALSE(missing.isLoaded());
    std::vector<std::thread> callers;
    // Four threads ask at once, and open() follows; the count at the end still expects one logged
    // line for all of them.
    for (int i = 0; i < 4; ++i) callers.emplace_back([&] { EXPECT_EQ(missing.symbol("anything"), nullptr); });
    for (auto& t : callers) t.join();
    EXPECT_FALSE(missing.open());
    const std::string why = missing.problem();
    EXPECT_NE(why.find("libstorybook-not-there.so.7 cannot be loaded"), std::string::npos) << why;
    EXPECT_NE(why.find("it is needed for the window"), std::string::npos) << why;
    int lines = 0;
    for (const auto& line : Log::instance().lines()) lines += line.find("libstorybook-not-there") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(LazyLibrary, AFunctionMissingFromAnOpenLibraryIsNullAndReported) {
    LogInMemory log;
    LazyLibrary m("libm.so.6", "the test");
    EXPECT_EQ(m.symbol("storybook_no_such_function"), nullptr);
    EXPECT_NE(m.problem().find("storybook_no_such_function is missing from libm.so.6"), std::string::npos)
        << m.problem();
    EXPECT_NE(m.symbol("sin"), nullptr);
}

}  // namespace
}  // namespace rt::test
