// The HTTP client's handling of what a server answers: a loopback peer answers every
// request with the fuzzed bytes and closes. The client reports exactly once, a success
// with a 2xx status and a body within its limit, or an error of one line that names the
// request.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz_support.h"
#include "runtime/base/completion_queue.h"
#include "runtime/services/http_client.h"

namespace {

// Answers each connection with the current bytes once its request's headers are in.
class AnsweringPeer {
public:
    AnsweringPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // Lives as long as the process: libFuzzer ends it with exit().
    ~AnsweringPeer() = delete;

    int port() const { return port_; }
    void answerWith(std::string bytes) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(bytes);
    }

private:
    void serve() {
        while (true) {
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            timeval limit{2, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, std::size_t(n));
            }
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            for (std::size_t sent = 0; sent < answer.size();) {
                ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += std::size_t(n);
            }
            ::shutdown(connection, SHUT_WR);
            // Whatever else the client sends is read, so the close is not a reset.
            while (::recv(connection, buffer, sizeof buffer, 0) > 0) {}
            ::close(connection);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string answer_;
    std::thread thread_;
};

struct Client {
    rt::CompletionQueue queue;
    rt::HttpClient http{queue, [] {
                            rt::HttpOptions options;
                            options.maxRedirects = 0;  // a redirect must never leave the loopback
                            options.maxBodyBytes = 1024;
                            options.connectTimeoutMs = 2000;
                            options.totalTimeoutMs = 5000;
                            options.lowSpeedBytesPerS = 0;
                            return options;
                        }()};
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    for (const char* proxy : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(proxy);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AnsweringPeer& peer = *new AnsweringPeer;
    static Client& client = *new Client;
    peer.answerWith(std::string(fuzz::asText(data, size)));
    const std::string url = "http://127.0.0.1:" + std::to_string(peer.port()) + "/books/qe/info.xml";

    int reports = 0;
    auto request = client.http.get(
        url,
        [&](rt::HttpResponse response) {
            ++reports;
            FUZZ_CHECK(response.status >= 200 && response.status <= 299, std::to_string(response.status));
            FUZZ_CHECK(response.body.size() <= client.http.options().maxBodyBytes,
                       std::to_string(response.body.size()));
        },
        [&](rt::HttpError error) {
            ++reports;
            FUZZ_CHECK(error.message.find_first_of("\r\n") == std::string::npos, error.message);
            FUZZ_CHECK(error.message.ends_with("(GET " + url + ")"), error.message);
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reports == 0 && std::chrono::steady_clock::now() < deadline) {
        client.queue.waitIdle(std::chrono::milliseconds(100));
        client.queue.drain();
    }
    FUZZ_CHECK(reports == 1, std::to_string(reports) + " reports");
    return 0;
}
