#pragma once
// The cross-sell document updater: keeps the current document (restored, shipped, or the
// server's newer copy), fetches the server's copy from the third launch on, takes it only
// when it is newer and of format 2, fetches the pictures of the device's size class, and
// records the version and the document once every picture is in. When the shell's deadline
// comes first it falls back to the previous document at once and completes the newer one
// in the background for the next start. It builds one adAssets record per advertisement
// and loads a record's pictures for display when the screen asks.
//
// Nothing here shows an error. The document fetched must be well-formed XML and the
// pictures must decode before they replace their cached copies.

#include <memory>
#include <string>
#include <vector>

#include "appbase/classFields.h"
#include "crossCell/updater/adAssets.h"
#include "crossCell/updater/updateCallBack.h"
#include "runtime/base/cancel_on_destroy.h"
#include "runtime/services/install_folder.h"

class downloader;
class updateManager;

// The screen waiting for an advertisement's pictures.
class crossSellScreen {
public:
    virtual ~crossSellScreen() = default;
    virtual void adAssetsLoaded() = 0;
    virtual void problemLoading() = 0;
};

#define STORYBOOK_UPDATING_CROSS_SELLS_CLASS_FIELDS(X)                                     \
    /* The last document whose pictures all became available (XML text); saved with the */ \
    /* settings record. */                                                                 \
    X(std::string, adXmlText, {})                                                          \
    /* The shipped document has been read. */                                              \
    X(bool, b_loaded, false)

class updatingCrossSells : public downloadReceiver, public updateCallBack {
public:
    static constexpr const char* documentId = "101";
    static constexpr const char* fallBackId = "100";
    // A picture that keeps failing restarts the fall-back after each failure; past this
    // many in one run the previous document is left as it stands.
    static constexpr int maxPictureFallBacks = 3;

    // Starts reading the shipped document; without an install folder nothing is read (and
    // b_loaded stays false).
    explicit updatingCrossSells(rt::InstallFolder* installFolder);
    ~updatingCrossSells() override;
    updatingCrossSells(const updatingCrossSells&) = delete;
    updatingCrossSells& operator=(const updatingCrossSells&) = delete;

    void downloadXML();
    // The shell's deadline: the document being processed falls back to the previous one
    // (unless it has completed), and the server's copy is fetched again afterwards unless
    // noRecheck.
    void runOutOftimetoLoadedXml(const std::string& message, bool noRecheck = false);
    void loadImagesForAd(const std::string& id, std::weak_ptr<crossSellScreen> screen);
    // The records whose two pictures are available, in document order.
    std::vector<std::shared_ptr<adAssets>> getAdsLoaded() const;
    void unloadAdImages(const std::string& id);
    void destroy();

    // The document's downloader.
    void imageDownloaded(const std::string& location, const std::string& id) override;
    // Both the downloader and the pictures' manager.
    void problemError(const std::string& message, const std::string& id) override;
    // The pictures' manager.
    void downloadingDone(const std::string& location, const std::string& id, bool builtIn = false) override;
    void updateDone(std::shared_ptr<rt::DisplayObject> loaded, const std::string& id,
                    const std::optional<std::string>& definition) override;

    STORYBOOK_UPDATING_CROSS_SELLS_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    int itotalImagesToLoad = 0;
    int icurrentImageLoaded = 0;
    std::vector<std::shared_ptr<adAssets>> adsLoaded;
    double theversion = 1;
    std::string s_previousXML;
    bool problemDownloadingXML = false;
    bool b_loadInToList = true;
    // "books/" + Language + "/" + AppID + ".xml"
    std::string cross_sellfile;
    bool b_fullyLoaded = false;
    std::string currentXmlFile;

private:
    void readXMLData();
    void loadXMLAd(const std::string& thumb, const std::string& large, const std::string& link, const std::string& id,
                   bool force);
    void picture(const std::string& path, const std::string& id, bool internal, bool force);
    void fallBack(const std::string& message, bool noRecheck);
    std::shared_ptr<adAssets> record(const std::string& baseId) const;

    std::unique_ptr<downloader> thedownloader_;
    std::unique_ptr<updateManager> theupdateManager_;
    std::weak_ptr<crossSellScreen> theCrossSellCallback_;
    // The advertisement whose pictures it waits for.
    std::string theCrossSellCallbackId_;
    rt::CancelOnDestroy<rt::PendingRead> shippedRead_;
    int pictureFallBacks_ = 0;
    // Raised by each processing and fall-back: a processing loop that a report inside it
    // has replaced stops.
    int generation_ = 0;
};
