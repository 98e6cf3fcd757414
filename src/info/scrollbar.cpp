/*
 * Moves a thumb along its track in proportion to the scrolled distance and fades the bar clip; the
 * travel is measured once, at construction, so later size changes to thumb or track go unnoticed.
 */
#include "info/scrollbar.h"

#include "runtime/display/clip.h"
#include "runtime/display/stage.h"

scrollbar::scrollbar(std::shared_ptr<rt::Clip> bar) : theMC(std::move(bar)) {
    if (!theMC) return;
    scrollThumb = theMC->childByName("scrollThumb");
    scrollbg = theMC->childByName("scrollbg");
    if (scrollThumb && scrollbg) i_scrollBarMaxDistance = scrollbg->height() - scrollThumb->height();
}

scrollbar::~scrollbar() { destroy(); }

void scrollbar::render(double distance) {
    if (!scrollThumb || i_maxScrollV <= 0) return;
    // With i_maxScrollV at 200 and a travel of 80, a distance of 50 puts the thumb at 20.
    scrollThumb->setY(distance / i_maxScrollV * i_scrollBarMaxDistance);
}

void scrollbar::fadeInOut(bool fadeIn) {
    if (!b_visible || !theMC) return;
    auto* stage = rt::Stage::current();
    if (!stage) return;
    // Starting from the present alpha lets a reversed fade carry on without a jump.
    valueApha = theMC->alpha();
    myTween.stop();
    // The tween holds the bar weakly: it may go with its page while the fade runs.
    std::weak_ptr<rt::Clip> bar = theMC;
    myTween = rt::TweenHandle::start(stage->tweens(), valueApha, fadeIn ? 1.0 : 0.0, fadeMs, [bar](double a) {
        if (auto b = bar.lock()) b->setAlpha(a);
    });
}

void scrollbar::setVisible(bool visible) {
    b_visible = visible;
    if (theMC) theMC->setVisible(visible);
}

void scrollbar::destroy() {
    myTween.stop();
    if (theMC) theMC->setAlpha(1);
}
