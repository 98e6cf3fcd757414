#include "book/pages/nameFitting.h"

#include "runtime/display/text_box.h"
#include "runtime/media/text/text_case.h"

namespace {

bool fits(rt::TextBox& box) {
    auto* engine = rt::TextLayoutEngine::current();
    return !engine || engine->measure(box).width <= box.boxWidth() - 2 * rt::TextBox::gutter;
}

void setSize(rt::TextBox& box, double size) {
    rt::TextFormat format = box.format();
    format.size = size;
    box.setFormat(format);
}

}  // namespace

void fitNameToBox(rt::TextBox& box, const std::string& name, double authoredSize) {
    setSize(box, authoredSize);
    box.setText(name);
    if (fits(box)) return;
    // Smaller in steps of a pixel, down to the smallest size that still reads as a name.
    const double smallest = authoredSize * minNameScale;
    for (double size = authoredSize - 1; size >= smallest; size -= 1) {
        setSize(box, size);
        if (fits(box)) return;
    }
    setSize(box, smallest);
    // The longest start of the name that fits with the ellipsis after it.
    std::size_t low = 0, high = rt::characterCount(name);
    auto cut = [&](std::size_t chars) {
        std::string start = name.substr(0, rt::bytesOfCharacters(name, chars));
        while (!start.empty() && start.back() == ' ') start.pop_back();
        return start + "\u2026";
    };
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        box.setText(cut(mid));
        if (fits(box)) low = mid;
        else high = mid - 1;
    }
    box.setText(cut(low));
}
