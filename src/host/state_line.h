#pragma once
// The line the script's "state" command prints: "frame=N label=L", then whatever fields
// are added later (the app adds its own: the screen, the page, ...). Fields print in the
// order they were added, as name=value; a value's spaces become "_" so that the line stays
// easy to split.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class StateLine {
public:
    using Field = std::function<std::string()>;
    // A field of the same name is replaced in place.
    void add(std::string name, Field value);
    void remove(const std::string& name);
    std::string text() const;

private:
    std::vector<std::pair<std::string, Field>> fields_;
};

}  // namespace host
