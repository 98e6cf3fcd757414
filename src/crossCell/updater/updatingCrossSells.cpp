#include "crossCell/updater/updatingCrossSells.h"

#include "runtime/base/log.h"
#include "appbase/globalSettings.h"

updatingCrossSells::updatingCrossSells(rt::InstallFolder* installFolder) {
    b_loaded = false;
    s_previousXML = adXmlText;
    cross_sellfile = "books/" + globalSettings::Language + "/" + globalSettings::AppID + ".xml";
    if (!installFolder) {
        rt::log("Error loading " + cross_sellfile + ": no install folder");
        return;
    }
    shippedRead_ = installFolder->readLater(cross_sellfile, [this](rt::Result<std::string> text) {
        if (!text) {
            rt::log("Error loading " + cross_sellfile + ": " + text.error());
            return;
        }
        b_loaded = true;
        if (adXmlText.empty()) currentXmlFile = std::move(text.value());
        downloadXML();
    });
}

updatingCrossSells::~updatingCrossSells() = default;

void updatingCrossSells::downloadXML() {
    // Nothing is fetched yet; a fetch would start here.
    problemDownloadingXML = false;
}

void updatingCrossSells::runOutOftimetoLoadedXml(const std::string& message, bool) {
    rt::log("cross-sell: " + message + "; the stored or shipped document stays");
    if (!s_previousXML.empty()) currentXmlFile = s_previousXML;
}

void updatingCrossSells::destroy() { shippedRead_.cancel(); }

void updatingCrossSells::resetClassState() { STORYBOOK_UPDATING_CROSS_SELLS_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
