/*
 * Places an advertisement's two pictures into holders supplied by the screen and later takes them
 * out again. Both placing methods share putInto, which remembers the holder weakly, so the screen
 * alone decides how long a holder lives.
 */
#include "crossCell/updater/adAssets.h"

#include "appbase/appPlatform.h"
#include "runtime/content/packages.h"
#include "runtime/display/clip.h"

bool adAssets::adSmallImage(const std::shared_ptr<rt::Clip>& holder) {
    return putInto(holder, theParentSmallImage, imageSmallAdAsset, imageSmallAdClass);
}

bool adAssets::adLargeImage(const std::shared_ptr<rt::Clip>& holder) {
    return putInto(holder, theParentLargeImage, imageLargeAdAsset, imageLargeAdClass);
}

bool adAssets::putInto(const std::shared_ptr<rt::Clip>& holder, std::weak_ptr<rt::Clip>& parent,
                       std::shared_ptr<rt::DisplayObject>& picture, const std::optional<std::string>& definition) {
    parent = holder;
    // With a definition name a fresh instance replaces the stored picture, or null if there are no
    // packages; without one the picture loaded earlier is used.
    if (definition) {
        auto& packages = appPlatform::get().packages;
        picture = packages ? packages->make(*definition) : nullptr;
    }
    if (holder && picture) holder->addChild(picture);
    return true;
}

// Judged by the holders, not the pictures: true once both have been given and while both still
// exist.
bool adAssets::isImagesLoaded() const { return !theParentLargeImage.expired() && !theParentSmallImage.expired(); }

void adAssets::takeOut() {
    if (isImagesLoaded()) {
        for (auto* picture : {&imageSmallAdAsset, &imageLargeAdAsset})
            if (*picture) (*picture)->removeFromParent();
    }
    imageSmallAdAsset.reset();
    imageLargeAdAsset.reset();
    theParentSmallImage.reset();
    theParentLargeImage.reset();
}

void adAssets::unloadChildren() {
    takeOut();
    imageLoadedCount = 0;
}

void adAssets::destroy() { takeOut(); }
