#pragma once
// Class-level fields declared from one list per class, so that a class's reset cannot miss
// a field. A class lists X(type, name, initial value) for each field, declares them with
// STORYBOOK_DECLARE_CLASS_FIELD and resets them, in its resetClassState(), with
// STORYBOOK_RESET_CLASS_FIELD. The initial value may contain commas.

#define STORYBOOK_DECLARE_CLASS_FIELD(type, name, ...) inline static type name = __VA_ARGS__;
#define STORYBOOK_RESET_CLASS_FIELD(type, name, ...) name = __VA_ARGS__;
