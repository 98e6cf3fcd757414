/*
 * Makes one picture file from a request: installs the fonts, loads the library, makes the symbol,
 * settles the area and its size in pixels, then draws a PNG or has writeSvg build an SVG document.
 * Each step returns its own error text at once, so the later steps can rely on the earlier ones.
 * Both kinds of output go to a ".partial" file first, and replaceWith moves it to the final name
 * as the last act.
 */
#include "render.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "runtime/base/log.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/display_object.h"
#include "runtime/media/image/image_file.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/text/text_engine.h"
#include "svg_writer.h"

namespace render_picture {

namespace {

// Checked here again because a size taken from the symbol's bounds never passed through the
// command line's own check.
constexpr int kMaxPixels = 8192;

// Looks through subfolders too and stops at the first match. A folder that is missing or cannot be
// read sets ec, which ends the loop and counts as no fonts. The extension is compared as written,
// so ".TTF" does not match.
bool hasFontFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto ext = it->path().extension();
        if (ext == ".ttf" || ext == ".otf") return true;
    }
    return false;
}

// A picture is written beside its target and moved over it, so a failed run leaves no half
// picture.
std::string replaceWith(const std::string& partial, const std::string& output) {
    std::error_code ec;
    std::filesystem::rename(partial, output, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return output + ": cannot be written (" + ec.message() + ")";
    }
    return {};
}

}  // namespace

std::string renderPicture(const PictureRequest& request) {
    // The runtime's log stays quiet about the routine (the fonts it found); whatever it says
    // while the picture is made is shown, since it means the picture may be wrong.
    rt::Log& log = rt::Log::instance();
    log.toNowhere();
    log.keepInMemory(true);
    // Text drawn without the app's fonts would quietly fall back to nothing useful.
    if (!hasFontFiles(request.fonts) || !rt::installTextEngine(request.fonts))
        return request.fonts + ": no fonts there (the build installs them with fonts_install)";
    // Drops what was logged while the fonts were installed, so that showLog prints only lines from
    // loading and drawing.
    log.clearMemory();
    // Its destructor runs on each return below, so the log is shown after failures as well as
    // after success.
    struct ShowLog {
        rt::Log& log;
        ~ShowLog() {
            for (auto& line : log.lines()) std::fprintf(stderr, "render_picture: %s\n", line.c_str());
        }
    } showLog{log};

    auto loaded = rt::loadLibraryFile(request.library);
    if (!loaded) return loaded.error();
    std::shared_ptr<rt::DisplayObject> object;
    if (loaded.value()->has(request.symbol)) object = loaded.value()->make(request.symbol);
    if (!object) return request.library + ": no symbol \"" + request.symbol + "\"";

    // A given size starts at (0, 0), while bounds start wherever the art does: a 10 by 10 square
    // placed at (5, 5) gives an area with its corner at (5, 5).
    rt::Rect area = request.width ? rt::Rect{0, 0, *request.width, *request.height} : object->bounds(object.get());
    if (area.empty()) return request.library + ": symbol \"" + request.symbol + "\" draws nothing";
    // Rounded to the nearest whole pixel: 10 units at scale 0.04 make 0.4, which becomes 0 and is
    // refused below.
    int width = static_cast<int>(std::lround(area.width * request.scale));
    int height = static_cast<int>(std::lround(area.height * request.scale));
    if (width < 1 || height < 1) return "the picture would be smaller than one pixel";
    if (width > kMaxPixels || height > kMaxPixels) return "the picture would be larger than 8192 pixels a side";

    std::string partial = request.output + ".partial";
    if (std::filesystem::path(request.output).extension() == ".svg") {
        auto svg = writeSvg(*object, area, request.scale);
        if (!svg.error.empty()) return request.library + ": symbol \"" + request.symbol + "\": " + svg.error;
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << svg.document;
        // Closing flushes the buffered text, so a write that fails only then still shows in the
        // stream's state before the file is moved.
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(partial, ec);
            return request.output + ": cannot be written";
        }
        return replaceWith(partial, request.output);
    }

    rt::Renderer renderer;
    renderer.setQuality(rt::RenderQuality::High);
    // The right-hand matrix applies first: with the area's corner at (5, 5) and scale 2, the point
    // (15, 15) moves to (10, 10) and then to (20, 20).
    rt::Matrix toPicture =
        rt::Matrix::scaling(request.scale, request.scale) * rt::Matrix::translation(-area.x, -area.y);
    auto picture = renderer.snapshot(*object, toPicture, width, height);
    if (!picture) return "the symbol could not be drawn";

    if (auto saved = rt::savePng(*picture, partial); !saved) return saved.error();
    return replaceWith(partial, request.output);
}

}  // namespace render_picture
