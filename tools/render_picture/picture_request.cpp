/*
 * Turns the command line's words into a filled request or the text of the first thing found wrong.
 * One pass from left to right sorts the words into options, which take the next word as their
 * value, and positional words, which may stand between options. The positional words are counted
 * and named only after the pass, and the size limit comes last because it needs both the scale and
 * the size, given in whichever order.
 */
#include "picture_request.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace render_picture {

namespace {

// Larger than any display the app meets, small enough that a slip cannot fill the disk.
constexpr double kMaxPixels = 8192;

// The whole text has to be one finite number: "2x" stops short of the end and is refused.
// from_chars also reads "inf" and "nan", which is why isfinite is asked as well.
std::optional<double> number(const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "WxH", both above 0.
bool readSize(const std::string& text, PictureRequest& r) {
    // Splits at the first "x", so "1x2x3" leaves "2x3" for the height, which number() refuses. The
    // request is touched only once both halves are good.
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0) return false;
    r.width = *w;
    r.height = *h;
    return true;
}

}  // namespace

std::string usage() {
    return "usage: render_picture --fonts DIR [--scale S] [--size WxH] LIBRARY.lib SYMBOL OUTPUT.png|.svg\n"
           "  draws SYMBOL of LIBRARY into OUTPUT: the area from (0, 0) of W x H design units\n"
           "  (default: the symbol's bounds) at S pixels a unit (default 1)\n";
}

ParsedRequest parseRequest(const std::vector<std::string>& args) {
    ParsedRequest p;
    PictureRequest& r = p.request;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool takesValue = a == "--fonts" || a == "--scale" || a == "--size";
        if (!takesValue) {
            if (a.starts_with("--")) {
                p.error = "unknown option " + a;
                return p;
            }
            positional.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            p.error = a + " needs a value";
            return p;
        }
        // The next word is the value whatever it looks like, even one that starts with "--". An
        // option given twice keeps its last value.
        const std::string& v = args[++i];
        if (a == "--fonts") {
            r.fonts = v;
        } else if (a == "--scale") {
            auto s = number(v);
            if (!s || *s <= 0) {
                p.error = "--scale " + v + ": a number above 0 is expected";
                return p;
            }
            r.scale = *s;
        } else if (!readSize(v, r)) {
            p.error = "--size " + v + ": WxH with both above 0 is expected";
            return p;
        }
    }
    if (positional.size() != 3) {
        p.error = "LIBRARY, SYMBOL and OUTPUT are expected";
        return p;
    }
    if (r.fonts.empty()) {
        p.error = "--fonts is missing";
        return p;
    }
    r.library = positional[0];
    r.symbol = positional[1];
    r.output = positional[2];
    // readSize sets width and height together, so testing width covers both. 4000 units at scale 3
    // make 12000 pixels and are refused. Without a size the bounds are not known yet, and
    // renderPicture checks them.
    if (r.width && (*r.width * r.scale > kMaxPixels || *r.height * r.scale > kMaxPixels))
        p.error = "the picture would be larger than 8192 pixels a side";
    return p;
}

}  // namespace render_picture
