/*
 * Holds named callbacks rather than values: each call of text() runs them afresh, so the line
 * shows the state at that moment.
 */
#include "host/state_line.h"

#include <algorithm>

namespace host {

void StateLine::add(std::string name, Field value) {
    for (auto& f : fields_)
        if (f.first == name) {
            f.second = std::move(value);
            return;
        }
    fields_.emplace_back(std::move(name), std::move(value));
}

void StateLine::remove(const std::string& name) {
    std::erase_if(fields_, [&](const auto& f) { return f.first == name; });
}

std::string StateLine::text() const {
    std::string line;
    for (const auto& [name, value] : fields_) {
        // An empty callback prints as "name=" with nothing after it; calling it would throw
        // std::bad_function_call.
        std::string v = value ? value() : std::string();
        std::replace_if(
            v.begin(), v.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }, '_');
        if (!line.empty()) line += ' ';
        line += name + "=" + v;
    }
    return line;
}

}  // namespace host
