#include "info/playtipsloader.h"

#include "runtime/base/log.h"
#include "appbase/globalSettings.h"

playtipsloader::playtipsloader(rt::InstallFolder* installFolder) {
    b_loaded = false;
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
        if (playTipsText.empty()) playTipsText = std::move(text.value());
        s_previousXML = playTipsText;
        downloadXML();
    });
}

playtipsloader::~playtipsloader() = default;

void playtipsloader::downloadXML() {
    // Nothing is fetched yet; a fetch would start here.
}

void playtipsloader::runOutOftimetoLoadedXml(const std::string& message) {
    rt::log("play tips: " + message + "; the stored or shipped document stays");
    if (!s_previousXML.empty()) playTipsText = s_previousXML;
}

void playtipsloader::loadContent(std::function<void()> handler) {
    // No picture is listed, so there is nothing to wait for.
    if (handler) handler();
}

void playtipsloader::destroy() { shippedRead_.cancel(); }

void playtipsloader::resetClassState() { STORYBOOK_PLAYTIPS_LOADER_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
