#pragma once
// The debug log: one plain-text line per message, no levels. The host decides where the
// lines go (a file or standard error); tests can also keep them in memory and read them.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include <cstdio>

namespace rt {

class Log {
public:
    static Log& instance();

    // Where lines go. A file that cannot be opened falls back to standard error.
    bool toFile(const std::string& path);
    void toStderr();
    void toNowhere();

    // Keeps every line in memory as well (for tests); clearMemory() forgets them.
    void keepInMemory(bool keep);
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clearMemory();

    // Writes one line. Line breaks inside the message become spaces, so one message is
    // always one line. Safe from any thread.
    void write(std::string_view message);

    ~Log();

private:
    Log() = default;
    void closeFile();

    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool toStderr_ = true;
    bool keep_ = false;
    std::vector<std::string> memory_;
};

// Shorthand for Log::instance().write(message).
void log(std::string_view message);

}  // namespace rt
