#pragma once
// The base of both books' title pages: the child's name and its sparkles.
//
// The name rule: a name that is set (neither empty nor the placeholder UserNameOrginal) is
// shown in the name text clip ("titleText") as its text field "txtBox1" with the words
// "txtSentence" beside it, fitted into the field (nameFitting.h), and displayText is set; otherwise the field is emptied and the
// words hidden. The looping name sparkle ("ambient_sparkle") stops and plays only while a
// name is shown.
//
// The name clips (the name text and both sparkles) stand on the page and find it through
// their parent each time a script of theirs runs, so a page that goes first leaves them
// nothing to hold.

#include <cstddef>
#include <memory>
#include <string>

#include "book/scene.h"

class titlePage : public scene {
public:
    explicit titlePage(const rt::ClipInit& init) : scene(init) {}

    // A name of more characters than this sparkles with the long names' animation.
    static constexpr std::size_t shortNameLength = 4;

    // The child's name is shown.
    bool displayText = false;
    // The name sparkle neither cuts the intro short nor ends the name animation.
    bool b_donotskip = false;

    void setName();
    // The name shown has more than shortNameLength characters (not bytes).
    bool longName() const;
    // The looping name sparkle back to its frame 1, stopped; and playing from frame 2.
    void stopSparkle();
    void playSparkle();

    // The title page that a clip stands on directly; null for any other parent or none.
    static std::shared_ptr<titlePage> of(const rt::DisplayObject& clip);
    // How far, in page units, the name clips move down on a display taller than the fitted
    // reference page: a third of the room left above and below it.
    static double nameMarginMove();

protected:
    // Frame 1 forgets the name shown, shows the name again and stops; frame 2 shows it again.
    void addNameScripts();
    // At rest: the name hotspot takes touches only with a name in "PlayToMe", the looping
    // sparkle shows only with a name. Returns the looping sparkle (none when the page has none).
    std::shared_ptr<rt::Clip> switchNameControls(const char* nameHotspot);

private:
    std::string shownName_;
    // The name field's font size as authored, taken the first time the name is set.
    double nameFontSize_ = 0;
};

// Moves a name clip down by nameMarginMove() the first time it is called for that clip.
// A move of nothing leaves the clip's transform to its timeline.
void moveNameClipDownOnce(rt::DisplayObject& clip, bool& moved);
