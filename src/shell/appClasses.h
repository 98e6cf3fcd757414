#pragma once
// Registers every class of the app that content binds by name: the application object
// "main", the menu-area clips, the controls and objects placed on the screens, and the
// book pages.

namespace rt {
class ClassRegistry;
}

void registerAppClasses(rt::ClassRegistry& registry);
