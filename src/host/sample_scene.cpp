#include "host/sample_scene.h"

#include "runtime/base/log.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"

namespace host {

sampleScene::sampleScene(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(totalFrames(), [this] {
        ++loops_;
        rt::log("sampleScene: loop " + std::to_string(loops_) + " played");
    });
    // Listening here rather than on the children: a child placed by the timeline may be
    // made again after a jump, this clip stays.
    addEventListener(rt::touch::click, [this](rt::Event& e) { tapped(e.targetObject()); });
    addEventListener(rt::TextBox::linkEvent, [this](rt::Event& e) {
        if (static_cast<rt::TextLinkEvent&>(e).href() == "event:hello") gotoAndPlay("hello");
    });
}

void sampleScene::tapped(rt::DisplayObject* target) {
    if (!target) return;
    if (target->name() == "sun") {
        gotoAndPlay("hello");
    } else if (target->name() == "chick") {
        if (auto* chick = target->asClip()) chick->gotoAndPlay("hop");
    }
}

void registerSampleClasses() { rt::ClassRegistry::global().add<sampleScene>("sampleScene"); }

}  // namespace host
