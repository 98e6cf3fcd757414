// Damaged libraries: thousands of random edits of the sample. The loader must never crash or
// hang, every failure must come as fault texts naming the file, and whatever loads must make
// its symbols safely.

#include <gtest/gtest.h>

#include <random>

#include "content_fixture.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"

namespace rt::test {
namespace {

using namespace std::string_view_literals;

// Feeds damaged and random texts to the loader and checks what comes back. mutate() edits a copy
// of the sample, drawing its insertions from these snippets, while the second test strings random
// words together; both pass each text to checkOutcome, which makes and plays the symbols of a
// library that loads and checks the faults of one that does not. Fixed seeds let the same build
// repeat a failing run. The NUL snippet needs its sv suffix, since a view made from the plain
// literal would be empty.
const std::string_view snippets[] = {
    "end\n",
    "\"",
    "\\",
    "\\\n",
    "//",
    "=",
    "#",
    "#zz",
    "\n",
    " ",
    "place main\n",
    "place sun\n",
    "key 0\n",
    "key 99 x=\n",
    "frames=0-99999999",
    "frames=3-1",
    "depth=1",
    "maskedBy=sun",
    "name=sun",
    "M",
    "C 1 2",
    "Z",
    "-",
    "..",
    "1e999",
    "nan",
    "\0"sv,
    "\xff\xfe",
    "\r",
    "\t",
    "clip x\n",
    "shape y\n",
    "text z html\n line \"<a href=\"\n",
    "gradient g radial\n",
    "stop 2 #fff\n",
    "label intro 1\n",
    "sound ../x\n",
};

std::string mutate(std::string text, std::mt19937& rng) {
    // Gives 0 to n - 1. An n of 0 is handled apart, because n - 1 would wrap round to the largest
    // size.
    auto pick = [&](std::size_t n) { return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0; };
    int edits = 1 + static_cast<int>(pick(4));
    // An edit can leave nothing behind; stopping then keeps the indexes picked below valid.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        switch (pick(6)) {
            case 0:  // a byte changed
                text[pick(text.size())] = static_cast<char>(pick(256));
                break;
            case 1: {  // a snippet put in
                // One more position than there are bytes, so the snippet can also go at the very
                // end.
                text.insert(pick(text.size() + 1), std::string(snippets[pick(std::size(snippets))]));
                break;
            }
            case 2: {  // a stretch cut out
                std::size_t at = pick(text.size());
                // Up to 199 bytes; erase stops at the end of the text by itself.
                text.erase(at, pick(200));
                break;
            }
            case 3: {  // a stretch repeated
                std::size_t at = pick(text.size());
                // substr copies the stretch first, so inserting into the same string does not
                // disturb it.
                text.insert(at, text.substr(at, pick(400)));
                break;
            }
            case 4:  // the end cut off
                text.resize(pick(text.size()));
                break;
            case 5: {  // two lines swapped
                std::vector<std::string> lines;
                std::size_t start = 0;
                while (start < text.size()) {
                    std::size_t end = text.find('\n', start);
                    // The last line may have no newline; start then passes the size and the loop
                    // ends.
                    if (end == std::string::npos) end = text.size();
                    lines.push_back(text.substr(start, end - start));
                    start = end + 1;
                }
                // Both picks can be the same line, which leaves the order as it was.
                if (lines.size() > 1) std::swap(lines[pick(lines.size())], lines[pick(lines.size())]);
                text.clear();
                for (auto& l : lines) text += l + "\n";
                break;
            }
        }
    }
    return text;
}

// Made symbols log their unknown classes; thousands of lines say nothing here.
class ContentFuzz : public ::testing::Test {
protected:
    // The log is one shared instance, so the destructor has to send it back to stderr for the
    // tests that follow.
    ContentFuzz() { Log::instance().toNowhere(); }
    ~ContentFuzz() override { Log::instance().toStderr(); }
};

void checkOutcome(const std::string& text, int& loaded) {
    LibraryResult r = loadText(text, "fuzz.lib");
    if (r) {
        ASSERT_TRUE(r);
        ++loaded;
        for (auto& name : r.value()->symbolNames()) {
            auto object = r.value()->make(name);
            ASSERT_TRUE(object) << name;
            // asClip gives null for symbols that are not clips; those are only made, not played.
            if (auto* clip = object->asClip())
                for (int i = 0; i < 3; ++i) clip->advance();
        }
        return;
    }
    ASSERT_FALSE(r) << text;
    // Searching backwards from position 0 can match only at the start, so the file name has to
    // open each fault.
    for (auto& f : faultsOf(r)) ASSERT_EQ(f.rfind("fuzz.lib", 0), 0u) << f;
}

TEST_F(ContentFuzz, DamagedSamplesNeverCrash) {
    const std::string sample = readText(sourcePath("tests/sample/sample.lib"));
    ASSERT_FALSE(sample.empty());
    std::mt19937 rng(20240611);
    int loaded = 0;
    for (int i = 0; i < 1500; ++i) {
        checkOutcome(mutate(sample, rng), loaded);
        // A failed ASSERT leaves only checkOutcome, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
    // Some edits (in comments, numbers) leave a loadable library; most do not.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, 1500);
}

TEST_F(ContentFuzz, TokenSoupNeverCrashes) {
    std::mt19937 rng(7);
    // The newline is listed three times among 32 words, so a statement ends after about eleven
    // words on average.
    const char* words[] = {
        "clip", "shape",      "text",    "gradient",   "bitmap",     "library", "end",    "place",
        "key",  "label",      "sound",   "rect",       "path",       "line",    "stop",   "a",
        "b",    "frames=1-3", "x=1",     "tween",      "maskedBy=a", "name=a",  "fill=g", "\"M 0 0 L 1 1\"",
        "1",    "0",          "#ffffff", "file=a.png", "depth=2",    "\n",      "\n",     "\n"};
    int loaded = 0;
    for (int i = 0; i < 500; ++i) {
        std::string text;
        int n = std::uniform_int_distribution<int>(1, 120)(rng);
        for (int w = 0; w < n; ++w)
            text += std::string(words[std::uniform_int_distribution<std::size_t>(0, std::size(words) - 1)(rng)]) + " ";
        // The count is passed because checkOutcome needs one; this test sets no bounds on it.
        checkOutcome(text, loaded);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace rt::test
