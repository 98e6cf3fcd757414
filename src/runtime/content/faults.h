#pragma once
// The faults found while loading one library file, each as one text that names the file, the
// line, and where it applies the symbol and the frame:
//   books/page1.lib:42: symbol "page1", frame 12: placement of unknown symbol "tree"

#include <string>
#include <string_view>
#include <vector>

namespace rt::content {

class Faults {
public:
    explicit Faults(std::string file) : file_(std::move(file)) {}

    // line 0: the file as a whole; empty symbol: outside any symbol; frame 0: no frame.
    void add(int line, std::string_view symbol, int frame, std::string_view message);
    void add(int line, std::string_view message) { add(line, {}, 0, message); }

    bool any() const { return count_ > 0; }
    // Past this many faults only the count goes on; one mistake can cause many.
    static constexpr std::size_t kept = 50;
    std::size_t count() const { return count_; }
    const std::string& file() const { return file_; }
    // The texts in the order of their lines, with a closing line saying how many were left
    // out.
    std::vector<std::string> take();

private:
    std::string file_;
    std::vector<std::pair<int, std::string>> texts_;
    std::size_t count_ = 0;
};

// "\"name\"", for messages.
std::string quoted(std::string_view s);

}  // namespace rt::content
