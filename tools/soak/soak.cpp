// The soak driver: the app on the headless host, on its virtual clock, for hours of app
// time under random use: touches on what is on screen and anywhere, swipes, double taps,
// keys, the cover closing and opening (the virtual camera), the app losing and regaining the
// foreground, and long waits for the time-outs. Every action is a line of the headless host's
// script language, so a run's trace replays with `storybook --headless --script TRACE`.
//
//   storybook-soak --hours 8 --seed 7 [--wall-seconds S] [--size WxH] [--trace FILE]
//
// It prints the actions taken, the app time reached, the largest number of live display
// objects and of voices, and the resident memory after the first 10 minutes of app time and
// at the end. When the app quits (Back on the parent menu, a store link) it is launched again
// on the same data folder, as a parent would, so restarts are soaked too. It exits 1 when a
// script step fails, or with --max-growth-mb when the memory grew by more than that.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/headless_host.h"
#include "host/host_setup.h"
#include "host/script.h"
#include "host/script_runner.h"
#include "host/storybook_app.h"
#include "runtime/base/log.h"
#include "runtime/display/clip.h"
#include "runtime/display/container.h"
#include "runtime/display/display_object.h"
#include "runtime/display/stage.h"
#include "runtime/services/device.h"

namespace {

struct Options {
    double hours = 8;
    unsigned seed = 1;
    double wallSeconds = 0;  // 0: no limit
    int width = 480, height = 800;
    std::string trace;
    std::filesystem::path installDir;
    std::filesystem::path dataDir;
    double maxGrowthMb = 0;  // 0: not checked
};

const char* kUsage =
    "usage: storybook-soak [--hours H] [--seed N] [--wall-seconds S] [--size WxH] [--trace FILE]\n"
    "                      [--install DIR] [--data-dir DIR] [--max-growth-mb MB]\n";

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--hours" && (v = next())) o.hours = std::atof(v);
        else if (a == "--seed" && (v = next())) o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        else if (a == "--wall-seconds" && (v = next())) o.wallSeconds = std::atof(v);
        else if (a == "--size" && (v = next())) {
            if (std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) return false;
        } else if (a == "--trace" && (v = next())) o.trace = v;
        else if (a == "--install" && (v = next())) o.installDir = v;
        else if (a == "--data-dir" && (v = next())) o.dataDir = v;
        else if (a == "--max-growth-mb" && (v = next())) o.maxGrowthMb = std::atof(v);
        else return false;
    }
    return o.hours > 0;
}

// Resident memory of this process in kB (VmRSS), 0 when it cannot be read.
long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

long countObjects(const rt::DisplayObject& o) {
    long n = 1;
    if (auto* c = o.asContainer())
        for (const auto& child : c->children()) n += countObjects(*child);
    return n;
}

// What a finger could aim at: named, shown, touchable objects whose middle is on the display.
void collectTargets(const rt::DisplayObject& o, const rt::DisplayObject& root, int w, int h,
                    std::vector<rt::Point>& out) {
    if (!o.visible()) return;
    if (!o.name().empty() && o.touchEnabled()) {
        const rt::Rect r = o.bounds(&root);
        const rt::Point c{r.x + r.width / 2, r.y + r.height / 2};
        if (r.width > 0 && r.height > 0 && c.x >= 0 && c.y >= 0 && c.x < w && c.y < h) out.push_back(c);
    }
    if (auto* c = o.asContainer(); c && c->touchChildren())
        for (const auto& child : c->children()) collectTargets(*child, root, w, h, out);
}

using HostPtr = std::unique_ptr<host::HeadlessHost>;

HostPtr launch(const Options& o) {
    host::HostSetup s;
    s.width = o.width;
    s.height = o.height;
    s.device = rt::desktopDeviceProfile();
    s.installDir = o.installDir;
    s.dataDir = o.dataDir;
    s.camera = "virtual";
    auto h = host::HeadlessHost::create(s, host::storybookAppEntry({}));
    if (!h) {
        std::fprintf(stderr, "storybook-soak: %s\n", h.error().c_str());
        return nullptr;
    }
    return std::move(h.value());
}

class Soak {
public:
    Soak(HostPtr h, const Options& o) : hostPtr_(std::move(h)), o_(o), rng_(o.seed) {
        if (!o.trace.empty()) trace_.open(o.trace);
        trace_ << "# storybook-soak --seed " << o.seed << " --size " << o.width << 'x' << o.height << '\n';
    }

    // Runs actions until the app time or the wall time is used up; false on a failure.
    bool run() {
        const auto wallStart = std::chrono::steady_clock::now();
        const double endMs = o_.hours * 3600.0 * 1000.0;
        while (appMs() < endMs) {
            if (o_.wallSeconds > 0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() > o_.wallSeconds)
                break;
            if (!step()) return false;
            measure();
            if (hostPtr_->quitRequested()) {
                // The app time goes on from where the last run stopped.
                elapsedMs_ += hostPtr_->stage().nowMs() - startMs_;
                hostPtr_.reset();
                hostPtr_ = launch(o_);
                if (!hostPtr_) return false;
                startMs_ = hostPtr_->stage().nowMs();
                ++launches_;
                trace_ << "# launched again\n";
            }
        }
        return true;
    }

    void report(std::ostream& out) const {
        out << "seed " << o_.seed << '\n'
            << "actions " << actions_ << '\n'
            << "launches " << launches_ << '\n'
            << "app time " << appMs() / 60000.0 << " min\n"
            << "screens";
        for (const auto& [label, n] : screens_) out << ' ' << label << '=' << n;
        out << '\n'
            << "largest live objects " << maxObjects_ << " (on the stage " << maxOnStage_ << ")\n"
            << "live objects at the end " << rt::DisplayObject::liveCount() << '\n'
            << "largest voices " << maxVoices_ << '\n'
            << "resident after 10 min " << rss10_ / 1024.0 << " MB\n"
            << "resident at the end " << residentKb() / 1024.0 << " MB\n";
    }
    double growthMb() const { return rss10_ ? (residentKb() - rss10_) / 1024.0 : 0; }

private:
    host::HeadlessHost& host() const { return *hostPtr_; }
    double appMs() const { return elapsedMs_ + hostPtr_->stage().nowMs() - startMs_; }

    bool exec(const std::string& line) {
        trace_ << line << '\n';
        auto parsed = host::parseScript(line, "soak");
        if (!parsed) {
            std::cerr << "storybook-soak: " << parsed.error() << '\n';
            return false;
        }
        std::ostringstream sink;
        if (auto s = host::runScript(host(), parsed.value(), "soak", sink); !s) {
            std::cerr << "storybook-soak: action " << actions_ << " (" << line << "): " << s.error() << '\n';
            return false;
        }
        return true;
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    bool step() {
        ++actions_;
        const int w = o_.width, h = o_.height;
        const int pick = uniform(0, 999);
        std::ostringstream a;
        if (pick < 380) {
            std::vector<rt::Point> targets;
            const auto& root = *host().stage().root();
            collectTargets(root, root, w, h, targets);
            if (targets.empty()) a << "tap " << uniform(0, w - 1) << ' ' << uniform(0, h - 1);
            else {
                const rt::Point p = targets[static_cast<std::size_t>(uniform(0, int(targets.size()) - 1))];
                a << "tap " << int(p.x) << ' ' << int(p.y);
            }
        } else if (pick < 560) {
            a << "tap " << uniform(0, w - 1) << ' ' << uniform(0, h - 1);
        } else if (pick < 680) {
            const int y = uniform(h / 5, 4 * h / 5);
            const bool left = uniform(0, 1) == 0;
            a << "swipe " << (left ? 4 * w / 5 : w / 5) << ' ' << y << ' ' << (left ? w / 5 : 4 * w / 5) << ' '
              << y + uniform(-40, 40) << ' ' << uniform(80, 400);
        } else if (pick < 740) {
            const int x = uniform(0, w - 1), y = uniform(0, h - 1);
            if (!exec("tap " + std::to_string(x) + " " + std::to_string(y))) return false;
            if (!exec("wait " + std::to_string(uniform(60, 250)))) return false;
            a << "tap " << x << ' ' << y;
        } else if (pick < 770) {
            // A second finger during a drag.
            const int x = uniform(0, w - 1), y = uniform(0, h - 1);
            if (!exec("press " + std::to_string(x) + " " + std::to_string(y) + " 1")) return false;
            if (!exec("tap " + std::to_string(uniform(0, w - 1)) + " " + std::to_string(uniform(0, h - 1))))
                return false;
            a << "release " << x << ' ' << y << " 1";
        } else if (pick < 800) {
            static const char* keys[] = {"back", "home", "enter", "backspace"};
            a << "key " << keys[uniform(0, 3)];
        } else if (pick < 820) {
            a << "type " << (uniform(0, 1) ? "Zoë" : "Sam");
        } else if (pick < 850) {
            if (!exec("camera closed")) return false;
            if (!exec("wait " + std::to_string(uniform(500, 40000)))) return false;
            a << "camera open";
        } else if (pick < 865) {
            if (!exec("deactivate")) return false;
            if (!exec("wait " + std::to_string(uniform(100, 20000)))) return false;
            a << "activate";
        } else if (pick < 990) {
            a << "wait " << uniform(200, 15000);
        } else {
            // Long enough for the idle prompts and the time-outs back to the title and menu.
            a << "wait " << uniform(60000, 400000);
        }
        if (!exec(a.str())) return false;
        return exec("wait " + std::to_string(uniform(50, 1500)));
    }

    void measure() {
        const std::string label = host().rootClip()->currentLabel();
        if (label != lastLabel_) ++screens_[label.empty() ? "-" : label];
        lastLabel_ = label;
        maxObjects_ = std::max(maxObjects_, rt::DisplayObject::liveCount());
        maxOnStage_ = std::max(maxOnStage_, countObjects(*host().stage().root()));
        const std::string sounds = host().soundsText();
        long voices = 0;
        if (sounds.rfind("sounds none", 0) != 0)
            for (char c : sounds) voices += c == '\n';
        maxVoices_ = std::max(maxVoices_, voices);
        if (!rss10_ && appMs() >= 10 * 60000.0) rss10_ = residentKb();
    }

    HostPtr hostPtr_;
    const Options& o_;
    std::mt19937 rng_;
    std::ofstream trace_;
    double startMs_ = hostPtr_->stage().nowMs();
    double elapsedMs_ = 0;
    long launches_ = 1;
    long actions_ = 0;
    long maxObjects_ = 0;
    long maxOnStage_ = 0;
    long maxVoices_ = 0;
    long rss10_ = 0;
    std::string lastLabel_;
    std::map<std::string, long> screens_;  // how often each screen of the main animation was entered
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    if (o.installDir.empty()) o.installDir = host::programFolder().parent_path() / "install";
    std::error_code ec;
    fs::path ownData;
    if (o.dataDir.empty()) {
        ownData = fs::temp_directory_path() / ("storybook-soak-" + std::to_string(::getpid()));
        fs::create_directories(ownData, ec);
        o.dataDir = ownData;
    }
    rt::Log::instance().toNowhere();

    auto h = launch(o);
    if (!h) return 1;
    bool ok = false;
    double growth = 0;
    {
        Soak soak(std::move(h), o);
        ok = soak.run();
        soak.report(std::cout);
        growth = soak.growthMb();
    }
    if (!ownData.empty()) fs::remove_all(ownData, ec);
    if (ok && o.maxGrowthMb > 0 && growth > o.maxGrowthMb) {
        std::fprintf(stderr, "storybook-soak: resident memory grew by %.1f MB after the first 10 minutes\n", growth);
        return 1;
    }
    return ok ? 0 : 1;
}
