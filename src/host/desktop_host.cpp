#include "host/desktop_host.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/services/desktop_alert.h"
#include "runtime/services/desktop_system.h"
#include "runtime/services/virtual_camera.h"
#include "runtime/services/web_view_screen.h"
#include "host/x11_window_id.h"

namespace host {

namespace {
std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// storybook-alert, in the folder of the running program.
std::string alertHelperPath() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ((ec ? std::filesystem::path(".") : self.parent_path()) / "storybook-alert").string();
}
}  // namespace

rt::Result<std::unique_ptr<DesktopHost>> DesktopHost::create(HostSetup setup, const AppEntry& entry) {
    std::unique_ptr<DesktopHost> host(new DesktopHost(std::move(setup)));
    // Touches and the mouse each come once: as fingers and as the mouse, never copied into
    // each other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return rt::Status::failure(sdlError("SDL cannot start its video"));
    if (auto s = host->openWindow(); !s) return s;

    DesktopHost* self = host.get();
    Backends b;
    b.clock = std::make_unique<rt::RealClock>();
    b.system = std::make_unique<rt::DesktopSystem>([self] { self->requestQuit(); });
    b.webHelper = true;
    b.alert = [](rt::Stage& stage) {
        return std::make_unique<rt::DesktopAlert>(stage.completions(),
                                                  rt::DesktopAlert::helperProgram(alertHelperPath()));
    };
    const auto sounds = host->setup().installDir / "sounds";
    b.sound = [sounds](rt::Stage& stage) { return rt::SoundSystem::forDevice(sounds, stage.completions()); };
    if (auto s = host->start(std::move(b), entry); !s) return s;
    host->input_ = std::make_unique<SdlInput>(host->stage());
    // On X11 the helper's window is made transient for this one, so that a window manager
    // keeps it above the app and with it.
    host->webScreen()->setParentWindow(x11WindowId(host->window_));
    host->fitToWindow();
    host->placeWebViews();
    host->present();
    return host;
}

DesktopHost::~DesktopHost() {
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

rt::Status DesktopHost::openWindow() {
    // The window opens at the display size, or smaller, in proportion, where the screen
    // cannot hold that: the stage is fitted into whatever the window gets.
    int width = setup_.width, height = setup_.height;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        const double s = std::min(double(usable.w) / width, double(usable.h) / height);
        width = std::max(1, static_cast<int>(width * s));
        height = std::max(1, static_cast<int>(height * s));
    }
    // High density: the window's pixels, not its points, are what the frame is drawn in.
    window_ = SDL_CreateWindow("Storybook", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return rt::Status::failure(sdlError("SDL cannot open the window"));
    auto presenter = WindowPresenter::make(window_);
    if (!presenter) return presenter.status();
    presenter_ = std::move(presenter.value());
    rt::log("host: the window shows its frames through " + presenter_->description());
    return {};
}

void DesktopHost::handle(const SDL_Event& e) {
    // A window resized, or moved to a screen of another density, is fitted anew before any
    // pointer event after it is placed.
    if (e.type == SDL_WINDOWEVENT) {
        fitToWindow();
        placeWebViews();
    }
    // F3 turns the virtual camera between the open room and the green of a closed cover.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat && virtualCamera()) {
        auto* camera = virtualCamera();
        camera->show(camera->view() == rt::VirtualCamera::View::closed ? rt::VirtualCamera::View::open
                                                                       : rt::VirtualCamera::View::closed);
        return;
    }
    if (input_->handle(e, fit_) == SdlInput::Outcome::Quit) requestQuit();
    // A window that was covered shows the last frame again.
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        presenter_->windowChanged();
}

void DesktopHost::frameDrawn() {
    const rt::Renderer::Stats& stats = renderer().lastStats();
    presenter_->frameChanged(stats.full, stats.areas);
}

void DesktopHost::fitToWindow() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (!presenter_->outputSize(pw, ph)) pw = w, ph = h;
    // A window with no area (minimised) keeps the fit it had until it shows again.
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return;
    const WindowFit fit = WindowFit::make(stage().width(), stage().height(), w, h, pw, ph);
    if (fit == fit_) return;
    const bool rescaled = fit.scale != fit_.scale;
    fit_ = fit;
    presenter_->windowChanged();
    if (!rescaled) return;
    renderer().setStageScale(fit_.scale);
    renderer().renderStage(stage(), frame_);
}

void DesktopHost::placeWebViews() {
    rt::WebViewScreen* screen = webScreen();
    if (!screen) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // The screen counts in points, the fit in the window's pixels.
    rt::WebViewScreen::Geometry g;
    g.stageX = x + static_cast<int>(std::lround(fit_.x / fit_.pixelsPerPointX));
    g.stageY = y + static_cast<int>(std::lround(fit_.y / fit_.pixelsPerPointY));
    g.scale = fit_.scale / fit_.pixelsPerPointX;
    g.shown = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    const auto& old = screen->geometry();
    if (g.stageX == old.stageX && g.stageY == old.stageY && g.scale == old.scale && g.shown == old.shown) return;
    screen->setGeometry(g);
}

void DesktopHost::runUntil(std::int64_t clockUs) {
    rt::Stage& s = stage();
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (quitRequested()) return;
        const std::int64_t due = s.nextFrameDueUs(), before = s.clock().nowUs();
        s.runDue();
        // A frame a whole period late makes the stage start its schedule again from now:
        // frames are dropped, which the log should tell.
        const std::int64_t period = std::llround(1e6 / s.frameRate());
        if (before >= due + period)
            rt::log("host: a frame came " + std::to_string((before - due) / 1000) + " ms late; frames were dropped");
        present();
        if (quitRequested()) return;
        const std::int64_t now = s.clock().nowUs();
        if (now >= clockUs) return;
        const std::int64_t wake = std::min(s.nextDueUs(), clockUs);
        if (wake > now) {
            // Whole milliseconds, rounded up, so the loop never spins waiting for a due time.
            const auto ms = static_cast<int>(std::min<std::int64_t>((wake - now + 999) / 1000, 1000));
            if (SDL_WaitEventTimeout(&e, ms)) handle(e);
        }
    }
}

void DesktopHost::run() { runUntil(INT64_MAX); }

void DesktopHost::present() { presenter_->present(frame_, fit_); }

rt::Status DesktopHost::screenshot(const std::string& path) {
    auto shot = presenter_->readBack(frame_, fit_);
    if (!shot) return shot.status();
    return writeScreenPicture(shot.value(), path);
}

}  // namespace host
