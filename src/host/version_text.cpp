#include "host/version_text.h"

#include "appbase/globalSettings.h"

namespace host {

std::string versionText() {
    // Read before the app starts, so these are the shipped values; neither is kept in the
    // settings record.
    std::string text = "storybook " + globalSettings::sversion;
    if (!globalSettings::Development_build.empty()) text += " (" + globalSettings::Development_build + ")";
    return text + "\n";
}

}  // namespace host
