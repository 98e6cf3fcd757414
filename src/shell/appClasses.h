#pragma once
// Registers every class of the app that content binds by name: the application object
// "main", the menu-area clips, the controls and objects placed on the screens, and the
// book pages.

namespace rt {
class ClassRegistry;
}

void registerAppClasses(rt::ClassRegistry& registry);

// Puts every class-level field of the app back to its start, class by class (each class
// resets its own list): the app's start and end call it, so that a process that starts the
// app more than once (tests) starts it fresh each time.
void resetAppClassState();
