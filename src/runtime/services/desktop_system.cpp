#include "runtime/services/desktop_system.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>

#include "runtime/base/log.h"

extern char** environ;

namespace rt {

DesktopSystem::DesktopSystem(std::function<void()> onQuit, std::string handler)
    : onQuit_(std::move(onQuit)), handler_(std::move(handler)) {}

DesktopSystem::~DesktopSystem() { reapHandlers(); }

void DesktopSystem::reapHandlers() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      pid_t r = ::waitpid(pid, &status, WNOHANG);
                                      return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   running_.end());
}

Status DesktopSystem::openAddress(std::string_view address) {
    reapHandlers();
    if (auto s = checkOutsideAddress(address); !s) return Status::failure("cannot open the address: " + s.error());

    std::string arg(address);
    char* argv[] = {handler_.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The handler reads nothing from the app's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = handler_.find('/') == std::string::npos
                 ? ::posix_spawnp(&pid, handler_.c_str(), &actions, nullptr, argv, environ)
                 : ::posix_spawn(&pid, handler_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return Status::failure("cannot open the address: cannot start " + handler_ + ": " +
                               std::generic_category().message(rc));
    running_.push_back(pid);
    return Status::success();
}

void DesktopSystem::quit() {
    quitRequested_ = true;
    if (onQuit_) onQuit_();
}

}  // namespace rt
