/*
 * Turns library text into a shared, immutable Library, or into a single failure text. Both entry
 * points settle a display name for messages and a default library name, then hand the text to
 * build, which parses it, checks the links between symbols, decodes bitmap files and tests bound
 * classes, in that order. Parser, link check and bitmap decoding add to one Faults list, so a
 * failed load can report several mistakes at once. The file entry point first checks kind and size
 * and reads the bytes whole.
 */
#include "runtime/content/library_loader.h"

#include <fstream>
#include <map>
#include <system_error>

#include "runtime/content/faults.h"
#include "runtime/content/library_links.h"
#include "runtime/content/library_parser.h"
#include "runtime/media/image/image_file.h"

namespace rt {

namespace {

Status failed(content::Faults& faults) {
    std::string text;
    for (auto& f : faults.take()) {
        if (!text.empty()) text += '\n';
        text += f;
    }
    return Status::failure(std::move(text));
}

void loadBitmaps(content::ParsedLibrary& lib, const std::filesystem::path& folder, content::Faults& faults) {
    std::map<std::string, std::shared_ptr<const PixelImage>> decoded;  // one decode per file
    for (auto& [name, s] : lib.symbols) {
        if (s.kind != Symbol::Kind::Bitmap || s.bitmap.file.empty()) continue;
        auto it = decoded.find(s.bitmap.file);
        if (it == decoded.end()) {
            std::string path = (folder / s.bitmap.file).string();
            auto img = loadImageFile(path);
            if (!img) {
                // Named as the library names it, not by where the library happens to be.
                std::string why = img.error();
                // The folder prefix is swapped for the library's own spelling: with folder
                // "assets" and file "a/b.png", "assets/a/b.png: bad" becomes "a/b.png: bad".
                if (why.rfind(path, 0) == 0) why = s.bitmap.file + why.substr(path.size());
                faults.add(lib.lines[name], name, 0, why.empty() ? s.bitmap.file + ": cannot be read" : why);
                // A failed decode is not remembered, so each symbol that uses the file gets its
                // own fault, on its own line.
                continue;
            }
            it = decoded.emplace(s.bitmap.file, std::move(img).value()).first;
        }
        s.bitmap.image = it->second;
    }
}

Result<std::shared_ptr<const Library>> build(std::string_view text, const std::string& display,
                                             const std::string& defaultName, const LoadOptions& options) {
    content::Faults faults(display);
    content::ParsedLibrary lib = content::parseLibrary(text, defaultName, faults);
    content::checkLinks(lib, faults);
    // Decoding is skipped once the text has a fault, since the load fails anyway.
    if (options.loadBitmaps && !faults.any()) loadBitmaps(lib, options.folder, faults);
    if (faults.any()) return failed(faults);
    auto library = std::make_shared<const Library>(lib.name, std::move(lib.symbols), lib.frameRate);
    if (options.classes)
        if (std::string unknown = content::unregisteredClasses(*library, *options.classes); !unknown.empty())
            return Status::failure(std::move(unknown));
    return std::shared_ptr<const Library>(std::move(library));
}

}  // namespace

Result<std::shared_ptr<const Library>> loadLibraryText(std::string_view text, const LoadOptions& options) {
    std::string display = options.displayName.empty() ? std::string("library") : options.displayName;
    // The default name is the display name without folder and extension: "ui/hud.lib" gives "hud",
    // and no display name gives "library".
    return build(text, display, std::filesystem::path(display).stem().string(), options);
}

Result<std::shared_ptr<const Library>> loadLibraryFile(const std::filesystem::path& file, const LoadOptions& options) {
    std::string display = options.displayName.empty() ? file.generic_string() : options.displayName;
    auto fail = [&](const std::string& why) { return Status::failure(display + ": " + why); };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (!std::filesystem::exists(file, ec)) return fail("cannot be read: no such file");
        return fail("cannot be read: not a file");
    }
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot be read: " + ec.message());
    // Checked before the buffer is allocated; a file of exactly 67108864 bytes still passes.
    if (size > maxLibraryFileBytes)
        return fail("is " + std::to_string(size) + " bytes, more than a library may have (" +
                    std::to_string(maxLibraryFileBytes) + ")");
    // Binary mode keeps the byte count equal to file_size; translated line ends could leave the
    // read short.
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) return fail("cannot be read");

    LoadOptions o = options;
    if (o.folder.empty()) o.folder = file.parent_path();
    return build(text, display, file.stem().string(), o);
}

}  // namespace rt
