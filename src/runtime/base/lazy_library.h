#pragma once
// A shared library opened the first time one of its functions is needed, not when the
// program starts: the window system's and the network's libraries bring dozens of others,
// and a headless run or a first frame needs none of them. Opening is done once, from any
// thread; a library that cannot be opened says why once in the log, and its functions then
// report failure to their callers the way the library itself would.

#include <mutex>
#include <string>

namespace rt {

class LazyLibrary {
public:
    // `soname`: the name the dynamic loader looks for (libfoo.so.N). `neededFor`: what the
    // program cannot do without it ("the desktop window"), for the message when it cannot be
    // opened.
    LazyLibrary(const char* soname, const char* neededFor) : soname_(soname), neededFor_(neededFor) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens the library on the first call; true when it is open.
    bool open();
    // Why it could not be opened (or a function was missing from it); empty while all is well.
    std::string problem();
    // The function or variable `name`, null when the library cannot be opened or lacks it.
    void* symbol(const char* name);
    // True when the library was open in this process before the first open() (another part
    // of the program, or a test, loaded it), or has been opened since.
    bool isLoaded() const;

    const char* soname() const { return soname_; }

private:
    void fail(std::string why);

    const char* soname_;
    const char* neededFor_;
    std::once_flag once_;
    void* handle_ = nullptr;
    std::mutex mutex_;
    std::string problem_;
};

}  // namespace rt
