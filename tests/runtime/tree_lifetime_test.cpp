// A call that runs app code (a tree event's listener, a frame script) keeps its own object
// alive until it returns, so that code may drop the last owner of the container or clip that
// is running the call. These tests matter most under the sanitizer build.

#include <functional>
#include <string>

#include "child_scripts.h"
#include "stage_fixture.h"

namespace rt::test {
namespace {

class TreeLifetime : public StageTest {};

TEST_F(TreeLifetime, TreeCallsSurviveAListenerDroppingTheirContainer) {
    struct Case {
        const char* name;
        const char* event;       // heard on the child
        bool childStartsInside;  // whether the child is in the container before the call
        std::function<void(Container&, const std::shared_ptr<Shape>&)> call;
    };
    const Case cases[] = {
        {"addChild, added", events::added, false, [](Container& c, auto& kid) { c.addChild(kid); }},
        {"addChildAt, addedToStage", events::addedToStage, false,
         [](Container& c, auto& kid) { c.addChildAt(kid, 0); }},
        {"removeChild, removed", events::removed, true, [](Container& c, auto& kid) { c.removeChild(kid); }},
        {"removeChildAt, removedFromStage", events::removedFromStage, true,
         [](Container& c, auto&) { c.removeChildAt(0); }},
        {"removeChildren, removed", events::removed, true, [](Container& c, auto&) { c.removeChildren(); }},
        {"removeFromParent, removed", events::removed, true, [](Container&, auto& kid) { kid->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = std::make_shared<Container>();
        stage.root()->addChild(box);  // the root is its only owner from here on
        std::weak_ptr<Container> weak = box;
        Container* running = box.get();
        box.reset();
        auto kid = std::make_shared<Shape>();
        if (c.childStartsInside) running->addChild(kid);
        kid->addEventListener(c.event, [weak](Event&) {
            if (auto b = weak.lock()) b->removeFromParent();
        });
        c.call(*running, kid);
        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(kid->parent(), nullptr);
        EXPECT_FALSE(kid->onStage());
        EXPECT_EQ(stage.root()->numChildren(), 0);
    }
}

TEST_F(TreeLifetime, TimelineCallsSurviveAppCodeDroppingTheirClip) {
    // "kid" appears on frame 5 of a playing scene.
    LibraryBuilder b;
    b.clip("leaf").frames(2);
    b.clip("scene").frames(10).place(1, "leaf", "kid", 5, 6);
    auto lib = b.build();

    enum class Dropper { KidsFrameOneScript, AddedListener };
    struct Case {
        const char* name;
        bool onStage;  // owned by the root; otherwise by a variable of the test alone
        Dropper dropper;
        std::function<void(Clip&)> enter;  // how the scene comes to frame 5
    };
    const Case cases[] = {
        {"gotoAndStop, the kid's frame 1 script", true, Dropper::KidsFrameOneScript, [](Clip& c) { c.gotoAndStop(5); }},
        {"gotoAndPlay, the kid's frame 1 script", true, Dropper::KidsFrameOneScript, [](Clip& c) { c.gotoAndPlay(5); }},
        {"gotoAndStop, an added listener", true, Dropper::AddedListener, [](Clip& c) { c.gotoAndStop(5); }},
        {"advance, an added listener", true, Dropper::AddedListener, [](Clip& c) { c.advance(); }},
        {"gotoAndStop off the stage, an added listener", false, Dropper::AddedListener,
         [](Clip& c) { c.gotoAndStop(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Clip> owner = lib->makeClip("scene");
        owner->gotoAndPlay(4);
        if (c.onStage) stage.root()->addChild(owner);
        std::weak_ptr<Clip> weak = owner;
        Clip* running = owner.get();
        auto drop = [&] {
            if (c.onStage) {
                if (auto s = weak.lock()) s->removeFromParent();
            } else {
                owner.reset();
            }
        };
        if (c.dropper == Dropper::KidsFrameOneScript) onChildFrameOne(*running, "kid", [&](Clip&) { drop(); });
        else running->addEventListener(events::added, [&](Event&) { drop(); });
        if (c.onStage) owner.reset();
        c.enter(*running);
        EXPECT_TRUE(weak.expired());
    }
}

}  // namespace
}  // namespace rt::test
