// The storybook program: the desktop host, or with --headless the headless host driven by a
// script. It runs the app once main.lib is installed; --library / --symbol show a library
// instead (the sample by default).

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <iostream>

#include "host/desktop_host.h"
#include "host/headless_host.h"
#include "host/host_options.h"
#include "host/host_setup.h"
#include "host/storybook_app.h"
#include "host/version_text.h"
#include "runtime/base/log.h"

namespace {

constexpr int kBadOptions = 2;

bool logToFile = false;

// A failure that ends the program: on standard error, and in the log when that is a file.
int fail(const std::string& message) {
    if (logToFile) rt::log("storybook: " + message);
    std::fprintf(stderr, "storybook: %s\n", message.c_str());
    return 1;
}

template <class Host>
int runScriptThen(Host& h, const std::optional<host::Script>& script, const std::string& name, bool thenInteractive) {
    if (script) {
        if (auto s = host::runScript(h, *script, name, std::cout); !s) return fail(s.error());
    }
    if constexpr (requires { h.run(); })
        if (thenInteractive) h.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto options = host::parseHostOptions(args);
    if (!options) {
        std::fprintf(stderr, "storybook: %s\n\n%s", options.error().c_str(), host::usageText().c_str());
        return kBadOptions;
    }
    if (options->help) {
        std::fputs(host::usageText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(host::versionText().c_str(), stdout);
        return 0;
    }
    if (!options->logFile.empty() && !rt::Log::instance().toFile(options->logFile)) {
        std::fprintf(stderr, "storybook: --log %s: the file cannot be opened for writing\n", options->logFile.c_str());
        return kBadOptions;
    }
    logToFile = !options->logFile.empty();
    auto setup = host::resolveSetup(options.value(), host::programFolder());
    if (!setup) {
        std::fprintf(stderr, "storybook: %s\n", setup.error().c_str());
        return kBadOptions;
    }
    std::optional<host::Script> script;
    if (!options->scriptFile.empty()) {
        auto loaded = host::loadScript(options->scriptFile);
        if (!loaded) {
            std::fprintf(stderr, "storybook: %s\n", loaded.error().c_str());
            return kBadOptions;
        }
        script = std::move(loaded.value());
    }

    const bool runApp = !options->libraryGiven && host::storybookAppInstalled(setup->installDir);
    const host::AppEntry entry =
        runApp ? host::storybookAppEntry({options->engineering, "main.lib", options->updateServer})
               : host::libraryEntry(setup->library, setup->symbol);

    int status = 0;
    if (options->headless) {
        auto h = host::HeadlessHost::create(std::move(setup.value()), entry);
        if (!h) return fail(h.error());
        status = runScriptThen(*h.value(), script, options->scriptFile, false);
    } else {
        auto h = host::DesktopHost::create(std::move(setup.value()), entry);
        if (!h) {
            SDL_Quit();
            return fail(h.error());
        }
        status = runScriptThen(*h.value(), script, options->scriptFile, true);
        h.value().reset();
        // Only the desktop opens SDL (on first use): a headless run never loads it.
        SDL_Quit();
    }
    return status;
}
