/*
 * Maps platform finger ids to small touch ids through one table, which press fills, find reads and
 * release empties.
 */
#include "host/finger_map.h"

#include <set>

namespace host {

int FingerMap::press(std::int64_t finger) {
    if (auto it = ids_.find(finger); it != ids_.end()) return it->second;
    std::set<int> used;
    for (const auto& [f, id] : ids_) used.insert(id);
    // Starts just above the mouse's id; with 1 and 3 in use, the next finger gets 2.
    int id = kMouse + 1;
    while (used.count(id)) ++id;
    ids_[finger] = id;
    return id;
}

std::optional<int> FingerMap::find(std::int64_t finger) const {
    auto it = ids_.find(finger);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
}

std::optional<int> FingerMap::release(std::int64_t finger) {
    auto it = ids_.find(finger);
    if (it == ids_.end()) return std::nullopt;
    int id = it->second;
    ids_.erase(it);
    return id;
}

}  // namespace host
