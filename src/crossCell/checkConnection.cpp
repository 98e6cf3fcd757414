/*
 * Runs one reachability probe at a time on a monitor made at the first check and reused until
 * destroy(); the result goes to a weakly held receiver.
 */
#include "crossCell/checkConnection.h"

#include "appbase/appPlatform.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/services/reachability.h"

checkConnection::checkConnection(std::weak_ptr<alertReceiver> receiver) : receiver_(std::move(receiver)) {}

checkConnection::~checkConnection() = default;

void checkConnection::check(const std::string& address) {
    if (monitor_) monitor_->stop();
    rt::Stage* stage = appPlatform::get().stage;
    // Without a stage the old probe has still been stopped, and no new one starts.
    if (!stage) return;
    if (!monitor_) monitor_ = std::make_unique<rt::ReachabilityMonitor>(stage->completions());
    // The monitor is ours: once it is stopped or gone it reports nothing, so `this` holds.
    monitor_->start(address, [this](rt::ReachabilityReport report) {
        // Stopped before the result is handled, so one check tells the receiver at most once.
        monitor_->stop();
        if (report.available) {
            rt::log("connected");
            return;
        }
        if (auto receiver = receiver_.lock()) receiver->noConnection();
        rt::log("disconnected");
    });
}

void checkConnection::destroy() { monitor_.reset(); }

bool checkConnection::probing() const { return monitor_ && monitor_->running(); }
