// A symbol library from any bytes: it either loads, or fails with faults that each name the
// file and a line of it; a library that loads makes every symbol, and each clip goes through
// its frames (at most framesVisited of a long one, then its last), each of its labels, and
// back to the first frame, with the children each frame makes.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"

namespace {

constexpr int framesVisited = 240;

void visitFrames(rt::Clip& clip) {
    const int total = clip.totalFrames();
    FUZZ_CHECK(total >= 1, std::to_string(total));
    for (int frame = 2; frame <= std::min(total, framesVisited); ++frame) clip.nextFrame();
    clip.gotoAndStop(total);
    FUZZ_CHECK(clip.currentFrame() == total, std::to_string(clip.currentFrame()));
    for (const rt::FrameLabel& label : clip.labels()) clip.gotoAndStop(label.name);
    clip.gotoAndStop(1);
    FUZZ_CHECK(clip.currentFrame() == 1, std::to_string(clip.currentFrame()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rt::LoadOptions options;
    options.displayName = "fuzz.lib";
    options.loadBitmaps = false;  // pictures have a target of their own
    auto loaded = rt::loadLibraryText(fuzz::asText(data, size), options);
    if (!loaded) {
        const std::string& faults = loaded.error();
        FUZZ_CHECK(!faults.empty(), "a failure without a fault");
        const int lines = 1 + int(std::count(data, data + size, std::uint8_t('\n')));
        for (std::size_t start = 0; start < faults.size();) {
            std::size_t end = std::min(faults.find('\n', start), faults.size());
            std::string_view fault(faults.data() + start, end - start);
            start = end + 1;
            if (fuzz::startsWith(fault, "fuzz.lib: ") && fault.ends_with(" more faults not shown")) continue;
            FUZZ_CHECK(fuzz::startsWith(fault, "fuzz.lib:"), fault);
            const int line = std::atoi(std::string(fault.substr(9, 12)).c_str());
            FUZZ_CHECK(line >= 1 && line <= lines, fault);
        }
        return 0;
    }
    const auto& library = loaded.value();
    for (const std::string& name : library->symbolNames()) {
        auto object = library->make(name);
        FUZZ_CHECK(object != nullptr, name);
        if (rt::Clip* clip = object->asClip()) visitFrames(*clip);
    }
    return 0;
}
