/*
 * Opens addresses by starting a handler process, and passes a quit request on to the host.
 * openAddress checks the address, then asks a query program whether its scheme has a handler, and
 * only then spawns. The handler is not waited for: its pid goes into running_, and reapHandlers
 * collects it on a later call. The query, in contrast, is waited for with a deadline, so
 * openAddress can block for a while on schemes other than http and https.
 */
#include "runtime/services/desktop_system.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "runtime/base/log.h"

extern char** environ;

namespace rt {

DesktopSystem::DesktopSystem(std::function<void()> onQuit, std::string handler, std::string schemeQuery)
    : onQuit_(std::move(onQuit)), handler_(std::move(handler)), schemeQuery_(std::move(schemeQuery)) {}

// Collects only handlers that have already ended; those still running are left to go on by
// themselves.
DesktopSystem::~DesktopSystem() { reapHandlers(); }

void DesktopSystem::reapHandlers() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      // With WNOHANG, 0 means still running, so the pid stays in
                                      // the list. ECHILD means it is no longer a child to wait
                                      // for, so it is dropped rather than asked about for ever.
                                      pid_t r = ::waitpid(pid, &status, WNOHANG);
                                      return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   running_.end());
}

Status DesktopSystem::openAddress(std::string_view address) {
    reapHandlers();
    if (auto s = checkOutsideAddress(address); !s) return Status::failure("cannot open the address: " + s.error());
    if (auto s = schemeHandled(addressScheme(address)); !s)
        return Status::failure("cannot open the address: " + s.error());

    // A string_view need not end in a null byte, so the argument is copied into a string that
    // does.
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
    // The spawn functions return the error number instead of setting errno, hence rc goes into the
    // message.
    if (rc != 0)
        return Status::failure("cannot open the address: cannot start " + handler_ + ": " +
                               std::generic_category().message(rc));
    // Kept so that the ended process can be reaped later; otherwise it would remain a zombie as
    // long as the app runs.
    running_.push_back(pid);
    return Status::success();
}

namespace {

// Runs the program with its output into a pipe; what it printed, or a failure when it cannot
// start or takes longer than timeoutMs (then it is killed).
Result<std::string> runForOutput(const std::string& program, std::vector<std::string> args, int timeoutMs) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return Result<std::string>::failure("cannot make a pipe");
    std::vector<char*> argv;
    // The program name becomes argv[0]. It is inserted before the pointers are taken, because
    // inserting can move the strings.
    args.insert(args.begin(), program);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = 0;
    int rc = program.find('/') == std::string::npos
                 ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                 : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return Result<std::string>::failure("cannot start " + program + ": " + std::generic_category().message(rc));
    }
    std::string out;
    bool timedOut = false;
    // One deadline for the whole answer, not for each read: with 2000 ms, output arriving after
    // 300 ms leaves about 1700 ms for the next poll. The steady clock keeps changes of the system
    // time out of it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check above, which decides
        // whether to give up.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        // Reading goes on past the cap, with the bytes thrown away, so the child cannot stall on a
        // full pipe. The check precedes the append, so out holds at most 4095 + 512 = 4607 bytes.
        if (out.size() < 4096) out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // Killed before the wait below, which would otherwise last as long as the stuck program does.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut) return Result<std::string>::failure(program + " did not answer in time");
    return out;
}

}  // namespace

Status DesktopSystem::schemeHandled(const std::string& scheme) {
    if (scheme == "http" || scheme == "https" || schemeQuery_.empty()) return Status::success();
    auto answer = runForOutput(schemeQuery_, {"query", "default", "x-scheme-handler/" + scheme}, schemeQueryMs);
    if (!answer) return Status::failure(answer.error());
    // The answer counts by its text: "browser.desktop\n" names a handler, while empty output or a
    // lone newline means there is none.
    const bool named = answer.value().find_first_not_of(" \t\r\n") != std::string::npos;
    if (!named) return Status::failure("no handler for " + scheme + ": addresses");
    return Status::success();
}

void DesktopSystem::quit() {
    // Set before the callback, so that onQuit_ already sees quitRequested() as true.
    quitRequested_ = true;
    if (onQuit_) onQuit_();
}

}  // namespace rt
