#pragma once
// The reachability probe of the web view: after a page failed to load, can its address be
// reached? At the first report the probe ends; an unreachable address is told to the
// receiver (noConnection), and the debug log says "connected" or "disconnected".

#include <memory>
#include <string>

#include "crossCell/alertReceiver.h"

namespace rt {
class ReachabilityMonitor;
}

class checkConnection {
public:
    explicit checkConnection(std::weak_ptr<alertReceiver> receiver = {});
    ~checkConnection();
    checkConnection(const checkConnection&) = delete;
    checkConnection& operator=(const checkConnection&) = delete;

    void setReceiver(std::weak_ptr<alertReceiver> receiver) { receiver_ = std::move(receiver); }
    // Stops a running probe and probes the address.
    void check(const std::string& address);
    // Stops and forgets the probe; it reports nothing.
    void destroy();
    bool probing() const;

private:
    std::weak_ptr<alertReceiver> receiver_;
    std::unique_ptr<rt::ReachabilityMonitor> monitor_;
};
