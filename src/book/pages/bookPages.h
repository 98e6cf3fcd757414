#pragma once
// The page classes of both books, bound to the page clips by name.
//
// For now every page is a plain clip: narration, hotspots and the pages' scripts come with
// the book engine, which gives each page its own class of the same name.

#include "runtime/display/clip.h"

namespace rt {
class ClassRegistry;
}

// The fourteen page class names, book 1's then book 2's, in page order.
extern const char* const bookPageClassNames[14];

class bookPage : public rt::Clip {
public:
    using rt::Clip::Clip;
};

void registerBookPages(rt::ClassRegistry& registry);
