/*
 * Loads a font folder into a new Pango engine and passes drawing and link queries to whichever
 * engine is installed. Without one, drawing does nothing and link queries find nothing.
 */
#include "runtime/media/text/text_engine.h"

#include "runtime/base/log.h"
#include "runtime/media/text/pango_text_engine.h"

namespace rt {

// Returns false only when loading fails; an engine installed earlier then stays in use.
bool installTextEngine(const std::string& fontsDir) {
    // Each host start asks again for the same folder; its fonts are loaded already, and a
    // fresh fontconfig set every time would only pile up in fontconfig.
    if (auto* current = PangoTextEngine::installed(); current && current->fonts().folder() == fontsDir) return true;
    std::string error;
    auto fonts = FontLibrary::load(fontsDir, error);
    if (!fonts) {
        log("text: " + error +
            (PangoTextEngine::installed() ? "; keeping the fonts loaded before" : "; text will not be drawn"));
        return false;
    }
    std::string names;
    for (auto& f : fonts->families()) names += (names.empty() ? "" : ", ") + f;
    log("text: " + std::to_string(fonts->fontCount()) + " fonts from " + fontsDir + ": " + names);
    // resolve names the family Pango really picked, so a different name means the folder lacks
    // this one.
    if (fonts->resolve("Andika").family != "Andika")
        log("text: " + fontsDir + " has no Andika, the default family; text falls back to another font");
    // The new engine has its own generation number, so layouts that boxes kept from the old fonts
    // no longer match.
    PangoTextEngine::setInstalled(std::make_shared<PangoTextEngine>(std::move(fonts)));
    return true;
}

void drawTextBox(cairo_t* cr, const TextBox& box) {
    auto* engine = PangoTextEngine::installed();
    if (!engine) {
        // Static, so the message is logged once and not at each draw.
        static bool told = false;
        if (!told) log("text: no fonts installed (installTextEngine); text boxes are not drawn");
        told = true;
        return;
    }
    engine->layoutFor(box).draw(cr, box);
}

std::optional<std::string> linkAt(const TextBox& box, Point local) {
    auto* engine = PangoTextEngine::installed();
    return engine ? engine->linkAt(box, local) : std::nullopt;
}

}  // namespace rt
