#pragma once
// The title pages' name text clip (their child "titleText"): the name "txtBox1" and the words
// shown with it, "txtSentence". Made on a display taller than the fitted reference page, it
// moves down by a third of the room above and below the page.

#include "runtime/display/clip.h"

class p1_nameText : public rt::Clip {
public:
    explicit p1_nameText(const rt::ClipInit& init);

private:
    bool moved_ = false;
};
