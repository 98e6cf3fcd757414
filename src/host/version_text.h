#pragma once
// What `storybook --version` prints: the version number and the build label that the app's
// version display shows, from the settings' defaults (one source: globalSettingsFields.h).

#include <string>

namespace host {

// "storybook 3.5 (RC 2)\n"; without a build label, "storybook 3.5\n".
std::string versionText();

}  // namespace host
