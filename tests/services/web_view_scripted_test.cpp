// The scripted stand-in of the browser helper: navigations ask first, the history is kept as
// a browser keeps it, loads fail on request, and nothing is reported after the view goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/services/web_view_scripted.h"

namespace rt {
namespace {

// A view of the stand-in whose listener writes what it hears, one line each, and refuses
// the addresses it is told to.
struct Recorder {
    // web is built on queue and view on web, so the order of these members matters; on destruction
    // the view goes before both.
    CompletionQueue queue;
    ScriptedWeb web{queue};
    std::unique_ptr<WebView> view = web.makeView();
    std::vector<std::string> heard;
    std::vector<std::string> refused;

    Recorder() {
        WebViewListener l;
        l.addressChanging = [this](const std::string& a) {
            heard.push_back("changing " + a);
            return std::find(refused.begin(), refused.end(), a) == refused.end();
        };
        l.addressChanged = [this](const std::string& a) { heard.push_back("address " + a); };
        l.loaded = [this](const std::string& a) { heard.push_back("loaded " + a); };
        l.loadError = [this](const std::string& a, const std::string& why) {
            heard.push_back("error " + a + " " + why);
        };
        // Back first, then forward: "history 10" means the view can go back but not forward.
        l.historyChanged = [this](bool b, bool f) {
            heard.push_back(std::string("history ") + (b ? "1" : "0") + (f ? "1" : "0"));
        };
        view->setListener(std::move(l));
    }
    // Loops until the queue is empty, as a task run by drain may queue further ones.
    void settle() {
        while (queue.queued() > 0) queue.drain();
    }
    // Runs the steps ("load A", "link A", "back", "forward", "refuse A", "fail A", and
    // "load-stop A" / "link-stop A": stopped at once), each settled before the next, and
    // gives what was heard.
    std::string run(const std::vector<std::string>& steps) {
        for (const auto& step : steps) {
            // The address is the rest of the step, spaces and all.
            std::string verb = step.substr(0, step.find(' '));
            std::string address = step.size() > verb.size() ? step.substr(verb.size() + 1) : std::string();
            if (verb == "load") view->load(address);
            // Goes through web rather than view, as a link is followed by the page and not by the
            // app.
            if (verb == "link") {
                EXPECT_TRUE(web.followLink(address));
            }
            if (verb == "back") view->goBack();
            if (verb == "forward") view->goForward();
            // Both calls come before the queue is drained, so the load is stopped while still
            // pending; not even its "changing" line is heard.
            if (verb == "load-stop") {
                view->load(address);
                view->stopLoading();
            }
            if (verb == "link-stop") {
                EXPECT_TRUE(web.followLink(address));
                view->stopLoading();
            }
            // refuse and fail only set up what later steps meet; they start nothing themselves.
            // The "refused" given to failLoads is the reason shown in the error line and has
            // nothing to do with the refused list.
            if (verb == "refuse") refused.push_back(address);
            if (verb == "fail") web.failLoads(address, "refused");
            settle();
        }
        std::string out;
        for (const auto& h : heard) out += h + "\n";
        return out;
    }
};

// One script with its expected outcome. heard is compared only when it is not empty, and state
// leaves out the leading "web ".
struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::string heard;
    std::string state;  // the script's "web" line afterwards
};

TEST(ScriptedWebView, BehavesAsTheHelperDoes) {
    // A history line comes where the two flags change, between the address and loaded lines, so a
    // first load has none. Dropping the pages ahead can be traced: after links to 2 and 3 and two
    // steps back the view is on 1, so the link to 4 leaves 1 and 4, giving back=1 forward=0.
    const Case cases[] = {
        {"a load asks, then shows and loads",
         {"load http://a/1"},
         "changing http://a/1\naddress http://a/1\nloaded http://a/1\n",
         "address=http://a/1 shown=0 viewport=0,0,0,0 back=0 forward=0"},
        {"a refused load changes nothing",
         {"refuse http://a/1", "load http://a/1"},
         "changing http://a/1\n",
         "address= shown=0 viewport=0,0,0,0 back=0 forward=0"},
        {"a followed link adds history",
         {"load http://a/1", "link http://a/2"},
         "changing http://a/1\naddress http://a/1\nloaded http://a/1\n"
         "changing http://a/2\naddress http://a/2\nhistory 10\nloaded http://a/2\n",
         "address=http://a/2 shown=0 viewport=0,0,0,0 back=1 forward=0"},
        {"a refused link stays",
         {"load http://a/1", "refuse http://b/", "link http://b/"},
         "changing http://a/1\naddress http://a/1\nloaded http://a/1\nchanging http://b/\n",
         "address=http://a/1 shown=0 viewport=0,0,0,0 back=0 forward=0"},
        {"back and forward ask and move along the history",
         {"load http://a/1", "link http://a/2", "back", "forward"},
         "changing http://a/1\naddress http://a/1\nloaded http://a/1\n"
         "changing http://a/2\naddress http://a/2\nhistory 10\nloaded http://a/2\n"
         "changing http://a/1\naddress http://a/1\nhistory 01\nloaded http://a/1\n"
         "changing http://a/2\naddress http://a/2\nhistory 10\nloaded http://a/2\n",
         "address=http://a/2 shown=0 viewport=0,0,0,0 back=1 forward=0"},
        {"a new page from back in the history drops the pages ahead",
         {"load http://a/1", "link http://a/2", "link http://a/3", "back", "back", "link http://a/4"},
         "",
         "address=http://a/4 shown=0 viewport=0,0,0,0 back=1 forward=0"},
        {"back on the first page and forward on the last do nothing",
         {"load http://a/1", "back", "forward"},
         "changing http://a/1\naddress http://a/1\nloaded http://a/1\n",
         "address=http://a/1 shown=0 viewport=0,0,0,0 back=0 forward=0"},
        {"a stopped load or link does not happen",
         {"load http://a/1", "load-stop http://a/2", "link-stop http://a/3"},
         "changing http://a/1\naddress http://a/1\nloaded http://a/1\n",
         "address=http://a/1 shown=0 viewport=0,0,0,0 back=0 forward=0"},
        {"a failing address is an error and keeps the page",
         {"load http://a/1", "fail http://down/", "link http://down/"},
         "changing http://a/1\naddress http://a/1\nloaded http://a/1\nchanging http://down/\nerror http://down/ "
         "refused\n",
         "address=http://a/1 shown=0 viewport=0,0,0,0 back=0 forward=0"},
        {"* fails every address",
         {"fail *", "load http://a/1"},
         "changing http://a/1\nerror http://a/1 refused\n",
         "address= shown=0 viewport=0,0,0,0 back=0 forward=0"},
        {"an address with a space is escaped on the web line",
         {"load http://a/x%20y", "link http://a/b c"},
         "",
         "address=http://a/b%20c shown=0 viewport=0,0,0,0 back=1 forward=0"},
    };
    // A new Recorder for each case keeps history, refusals and failing addresses from carrying
    // over.
    for (const auto& c : cases) {
        Recorder r;
        std::string heard = r.run(c.steps);
        if (*c.heard.c_str()) {
            EXPECT_EQ(heard, c.heard) << c.name;
        }
        EXPECT_EQ(r.web.stateText(), "web " + c.state) << c.name;
    }
}

TEST(ScriptedWebView, ReportsLaterOnTheMainThreadAndNeverAfterTheViewGoes) {
    Recorder r;
    r.view->load("http://a/1");
    EXPECT_TRUE(r.heard.empty());  // nothing from inside load()
    r.settle();
    ASSERT_EQ(r.view->currentAddress(), "http://a/1");

    // Shown and placed: the web line says so.
    r.view->setViewport({0, 0, 480, 756});
    r.view->setShown(true);
    EXPECT_EQ(r.web.stateText(), "web address=http://a/1 shown=1 viewport=0,0,480,756 back=0 forward=0");

    // A link in flight when the listener is dropped, and another when the view goes.
    ASSERT_TRUE(r.web.followLink("http://a/2"));
    r.view->setListener({});
    r.settle();
    std::size_t before = r.heard.size();
    ASSERT_TRUE(r.web.followLink("http://a/3"));
    r.view.reset();
    r.settle();
    EXPECT_EQ(r.heard.size(), before);
    EXPECT_EQ(r.web.stateText(), "web none");
    EXPECT_FALSE(r.web.followLink("http://a/4"));
}

TEST(ScriptedWebView, AListenerMayDropTheViewWhileItRuns) {
    Recorder r;
    WebViewListener l;
    // addressChanging is left unset and the load goes ahead all the same: an unset question counts
    // as permission.
    l.addressChanged = [&](const std::string&) { r.view.reset(); };
    l.loaded = [&](const std::string& a) { r.heard.push_back("loaded " + a); };
    r.view->setListener(std::move(l));
    r.view->load("http://a/1");
    r.settle();
    // A null view proves that addressChanged ran, so the empty list means loaded was withheld and
    // not that the load never happened.
    EXPECT_EQ(r.view, nullptr);
    EXPECT_TRUE(r.heard.empty());
}

}  // namespace
}  // namespace rt
