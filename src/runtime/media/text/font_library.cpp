/*
 * Sets up Pango so that it finds fonts in one given folder and not among the system's, then tells
 * which families are there and which file a request ends up with. load() goes in a fixed order:
 * fill the fontconfig configuration, check that it has fonts, tie it to a font map, and create the
 * context from that map. The other methods read that same configuration, map and context.
 */
#include "runtime/media/text/font_library.h"

#include <filesystem>
#include <set>

#include <pango/pangofc-fontmap.h>

namespace rt {

// On failure returns null with the reason in error; on success error is left as it was. An early
// return destroys the partly built library, and the destructor releases the handles that are not
// null.
std::unique_ptr<FontLibrary> FontLibrary::load(const std::string& dir, std::string& error) {
    std::error_code ec;
    // The error_code form reports a failed lookup as "not a folder" instead of throwing.
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "fonts: " + dir + ": no such folder";
        return nullptr;
    }
    std::unique_ptr<FontLibrary> lib(new FontLibrary);
    lib->folder_ = dir;
    // An empty configuration: no system folders, no system rules; only the user's font
    // cache folder, so that the folder is scanned once rather than at every start.
    lib->config_ = FcConfigCreate();
    static const char cacheOnly[] =
        "<?xml version=\"1.0\"?><fontconfig><cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
    if (lib->config_)
        FcConfigParseAndLoadFromMemory(lib->config_, reinterpret_cast<const FcChar8*>(cacheOnly), FcFalse);
    if (!lib->config_ || !FcConfigAppFontAddDir(lib->config_, reinterpret_cast<const FcChar8*>(dir.c_str()))) {
        error = "fonts: " + dir + ": cannot read the folder";
        return nullptr;
    }
    // Adding a folder can succeed without finding a font, so the count is checked separately.
    if (lib->fontCount() == 0) {
        error = "fonts: " + dir + ": no font files in the folder";
        return nullptr;
    }
    // Also the process's default configuration: Pango's font maps otherwise load the
    // system's one in the background, which nothing here would use.
    FcConfigSetCurrent(lib->config_);
    // Asks for the FreeType kind by name, since Pango's default on some platforms does not use
    // fontconfig. The result is null where cairo lacks it.
    lib->fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!lib->fontMap_ || !PANGO_IS_FC_FONT_MAP(lib->fontMap_)) {
        error = "fonts: Pango has no fontconfig font map";
        return nullptr;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(lib->fontMap_), lib->config_);

    lib->context_ = pango_font_map_create_context(lib->fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    // With hinting off and positions not rounded, glyph advances keep their fractions and are not
    // fitted to whole pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(lib->context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(lib->context_, FALSE);
    return lib;
}

FontLibrary::~FontLibrary() {
    if (context_) g_object_unref(context_);
    if (fontMap_) g_object_unref(fontMap_);
    if (config_) FcConfigDestroy(config_);
}

// Counts font entries, not files: a collection file can add several.
int FontLibrary::fontCount() const {
    FcFontSet* set = FcConfigGetFonts(config_, FcSetApplication);
    return set ? set->nfont : 0;
}

std::vector<std::string> FontLibrary::families() const {
    // The set drops repeats, as the regular and bold faces share a family name, and gives the
    // names in sorted order.
    std::set<std::string> names;
    if (FcFontSet* set = FcConfigGetFonts(config_, FcSetApplication)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                names.insert(reinterpret_cast<const char*>(family));
        }
    }
    return {names.begin(), names.end()};
}

// Loads the font Pango would really use and reads the answer from its pattern. Pango may
// substitute another font, so the family returned can differ from the one asked for. Without a
// font the face stays as constructed.
FontLibrary::Face FontLibrary::resolve(const std::string& family, bool bold, bool italic) const {
    Face face;
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(desc, 16 * PANGO_SCALE);
    PangoFont* font = pango_font_map_load_font(fontMap_, context_, desc);
    pango_font_description_free(desc);
    if (!font) return face;
    if (PANGO_IS_FC_FONT(font)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        // The strings belong to the font's pattern, so they are read before the font is released.
        FcChar8* value = nullptr;
        if (pattern && FcPatternGetString(pattern, FC_FILE, 0, &value) == FcResultMatch)
            face.file = reinterpret_cast<const char*>(value);
        if (pattern && FcPatternGetString(pattern, FC_FAMILY, 0, &value) == FcResultMatch)
            face.family = reinterpret_cast<const char*>(value);
    }
    g_object_unref(font);
    return face;
}

}  // namespace rt
