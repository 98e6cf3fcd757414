#pragma once
// What the recording screen shows of a book's page, read from the main animation's timeline:
// the page's scene symbol ("game1_sceneAnim3" on the page's frame), the words of its
// read-aloud text (the text inside the "readToMe_Text" clip of that frame), and a still
// picture of the scene. The still is built from the symbols' placements alone, at the
// scene's resting frame: no page class is made, so nothing of it runs, plays or listens.

#include <memory>
#include <string>

namespace rt {
class DisplayObject;
class Library;
}  // namespace rt

struct bookPageArt {
    std::string sceneSymbol;  // empty when the page is not found
    std::string words;        // empty for a page without read-aloud text (the song pages)
};

// Book 1 or 2, page 1 (the title page) to 7.
bookPageArt findBookPage(const rt::Library& library, int book, int page);

// The scene at its resting frame (the label "activity", else its last frame), as plain
// containers, shapes, pictures and texts; null for an unknown symbol.
std::shared_ptr<rt::DisplayObject> makePageStill(const rt::Library& library, const std::string& sceneSymbol);
