#pragma once
// The play-tips document loader: reads the document that ships with the app, and (with the
// loader itself) takes newer copies from the update server with their pictures.
//
// For now it reads the shipped document from the install folder without waiting and
// reports it read (b_loaded), so the shell's first screen waits for it as it will for the
// loader itself. It downloads nothing and lists no pictures, so loading the panel's
// pictures reports at once and no picture is ever there.

#include <functional>
#include <memory>
#include <string>

#include "appbase/classFields.h"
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

class playtipsloader {
public:
    // Starts reading the shipped document; without an install folder nothing is read (and
    // b_loaded stays false).
    explicit playtipsloader(rt::InstallFolder* installFolder);
    ~playtipsloader();
    playtipsloader(const playtipsloader&) = delete;
    playtipsloader& operator=(const playtipsloader&) = delete;

    void downloadXML();
    // The shell's deadline: falls back to the last usable document.
    void runOutOftimetoLoadedXml(const std::string& message);
    // Loads the pictures of the document for display and calls the handler once per picture
    // loaded, or at once when there is none.
    void loadContent(std::function<void()> handler);
    // A loaded picture by id ("tab" + number): none yet.
    std::shared_ptr<rt::DisplayObject> getAssets(const std::string&) const { return nullptr; }
    void clearLoadedImages() {}
    void destroy();

    STORYBOOK_PLAYTIPS_LOADER_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    // "books/" + Language + "/info.xml"
    std::string infofilename;
    // The last document known to be usable.
    std::string s_previousXML;

private:
    rt::CancelOnDestroy<rt::PendingRead> shippedRead_;
};
