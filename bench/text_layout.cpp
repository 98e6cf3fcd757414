// Text: laying out a panel of HTML text (what a change of the text costs) against drawing it
// again from the layout the box keeps (what every other frame costs), at 1x and 2x scale.
// The fonts are the install folder's (run the build's fonts_install target first).

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "runtime/base/log.h"
#include "runtime/display/text_box.h"
#include "runtime/media/text/text_engine.h"

namespace {

using namespace rt;

// An information panel of the size the books show: a heading, paragraphs, a list, links.
const char* panelHtml =
    "<p align=\"center\"><font size=\"+8\"><b>Play tips</b></font></p>"
    "<p>Read <b>slowly</b> and point at the pictures as you go. Babies love to hear the same "
    "story again and again, so there is no need to hurry.</p>"
    "<ul><li>Let your child turn the page, even if it takes a while.</li>"
    "<li>Name the animals and make their sounds together.</li>"
    "<li>Touch the pictures: many of them move or sing.</li></ul>"
    "<p>More books on <a href=\"https://example.test/books\">our web site</a>.</p>"
    "<p><font size=\"-2\">Tip: close the cover to pause the book.</font></p>";

bool fontsReady() {
    static const bool ready = [] {
        Log::instance().toNowhere();  // installing logs a line each time
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        auto fonts = exe.parent_path().parent_path() / "install" / "fonts";
        return installTextEngine(fonts.string());
    }();
    return ready;
}

std::shared_ptr<TextBox> panel() {
    auto box = std::make_shared<TextBox>();
    box->setBoxSize(300, 100);
    TextFormat f;
    f.size = 18;
    box->setFormat(f);
    box->setMultiline(true);
    box->setWordWrap(true);
    box->setAutoSize(AutoSize::Left);
    box->setHtmlText(panelHtml);
    return box;
}

// Draws into a picture of the box's size at `scale`; `relayout` makes the box change first.
void drawPanel(benchmark::State& state, bool relayout) {
    if (!fontsReady()) {
        state.SkipWithError("no fonts in the install folder");
        return;
    }
    const double scale = static_cast<double>(state.range(0));
    auto box = panel();
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(box->boxWidth() * scale), static_cast<int>(box->boxHeight() * scale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const TextFormat format = box->format();
    for (auto _ : state) {
        if (relayout) box->setFormat(format);  // same look, new revision: the layout is made again
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        drawTextBox(cr, *box);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_TextPanelDrawKeptLayout(benchmark::State& state) { drawPanel(state, false); }
void BM_TextPanelRelayoutAndDraw(benchmark::State& state) { drawPanel(state, true); }
BENCHMARK(BM_TextPanelDrawKeptLayout)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPanelRelayoutAndDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Setting new HTML text: parsing, layout and auto-size, without drawing.
void BM_TextPanelSetHtml(benchmark::State& state) {
    if (!fontsReady()) {
        state.SkipWithError("no fonts in the install folder");
        return;
    }
    auto box = panel();
    for (auto _ : state) {
        box->setHtmlText(panelHtml);
        benchmark::DoNotOptimize(box->boxHeight());
    }
}
BENCHMARK(BM_TextPanelSetHtml)->Unit(benchmark::kMicrosecond);

// Loading the shipped fonts (once per program start).
void BM_TextInstallFonts(benchmark::State& state) {
    if (!fontsReady()) {
        state.SkipWithError("no fonts in the install folder");
        return;
    }
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::string fonts = (exe.parent_path().parent_path() / "install" / "fonts").string();
    for (auto _ : state) benchmark::DoNotOptimize(installTextEngine(fonts));
}
BENCHMARK(BM_TextInstallFonts)->Unit(benchmark::kMillisecond);

}  // namespace
