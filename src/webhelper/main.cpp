// storybook-web: the app's browser helper. It shows one web page in a borderless window and
// speaks the line protocol of docs/web-view.md with the app over its standard input and
// output. It ends when told to close or when its input closes, so it never outlives the app.
//
//   storybook-web [--parent XID] [--proxy URL]
//
// --proxy sends every address through one HTTP proxy instead of the system's settings; the
// tests use it to bring the maker's host names to a loopback server.

#include <fcntl.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "browser_window.h"
#include "runtime/services/web_view_protocol.h"

namespace {

// The protocol's channel, moved off descriptors 0 and 1 so that the engine's own processes
// neither inherit it nor can write into it.
int channelIn = -1;
int channelOut = -1;
std::string pendingInput;
std::unique_ptr<BrowserWindow> browser;

void writeLine(const rt::WebMessage& message) {
    std::string line = rt::formatWebMessage(message) + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(channelOut, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            gtk_main_quit();  // the app is gone
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void handleLine(const std::string& line) {
    std::string why;
    auto command = rt::parseWebMessage(line, &why);
    if (!command) {
        std::fprintf(stderr, "storybook-web: ignored a bad line: %s\n", why.c_str());
        return;
    }
    if (command->kind == rt::WebMessage::Kind::Close) {
        gtk_main_quit();
        return;
    }
    if (command->kind == rt::WebMessage::Kind::Ping) {
        rt::WebMessage pong;
        pong.kind = rt::WebMessage::Kind::Pong;
        writeLine(pong);
        return;
    }
    browser->handle(*command);
}

gboolean onInput(GIOChannel*, GIOCondition, gpointer) {
    char buffer[4096];
    ssize_t n = ::read(channelIn, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return TRUE;
    if (n <= 0) {
        gtk_main_quit();  // input closed: the app ended or died
        return FALSE;
    }
    pendingInput.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pendingInput.find('\n')) != std::string::npos;) {
        std::string line = pendingInput.substr(0, end);
        pendingInput.erase(0, end + 1);
        handleLine(line);
    }
    return TRUE;
}

bool takeOverChannel() {
    channelIn = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    channelOut = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (channelIn < 0 || channelOut < 0 || devnull < 0) return false;
    // What the engine's processes print goes to the app's error output, never the channel.
    return ::dup2(devnull, 0) == 0 && ::dup2(2, 1) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    if (!takeOverChannel()) {
        std::perror("storybook-web");
        return 1;
    }
    unsigned long parent = 0;
    std::string proxy;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--parent") == 0 && i + 1 < argc) parent = std::strtoul(argv[++i], nullptr, 0);
        else if (std::strcmp(argv[i], "--proxy") == 0 && i + 1 < argc) proxy = argv[++i];
    }
    if (!gtk_init_check(&argc, &argv)) {
        rt::WebMessage error;
        error.kind = rt::WebMessage::Kind::Error;
        error.why = "the browser helper cannot open the display";
        std::string line = rt::formatWebMessage(error) + "\n";
        if (::write(channelOut, line.data(), line.size()) < 0) return 1;
        return 1;
    }
    browser = std::make_unique<BrowserWindow>(writeLine, parent, proxy);

    GIOChannel* input = g_io_channel_unix_new(channelIn);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onInput, nullptr);
    g_io_channel_unref(input);

    rt::WebMessage ready;
    ready.kind = rt::WebMessage::Kind::Ready;
    writeLine(ready);
    gtk_main();
    browser.reset();
    return 0;
}
