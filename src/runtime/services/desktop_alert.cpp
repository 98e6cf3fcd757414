#include "runtime/services/desktop_alert.h"

#include <SDL.h>

#include <thread>

#include "runtime/base/log.h"

namespace rt {

Result<int> DesktopAlert::showMessageBox(const AlertDialog& dialog) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < dialog.buttons.size() && i < 2; ++i) {
        SDL_MessageBoxButtonData b{};
        // Return and Escape both answer with the first button.
        if (i == 0) b.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        b.buttonid = static_cast<int>(i);
        b.text = dialog.buttons[i].c_str();
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = nullptr;
    data.title = dialog.title.c_str();
    data.message = dialog.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return Status::failure(std::string("SDL cannot show the message box: ") + SDL_GetError());
    return pressed < 0 ? 0 : pressed;
}

DesktopAlert::DesktopAlert(CompletionQueue& queue, Presenter presenter)
    : queue_(queue), presenter_(std::move(presenter)) {}

// A dialog still up keeps its thread; the thread holds nothing of this facility.
DesktopAlert::~DesktopAlert() = default;

void DesktopAlert::show(AlertDialog dialog, OnOutcome onOutcome) {
    auto pending = std::make_shared<Pending>();
    pending->onOutcome = std::move(onOutcome);
    current_ = pending;
    std::thread([presenter = presenter_, dialog = std::move(dialog), ticket = queue_.begin(),
                 weak = std::weak_ptr<Pending>(pending)]() mutable {
        Result<int> pressed = presenter(dialog);
        ticket.complete([pressed = std::move(pressed), weak] {
            auto p = weak.lock();
            if (!p) return;
            p->answered = true;
            if (!pressed) {
                log("alert: " + pressed.error());
                return;
            }
            if (auto fn = std::move(p->onOutcome)) fn(pressed.value());
        });
    }).detach();
}

void DesktopAlert::dismiss() { current_.reset(); }

bool DesktopAlert::showing() const { return current_ && !current_->answered; }

}  // namespace rt
