#pragma once
// The hidden version display: a tap sequence in the play tips shows the version and
// switches the updates to the test server.
//
// For now there is no tap sequence to follow (the play tips are not shown yet), so it shows
// nothing and switches nothing, also when the setting says the display is on.

#include <memory>

namespace rt {
class Container;
}

class showversionInfoFromScroller {
public:
    explicit showversionInfoFromScroller(std::weak_ptr<rt::Container> display) : theDisplayObject(std::move(display)) {}

    void cleanup() {}
    void destroy() { cleanup(); }

    std::weak_ptr<rt::Container> theDisplayObject;
};
