#include "book/pages/book2SongPage.h"

book2_scene5::book2_scene5(const rt::ClipInit& init) : scene(init) {
    // Stopped until the controller starts the page and its song together.
    addFrameScript(1, [this] { stop(); });
    addFrameScript(songEndFrame, [this] {
        stop();
        gotoNextPage();
    });
    for (int frame : {155, 157}) addFrameScript(frame, [this] { stop(); });
}
