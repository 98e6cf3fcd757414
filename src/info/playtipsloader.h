#pragma once
// The play-tips document loader: keeps the current document text (the restored or shipped
// one, or the server's newer copy), fetches the server's copy from the third launch on,
// takes it only when it is newer and of format 2, fetches its tab pictures, records the
// version that completed (saved with the settings), and loads the pictures for display.
//
// Nothing here shows an error: a copy that is missing, refused, damaged or not newer leaves
// the previous document in use. The document fetched must be well-formed XML before it may
// replace the cached copy.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appbase/classFields.h"
#include "crossCell/updater/updateCallBack.h"
#include "runtime/base/cancel_on_destroy.h"
#include "runtime/services/install_folder.h"

#define STORYBOOK_PLAYTIPS_LOADER_CLASS_FIELDS(X)                                    \
    /* The current document text; saved in and restored from the settings record. */ \
    X(std::string, playTipsText, {})                                                 \
    /* A newer document was completed while the version display was on. */           \
    X(bool, b_resetStartupVariable, false)                                           \
    /* The shipped document has been read. */                                        \
    X(bool, b_loaded, false)

namespace rt {
class DisplayObject;
}

class downloader;
class updateManager;

class playtipsloader : public downloadReceiver, public updateCallBack {
public:
    struct imageEntry {
        std::string imageURL;  // as the document gives it, relative
        std::string id;        // "tab" + number
        std::string downloadedURL;
    };

    // Starts reading the shipped document; without an install folder nothing is read (and
    // b_loaded stays false).
    explicit playtipsloader(rt::InstallFolder* installFolder);
    ~playtipsloader() override;
    playtipsloader(const playtipsloader&) = delete;
    playtipsloader& operator=(const playtipsloader&) = delete;

    void downloadXML();
    // The shell's deadline: falls back to the last usable document.
    void runOutOftimetoLoadedXml(const std::string& message);
    // Loads the pictures of the document for display and calls the handler once per picture
    // loaded, or once at once when there is none.
    void loadContent(std::function<void()> handler);
    // A loaded picture by id ("tab" + number), or none.
    std::shared_ptr<rt::DisplayObject> getAssets(const std::string& id) const;
    void clearLoadedImages();
    void destroy();

    // The document's downloader.
    void imageDownloaded(const std::string& location, const std::string& id) override;
    // Both: "100" is the document, any other id a picture.
    void problemError(const std::string& message, const std::string& id) override;
    // The pictures' manager.
    void updateDone(std::shared_ptr<rt::DisplayObject> loaded, const std::string& id,
                    const std::optional<std::string>& definition) override;
    void downloadingDone(const std::string& location, const std::string& id, bool builtIn = false) override;

    STORYBOOK_PLAYTIPS_LOADER_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    static constexpr const char* documentId = "100";

    // "books/" + Language + "/info.xml"
    std::string infofilename;
    // The last document known to be usable.
    std::string s_previousXML;
    double updatingVersion = 1;
    std::vector<imageEntry> imagesList;
    std::size_t idownloadImageCount = 0;

private:
    void readXMLData();
    void completed();

    std::unique_ptr<downloader> thedownloader_;
    std::unique_ptr<updateManager> theupdateManager_;
    std::function<void()> scallfunc_;
    rt::CancelOnDestroy<rt::PendingRead> shippedRead_;
};
