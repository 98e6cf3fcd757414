/*
 * Finds a book page in the timeline of the "main" symbol and rebuilds its scene as a still tree of
 * display objects. findBookPage turns a book and page number into a frame and reads the scene
 * symbol and the words placed there. makePageStill takes that symbol name, picks the resting frame
 * and lets still build the tree recursively. Neither keeps any state; a failed lookup gives empty
 * strings or null.
 */
#include "voice/bookPageArt.h"

#include <algorithm>
#include <map>
#include <vector>

#include "runtime/display/container.h"
#include "runtime/display/symbol.h"

namespace {

// Deep enough for every authored scene; a symbol that places itself stops here.
constexpr int maxNesting = 24;

// Both ends of a placement's frame range count as inside it, and the first match in timeline order
// wins.
const rt::Placement* placementOn(const rt::ClipTimeline& timeline, int frame, std::string_view instance) {
    for (const rt::Placement& p : timeline.placements)
        if (p.instanceName == instance && frame >= p.firstFrame && frame <= p.lastFrame) return &p;
    return nullptr;
}

// The symbol may be a text itself or a clip holding one; for a clip only its direct placements are
// searched, and the first text found is taken.
std::string wordsOf(const rt::Library& library, const rt::Symbol& textClip) {
    if (textClip.kind == rt::Symbol::Kind::Text) return textClip.text.text;
    for (const rt::Placement& p : textClip.timeline.placements)
        if (const rt::Symbol* s = library.find(p.symbol); s && s->kind == rt::Symbol::Kind::Text) return s->text.text;
    return {};
}

int restingFrame(const rt::Symbol& symbol) {
    for (const rt::FrameLabel& label : symbol.timeline.labels)
        if (label.name == "activity") return label.frame;
    return symbol.timeline.frameCount;
}

std::shared_ptr<rt::DisplayObject> still(const rt::Library& library, const rt::Symbol& symbol, int frame, int depth) {
    if (symbol.kind != rt::Symbol::Kind::Clip) return library.make(symbol.name);
    auto box = std::make_shared<rt::Container>();
    // Depths 0 to 23 are filled; at 24 the container is returned empty, which ends the recursion
    // of a symbol that contains itself.
    if (depth >= maxNesting) return box;
    std::vector<const rt::Placement*> shown;
    for (const rt::Placement& p : symbol.timeline.placements)
        if (frame >= p.firstFrame && frame <= p.lastFrame) shown.push_back(&p);
    // Children are added from the lowest depth up; the stable sort keeps timeline order between
    // equal depths.
    std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    std::map<std::string, std::shared_ptr<rt::DisplayObject>, std::less<>> named;
    std::vector<std::pair<std::shared_ptr<rt::DisplayObject>, std::string>> masked;
    for (const rt::Placement* p : shown) {
        const rt::Symbol* child = library.find(p->symbol);
        if (!child) continue;
        // A child clip rests on its own first frame.
        auto object = still(library, *child, 1, depth + 1);
        if (!object) continue;
        const rt::Keyframe k = p->at(frame);
        object->setPosition(k.x, k.y);
        object->setScaleX(k.scaleX);
        object->setScaleY(k.scaleY);
        object->setRotation(k.rotation);
        object->setAlpha(k.alpha);
        // An unset visible leaves the object as it was made; only an explicit false hides it.
        if (p->visible && !*p->visible) object->setVisible(false);
        object->setTouchEnabled(false);
        if (!p->instanceName.empty()) named[p->instanceName] = object;
        if (!p->maskedBy.empty()) masked.emplace_back(object, p->maskedBy);
        box->addChild(object);
    }
    // Masks are tied after the loop because a mask may lie at a higher depth than the object it
    // masks and so be made later.
    for (auto& [object, maskName] : masked)
        if (auto it = named.find(maskName); it != named.end()) object->setMask(it->second);
    return box;
}

}  // namespace

bookPageArt findBookPage(const rt::Library& library, int book, int page) {
    bookPageArt art;
    const rt::Symbol* main = library.find("main");
    if (!main) return art;
    const std::string bookLabel = "game" + std::to_string(book);
    const auto label = std::find_if(main->timeline.labels.begin(), main->timeline.labels.end(),
                                    [&](const rt::FrameLabel& l) { return l.name == bookLabel; });
    if (label == main->timeline.labels.end()) return art;
    // Pages take consecutive frames from the book's label: with "game1" at frame 10, page 3 is
    // read at frame 12.
    const int frame = label->frame + page - 1;
    if (auto* scene = placementOn(main->timeline, frame, bookLabel + "_sceneAnim" + std::to_string(page)))
        art.sceneSymbol = scene->symbol;
    if (auto* text = placementOn(main->timeline, frame, "readToMe_Text"))
        if (const rt::Symbol* clip = library.find(text->symbol)) art.words = wordsOf(library, *clip);
    return art;
}

std::shared_ptr<rt::DisplayObject> makePageStill(const rt::Library& library, const std::string& sceneSymbol) {
    const rt::Symbol* scene = library.find(sceneSymbol);
    if (!scene) return nullptr;
    return still(library, *scene, restingFrame(*scene), 0);
}
