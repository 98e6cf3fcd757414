#pragma once
// The desktop host: an SDL2 window showing the stage, input from the mouse, touch, keys and
// the window, sound through the SDL audio device, frames paced on the real clock at the
// content's frame rate. Between frames it sleeps in SDL_WaitEventTimeout until the next
// frame or timer is due, or an event comes. The window can take any size at any moment:
// the stage keeps its starting size and is drawn fitted into the window (window_fit.h).

#include <memory>

#include <SDL.h>

#include "host/sdl_input.h"
#include "host/storybook_host.h"
#include "host/window_fit.h"
#include "host/window_presenter.h"

namespace host {

class DesktopHost final : public StorybookHost {
public:
    // Opens the window, makes everything and shows the first picture.
    static rt::Result<std::unique_ptr<DesktopHost>> create(HostSetup setup, const AppEntry& entry);
    ~DesktopHost() override;

    // Runs the loop until clockUs on the real clock, or until quit.
    void runUntil(std::int64_t clockUs) override;
    // Runs until the window closes or the app quits.
    void run();
    // Reads the window's picture back as it is shown.
    rt::Status screenshot(const std::string& path) override;

    SDL_Window* window() const { return window_; }
    // Where the stage is shown in the window now.
    const WindowFit& fit() const { return fit_; }
    const WindowPresenter& presenter() const { return *presenter_; }

private:
    explicit DesktopHost(HostSetup setup) : StorybookHost(std::move(setup)) {}
    rt::Status openWindow();
    void frameDrawn() override;
    void handle(const SDL_Event& e);
    // Shows what changed of the frame since the last time.
    void present();
    // Places the stage in the window as it is now; a new scale draws the frame again at
    // once, so the window is never shown a stretched picture.
    void fitToWindow();
    // Tells the browser helper's windows where the stage is on the screen and whether the
    // window shows.
    void placeWebViews();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
    WindowFit fit_;
    std::unique_ptr<SdlInput> input_;
};

}  // namespace host
