/*
 * Moves the name text down on frame 1; moved_ keeps a repeated frame 1 from moving it again.
 */
#include "book/pages/p1_nameText.h"

#include "book/pages/titlePage.h"

p1_nameText::p1_nameText(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { moveNameClipDownOnce(*this, moved_); });
}
