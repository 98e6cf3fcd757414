#pragma once
// The one settings store of the app: class-level values that every part of the app reads
// and many write, each starting at its default. The settings record keeps a subset of them
// across runs (saveRetrieveDetails); the rest start from the defaults on every run.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appbase/globalSettingsFields.h"

class globalSettings {
public:
    globalSettings() = delete;

#define STORYBOOK_DECLARE_SETTING(type, name, value) inline static type name = value;
    STORYBOOK_GLOBAL_SETTINGS(STORYBOOK_DECLARE_SETTING)
#undef STORYBOOK_DECLARE_SETTING

    // Puts every field back to its default, as on a first run (tests, and a fresh start of
    // the shell within one process).
    static void restoreDefaults();

    // A field's current value as text ("true"/"false", decimal numbers, text as it is), for
    // the headless host and the debug log; nothing for an unknown name.
    static std::optional<std::string> valueText(std::string_view fieldName);
    // Every field's name, in order.
    static std::vector<std::string> fieldNames();
};
