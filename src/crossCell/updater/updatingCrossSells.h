#pragma once
// The cross-sell document updater: reads the document that ships with the app, and (with
// the updater itself) takes newer copies from the update server with their pictures.
//
// For now it reads the shipped document from the install folder without waiting and
// reports it read (b_loaded), so the shell's first screen waits for it as it will for the
// updater itself. It downloads nothing and loads no pictures, so it offers no advertisement;
// when the shell's deadline comes it falls back at once and never reports a pending problem.

#include <string>
#include <vector>

#include "appbase/classFields.h"
#include "runtime/base/cancel_on_destroy.h"
#include "runtime/services/install_folder.h"

class adAssets;

#define STORYBOOK_UPDATING_CROSS_SELLS_CLASS_FIELDS(X)                                \
    /* The stored cross-sell document (XML text); empty until a document is taken. */ \
    X(std::string, adXmlText, {})                                                     \
    /* The shipped document has been read. */                                         \
    X(bool, b_loaded, false)

class updatingCrossSells {
public:
    // Starts reading the shipped document; without an install folder nothing is read (and
    // b_loaded stays false).
    explicit updatingCrossSells(rt::InstallFolder* installFolder);
    ~updatingCrossSells();
    updatingCrossSells(const updatingCrossSells&) = delete;
    updatingCrossSells& operator=(const updatingCrossSells&) = delete;

    void downloadXML();
    // The shell's deadline: the document being processed falls back to the stored or
    // shipped one.
    void runOutOftimetoLoadedXml(const std::string& message, bool noRecheck = false);
    // The advertisements whose pictures are both available: none yet.
    std::vector<adAssets*> getAdsLoaded() const { return {}; }
    void unloadAdImages(const std::string&) {}
    void destroy();

    STORYBOOK_UPDATING_CROSS_SELLS_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    // The shell's deadline passed before the document completed.
    bool problemDownloadingXML = false;
    // "books/" + Language + "/" + AppID + ".xml"
    std::string cross_sellfile;
    // The document being processed, and the stored one as it was at the start.
    std::string currentXmlFile;
    std::string s_previousXML;

private:
    rt::CancelOnDestroy<rt::PendingRead> shippedRead_;
};
