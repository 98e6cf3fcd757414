#pragma once
// The scripted stand-in of the browser helper, for hosts where no display is wanted: the
// same behaviour as the helper's protocol, in process. A page is its address; every
// navigation (a load, a followed link, back or forward) asks addressChanging first, and a
// navigation that is let through changes the address, the history and loads, or fails when
// its address was made to fail. The history is a browser's: a new page drops the pages
// ahead. Everything is reported later, on the main thread, as the helper's lines would be.
//
// ScriptedWeb is the host's side: it makes the views and, for the script's commands, follows
// a link in the newest live view, makes addresses fail, and describes the view's state.

#include <memory>
#include <string>

#include "runtime/base/completion_queue.h"
#include "runtime/base/result.h"
#include "runtime/services/web_view.h"

namespace rt {

class ScriptedWeb {
public:
    explicit ScriptedWeb(CompletionQueue& queue);
    ~ScriptedWeb();
    ScriptedWeb(const ScriptedWeb&) = delete;
    ScriptedWeb& operator=(const ScriptedWeb&) = delete;

    // A new view; the newest live one is the one the commands below act on.
    std::unique_ptr<WebView> makeView();
    WebViewMaker maker();

    // The page follows a link to the address (the script's "webLink"); a failure when no
    // view is there.
    Status followLink(const std::string& address);
    // From now on loading the address fails with the reason ("*": every address).
    void failLoads(const std::string& address, const std::string& why);
    // "web none", or "web address=A shown=0|1 viewport=X,Y,W,H back=0|1 forward=0|1" with the
    // address escaped as on the helper's lines (the script's "web").
    std::string stateText() const;

    // What the views share with it (opaque outside the source).
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace rt
