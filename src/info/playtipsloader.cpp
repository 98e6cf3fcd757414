/*
 * Keeps a play-tips document and its tab images up to date. The constructor reads the shipped
 * info.xml and, once it arrives, asks for the server's copy; imageDownloaded takes the answer and
 * problemError a failure. Either can go on to readXMLData, which fills imagesList and starts the
 * image downloads, while downloadingDone counts them until completed saves the new version.
 * loadContent later loads the images in that same list for display.
 */
#include "info/playtipsloader.h"

#include <cmath>

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "crossCell/updater/downloadChecks.h"
#include "crossCell/updater/downloader.h"
#include "crossCell/updater/updateManager.h"
#include "runtime/base/log.h"
#include "runtime/services/xml.h"

namespace {

// The document's version; NaN when it has none (such a document is never newer).
double versionOf(const std::optional<rt::XmlDocument>& document) {
    if (!document) return std::nan("");
    return document->root().numberAttribute("version").value_or(std::nan(""));
}

std::optional<rt::XmlDocument> parsed(const std::string& text) {
    auto document = rt::XmlDocument::parse(text);
    if (!document) return std::nullopt;
    return document.value();
}

}  // namespace

playtipsloader::playtipsloader(rt::InstallFolder* installFolder) {
    b_loaded = false;
    theupdateManager_ = std::make_unique<updateManager>(this);
    thedownloader_ = std::make_unique<downloader>(*this);
    thedownloader_->setBodyCheck(isXmlDocument);
    s_previousXML = playTipsText;
    infofilename = "books/" + globalSettings::Language + "/info.xml";
    if (!installFolder) {
        rt::log("Error loading info.xml: no install folder");
        return;
    }
    shippedRead_ = installFolder->readLater(infofilename, [this](rt::Result<std::string> text) {
        if (!text) {
            rt::log("Error loading info.xml: " + text.error());
            return;
        }
        b_loaded = true;
        // Text already held is kept over the shipped copy; whichever it is becomes the fallback
        // when the download fails.
        if (playTipsText.empty()) playTipsText = std::move(text.value());
        s_previousXML = playTipsText;
        downloadXML();
    });
}

playtipsloader::~playtipsloader() { destroy(); }

void playtipsloader::downloadXML() {
    idownloadImageCount = 0;
    imagesList.clear();
    if (thedownloader_) thedownloader_->download(globalSettings::theURL + infofilename, documentId, true);
}

void playtipsloader::runOutOftimetoLoadedXml(const std::string& message) { problemError(message, documentId); }

void playtipsloader::imageDownloaded(const std::string&, const std::string&) {
    playTipsText = thedownloader_ ? thedownloader_->getFileContents().value_or("") : "";
    const auto document = parsed(playTipsText);
    updatingVersion = versionOf(document);
    // A document that does not parse, or whose format is not 2, is given the stored version so
    // that it cannot count as newer.
    if (!document || document->root().numberAttribute("xmlFormatVersion") != 2.0)
        updatingVersion = globalSettings::playTipsUpdated;
    // With 3 stored, a 4 is read, while another 3 goes back to the previous text. A NaN version
    // fails this comparison too.
    if (globalSettings::playTipsUpdated < updatingVersion) return readXMLData();
    updatingVersion = globalSettings::playTipsUpdated;
    if (s_previousXML.empty()) return problemError("previous xml version does not exist", documentId);
    playTipsText = s_previousXML;
    readXMLData();
}

void playtipsloader::problemError(const std::string& message, const std::string& id) {
    if (id != documentId) return;
    rt::log("play tips: " + message);
    if (thedownloader_) thedownloader_->destroy();
    if (!s_previousXML.empty()) playTipsText = s_previousXML;
    if (playTipsText.empty()) return;
    updatingVersion = versionOf(parsed(playTipsText));
    // False for NaN, so a fallback text without a version is not read.
    if (globalSettings::playTipsUpdated >= updatingVersion) readXMLData();
}

void playtipsloader::readXMLData() {
    idownloadImageCount = 0;
    imagesList.clear();
    const auto document = parsed(playTipsText);
    if (!document) return;
    const rt::XmlElement root = document->root();
    const std::size_t tabs = root.children("tab").size();
    for (std::size_t i = 1; i <= tabs; ++i) {
        const std::string number = std::to_string(i);
        // Looked up by id from 1 to the number of tabs, so their order in the document does not
        // matter; a missing id is handled like a tab without an image.
        const rt::XmlElement tab = root.childWhere("tab", "id", number);
        const std::string image = tab ? tab.child("image").text() : std::string();
        const bool forDevice = !tab || tab.numberAttribute("ipadOnly").value_or(0) == 0 || appServices::b_isIPAD;
        if (image.empty() || !forDevice) {
            // The empty id matches no entry and the empty location is not counted; the call is for
            // the completion test, which a document without images would otherwise not reach.
            downloadingDone("", "");
            continue;
        }
        imagesList.push_back({image, "tab" + number, {}});
        // At version 1 nothing is downloaded: downloadedURL stays empty and loadContent uses
        // imageURL instead.
        if (updatingVersion > 1 && theupdateManager_) {
            const bool force = globalSettings::playTipsUpdated != updatingVersion;
            theupdateManager_->downloadImage(globalSettings::theURL + image, force, "tab" + number);
        }
    }
}

void playtipsloader::downloadingDone(const std::string& location, const std::string& id, bool) {
    for (auto& entry : imagesList)
        if (entry.id == id) {
            entry.downloadedURL = location;
            break;
        }
    if (!location.empty()) ++idownloadImageCount;
    if (idownloadImageCount >= imagesList.size()) completed();
}

void playtipsloader::completed() {
    // The comparison needs the old playTipsUpdated, so it comes before the assignment below.
    // b_resetStartupVariable makes ipadInfo::setup() store the first-start flag as true again.
    if (globalSettings::b_showVersionInfo && globalSettings::playTipsUpdated < updatingVersion) {
        globalSettings::b_firstTimeStarted = true;
        b_resetStartupVariable = true;
    }
    globalSettings::playTipsUpdated = updatingVersion;
    s_previousXML = playTipsText;
    appServices::saveData();
}

// The handler runs at once when no image is listed, otherwise on each updateDone, so it has to
// cope with several calls.
void playtipsloader::loadContent(std::function<void()> handler) {
    scallfunc_ = std::move(handler);
    if (imagesList.empty() || !theupdateManager_) {
        if (auto call = scallfunc_) call();
        return;
    }
    // A copy, because a handler called during the loop might change imagesList.
    const auto entries = imagesList;
    for (const auto& entry : entries)
        theupdateManager_->loadImage(entry.downloadedURL.empty() ? entry.imageURL : entry.downloadedURL, entry.id);
}

void playtipsloader::updateDone(std::shared_ptr<rt::DisplayObject>, const std::string&,
                                const std::optional<std::string>&) {
    // Called through a copy, so the handler may replace scallfunc_ while it runs.
    if (auto call = scallfunc_) call();
}

std::shared_ptr<rt::DisplayObject> playtipsloader::getAssets(const std::string& id) const {
    return theupdateManager_ ? theupdateManager_->getAssets(id) : nullptr;
}

void playtipsloader::clearLoadedImages() {
    if (theupdateManager_) theupdateManager_->clearLoadedImages();
}

void playtipsloader::destroy() {
    // The read's callback uses this, so it must not arrive once the loader is gone.
    shippedRead_.cancel();
    if (thedownloader_) thedownloader_->destroy();
    if (theupdateManager_) theupdateManager_->destroy(true);
}

void playtipsloader::resetClassState() { STORYBOOK_PLAYTIPS_LOADER_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
