/*
 * Shows each alert in a separate helper process and brings the pressed button back through the
 * completion queue. show() starts a detached thread that runs the presenter, and for a helper
 * program that means spawning it, reading a number from its output until end of file, and reaping
 * it. The thread and dismiss() share one Cancel, through which the dialog can be ended from
 * outside. The outcome reaches the caller only while its Pending is still the current one, so a
 * dismissed dialog stays silent. showMessageBox is the helper's half, and blocks in SDL.
 */
#include "runtime/services/desktop_alert.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/base/log.h"

extern char** environ;

namespace rt {

void DesktopAlert::Cancel::set(std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    // take() may come first, for instance when a dialog is dismissed while its helper is still
    // being spawned. The late function then runs here at once, after unlocking, so it never runs
    // with the mutex held.
    if (taken_ && fn) {
        lock.unlock();
        fn();
        return;
    }
    fn_ = std::move(fn);
}

void DesktopAlert::Cancel::take() {
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        taken_ = true;
        fn = std::move(fn_);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly; a
        // second take() then finds nothing to run.
        fn_ = {};
    }
    if (fn) fn();
}

namespace {

Result<int> runHelper(const std::string& program, const AlertDialog& dialog, DesktopAlert::Cancel& cancel) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return Status::failure("the alert helper: no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Both pipe ends are close-on-exec, but the copy made on descriptor 1 is not, so the helper
    // keeps the pipe only as its standard output.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> args{program, dialog.title, dialog.message};
    args.insert(args.end(), dialog.buttons.begin(), dialog.buttons.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this loop and stay
    // untouched until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A group of its own: SDL's box may run in a child of the helper, and ending the dialog
    // ends them both.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return Status::failure("the alert helper " + program + " cannot start: " + std::strerror(spawned));
    }
    // Until the helper is reaped below, its group's number cannot go to another process.
    cancel.set([pid] { ::kill(-pid, SIGTERM); });
    std::string answer;
    char buf[64];
    // Ends at end of file, which comes once every copy of the write end is closed. That is why the
    // parent closed its own copy after spawning; otherwise this would block even after the helper
    // had gone.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        answer.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // Cleared before waitpid: once the helper is reaped its number can be reused, and a later
    // take() would signal a stranger's group.
    cancel.set({});
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    int index = -1;
    // Only leading digits count: "1\n" gives 1. Empty output leaves ec set, and a negative number
    // is refused below.
    const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), index);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ec != std::errc() || index < 0)
        return Status::failure("the alert helper gave no answer (" +
                               std::string(WIFSIGNALED(status) ? "ended by a signal" : "failed") + ")");
    return index;
}

}  // namespace

DesktopAlert::Presenter DesktopAlert::helperProgram(std::string path) {
    return
        [path = std::move(path)](const AlertDialog& dialog, Cancel& cancel) { return runHelper(path, dialog, cancel); };
}

DesktopAlert::DesktopAlert(CompletionQueue& queue, Presenter presenter)
    : queue_(queue), presenter_(std::move(presenter)) {}

DesktopAlert::~DesktopAlert() { dismiss(); }

void DesktopAlert::show(AlertDialog dialog, OnOutcome onOutcome) {
    // The earlier dialog is ended first, so at most one Pending is current and the old callback
    // cannot fire after the new dialog appears.
    dismiss();
    auto pending = std::make_shared<Pending>();
    pending->onOutcome = std::move(onOutcome);
    current_ = pending;
    // The thread holds the presenter, the dialog, the ticket and the cancel; nothing of this
    // facility, which may go first.
    std::thread([presenter = presenter_, dialog = std::move(dialog), ticket = queue_.begin(), cancel = pending->cancel,
                 weak = std::weak_ptr<Pending>(pending)]() mutable {
        Result<int> pressed = presenter(dialog, *cancel);
        ticket.complete([pressed = std::move(pressed), weak] {
            // dismiss() and a newer show() drop the owning pointer, so the lock fails for a dialog
            // that was taken away, and neither its callback nor its error log happens.
            auto p = weak.lock();
            if (!p) return;
            p->answered = true;
            if (!pressed) {
                log("alert: " + pressed.error());
                return;
            }
            // answered is already set and the callback is moved out, so the callback sees
            // showing() as false and may call show() or dismiss() itself; the local p keeps this
            // Pending alive meanwhile.
            if (auto fn = std::move(p->onOutcome)) fn(pressed.value());
        });
    }).detach();
}

void DesktopAlert::dismiss() {
    if (current_) current_->cancel->take();
    current_.reset();
}

bool DesktopAlert::showing() const { return current_ && !current_->answered; }

Result<int> showMessageBox(const AlertDialog& dialog) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < dialog.buttons.size() && i < 2; ++i) {
        SDL_MessageBoxButtonData b{};
        // Return and Escape both answer with the first button.
        if (i == 0) b.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        b.buttonid = static_cast<int>(i);
        // Borrowed text: dialog must outlive the SDL call below, which it does as that call blocks
        // until the box closes.
        b.text = dialog.buttons[i].c_str();
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.title = dialog.title.c_str();
    data.message = dialog.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return Status::failure(std::string("SDL cannot show the message box: ") + SDL_GetError());
    // SDL reports -1 when the box closes without a button; that becomes 0, the first button.
    return pressed < 0 ? 0 : pressed;
}

}  // namespace rt
