/*
 * Turns the argument list into a HostOptions in one pass from left to right, and builds the usage
 * text. Each argument is split at an inline "=", given its value if its name is in the table of
 * valued options, then matched in a chain that checks and stores it. The first failure ends the
 * pass with its message as the result. A rule that joins several options waits until the loop is
 * done, so their order does not matter to it.
 */
#include "host/host_options.h"

#include <charconv>

#include "runtime/services/device.h"

namespace host {

namespace {

bool parseSide(std::string_view s, int& out) {
    // Five characters at most keep the number within int, so a longer side fails here instead of
    // overflowing; 99999 still passes and is left to the caller's range check.
    if (s.empty() || s.size() > 5) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be digits: for "480x800x2" the second side is "800x2", where the parse
    // stops at the "x" and the size is refused.
    return ec == std::errc() && end == s.data() + s.size();
}

std::string deviceList() {
    std::string list;
    for (const auto& n : rt::emulatedDeviceNames()) list += (list.empty() ? "" : ", ") + n;
    return list;
}

}  // namespace

rt::Result<std::pair<int, int>> parseDisplaySize(const std::string& text) {
    auto x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !parseSide(std::string_view(text).substr(0, x), w) ||
        !parseSide(std::string_view(text).substr(x + 1), h))
        return rt::Status::failure("--size wants WIDTHxHEIGHT in pixels, e.g. 480x800, not \"" + text + "\"");
    if (w < 1 || h < 1 || w > kMaxDisplaySide || h > kMaxDisplaySide)
        return rt::Status::failure("--size " + text + ": each side must be between 1 and " +
                                   std::to_string(kMaxDisplaySide) + " pixels");
    // Equal sides pass, so 480x480 is accepted while 800x480 is not.
    if (w > h)
        return rt::Status::failure("--size " + text +
                                   ": the display is portrait, so the width may not exceed the height");
    return std::pair{w, h};
}

rt::Result<HostOptions> parseHostOptions(const std::vector<std::string>& args) {
    HostOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value accept "--name VALUE" and "--name=VALUE".
        std::string name = a, value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--launch-arg=a=b" gives the value "a=b". An argument
        // without the leading "--" is never split.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        // Without an inline value the next argument is consumed as it stands, even if it begins
        // with dashes; moving i here keeps the loop from reading it again as an option.
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        // Refuses "--headless=1" and the like; the failure travels through s to the check after
        // the chain.
        auto flag = [&](bool& b) -> rt::Status {
            if (inlineValue) return rt::Status::failure(name + " takes no value");
            b = true;
            return {};
        };
        // Every option whose branch below reads value must be listed here too; otherwise value
        // would stay empty and the argument after it would be parsed as an option.
        static const char* const valued[] = {"--size",   "--device",        "--install-dir", "--data-dir",
                                             "--log",    "--script",        "--launch-arg",  "--library",
                                             "--symbol", "--update-server", "--camera",      "--web-proxy"};
        bool wantsValue = false;
        for (const char* v : valued) wantsValue = wantsValue || name == v;
        if (wantsValue) {
            if (!takeValue()) return rt::Status::failure(name + " needs a value");
            // An empty string means "not given" in several fields of HostOptions, so "--log=" is
            // refused rather than silently ignored. An empty launch argument is kept as one.
            if (value.empty() && name != "--launch-arg") return rt::Status::failure(name + " needs a non-empty value");
        }

        rt::Status s;
        if (name == "--size") {
            auto size = parseDisplaySize(value);
            if (!size) return size.status();
            o.width = size->first;
            o.height = size->second;
        } else if (name == "--device") {
            if (!rt::emulatedDeviceProfile(value))
                return rt::Status::failure("--device: unknown device \"" + value +
                                           "\"; known devices: " + deviceList());
            // Only the name is kept; width and height stay unset unless --size is given, so the
            // two options can come in either order.
            o.device = value;
        } else if (name == "--install-dir") o.installDir = value;
        else if (name == "--data-dir") o.dataDir = value;
        else if (name == "--log") o.logFile = value;
        else if (name == "--script") o.scriptFile = value;
        else if (name == "--launch-arg") o.launchArgs.push_back(value);
        else if (name == "--library") {
            o.library = value;
            // Set even when the value equals the default, since the fields alone cannot tell a
            // given library from the preset one.
            o.libraryGiven = true;
        } else if (name == "--symbol") {
            o.symbol = value;
            o.libraryGiven = true;
        } else if (name == "--update-server") {
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
                return rt::Status::failure("--update-server needs an http:// or https:// address");
            o.updateServer = value.back() == '/' ? value : value + "/";
        } else if (name == "--web-proxy") {
            if (value.rfind("http://", 0) != 0) return rt::Status::failure("--web-proxy needs an http:// address");
            o.webProxy = value;
        } else if (name == "--camera") o.camera = value;
        else if (name == "--headless") s = flag(o.headless);
        else if (name == "--engineering") s = flag(o.engineering);
        else if (name == "--web-helper") s = flag(o.webHelper);
        else if (name == "--help" || name == "-h") s = flag(o.help);
        else if (name == "--version") s = flag(o.version);
        else return rt::Status::failure("unknown option \"" + a + "\"");
        if (!s) return s;
    }
    // Checked after the loop so that --script may follow --headless; --help and --version are let
    // through without a script.
    if (o.headless && o.scriptFile.empty() && !o.help && !o.version)
        return rt::Status::failure("--headless needs --script FILE: the script is all that drives it");
    return o;
}

std::string usageText() {
    return "usage: storybook [options]\n"
           "  --size WxH          display size in pixels, portrait (default 480x800, or the device's)\n"
           "  --device NAME       emulate a device: " +
           deviceList() +
           "\n"
           "  --install-dir DIR   where the content is (default: install/ next to the program, else\n"
           "                      ../share/storybook from it)\n"
           "  --data-dir DIR      the app's private storage (default: $XDG_DATA_HOME/storybook, else\n"
           "                      ~/.local/share/storybook)\n"
           "  --log FILE          write the debug log to FILE (default: standard error)\n"
           "  --headless          run off-screen on a virtual clock (needs --script)\n"
           "  --script FILE       run the commands of FILE (see docs/hosts.md)\n"
           "  --launch-arg TEXT   a launch argument for the app (repeatable)\n"
           "  --engineering       the app's engineering build (starts on its engineering screens)\n"
           "  --update-server URL the update server's base address for this run\n"
           "  --camera DEVICE     the camera: a V4L2 device, virtual or none (default: the first\n"
           "                      capture device; none on the headless host)\n"
           "  --web-helper        headless: the in-app web view is the real browser helper, not\n"
           "                      the scripted stand-in (needs a display)\n"
           "  --web-proxy URL     the browser helper sends every address through this HTTP proxy\n"
           "                      (for tests; default: the system's proxy settings)\n"
           "  --library FILE      show this library instead of the app, relative to the install folder\n"
           "                      (default sample/sample.lib; the app runs when neither this nor\n"
           "                      --symbol is given and main.lib is installed)\n"
           "  --symbol NAME       its root symbol (default main)\n"
           "  --version           the version and build label\n"
           "  --help              this text\n";
}

}  // namespace host
