/*
 * Decides which advertisement document counts (server, stored or shipped) and turns it into
 * records with two pictures each. The constructor picks the starting text and asks for the
 * server's copy, imageDownloaded compares versions, and readXMLData requests the pictures.
 * Arrivals end in downloadingDone, which records version and text at the last one; the deadline
 * and failed pictures go through fallBack and problemError back into readXMLData. A report may
 * come inside the request that caused it, so the reading loop compares generation_ after its
 * requests. currentXmlFile and theversion describe the same document and must change together.
 */
#include "crossCell/updater/updatingCrossSells.h"

#include <cmath>
#include <optional>

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "crossCell/updater/downloadChecks.h"
#include "crossCell/updater/downloader.h"
#include "crossCell/updater/updateManager.h"
#include "runtime/base/log.h"
#include "runtime/services/xml.h"

namespace {

std::optional<rt::XmlDocument> parsed(const std::string& text) {
    auto document = rt::XmlDocument::parse(text);
    if (!document) return std::nullopt;
    return document.value();
}

// NaN stands for an unreadable document or a missing version. An ordering comparison with NaN is
// false, so such a document never passes as newer.
double versionOf(const std::optional<rt::XmlDocument>& document) {
    if (!document) return std::nan("");
    return document->root().numberAttribute("version").value_or(std::nan(""));
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Maps a picture id to its record's id: "init_3_small" and "init_3_large" both give "init_3", and
// an id without a suffix comes back unchanged. The first occurrence is cut wherever it stands, so
// an advertisement's own id must contain neither suffix.
std::string baseId(std::string id) {
    for (std::string_view suffix : {"_small", "_large"})
        if (auto at = id.find(suffix); at != std::string::npos) id.erase(at, suffix.size());
    return id;
}

// The size class of the device's fitting label, or none.
std::optional<std::string> sizeClass() {
    const std::string& label = resizeForAndroid::b_AndroidLabel;
    if (label == "android1") return "1";
    if (label == "android2") return "2";
    if (label == "android3") return "3";
    return std::nullopt;
}

}  // namespace

updatingCrossSells::updatingCrossSells(rt::InstallFolder* installFolder) {
    b_fullyLoaded = false;
    b_loaded = false;
    thedownloader_ = std::make_unique<downloader>(*this);
    thedownloader_->setBodyCheck(isXmlDocument);
    s_previousXML = adXmlText;
    adsLoaded.clear();
    theupdateManager_ = std::make_unique<updateManager>(this);
    cross_sellfile = "books/" + globalSettings::Language + "/" + globalSettings::AppID + ".xml";
    if (!installFolder) {
        rt::log("Error loading " + cross_sellfile + ": no install folder");
        return;
    }
    // The callback uses this object, which is why destroy cancels the read. When the read fails,
    // b_loaded stays false and the server's copy is not requested from here.
    shippedRead_ = installFolder->readLater(cross_sellfile, [this](rt::Result<std::string> text) {
        if (!text) {
            rt::log("Error loading " + cross_sellfile + ": " + text.error());
            return;
        }
        b_loaded = true;
        if (adXmlText.empty()) {
            currentXmlFile = std::move(text.value());
            // With nothing stored, the shipped document is the previous one: a server copy
            // abandoned half-way falls back to it rather than to itself.
            s_previousXML = currentXmlFile;
        }
        downloadXML();
    });
}

updatingCrossSells::~updatingCrossSells() { destroy(); }

void updatingCrossSells::downloadXML() {
    problemDownloadingXML = false;
    b_loadInToList = true;
    if (thedownloader_) thedownloader_->download(globalSettings::theURL + cross_sellfile, documentId, true);
}

void updatingCrossSells::imageDownloaded(const std::string&, const std::string&) {
    currentXmlFile = thedownloader_ ? thedownloader_->getFileContents().value_or("") : "";
    const auto document = parsed(currentXmlFile);
    theversion = versionOf(document);
    // Another format, or none stated, is given the recorded version so that the strict comparison
    // below turns it down.
    if (!document || document->root().numberAttribute("xmlFormatVersion") != 2.0)
        theversion = globalSettings::adUpdated;
    // With adUpdated at 3, a server copy of version 4 is read, while 3, 2 or NaN leads to the
    // previous document.
    if (globalSettings::adUpdated < theversion) return readXMLData();
    theversion = globalSettings::adUpdated;
    if (s_previousXML.empty()) return problemError("previous xml version does not exist", fallBackId);
    currentXmlFile = s_previousXML;
    readXMLData();
}

void updatingCrossSells::readXMLData() {
    // Raised before parsing, so a loop still running further up the call stack stops even if the
    // new text cannot be parsed.
    const int generation = ++generation_;
    const auto document = parsed(currentXmlFile);
    if (!document) return;
    const auto ads = document->root().children();
    // Small and large picture count separately: three advertisements give 6. Both counters must be
    // set before the first request, because a picture may be reported inside it.
    itotalImagesToLoad = 2 * int(ads.size());
    icurrentImageLoaded = 0;
    // The screen's records are those of the last document processed into the list.
    if (b_loadInToList) adsLoaded.clear();
    const auto size = sizeClass();
    if (!size) return;
    // Rereading the recorded document passes false; a document of version 4 over a recorded 3
    // passes true.
    const bool force = globalSettings::adUpdated != theversion;
    for (const rt::XmlElement& ad : ads) {
        const rt::XmlElement images = ad.childWhere("imageSize", "size", *size);
        loadXMLAd(images.child("thumbImage").text(), images.child("largeImage").text(), ad.child("link").text(),
                  ad.attribute("id").value_or(""), force);
        // A report inside the call can end in fallBack, which clears adsLoaded and reads another
        // document. Going on would mix this document's records and picture counts into that one's.
        if (generation != generation_) return;
    }
}

void updatingCrossSells::loadXMLAd(const std::string& thumb, const std::string& large, const std::string& link,
                                   const std::string& id, bool force) {
    // The record has to be in the list before its pictures are requested, since a report inside
    // the request looks it up by id.
    if (b_loadInToList) {
        auto entry = std::make_shared<adAssets>();
        entry->id = id;
        entry->theURL = link;
        adsLoaded.push_back(entry);
    }
    const int generation = generation_;
    picture(thumb, id + "_small", contains(id, "init_"), force);
    if (generation == generation_) picture(large, id + "_large", contains(id, "init_"), force);
}

// Above version 1 the pictures come from the server. Otherwise only "init_" advertisements get
// theirs, as built-in assets reported at once without the manager; the others keep a downloadCount
// of 0 and getAdsLoaded leaves them out.
void updatingCrossSells::picture(const std::string& path, const std::string& id, bool internal, bool force) {
    if (theversion > 1) {
        if (theupdateManager_) theupdateManager_->downloadImage(globalSettings::theURL + path, force, id);
        return;
    }
    if (!internal) return;
    if (auto entry = record(baseId(id)); entry && b_loadInToList) entry->internalAsset = true;
    downloadingDone(path, id, true);
}

void updatingCrossSells::downloadingDone(const std::string& location, const std::string& id, bool builtIn) {
    ++icurrentImageLoaded;
    if (b_loadInToList) {
        const bool small = contains(id, "_small");
        const std::string base = baseId(id);
        std::string where = location;
        // A built-in picture without a path in the document is named after its id, so "init_3"
        // gives "init_3_small" or "init_3_large".
        if (builtIn && where.empty() && contains(base, "init_")) where = base + (small ? "_small" : "_large");
        if (auto entry = record(base)) {
            ++entry->downloadCount;
            (small ? entry->imageSmallAdAssetLocation : entry->imageLargeAdAssetLocation) = where;
        }
    }
    // Version and text are recorded together and only at the last picture, so a run cut short
    // before that leaves the earlier pair in place.
    if (icurrentImageLoaded < itotalImagesToLoad) return;
    b_fullyLoaded = true;
    globalSettings::adUpdated = theversion;
    adXmlText = currentXmlFile;
    appServices::saveData();
    if (problemDownloadingXML) {
        // Cleared first so that the background pass does not start another when it completes. With
        // b_loadInToList off, that pass counts pictures but leaves the screen's records alone.
        problemDownloadingXML = false;
        b_loadInToList = false;
        rt::log("cross-sell: checking the server's document again in the background");
        if (thedownloader_) thedownloader_->download(globalSettings::theURL + cross_sellfile, documentId, true);
    }
}

void updatingCrossSells::runOutOftimetoLoadedXml(const std::string& message, bool noRecheck) {
    if (b_fullyLoaded) return;
    rt::log("cross-sell: " + message + "; the stored or shipped document stays");
    fallBack(message, noRecheck);
}

// The order matters: raising generation_ stops a running loop, then both sources of reports are
// shut down, and only then is the list emptied and the previous document read through
// problemError. problemDownloadingXML makes downloadingDone fetch the server's copy again
// afterwards.
void updatingCrossSells::fallBack(const std::string& message, bool noRecheck) {
    ++generation_;
    if (theupdateManager_) theupdateManager_->destroy(true);
    b_loadInToList = true;
    if (thedownloader_) thedownloader_->destroy();
    problemDownloadingXML = !noRecheck;
    adsLoaded.clear();
    problemError(message, fallBackId);
}

// The id selects the case: fallBackId rereads the previous document, documentId leaves everything
// as it is, and a picture's id starts a limited fall-back.
void updatingCrossSells::problemError(const std::string& message, const std::string& id) {
    if (id == fallBackId) {
        if (thedownloader_) thedownloader_->destroy();
        if (!s_previousXML.empty()) currentXmlFile = s_previousXML;
        if (!currentXmlFile.empty()) {
            // The version must be read from the restored text: theversion may still belong to the
            // abandoned document, and it decides both where pictures come from and whether they
            // are forced.
            theversion = versionOf(parsed(currentXmlFile));
            readXMLData();
        }
    }
    if (id == documentId) return;
    if (auto screen = theCrossSellCallback_.lock()) screen->problemLoading();
    if (id == fallBackId || message == "don't download") return;
    rt::log("cross-sell: picture " + id + " failed: " + message);
    // The first three picture failures restart the previous document; the fourth stops here. The
    // counter is not reset between documents.
    if (++pictureFallBacks_ > maxPictureFallBacks) return;
    if (theupdateManager_) theupdateManager_->stopLoading();
    b_fullyLoaded = false;
    fallBack("reload previous xml", true);
}

void updatingCrossSells::loadImagesForAd(const std::string& id, std::weak_ptr<crossSellScreen> screen) {
    // Screen and id are stored before the pictures are requested, because updateDone may run
    // inside loadImage and needs both.
    theCrossSellCallback_ = std::move(screen);
    const std::string base = baseId(id);
    theCrossSellCallbackId_ = base;
    auto entry = record(base);
    if (!entry) return;
    if (entry->imageLoadedCount < 2) {
        if (!theupdateManager_) return;
        theupdateManager_->loadImage(entry->imageSmallAdAssetLocation, base + "_small", entry->internalAsset);
        theupdateManager_->loadImage(entry->imageLargeAdAssetLocation, base + "_large", entry->internalAsset);
        return;
    }
    if (auto waiting = theCrossSellCallback_.lock()) waiting->adAssetsLoaded();
}

void updatingCrossSells::updateDone(std::shared_ptr<rt::DisplayObject> loaded, const std::string& id,
                                    const std::optional<std::string>& definition) {
    const bool small = contains(id, "_small");
    auto entry = record(baseId(id));
    if (!entry) return;
    // Counted even when no picture object came, so the waiting screen is still told after the
    // second report.
    ++entry->imageLoadedCount;
    if (loaded) (small ? entry->imageSmallAdAsset : entry->imageLargeAdAsset) = loaded;
    if (definition) (small ? entry->imageSmallAdClass : entry->imageLargeAdClass) = definition;
    // Pictures of an advertisement the screen no longer waits for tell it nothing.
    if (entry->imageLoadedCount != 2 || entry->id != theCrossSellCallbackId_) return;
    auto waiting = theCrossSellCallback_.lock();
    // Released before the call, so a request the screen makes from inside adAssetsLoaded is not
    // wiped afterwards.
    theCrossSellCallback_.reset();
    if (waiting) waiting->adAssetsLoaded();
}

std::vector<std::shared_ptr<adAssets>> updatingCrossSells::getAdsLoaded() const {
    std::vector<std::shared_ptr<adAssets>> ready;
    for (const auto& entry : adsLoaded)
        if (entry->downloadCount == 2) ready.push_back(entry);
    return ready;
}

// Expects the id without a suffix, unlike loadImagesForAd, which strips one.
void updatingCrossSells::unloadAdImages(const std::string& id) {
    if (!theupdateManager_) return;
    theupdateManager_->unloadAdImages(id + "_small");
    theupdateManager_->unloadAdImages(id + "_large");
}

std::shared_ptr<adAssets> updatingCrossSells::record(const std::string& base) const {
    for (const auto& entry : adsLoaded)
        if (entry->id == base) return entry;
    return nullptr;
}

// Can be called repeatedly, and the destructor calls it too. The downloader and the manager are
// shut down but stay allocated.
void updatingCrossSells::destroy() {
    shippedRead_.cancel();
    if (thedownloader_) thedownloader_->destroy();
    if (theupdateManager_) theupdateManager_->destroy(true);
}

void updatingCrossSells::resetClassState() { STORYBOOK_UPDATING_CROSS_SELLS_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
