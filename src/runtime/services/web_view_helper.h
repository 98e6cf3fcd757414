#pragma once
// rt::WebView over the browser helper program (storybook-web, docs/web-view.md). The view
// starts the helper when it is made and ends it when it goes: "close", a short grace, then
// SIGKILL, and the process is reaped. A reader thread hands the helper's lines to the main
// thread through the completion queue. A helper that cannot start, dies or stops answering
// is a load error, and the view then refuses every load with one; nothing blocks the app
// beyond the grace of its closing.
//
// While the helper owes the view an answer (a load, back or forward in progress) the view
// keeps a task of the queue open, so the headless host lets the page land before it moves
// its virtual clock, as it does for HTTP transfers.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/base/completion_queue.h"
#include "runtime/services/web_view.h"

namespace rt {

class WebViewScreen;

struct WebHelperOptions {
    // The helper program's path.
    std::string program;
    // The app window on the screen; none: a viewport is already in screen coordinates.
    std::shared_ptr<WebViewScreen> screen;
    // An HTTP proxy ("http://HOST:PORT") the helper sends every address through; empty: the
    // system's proxy settings. A test seam: the tests bring the maker's host names to a
    // loopback server with it.
    std::string proxy;
    // Silence after which the helper is taken for hung; it is pinged at half of it.
    std::chrono::milliseconds answerTimeout{20000};
    // How long a closing helper has to end before it is killed.
    std::chrono::milliseconds closeGrace{500};
};

std::unique_ptr<WebView> makeHelperWebView(CompletionQueue& queue, WebHelperOptions options);

// The helper beside the program in programFolder (in the build tree and installed); a view
// made with it reports a missing one.
std::string findWebHelper(const std::filesystem::path& programFolder);

}  // namespace rt
