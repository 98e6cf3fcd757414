// storybook-alert: shows one alert dialog with SDL's message box and writes the index of the
// button pressed on standard output. The desktop host starts it for each dialog (see
// runtime/services/desktop_alert.h). Arguments: title, message, one or two button labels.

#include <cstdio>

#include "runtime/services/desktop_alert.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: storybook-alert TITLE MESSAGE BUTTON [BUTTON]\n");
        return 2;
    }
    rt::AlertDialog dialog{argv[1], argv[2], {argv[3]}};
    if (argc == 5) dialog.buttons.emplace_back(argv[4]);
    const rt::Result<int> pressed = rt::showMessageBox(dialog);
    if (!pressed) {
        std::fprintf(stderr, "storybook-alert: %s\n", pressed.error().c_str());
        return 1;
    }
    std::printf("%d\n", pressed.value());
    return 0;
}
