/*
 * Adds four clip classes to the registry it is handed, each under a string spelled exactly like
 * its class, and keeps no state itself.
 */
#include "book/pages/titleClips.h"

#include "book/pages/BuckleTileBorder.h"
#include "book/pages/p1_nameText.h"
#include "book/pages/sparkleAnimation.h"
#include "book/pages/sparkle_Ambient.h"
#include "runtime/display/symbol.h"

void registerTitleClips(rt::ClassRegistry& registry) {
    registry.add<p1_nameText>("p1_nameText");
    registry.add<sparkleAnimation>("sparkleAnimation");
    registry.add<sparkle_Ambient>("sparkle_Ambient");
    registry.add<BuckleTileBorder>("BuckleTileBorder");
}
