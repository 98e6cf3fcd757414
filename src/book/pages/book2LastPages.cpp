/*
 * Registers the classes of book 2's pages 5 to 7, replacing the plain page base that
 * registerBookPages binds first.
 */
#include "book/pages/book2EndPage.h"
#include "book/pages/book2Pages.h"
#include "book/pages/book2SongPage.h"
#include "runtime/display/symbol.h"

void registerBook2LastPages(rt::ClassRegistry& registry) {
    registry.add<book2_scene4>("book2_scene4");
    registry.add<book2_scene5>("book2_scene5");
    registry.add<book2_scene6>("book2_scene6");
}
