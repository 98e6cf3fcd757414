#pragma once
// The clips that stand beside the name on the title pages, and book 1's title border.

namespace rt {
class ClassRegistry;
}

// Binds p1_nameText, sparkleAnimation, sparkle_Ambient and BuckleTileBorder to their classes.
void registerTitleClips(rt::ClassRegistry& registry);
