/*
 * Registers the classes of book 2's pages 1 to 4, replacing the plain page base that
 * registerBookPages binds first.
 */
#include "book/pages/book2Pages.h"

#include "book/pages/book2_title1.h"
#include "book/pages/wavePage.h"
#include "runtime/display/symbol.h"

void registerBook2Pages(rt::ClassRegistry& registry) {
    registry.add<book2_title1>("book2_title1");
    registry.add<book2_scene1>("book2_scene1");
    registry.add<book2_scene2>("book2_scene2");
    registry.add<book2_scene3>("book2_scene3");
}
