/*
 * Answers measuring, link and index queries for text boxes from one Pango layout per box. Each
 * query passes through layoutFor, which returns the layout kept on the box or builds and stores a
 * new one, so queries on an unchanged box share the work.
 */
#include "runtime/media/text/pango_text_engine.h"

namespace rt {

namespace {
std::shared_ptr<PangoTextEngine>& installedSlot() {
    static std::shared_ptr<PangoTextEngine> engine;
    return engine;
}
// Layouts made with one set of fonts never serve another.
std::uint64_t nextGeneration() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

PangoTextEngine::PangoTextEngine(std::unique_ptr<FontLibrary> fonts)
    : fonts_(std::move(fonts)), generation_(nextGeneration()) {}

PangoTextEngine* PangoTextEngine::installed() { return installedSlot().get(); }

void PangoTextEngine::setInstalled(std::shared_ptr<PangoTextEngine> engine) {
    // The slot gets its copy first, because the move on the next line empties `engine`.
    installedSlot() = engine;
    TextLayoutEngine::install(std::move(engine));
}

const BoxLayout& PangoTextEngine::layoutFor(const TextBox& box) {
    // The cast gives null for an empty cache and for a layout of another type alike; both lead to
    // a new layout.
    if (auto* kept = dynamic_cast<const BoxLayout*>(box.layoutCache()); kept && kept->matches(box, generation_))
        return *kept;
    auto made = std::make_unique<BoxLayout>(*fonts_, box, generation_);
    ++layoutsMade_;
    // Taken before `made` is moved from; afterwards the box owns the layout.
    const BoxLayout& result = *made;
    box.setLayoutCache(std::move(made));
    return result;
}

Rect PangoTextEngine::measure(const TextBox& box) {
    const BoxLayout& l = layoutFor(box);
    return {0, 0, l.width(), l.height()};
}

std::optional<std::string> PangoTextEngine::linkAt(const TextBox& box, Point local) {
    if (!box.isHtml()) return std::nullopt;
    return layoutFor(box).linkAt(box, local);
}

std::optional<std::size_t> PangoTextEngine::indexAt(const TextBox& box, Point local) {
    return layoutFor(box).indexAt(box, local);
}

}  // namespace rt
