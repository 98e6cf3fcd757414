#include "render_scenes.h"

#include <cmath>

#include "render_fixture.h"

namespace rt::test {

namespace {

constexpr std::uint32_t kPaper = 0xfdf6e3;
constexpr std::uint32_t kMaskGreen = 0x00ff00;  // masks are drawn in this; it must never show

std::shared_ptr<Container> stripes(double x, double y, double w, double h, int n, std::uint32_t a, std::uint32_t b) {
    auto c = std::make_shared<Container>();
    for (int i = 0; i < n; ++i) c->addChild(rectShape(x + w * i / n, y, w / n, h, i % 2 ? b : a));
    return c;
}

std::shared_ptr<Container> checker(double x, double y, double w, double h, double cell) {
    auto c = std::make_shared<Container>();
    c->addChild(rectShape(x, y, w, h, 0xffffff));
    for (int j = 0; j * cell < h; ++j)
        for (int i = 0; i * cell < w; ++i)
            if ((i + j) % 2)
                c->addChild(rectShape(x + i * cell, y + j * cell, std::min(cell, w - i * cell),
                                      std::min(cell, h - j * cell), 0xb0b0b0));
    return c;
}

std::vector<Point> star(double cx, double cy, double r) {
    // A five-pointed star drawn in one stroke, crossing itself: its centre is wound twice.
    std::vector<Point> p;
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + i * 4 * M_PI / 5;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

std::vector<GradientStop> stops(std::initializer_list<std::pair<double, std::uint32_t>> s, double alpha = 1) {
    std::vector<GradientStop> out;
    for (auto& [ratio, rgb] : s) out.push_back({ratio, {rgb, alpha}});
    return out;
}

void paper(Container& art) { art.addChild(rectShape(0, 0, 320, 480, kPaper)); }

void masks(Stage&, Container& art, Renderer&) {
    paper(art);
    // A group masked by a circle.
    auto bars = art.addChild(stripes(20, 20, 280, 140, 8, 0xe76f51, 0x2a9d8f));
    auto disc = art.addChild(circleShape(160, 90, 65, kMaskGreen));
    bars->setMask(disc);
    // A gradient square masked by a turned rounded rectangle.
    auto square = art.addChild(
        shapeOf({makePath(geometry::rect(40, 190, 240, 130),
                          Fill::radial({160, 255}, 130, stops({{0, 0xffe8a3}, {0.6, 0xf4a261}, {1, 0x6d597a}})))}));
    auto window = shapeOf({makePath(geometry::roundRect(-90, -45, 180, 90, 24), Fill::solid(kMaskGreen))});
    window->setPosition(160, 255);
    window->setRotation(20);
    art.addChild(window);
    square->setMask(window);
    // A gradient band masked by a container of two circles.
    auto band = art.addChild(shapeOf({makePath(
        geometry::rect(20, 340, 280, 120), Fill::linear({20, 0}, {300, 0}, stops({{0, 0x264653}, {1, 0xe9c46a}})))}));
    auto holes = std::make_shared<Container>();
    holes->addChild(circleShape(90, 400, 45, kMaskGreen));
    holes->addChild(circleShape(230, 400, 45, kMaskGreen));
    art.addChild(holes);
    band->setMask(holes);
}

void gradients(Stage&, Container& art, Renderer&) {
    paper(art);
    art.addChild(
        shapeOf({makePath(geometry::rect(20, 20, 280, 70),
                          Fill::linear({20, 0}, {300, 0}, stops({{0, 0xd62828}, {0.5, 0xfcbf49}, {1, 0x003049}})))}));
    // Transparent stops over a checker show that gradient opacity is kept.
    art.addChild(checker(20, 110, 130, 130, 16));
    auto fade = stops({{0, 0x2a9d8f}, {1, 0x2a9d8f}});
    fade[1].color.alpha = 0;
    art.addChild(shapeOf({makePath(geometry::rect(20, 110, 130, 130), Fill::linear({20, 110}, {150, 240}, fade))}));
    Fill ball = Fill::radial({235, 175}, 60, stops({{0, 0xffffff}, {0.5, 0xf77f00}, {1, 0x5a189a}}));
    ball.focus = {215, 155};
    art.addChild(shapeOf({makePath(geometry::ellipse(235, 175, 60, 60), ball)}));
    // A radial gradient smaller than its shape pads with its last colour.
    art.addChild(shapeOf({makePath(geometry::rect(20, 260, 280, 80),
                                   Fill::radial({160, 300}, 40, stops({{0, 0xffd166}, {1, 0x118ab2}})))}));
    art.addChild(shapeOf({makePath(polyline(star(90, 410, 60), true), Fill::solid(0xef476f), {}, true)}));
    art.addChild(shapeOf({makePath(polyline(star(230, 410, 60), true), Fill::solid(0xef476f), {}, false)}));
}

void strokes(Stage&, Container& art, Renderer&) {
    paper(art);
    const Stroke::Join joins[] = {Stroke::Join::Round, Stroke::Join::Miter, Stroke::Join::Bevel};
    for (int i = 0; i < 3; ++i) {
        double x = 30 + i * 95;
        art.addChild(shapeOf({makePath(polyline({{x, 110}, {x + 35, 30}, {x + 70, 110}}, false), Fill::none(),
                                       strokeOf(14, 0x264653, joins[i], Stroke::Cap::Butt))}));
    }
    const Stroke::Cap caps[] = {Stroke::Cap::Round, Stroke::Cap::Butt, Stroke::Cap::Square};
    for (int i = 0; i < 3; ++i) {
        double y = 150 + i * 36;
        art.addChild(shapeOf({makePath(polyline({{60, y}, {260, y}}, false), Fill::none(),
                                       strokeOf(18, 0xe76f51, Stroke::Join::Round, caps[i]))}));
    }
    // Guides at the lines' ends: caps reach past them or not.
    art.addChild(shapeOf({makePath(polyline({{60, 135}, {60, 238}}, false), Fill::none(), strokeOf(1, 0x000000)),
                          makePath(polyline({{260, 135}, {260, 238}}, false), Fill::none(), strokeOf(1, 0x000000))}));
    // A filled shape with a translucent outline.
    art.addChild(shapeOf({makePath(geometry::roundRect(30, 260, 120, 90, 20), Fill::solid(0xe9c46a),
                                   strokeOf(10, 0x264653, Stroke::Join::Round, Stroke::Cap::Round, 0.6))}));
    // Strokes scale with their object: a circle in a squashed container has an uneven pen.
    auto squash = std::make_shared<Container>();
    squash->addChild(shapeOf({makePath(geometry::ellipse(0, 0, 30, 30), Fill::none(), strokeOf(8, 0x6d597a))}));
    squash->setPosition(235, 305);
    squash->setScaleX(2);
    squash->setScaleY(0.9);
    art.addChild(squash);
    // A curve.
    std::vector<PathSegment> wave = {{PathSegment::Kind::Move, {30, 430}, {}, {}},
                                     {PathSegment::Kind::Cubic, {160, 430}, {70, 360}, {120, 500}},
                                     {PathSegment::Kind::Cubic, {290, 430}, {200, 360}, {250, 500}}};
    art.addChild(shapeOf({makePath(wave, Fill::none(), strokeOf(6, 0x2a9d8f))}));
}

std::shared_ptr<Container> trio(double x, double y) {
    auto c = std::make_shared<Container>();
    c->addChild(circleShape(x, y, 40, 0xd62828));
    c->addChild(circleShape(x + 40, y, 40, 0x2a9d8f));
    c->addChild(circleShape(x + 20, y + 35, 40, 0x3a86ff));
    return c;
}

void groupOpacity(Stage&, Container& art, Renderer&) {
    paper(art);
    art.addChild(stripes(0, 0, 320, 480, 16, 0xfdf6e3, 0x8d99ae));
    // The group fades as one picture: where its circles overlap only the top one shows.
    auto group = trio(60, 70);
    group->setAlpha(0.5);
    art.addChild(group);
    // Each circle fading on its own: overlaps mix.
    auto each = trio(200, 70);
    for (auto& k : each->children()) k->setAlpha(0.5);
    art.addChild(each);
    // One shape with a fill and a wide stroke fades as one picture too.
    auto badge = art.addChild(
        shapeOf({makePath(geometry::ellipse(90, 270, 55, 55), Fill::solid(0xfcbf49), strokeOf(22, 0x6d597a))}));
    badge->setAlpha(0.5);
    // Opacity multiplies down the tree.
    auto outer = std::make_shared<Container>();
    auto inner = std::make_shared<Container>();
    inner->addChild(rectShape(180, 220, 80, 80, 0x003049));
    inner->addChild(rectShape(210, 250, 80, 80, 0xd62828));
    inner->setAlpha(0.6);
    outer->addChild(inner);
    outer->addChild(rectShape(180, 360, 110, 60, 0x003049));
    outer->setAlpha(0.5);
    art.addChild(outer);
}

std::shared_ptr<PixelImage> tile() {
    // Eight by eight: four coloured quarters with a diagonal, and a see-through corner.
    return pictureOf(8, 8, [](int x, int y) -> std::uint32_t {
        if (x == y) return opaque(0xffffff);
        if (x >= 6 && y >= 6) return 0x80400000;  // half-transparent dark red, premultiplied
        std::uint32_t colours[4] = {0xd62828, 0xfcbf49, 0x2a9d8f, 0x003049};
        return opaque(colours[(x / 4) + 2 * (y / 4)]);
    });
}

void bitmaps(Stage&, Container& art, Renderer&) {
    paper(art);
    auto pic = tile();
    const bool smooth[2] = {false, true};
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<Bitmap>(pic, smooth[i]);
        b->setPosition(16 + i * 160, 16);
        b->setScale(16);
        art.addChild(b);
        auto turned = std::make_shared<Bitmap>(pic, smooth[i]);
        turned->setPosition(80 + i * 160, 170);
        turned->setScale(10);
        turned->setRotation(30);
        art.addChild(turned);
    }
    // A faded picture over stripes.
    art.addChild(stripes(20, 330, 280, 130, 10, 0xffffff, 0x264653));
    auto faded = std::make_shared<Bitmap>(pic, true);
    faded->setPosition(100, 335);
    faded->setScale(15);
    faded->setAlpha(0.5);
    art.addChild(faded);
}

// Something of each kind: a gradient, a stroke, a mask and a picture.
std::shared_ptr<Container> medley() {
    auto c = std::make_shared<Container>();
    Fill ball = Fill::radial({80, 100}, 60, stops({{0, 0xffffff}, {0.5, 0xf77f00}, {1, 0x5a189a}}));
    ball.focus = {60, 80};
    c->addChild(shapeOf({makePath(geometry::ellipse(80, 100, 60, 60), ball)}));
    c->addChild(shapeOf({makePath(polyline(star(80, 260, 60), true), Fill::solid(0xfcbf49),
                                  strokeOf(6, 0x264653, Stroke::Join::Miter))}));
    auto bars = c->addChild(stripes(20, 340, 120, 120, 6, 0xe76f51, 0x2a9d8f));
    auto disc = c->addChild(circleShape(80, 400, 55, kMaskGreen));
    bars->setMask(disc);
    auto b = std::make_shared<Bitmap>(tile(), true);
    b->setPosition(110, 150);
    b->setScale(5);
    b->setRotation(15);
    c->addChild(b);
    return c;
}

void snapshotShownAgain(Stage& stage, Container& art, Renderer& renderer) {
    paper(art);
    auto original = medley();
    original->setAlpha(0.85);
    art.addChild(original);
    // The snapshot at the original's own place on the display, shown again half a stage
    // to the right.
    auto shot = renderer.snapshot(*original, original->globalMatrix(), stage.width(), stage.height());
    auto again = std::make_shared<Bitmap>(shot);
    again->setX(std::round(160 * art.scaleX()));
    stage.root()->addChild(again);
}

void mediumQuality(Stage&, Container& art, Renderer& renderer) {
    renderer.setQuality(RenderQuality::Medium);
    paper(art);
    art.addChild(medley());
    auto second = medley();
    second->setPosition(175, 15);
    second->setScale(0.9);
    second->setRotation(5);
    art.addChild(second);
}

}  // namespace

double sceneScale(int w, int h) { return std::min(w / 320.0, h / 480.0); }

const std::vector<Scene>& goldenScenes() {
    static const std::vector<Scene> scenes = {
        {"masks", masks},
        {"gradients", gradients},
        {"strokes", strokes},
        {"group_opacity", groupOpacity},
        {"bitmaps", bitmaps},
        {"snapshot_shown_again", snapshotShownAgain},
        {"quality_medium", mediumQuality},
    };
    return scenes;
}

}  // namespace rt::test
