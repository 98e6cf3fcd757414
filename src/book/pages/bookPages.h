#pragma once
// The page classes of both books, bound to the page clips by name.
//
// Book 1's pages have their own classes (book1Pages.h), and so do book 2's first four
// (book2Pages.h); its last three are still the plain page base until their own classes come.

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
