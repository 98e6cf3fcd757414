#include "book/pages/book1Pages.h"

#include "book/pages/book1_scene1.h"
#include "book/pages/bookPages.h"
#include "runtime/display/symbol.h"

void registerBook1Pages(rt::ClassRegistry& registry) {
    registry.add<book1_scene1>("book1_scene1");
    registry.add<book1_scene2>("book1_scene2");
    registry.add<book1_scene3>("book1_scene3");
    registry.add<book1_scene4>("book1_scene4");
    // Pages whose own classes are still to come keep the plain page base.
    for (const char* name : {"book1_title", "book1_scene6", "book1_scene7a"}) registry.add<bookPage>(name);
}
