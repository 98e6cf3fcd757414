#pragma once
// How an updateManager reports to its client (the two document updaters and the shell's
// content loader). Reports may come inside the call that asked (a cached file, a built-in
// asset) or later on the main thread; a client may destroy its manager from inside one.

#include <memory>
#include <optional>
#include <string>

namespace rt {
class DisplayObject;
}

class updateCallBack {
public:
    virtual ~updateCallBack() = default;
    // A loadImage request finished: the loaded object, or the name of a built-in asset
    // definition (exactly one of the two).
    virtual void updateDone(std::shared_ptr<rt::DisplayObject> loaded, const std::string& id,
                            const std::optional<std::string>& definition) = 0;
    // A downloadImage request has its file in the cache (location: the platform's string).
    virtual void downloadingDone(const std::string& location, const std::string& id, bool builtIn = false) = 0;
    virtual void problemError(const std::string& message, const std::string& id) = 0;
};

// What a downloader reports to its receiver.
class downloadReceiver {
public:
    virtual ~downloadReceiver() = default;
    virtual void imageDownloaded(const std::string& location, const std::string& id) = 0;
    virtual void problemError(const std::string& message, const std::string& id) = 0;
};
