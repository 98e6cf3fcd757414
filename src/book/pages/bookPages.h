#pragma once
// The page classes of both books, bound to the page clips by name.
//
// For now every page is the plain page base: the pages' own scripts (resting frames,
// hotspot animations) come with each page's own class of the same name.

#include "book/scene.h"

namespace rt {
class ClassRegistry;
}

// The fourteen page class names, book 1's then book 2's, in page order.
extern const char* const bookPageClassNames[14];

class bookPage : public scene {
public:
    using scene::scene;
};

void registerBookPages(rt::ClassRegistry& registry);
