#pragma once
// Touch point ids for the stage. The mouse is touch point 0; each finger the platform
// reports (SDL gives 64-bit ids that are not reused in any useful order) gets the smallest
// free id from 1 for as long as it is down.

#include <cstdint>
#include <map>
#include <optional>

namespace host {

class FingerMap {
public:
    static constexpr int kMouse = 0;

    // The id of a finger going down (an id it already has, if the down is repeated).
    int press(std::int64_t finger);
    // The id of a finger that is down; nothing for an unknown finger.
    std::optional<int> find(std::int64_t finger) const;
    // The id of a finger going up, which is then free again.
    std::optional<int> release(std::int64_t finger);
    void clear() { ids_.clear(); }
    std::size_t down() const { return ids_.size(); }

private:
    std::map<std::int64_t, int> ids_;
};

}  // namespace host
