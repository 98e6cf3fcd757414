#pragma once
// The app's entry: the storybook itself, started from main.lib of the install folder.

#include <filesystem>
#include <string>

#include "host/app_entry.h"

namespace host {

struct StorybookAppOptions {
    // The engineering build: the app starts on its engineering screens.
    bool engineering = false;
    // The main animation's library, relative to the install folder.
    std::string library = "main.lib";
    // The update server's base address, ending in "/" ("" keeps the app's own).
    std::string updateServer;
};

// Registers the app's classes, loads the library, installs the host's services for the app,
// adds the app's fields to the state line and the setting reader, and makes the application
// object ("main").
AppEntry storybookAppEntry(StorybookAppOptions options = {});

// Whether the install folder holds the app's main library.
bool storybookAppInstalled(const std::filesystem::path& installDir, const std::string& library = "main.lib");

}  // namespace host
