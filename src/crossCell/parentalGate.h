#pragma once
// The parental gate as the web view panel opens it. The gate is made on the menu screen
// with its owner held weakly and reports once, through babygateCallback::onGateClose; the
// panel takes it down by dropping the handle. Whoever provides the gate installs its maker
// (parentalGate::maker); without one no gate can be passed, so no page ever shows.

#include <functional>
#include <memory>

#include "controls/babygateCallback.h"

namespace rt {
class Container;
}

class parentalGate {
public:
    virtual ~parentalGate() = default;

    using gateMaker = std::function<std::unique_ptr<parentalGate>(rt::Container& screen,
                                                                  std::weak_ptr<babygateCallback> owner)>;
    static inline gateMaker maker;
};
