#pragma once
// Text on Pango and PangoCairo: lays out and draws text boxes, measures them for auto-size,
// and finds the link under a point of HTML text. Fonts come from the install folder.

#include <optional>
#include <string>

#include <cairo.h>

#include "runtime/base/geometry.h"

namespace rt {

class TextBox;

// Makes fonts in `fontsDir` (and its subfolders) available and installs the layout engine
// as the TextBox layout engine. Safe to call again with another folder.
bool installTextEngine(const std::string& fontsDir);

// Draws the box's text (and the caret, for the focused input box) in the box's own
// coordinates; the caller has set up the transform and clip.
void drawTextBox(cairo_t* cr, const TextBox& box);

// The link target under a point in the box's own coordinates, for HTML text.
std::optional<std::string> linkAt(const TextBox& box, Point local);

}  // namespace rt
