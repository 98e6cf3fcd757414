/*
 * Binds book 1's page classes to the names of its page clips, together with the helper clip for
 * replayed narration.
 */
#include "book/pages/book1Pages.h"

#include "book/pages/book1_scene1.h"
#include "book/pages/book1_title.h"
#include "book/pages/book1EndPage.h"
#include "book/pages/book1SongPage.h"

#include "book/pages/bookPages.h"
#include "book/pages/replayedNarrationClip.h"
#include "runtime/display/symbol.h"

void registerBook1Pages(rt::ClassRegistry& registry) {
    registry.add<book1_scene1>("book1_scene1");
    registry.add<book1_title>("book1_title");
    registry.add<book1_scene2>("book1_scene2");
    registry.add<book1_scene3>("book1_scene3");
    registry.add<book1_scene4>("book1_scene4");
    registry.add<book1_scene6>("book1_scene6");
    registry.add<book1_scene7a>("book1_scene7a");
    // Serves the end pages of both books: book 2's own register functions do not add it.
    registerReplayedNarrationClip(registry);
}
