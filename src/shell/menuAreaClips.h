#pragma once
// The clips of the menu screens that have scripts of their own: borders, the cloud, the
// back buttons' art, the end-of-book menu art, the menu logo and the diagnostic panel.
// Each is bound to the symbol of the same name.

#include "runtime/display/clip.h"

namespace rt {
class ClassRegistry;
}

// Parent-menu borders: go to the device profile's frame; on frame 3 they stretch to the display.
class MummyMenu_Borders_17 : public rt::Clip {
public:
    explicit MummyMenu_Borders_17(const rt::ClipInit& init);
};

// The menu cloud (child "ambient_4"): goes to the device profile's frame; on frame 2 it fits itself.
class menucloud_15 : public rt::Clip {
public:
    explicit menucloud_15(const rt::ClipInit& init);
};

// Back button art whose touch area ("bkgrndhotspot") reaches further up.
class backButtonMenu2_53 : public rt::Clip {
public:
    explicit backButtonMenu2_53(const rt::ClipInit& init);
    static constexpr double hotspotTop = -123;

private:
    bool extended_ = false;
};

class backButtonMenu_111 : public rt::Clip {
public:
    explicit backButtonMenu_111(const rt::ClipInit& init);
};

// Border art that takes no touches; an iPad shows its frame 2.
class boaderipadiphone1_232 : public rt::Clip {
public:
    explicit boaderipadiphone1_232(const rt::ClipInit& init);
};

// The end-of-book menu art: shows the frame labelled with the current book.
class gameMenu_70 : public rt::Clip {
public:
    explicit gameMenu_70(const rt::ClipInit& init);
};

// The menu logo: rests on frame 1; its last frame returns there.
class menu_AnimatingLogo_19 : public rt::Clip {
public:
    explicit menu_AnimatingLogo_19(const rt::ClipInit& init);
    static constexpr int lastFrame = 17;
};

// The diagnostic panel (children "butClear", "butRestart", "butShow", "container"): hidden.
class debuggerDialog_4 : public rt::Clip {
public:
    explicit debuggerDialog_4(const rt::ClipInit& init);
};

void registerMenuAreaClips(rt::ClassRegistry& registry);
