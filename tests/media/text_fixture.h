#pragma once
// Text tests run on the fonts shipped in the build's install folder, with a stage on the
// virtual clock for touch, focus and the caret.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <cairo.h>

#include "runtime/display/stage.h"
#include "runtime/display/stage_driver.h"
#include "runtime/display/text_box.h"
#include "runtime/media/text/pango_text_engine.h"
#include "runtime/media/text/text_engine.h"

namespace rt::text_test {

inline std::string shippedFonts() { return STORYBOOK_BINARY_DIR "/install/fonts"; }

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* e = PangoTextEngine::installed();
        if (!e || e->fonts().folder() != shippedFonts()) {
            ASSERT_TRUE(installTextEngine(shippedFonts()))
                << "no fonts in " << shippedFonts() << " (target fonts_install)";
        }
    }

    static PangoTextEngine& engine() { return *PangoTextEngine::installed(); }
    static const BoxLayout& layoutOf(const TextBox& b) { return engine().layoutFor(b); }

    static std::shared_ptr<TextBox> makeBox(double w, double h, double size = 20) {
        auto b = std::make_shared<TextBox>();
        b->setBoxSize(w, h);
        TextFormat f;
        f.size = size;
        b->setFormat(f);
        return b;
    }

    // A point on the middle of the character at `index` of the box's text, in box coordinates.
    static Point pointAt(const TextBox& box, std::size_t index) {
        const BoxLayout& l = layoutOf(box);
        Rect a = l.caretRect(box, index);
        std::size_t next = index + 1;
        while (next < box.text().size() && (static_cast<unsigned char>(box.text()[next]) & 0xC0) == 0x80) ++next;
        Rect b = l.caretRect(box, next);
        Point o = l.origin(box);
        return {o.x + (a.x + b.x) / 2, o.y + a.y + a.height / 2};
    }

    // Lines of the layout, over all blocks.
    static int lineCount(const TextBox& box) {
        int n = 0;
        for (auto& b : layoutOf(box).blocks()) n += pango_layout_get_line_count(b.layout);
        return n;
    }

    Stage stage{std::make_unique<VirtualClock>(), StageOptions{320, 480, 24, 1}};
    StageDriver driver{stage};
};

// Draws one box on a transparent picture of its size (plus `margin` around it).
struct Drawn {
    cairo_surface_t* surface;
    int margin;
    explicit Drawn(const TextBox& box, int margin = 0) : margin(margin) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(box.boxWidth()) + 2 * margin,
                                             static_cast<int>(box.boxHeight()) + 2 * margin);
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, margin, margin);
        drawTextBox(cr, box);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ~Drawn() { cairo_surface_destroy(surface); }
    Drawn(const Drawn&) = delete;
    Drawn& operator=(const Drawn&) = delete;

    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    std::uint8_t alphaAt(int x, int y) const {
        auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
    }
    // Pixels with any ink in the rectangle [x0, x1) x [y0, y1) of the picture.
    int inked(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width(), x1); ++x) n += alphaAt(x, y) > 0;
        return n;
    }
    int inked() const { return inked(0, 0, width(), height()); }
};

}  // namespace rt::text_test
