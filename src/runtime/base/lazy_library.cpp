/*
 * Opens a shared library once on demand and looks up its symbols; open() and symbol() report
 * failures through fail(), which keeps the first reason for problem().
 */
#include "runtime/base/lazy_library.h"

#include <dlfcn.h>

#include "runtime/base/log.h"

namespace rt {

bool LazyLibrary::open() {
    std::call_once(once_, [this] {
        // Its own symbols stay its own (RTLD_LOCAL): the program's forwarding functions of the
        // same names are never bound in its place.
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        // Later calls skip this block, so a failed load is not tried again.
        if (!handle_) {
            const char* why = dlerror();
            fail(std::string(soname_) + " cannot be loaded (" + (why ? why : "unknown reason") +
                 "); it is needed for " + neededFor_);
        }
    });
    return handle_ != nullptr;
}

std::string LazyLibrary::problem() {
    std::lock_guard lock(mutex_);
    return problem_;
}

void* LazyLibrary::symbol(const char* name) {
    if (!open()) return nullptr;
    void* found = dlsym(handle_, name);
    if (!found) fail(std::string(name) + " is missing from " + soname_ + "; it is needed for " + neededFor_);
    return found;
}

bool LazyLibrary::isLoaded() const {
    // RTLD_NOLOAD loads nothing, but a handle it returns adds a reference, which dlclose gives
    // back.
    void* loaded = dlopen(soname_, RTLD_LAZY | RTLD_NOLOAD);
    if (loaded) dlclose(loaded);
    return loaded != nullptr;
}

void LazyLibrary::fail(std::string why) {
    {
        std::lock_guard lock(mutex_);
        // Only the first failure is stored and logged. The message is written after the lock is
        // released.
        if (!problem_.empty()) return;
        problem_ = why;
    }
    log(why);
}

}  // namespace rt
