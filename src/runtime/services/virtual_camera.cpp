/*
 * Draws a small picture for the chosen view and posts it to the completion queue when the camera
 * starts and whenever a view is set while it runs. Views come as a value, a colour or a text, and
 * all take the same way: store the view, then hand over its picture. A token made by start and
 * dropped by stop decides whether a queued picture still reaches the callback.
 */
#include "runtime/services/virtual_camera.h"

#include <charconv>
#include <optional>

namespace rt {

namespace {

// Fills from (x0, y0) up to but not including (x1, y1). Nothing is clipped, so the rectangle must
// lie inside the picture. Rows follow each other without padding, three bytes a pixel: at width
// 160, pixel (2, 1) begins at byte (160 + 2) * 3 = 486.
void fill(CameraFrame& f, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = f.rgb.data() + (static_cast<std::size_t>(y) * f.width + x) * 3;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
}

}  // namespace

CameraFrame VirtualCamera::picture() const {
    CameraFrame f;
    f.width = kCameraWidth;
    f.height = kCameraHeight;
    f.rgb.resize(static_cast<std::size_t>(f.width) * f.height * 3);
    // The rectangles are laid out for a 160 by 120 picture, and later ones paint over earlier
    // ones, so the window and lamp must follow the wall.
    switch (view_) {
        case View::open:
            // A ceiling, a wall with a window and a lamp, a floor: the room a front camera
            // sees above a tablet.
            fill(f, 0, 0, 160, 30, 225, 222, 215);
            fill(f, 0, 30, 160, 95, 196, 178, 150);
            fill(f, 20, 40, 70, 85, 170, 200, 235);
            fill(f, 110, 45, 130, 60, 250, 240, 200);
            fill(f, 0, 95, 160, 120, 120, 86, 60);
            break;
        case View::closed:
            // Light through the green cover, a little brighter in the middle.
            fill(f, 0, 0, 160, 120, 52, 128, 60);
            fill(f, 40, 30, 120, 90, 70, 160, 78);
            break;
        case View::dark:
            fill(f, 0, 0, 160, 120, 6, 8, 6);
            break;
        case View::colour:
            fill(f, 0, 0, 160, 120, colour_[0], colour_[1], colour_[2]);
            break;
    }
    return f;
}

// Hands over the current view at once, so the caller need not wait for a change. The second
// callback is ignored: this camera is never lost.
void VirtualCamera::start(FrameFn onFrame, LostFn) {
    onFrame_ = std::move(onFrame);
    // Only the token's lifetime matters, not its value. Starting again replaces it, which also
    // cancels pictures queued under the earlier start.
    running_ = std::make_shared<int>(0);
    handOver();
}

void VirtualCamera::stop() {
    running_.reset();
    onFrame_ = nullptr;
}

// The view is kept even while the camera is stopped; the next start() shows it.
void VirtualCamera::show(View view) {
    view_ = view;
    handOver();
}

void VirtualCamera::showColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The colour is stored before show(), which draws the picture from it straight away.
    colour_[0] = r;
    colour_[1] = g;
    colour_[2] = b;
    show(View::colour);
}

namespace {

struct ParsedView {
    VirtualCamera::View view = VirtualCamera::View::open;
    std::uint8_t rgb[3] = {0, 0, 0};
};

// Gives nothing for a text that is neither a known word nor three numbers. The words are
// case-sensitive, and spaces are not skipped.
std::optional<ParsedView> parseView(std::string_view text) {
    ParsedView v;
    if (text == "open") return v;
    if (text == "closed") return v.view = VirtualCamera::View::closed, v;
    if (text == "dark") return v.view = VirtualCamera::View::dark, v;
    v.view = VirtualCamera::View::colour;
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The last part runs to the end of the text, so in "1,2,3,4" it is "3,4"; from_chars stops
        // at the comma and the text is refused.
        const std::size_t end = i < 2 ? text.find(',', pos) : text.size();
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view part = text.substr(pos, end - pos);
        int value = -1;
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The parse must use up the whole part: "12x" stops early, "-1" and "256" parse but are
        // out of range, and "" has no digits.
        if (part.empty() || ec != std::errc() || p != part.data() + part.size() || value < 0 || value > 255)
            return std::nullopt;
        v.rgb[i] = static_cast<std::uint8_t>(value);
        pos = end + 1;
    }
    return v;
}

Status badView(std::string_view text) {
    return Status::failure("the camera shows open, closed, dark or R,G,B (0 to 255 each), not \"" + std::string(text) +
                           "\"");
}

}  // namespace

Status VirtualCamera::checkView(std::string_view text) { return parseView(text) ? Status{} : badView(text); }

Status VirtualCamera::show(std::string_view text) {
    auto v = parseView(text);
    // Refused before anything is stored, so a bad text leaves the view as it was.
    if (!v) return badView(text);
    if (v->view == View::colour) showColour(v->rgb[0], v->rgb[1], v->rgb[2]);
    else show(v->view);
    return {};
}

// The picture is drawn now and travels with the completion, so two quick changes deliver both
// views in their own colours rather than the last one twice.
void VirtualCamera::handOver() {
    if (!running_) return;
    queue_.post([this, alive = std::weak_ptr<int>(running_), frame = picture()] {
        // The token is tested before onFrame_ because this may already be destroyed; an expired
        // token ends the call without touching it.
        if (alive.expired() || !onFrame_) return;
        // A copy, because the callback may call stop(), which clears onFrame_ while it is still
        // running.
        auto fn = onFrame_;
        fn(frame);
    });
}

}  // namespace rt
