#pragma once
// The child's name in a title page's one-line box: any name the parent types must stay
// inside the authored box. A name that fits shows at the authored size; a longer one is
// drawn smaller, down to minNameScale of that size; one still too wide is cut at a whole
// character and ends in an ellipsis.

#include <string>

namespace rt {
class TextBox;
}

inline constexpr double minNameScale = 0.6;

// Sets the box's text to the name, fitted; authoredSize is the box's font size as authored.
void fitNameToBox(rt::TextBox& box, const std::string& name, double authoredSize);
