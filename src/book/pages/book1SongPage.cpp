#include "book/pages/book1SongPage.h"

book1_scene6::book1_scene6(const rt::ClipInit& init) : scene(init) {
    // Stopped until the controller starts the page and its song together.
    addFrameScript(1, [this] { stop(); });
    addFrameScript(songEndFrame, [this] {
        stop();
        gotoNextPage();
    });
    for (int frame : {177, 179}) addFrameScript(frame, [this] { stop(); });
}
