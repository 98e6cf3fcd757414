/*
 * Sends each line to one place, a file, standard error or nowhere, and optionally keeps a copy in
 * memory. One mutex guards the target and the kept lines, so the target can change while other
 * threads write.
 */
#include "runtime/base/log.h"

#include <algorithm>

namespace rt {

Log& Log::instance() {
    static Log log;
    return log;
}

Log::~Log() { closeFile(); }

// Does not lock: the callers that switch targets already hold mutex_, which cannot be locked twice
// by one thread.
void Log::closeFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool Log::toFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    closeFile();
    file_ = std::fopen(path.c_str(), "a");
    toStderr_ = file_ == nullptr;
    return file_ != nullptr;
}

void Log::toStderr() {
    std::lock_guard lock(mutex_);
    closeFile();
    toStderr_ = true;
}

void Log::toNowhere() {
    std::lock_guard lock(mutex_);
    closeFile();
    toStderr_ = false;
}

void Log::keepInMemory(bool keep) {
    std::lock_guard lock(mutex_);
    keep_ = keep;
}

// Returns a copy, so the caller can read it while others write.
std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

bool Log::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(memory_.begin(), memory_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void Log::clearMemory() {
    std::lock_guard lock(mutex_);
    memory_.clear();
}

void Log::write(std::string_view message) {
    std::string line(message);
    // Each break character becomes its own space, so "\r\n" leaves two.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::lock_guard lock(mutex_);
    if (file_) {
        std::fprintf(file_, "%s\n", line.c_str());
        // Flushed per line, so lines already written survive a crash of the program.
        std::fflush(file_);
    } else if (toStderr_) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (keep_) memory_.push_back(std::move(line));
}

void log(std::string_view message) { Log::instance().write(message); }

}  // namespace rt
