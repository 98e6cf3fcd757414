#pragma once
// The TextBox layout engine on Pango. Each box keeps its BoxLayout (TextBox::layoutCache)
// until its revision, its wrapping width or the installed fonts change.

#include <cstdint>
#include <memory>

#include "runtime/display/text_box.h"
#include "runtime/media/text/box_layout.h"
#include "runtime/media/text/font_library.h"

namespace rt {

class PangoTextEngine final : public TextLayoutEngine {
public:
    explicit PangoTextEngine(std::unique_ptr<FontLibrary> fonts);

    Rect measure(const TextBox& box) override;
    std::optional<std::string> linkAt(const TextBox& box, Point local) override;
    std::optional<std::size_t> indexAt(const TextBox& box, Point local) override;

    // The box's layout, made now if the one it keeps is out of date.
    const BoxLayout& layoutFor(const TextBox& box);
    const FontLibrary& fonts() const { return *fonts_; }
    // How many layouts this engine has made (what the cache saves shows here).
    std::uint64_t layoutsMade() const { return layoutsMade_; }

    // The engine installTextEngine() installed last, or null.
    static PangoTextEngine* installed();
    // Makes `engine` the installed one and the TextBox layout engine.
    static void setInstalled(std::shared_ptr<PangoTextEngine> engine);

private:
    std::unique_ptr<FontLibrary> fonts_;
    std::uint64_t generation_;
    std::uint64_t layoutsMade_ = 0;
};

}  // namespace rt
