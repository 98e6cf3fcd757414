#pragma once
// Book 2's title page: the book's title and the child's name with its sparkles. Its intro
// comes to rest on frame 71 ("activity") and then loops from "activityloop" to frame 84, so
// the page keeps moving at rest. Touching the name in "PlayToMe" plays the name animation,
// which ends on frame 126; frame 137 ends a second animation the same way; frame 154 is the
// closed screen ("activityClose"). From frame 25 on the name sparkle no longer cuts the intro
// short (b_donotskip); it comes onto the page on frame 26.

#include "book/pages/titlePage.h"

class book2_title1 : public titlePage {
public:
    static constexpr int doNotSkipFrame = 25;
    static constexpr int nameSparkleFrame = 26;
    static constexpr int restingFrame = 71;
    static constexpr int loopEnd = 84;
    static constexpr int nameAnimationEnd = 126;
    static constexpr int secondAnimationEnd = 137;
    static constexpr int closedFrame = 154;

    explicit book2_title1(const rt::ClipInit& init);

private:
    void showNameSparkle();
    void comeToRest();
    void endAnimation();
};
