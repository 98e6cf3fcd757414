#include "book/pageTurner.h"

#include <cmath>

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "runtime/base/log.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/events.h"
#include "runtime/display/shape.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"

namespace {

constexpr int firstForwardFrame = 2;
constexpr int lastForwardFrame = 11;
constexpr int lastBackwardFrame = 20;
// The leaf is stretched on the frames that show it.
constexpr int lastLeafFrame = 18;
constexpr int sparkleStartFrame = 2;
constexpr int sparkleStopFrame = 10;
constexpr int forwardSoundFrame = 3;
constexpr int backSoundFrame = 13;

void emptyContainer(rt::Clip& turner, const char* name) {
    if (auto child = turner.childByName(name))
        if (auto* box = child->asContainer()) box->removeChildren();
}

void fill(rt::Clip& turner, const char* name, const std::shared_ptr<rt::PixelImage>& image) {
    if (!image) return;
    if (auto child = turner.childByName(name))
        if (auto* box = child->asContainer()) box->addChild(std::make_shared<rt::Bitmap>(image));
}

}  // namespace

namespace {

// The size of the pictures of a turn: the screen's.
rt::PictureSize screenSize(const rt::Stage& stage) {
    if (!resizeForAndroid::sizeRecorded()) return {stage.width(), stage.height()};
    return {static_cast<int>(std::lround(resizeForAndroid::stageWidth)),
            static_cast<int>(std::lround(resizeForAndroid::stageHeight))};
}

// The turn's pictures are the stage's own size: the stage can be drawn into them as it stands.
bool screenIsStage(const rt::Stage& stage) {
    const rt::PictureSize size = screenSize(stage);
    return size.width == stage.width() && size.height == stage.height();
}

// A kept picture that nothing else holds any more, or a new one.
std::shared_ptr<rt::PixelImage> reuse(std::shared_ptr<rt::PixelImage>& spare) {
    auto picture = std::move(spare);
    if (!picture || picture.use_count() > 1) picture = std::make_shared<rt::PixelImage>();
    return picture;
}

}  // namespace

const std::array<pageTurner::SheetPosition, pageTurner::frameCount> pageTurner::sheetPositions = {{
    {0, 0},
    {-343.5, 0},
    {-343.5, 0},
    {-682.5, 0},
    {-1020, 0},
    {0, -502.5},
    {-345, -502.5},
    {-679.5, -502.5},
    {-1019.95, -502.4},
    {-1019.95, -1002.4},
    {-1019.95, -1002.4},
    {-1019.95, -502.4},
    {-679.5, -502.5},
    {-345, -502.5},
    {0, -502.5},
    {-1020, 0},
    {-682.45, 0},
    {-343.5, 0},
    {0, 0},
    {0, 0},
}};

pageTurner::pageTurner(const rt::ClipInit& init) : rt::Clip(init) {
    for (int frame = 1; frame <= std::min(frameCount, totalFrames()); ++frame)
        addFrameScript(frame, [this, frame] { onFrame(frame); });
    setVisible(false);
    restSparkles();
}

pageTurner::~pageTurner() {
    if (b_Animating) isthePageAnimating = false;
}

void pageTurner::onFrame(int frame) {
    const SheetPosition& at = sheetPositions[static_cast<std::size_t>(frame - 1)];
    if (auto mask = childByName("maskobj")) {
        mask->setX(at.x);
        mask->setY(at.y);
    }
    stretchToScreen(frame >= firstForwardFrame && frame <= lastLeafFrame);
    drawDestinationPart();

    auto sparkles = child<rt::Clip>("sparkles");
    switch (frame) {
        case 1:
            stop();
            break;
        case sparkleStartFrame:
            if (sparkles) {
                if (sparkleTurn_) {
                    sparkles->setVisible(true);
                    sparkles->gotoAndPlay(2);
                } else {
                    sparkles->setVisible(false);
                }
                resizeForAndroid::expandToScreen(sparkles);
            }
            break;
        case forwardSoundFrame:
            if (!sparkleTurn_) appServices::playSfx("forward");
            break;
        case sparkleStopFrame:
            if (sparkles && sparkleTurn_) {
                sparkles->stop();
                sparkleTurn_ = false;
                appServices::b_playPageTurnWithSparkles = false;
            }
            break;
        case backSoundFrame:
            appServices::playSfx("back");
            break;
        case lastForwardFrame:
        case lastBackwardFrame:
            finishedPageFlip();
            break;
        default:
            break;
    }
}

void pageTurner::stretchToScreen(bool withLeaf) {
    if (auto mask = childByName("maskobj")) resizeForAndroid::expandToFillScreen(mask, true, true);
    if (!withLeaf) return;
    if (auto leaf = childByName("leaf")) resizeForAndroid::expandToFillScreen(leaf, true, true);
}

// Between turns the burst stands hidden on its first frame, so that only a sparkle turn shows it.
void pageTurner::restSparkles() {
    if (auto sparkles = child<rt::Clip>("sparkles")) {
        sparkles->gotoAndStop(1);
        sparkles->setVisible(false);
    }
}

bool pageTurner::turnPage(int direction, int currentFrame, const std::string& destination) {
    (void)currentFrame;  // the main animation is drawn as it stands
    if (b_Animating) return false;
    auto scene = thescene.lock();
    if (!scene) {
        rt::log("page turner: no main animation to turn");
        return false;
    }
    b_Animating = true;
    isthePageAnimating = true;
    turnDirection = direction == backward ? backward : forward;
    destFrame = destination;
    sparkleTurn_ = turnDirection == forward && appServices::b_playPageTurnWithSparkles;

    // The turn frame of the book whose page is left: at a book's end the app has already
    // gone back to "menu" when the turn into "gamemenu" starts.
    const std::string leftBook = scene->currentLabel();
    const bool secondBook = leftBook == "game2" || (leftBook != "game1" && globalSettings::bookToPlay != "game1");
    releaseImages();
    const std::vector<std::shared_ptr<rt::DisplayObject>> before = scene->children();
    auto leaving = shownPicture(*scene);
    emptyContainer(*this, "mcBitMapContainer");

    scene->gotoAndStop(destFrame);
    if (auto navigation = thenavigation.lock()) navigation->displayNavbuttons();
    std::shared_ptr<rt::PixelImage> reaching;
    const appPlatform& platform = appPlatform::get();
    if (destinationInParts && platform.renderer && platform.stage && screenIsStage(*platform.stage)) {
        reaching = reuse(spareReaching_);
        if (!destinationParts_.begin(*platform.renderer, *platform.stage, *scene, before, reaching)) reaching.reset();
    }
    if (!reaching) reaching = drawScene(*scene, spareReaching_);
    emptyContainer(*this, "mcBitMapContainer2");

    if (turnDirection == forward) {
        fill(*this, "mcBitMapContainer2", reaching);
        fill(*this, "mcBitMapContainer", leaving);
    } else {
        fill(*this, "mcBitMapContainer", reaching);
        fill(*this, "mcBitMapContainer2", leaving);
    }
    leaving_ = std::move(leaving);
    reaching_ = std::move(reaching);

    const char* turnFrame = secondBook ? "PageTurnFrame_2" : "PageTurnFrame_1";
    scene->gotoAndStop(turnFrame);
    if (destinationParts_.active() && !destinationParts_.start()) {
        // Something new at the destination stays on the stage through the turn: the picture
        // is drawn whole from the destination, as it stands when entered.
        scene->gotoAndStop(destFrame);
        if (auto navigation = thenavigation.lock()) navigation->displayNavbuttons();
        platform.renderer->drawStageInto(*platform.stage, reaching_);
        scene->gotoAndStop(turnFrame);
    }
    setVisible(true);
    gotoAndPlay(turnDirection == forward ? "turnLeft" : "turnRight");
    return true;
}

void pageTurner::finishedPageFlip() {
    auto self = shared();  // the main animation's jump may take the turner off its frame
    if (auto scene = thescene.lock()) scene->gotoAndStop(destFrame);
    setVisible(false);
    emptyContainer(*this, "mcBitMapContainer");
    emptyContainer(*this, "mcBitMapContainer2");
    // The picture whole, for the frame that enters the destination to start from.
    if (destinationParts_.active()) destinationParts_.finish();
    releaseImages();
    b_Animating = false;
    isthePageAnimating = false;
    sparkleTurn_ = false;
    gotoAndStop(1);
    restSparkles();
    if (auto scene = thescene.lock()) scene->dispatchEvent(rt::Event("pageTurnCompleted", true));
    appServices::playBKMusicBabyMenu();
    // What the page left and the turn held goes back to the system once the new page rests.
    appServices::releaseMemorySoon();
}

void pageTurner::pause(bool paused) {
    if (!b_Animating) return;
    if (paused) stop();
    else play();
}

void pageTurner::addedToStage() {
    rt::Clip::addedToStage();
    preparing_ = rt::FrameListenerHandle::listen(*stage(), [this] { prepareKeptPictures(); });
}

void pageTurner::removedFromStage() {
    preparing_.remove();
    rt::Clip::removedFromStage();
}

// A sixteenth of a picture a frame: its memory is taken (and the system's pages for it filled)
// over about a second, never by the frame that starts a turn.
void pageTurner::prepareKeptPictures() {
    const appPlatform& platform = appPlatform::get();
    if (b_Animating || !platform.stage) return;
    if (!screenIsStage(*platform.stage)) {
        preparing_.remove();  // such a screen's turn takes snapshots of its own size
        return;
    }
    const rt::PictureSize size = screenSize(*platform.stage);
    const std::size_t bytes = std::size_t(std::max(0, size.width)) * 4 * std::size_t(std::max(0, size.height));
    for (auto* kept : {&spareLeaving_, &spareReaching_}) {
        // A picture someone else still holds is left as it is.
        if (!*kept || kept->use_count() > 1) *kept = std::make_shared<rt::PixelImage>();
        rt::PixelImage& picture = **kept;
        if (picture.width == size.width && picture.height == size.height && picture.data.size() >= bytes) continue;
        if (picture.data.capacity() < bytes) {
            picture.width = picture.height = picture.stride = 0;
            picture.data.clear();
            picture.data.reserve(bytes);
        }
        picture.data.resize(std::min(bytes, picture.data.size() + bytes / 16 + 1));
        if (picture.data.size() == bytes) {
            picture.width = size.width;
            picture.height = size.height;
            picture.stride = size.width * 4;
            picture.opaque = false;
        }
        return;
    }
    preparing_.remove();
}

// The display already shows the page being left: its last picture is copied instead of the
// page being drawn again, when it is the screen's size (no window scale between them).
std::shared_ptr<rt::PixelImage> pageTurner::shownPicture(rt::Clip& scene) {
    const appPlatform& platform = appPlatform::get();
    if (platform.renderer && platform.stage && platform.renderer->stageScale() == 1) {
        const rt::PictureSize size = screenSize(*platform.stage);
        const rt::PictureSize shown = platform.renderer->lastFrameSize();
        if (shown.width == size.width && shown.height == size.height && size.width == platform.stage->width() &&
            size.height == platform.stage->height()) {
            auto picture = reuse(spareLeaving_);
            if (platform.renderer->copyLastFrame(*picture)) return picture;
        }
    }
    return drawScene(scene, spareLeaving_);
}

// The page as the display will show it: the whole stage over its background, into a kept
// picture. A screen of another size than the stage gets the main animation alone.
std::shared_ptr<rt::PixelImage> pageTurner::drawScene(rt::Clip& scene, std::shared_ptr<rt::PixelImage>& spare) const {
    const appPlatform& platform = appPlatform::get();
    if (!platform.renderer || !platform.stage) {
        rt::log("page turner: nothing to draw the pages with");
        return nullptr;
    }
    const rt::PictureSize size = screenSize(*platform.stage);
    if (size.width != platform.stage->width() || size.height != platform.stage->height())
        return platform.renderer->snapshot(scene, scene.globalMatrix(), size.width, size.height);
    auto picture = reuse(spare);
    // Remembered by the renderer: the destination entered at the turn's end draws the same,
    // so that frame starts from this picture.
    platform.renderer->drawStageInto(*platform.stage, picture);
    return picture;
}

// The pictures go back to the spares once the turn lets go of them.
void pageTurner::releaseImages() {
    destinationParts_.release();
    if (leaving_) spareLeaving_ = std::move(leaving_);
    if (reaching_) spareReaching_ = std::move(reaching_);
    leaving_.reset();
    reaching_.reset();
}

namespace {

// Where the horizontal line at `y` crosses the polygon: the least and greatest x; empty
// (first > second) when it does not.
std::pair<double, double> crossing(const std::vector<rt::Point>& polygon, double y) {
    double low = 1e300, high = -1e300;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const rt::Point p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        if ((p.y - y) * (q.y - y) > 0) continue;
        if (p.y == q.y) {
            low = std::min({low, p.x, q.x});
            high = std::max({high, p.x, q.x});
            continue;
        }
        const double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
        low = std::min(low, x);
        high = std::max(high, x);
    }
    return {low, high};
}

bool convex(const std::vector<rt::Point>& polygon) {
    int sign = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const rt::Point a = polygon[i], b = polygon[(i + 1) % polygon.size()], c = polygon[(i + 2) % polygon.size()];
        const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (turn == 0) continue;
        const int s = turn > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

// The mask sheet's cells in stage coordinates: every polygon of every shape under the mask.
void sheetCells(const rt::DisplayObject& object, std::vector<std::vector<rt::Point>>& cells) {
    if (auto* shape = dynamic_cast<const rt::Shape*>(&object)) {
        const rt::Matrix m = shape->globalMatrix();
        for (const auto& path : shape->data().paths)
            for (const auto& polygon : path.polygons()) {
                std::vector<rt::Point> placed;
                for (const rt::Point& p : polygon) placed.push_back(m.apply(p));
                if (placed.size() >= 3) cells.push_back(std::move(placed));
            }
    }
    if (auto* box = object.asContainer())
        for (const auto& child : box->children()) sheetCells(*child, cells);
}

// Antialiasing reaches a pixel past an edge; a column is counted as uncovered a pixel early.
constexpr double edgeMargin = 2;

}  // namespace

// Forward, the destination lies under the page being left, an opaque picture shown through
// the sheet's cell: it is hidden in the columns the cell covers from top to bottom, from the
// screen's left edge on (a convex cell covers a column wholly when it holds the column's top
// and bottom ends). Backward, the destination shows only through the cell.
std::pair<double, double> pageTurner::destinationColumns() const {
    const double width = destinationParts_.width();
    const appPlatform& platform = appPlatform::get();
    auto mask = childByName("maskobj");
    if (!mask || !platform.stage) return {0, width};
    const double height = platform.stage->height();
    std::vector<std::vector<rt::Point>> cells;
    sheetCells(*mask, cells);
    if (turnDirection == backward) {
        double left = width, right = 0;
        for (const auto& cell : cells) {
            double x0 = cell[0].x, x1 = x0, y0 = cell[0].y, y1 = y0;
            for (const rt::Point& p : cell) {
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            if (x1 <= 0 || x0 >= width || y1 <= 0 || y0 >= height) continue;
            left = std::min(left, x0 - edgeMargin);
            right = std::max(right, x1 + edgeMargin);
        }
        return {left, right};
    }
    if (!leaving_ || !leaving_->opaque) return {0, width};
    double hiddenTo = 0;
    for (const auto& cell : cells) {
        if (!convex(cell)) continue;
        const auto top = crossing(cell, 0), bottom = crossing(cell, height);
        const double from = std::max(top.first, bottom.first), to = std::min(top.second, bottom.second);
        if (from <= 0 && to > hiddenTo) hiddenTo = to;
    }
    return {std::max(0.0, hiddenTo - edgeMargin), width};
}

// Run by every frame of a turn once its sheet is placed: the columns that frame shows.
void pageTurner::drawDestinationPart() {
    if (!destinationParts_.active() || !reaching_) return;
    const auto [left, right] = destinationColumns();
    if (!destinationParts_.drawColumns(left, right)) return;
    // Its pixels changed behind its Bitmap: the Bitmap says so.
    for (const char* name : {"mcBitMapContainer", "mcBitMapContainer2"})
        if (auto holder = childByName(name))
            if (auto* box = holder->asContainer())
                for (const auto& shown : box->children())
                    if (auto* bitmap = dynamic_cast<rt::Bitmap*>(shown.get()); bitmap && bitmap->image() == reaching_)
                        bitmap->invalidate();
}
