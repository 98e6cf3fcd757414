/*
 * Expands the one settings list to assign the defaults, to match a name against each field and to
 * collect the names, so a field added there reaches all three.
 */
#include "appbase/globalSettings.h"

#include <sstream>

namespace {

std::string asText(const std::string& v) { return v; }
std::string asText(bool v) { return v ? "true" : "false"; }
// Takes the int, unsigned and double fields; the default stream format keeps six significant
// digits and drops trailing zeros, so 1.0 reads "1".
template <class Number>
std::string asText(Number v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

void globalSettings::restoreDefaults() {
#define STORYBOOK_RESTORE_SETTING(type, name, value) name = value;
    STORYBOOK_GLOBAL_SETTINGS(STORYBOOK_RESTORE_SETTING)
#undef STORYBOOK_RESTORE_SETTING
}

std::optional<std::string> globalSettings::valueText(std::string_view fieldName) {
#define STORYBOOK_SETTING_TEXT(type, name, value) \
    if (fieldName == #name) return asText(name);
    STORYBOOK_GLOBAL_SETTINGS(STORYBOOK_SETTING_TEXT)
#undef STORYBOOK_SETTING_TEXT
    return std::nullopt;
}

std::vector<std::string> globalSettings::fieldNames() {
    return {
#define STORYBOOK_SETTING_NAME(type, name, value) #name,
        STORYBOOK_GLOBAL_SETTINGS(STORYBOOK_SETTING_NAME)
#undef STORYBOOK_SETTING_NAME
    };
}
