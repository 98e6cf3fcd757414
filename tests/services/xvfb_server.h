#pragma once
// An X server of the test's own (Xvfb on a display number it picks itself), for tests that
// need a real display; none when Xvfb is not installed.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "host/child_process.h"

namespace rt::testing {

class XvfbServer {
public:
    // Empty on success, else why there is no server.
    std::string start(const std::string& folder, const std::string& screen = "1024x1200x24") {
        const std::string program = "/usr/bin/Xvfb";
        if (access(program.c_str(), X_OK) != 0) return program + " is not installed (Debian package xvfb)";
        int fds[2];
        if (pipe(fds) != 0) return "no pipe";
        const bool started = server_.start(
            {program, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
            folder + "/xvfb.out", folder + "/xvfb.err");
        close(fds[1]);
        std::string number;
        if (started) {
            // The server writes its display number once it accepts connections.
            pollfd p{fds[0], POLLIN, 0};
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
                if (poll(&p, 1, 200) <= 0) {
                    if (!server_.running()) break;
                    continue;
                }
                char buf[16];
                const ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                number.append(buf, static_cast<std::size_t>(n));
            }
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (!started || number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return "Xvfb did not start: " + host::test::readText(folder + "/xvfb.err").substr(0, 400);
        display_ = ":" + number;
        return {};
    }
    const std::string& display() const { return display_; }

private:
    host::test::Child server_;
    std::string display_;
};

}  // namespace rt::testing
