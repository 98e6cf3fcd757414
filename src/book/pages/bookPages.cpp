/*
 * Lists the page class names and binds them to classes; book 2's names are bound twice, the second
 * time to their own classes.
 */
#include "book/pages/bookPages.h"

#include "book/pages/book1Pages.h"
#include "book/pages/book2Pages.h"
#include "runtime/display/symbol.h"

// The order is relied on below: book 2 must start at index 7.
const char* const bookPageClassNames[14] = {
    "book1_title",  "book1_scene1", "book1_scene2", "book1_scene3", "book1_scene4", "book1_scene6", "book1_scene7a",
    "book2_title1", "book2_scene1", "book2_scene2", "book2_scene3", "book2_scene4", "book2_scene5", "book2_scene6",
};

void registerBookPages(rt::ClassRegistry& registry) {
    registerBook1Pages(registry);
    // Must stay ahead of book 2's own registrations, or the plain base would take their place.
    for (int i = 7; i < 14; ++i) registry.add<bookPage>(bookPageClassNames[i]);
    // Book 2's own page classes in place of the page base.
    registerBook2Pages(registry);
    registerBook2LastPages(registry);
}
