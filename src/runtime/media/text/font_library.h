#pragma once
// The fonts of one folder, for Pango: a private fontconfig set that holds only that folder's
// fonts (the system's fonts are never consulted, so the program looks the same everywhere)
// and a PangoCairo font map and layout context over it.

#include <memory>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

namespace rt {

class FontLibrary {
public:
    // Reads every font file in `dir` and its subfolders. Null, with `error` set, when the
    // folder is missing or holds no font.
    static std::unique_ptr<FontLibrary> load(const std::string& dir, std::string& error);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const std::string& folder() const { return folder_; }
    // The family names found, sorted, each once.
    std::vector<std::string> families() const;
    int fontCount() const;

    // The context layouts are made in. Its metrics are unhinted and its glyph positions not
    // rounded, so a layout measures the same at every scale it is drawn at.
    PangoContext* context() const { return context_; }

    // The font file Pango picks for a family in that weight and style, and the family it
    // belongs to (another one when the family is not in the folder).
    struct Face {
        std::string file;
        std::string family;
    };
    Face resolve(const std::string& family, bool bold = false, bool italic = false) const;

private:
    FontLibrary() = default;

    std::string folder_;
    FcConfig* config_ = nullptr;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
};

}  // namespace rt
