#pragma once
// Book 1's title page: the book's title and the child's name with its sparkles. It rests on
// frame 123 ("activity"); touching the name in "PlayToMe" plays the name animation, which
// ends on frame 237; frame 256 ends a second animation the same way; frame 269 is the closed
// screen ("activityClose").

#include "book/pages/titlePage.h"

class book1_title : public titlePage {
public:
    static constexpr int restingFrame = 123;
    static constexpr int nameSparkleFrame = 52;
    static constexpr int nameAnimationEnd = 237;
    static constexpr int secondAnimationEnd = 256;
    static constexpr int closedFrame = 269;

    explicit book1_title(const rt::ClipInit& init);

private:
    void comeToRest();
};
