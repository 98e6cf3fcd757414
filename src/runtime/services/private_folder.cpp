/*
 * Keeps the app's writable files below one root folder. forDesktop() picks the root, and open()
 * creates it and clears unfinished writes before an object exists. After that, paths go through
 * resolve(), and writes create missing parent folders before replacing the file. Failures come
 * back as a Status or Result with a message.
 */
#include "runtime/services/private_folder.h"

#include <system_error>

#include <cerrno>
#include <unistd.h>

#include "runtime/base/log.h"
#include "runtime/services/file_io.h"
#include "runtime/services/safe_name.h"

namespace rt {

Result<PrivateFolder> PrivateFolder::forDesktop(std::string_view name, const std::filesystem::path& dataDir,
                                                const EnvironmentLookup& env) {
    // A folder given by the caller wins: the environment is not consulted and no earlier folder is
    // adopted.
    std::filesystem::path root = dataDir;
    if (root.empty()) {
        auto home = xdgDataHome(env);
        if (!home) return home.status();
        auto adopted = adoptEarlierDataFolder(home.value(), name);
        if (!adopted) return Result<PrivateFolder>::failure("the earlier data folder: " + adopted.error());
        root = adopted.value();
    }
    std::error_code ec;
    // An absolute root keeps its meaning if the working directory changes later. If it cannot be
    // worked out, the root is used as given.
    auto absolute = std::filesystem::absolute(root, ec);
    return open(ec ? root : absolute);
}

Result<PrivateFolder> PrivateFolder::open(const std::filesystem::path& root) {
    if (auto s = file_io::makeFolders(root); !s) return s;
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    // With error codes nothing throws here. An error in the walk ends the sweep early but does not
    // fail the opening; what is left waits for the next one.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // Separate from ec, so trouble with one entry does not stop the walk.
        std::error_code entry;
        // symlink_status does not follow links, so a link is left alone whatever its name.
        if (it->symlink_status(entry).type() != fs::file_type::regular) continue;
        // The name is the only test, and it cannot tell a leftover from a temporary in use, so the
        // sweep belongs before the first write.
        if (!file_io::isTemporaryName(it->path().filename().string(), file_io::kReplacePrefix)) continue;
        if (fs::remove(it->path(), entry)) ++removed;
    }
    if (removed) log("private folder: removed " + std::to_string(removed) + " unfinished writes of an earlier run");
    return PrivateFolder(root);
}

Result<std::filesystem::path> PrivateFolder::resolve(std::string_view path) const {
    if (auto s = checkRelativePath(path); !s) return s;
    return root_ / std::filesystem::path(std::string(path));
}

Result<std::string> PrivateFolder::location(std::string_view path) const {
    auto file = resolve(path);
    if (!file) return file.status();
    return file->string();
}

bool PrivateFolder::exists(std::string_view path) const {
    auto file = resolve(path);
    std::error_code ec;
    return file && std::filesystem::is_regular_file(file.value(), ec);
}

// Writing no bytes creates the parent folders too, and leaves a file that already exists empty.
Status PrivateFolder::create(std::string_view path) { return write(path, {}); }

Status PrivateFolder::write(std::string_view path, std::string_view bytes) {
    auto file = resolve(path);
    if (!file) return file.status();
    if (auto s = file_io::makeFolders(file->parent_path()); !s) return s;
    return file_io::replace(file.value(), bytes, false);
}

Result<std::string> PrivateFolder::read(std::string_view path) const {
    auto file = resolve(path);
    if (!file) return file.status();
    return file_io::readAll(file.value());
}

Status PrivateFolder::remove(std::string_view path) {
    auto file = resolve(path);
    if (!file) return file.status();
    // A file that is already gone counts as deleted, so removing twice succeeds. unlink refuses
    // folders, so those come back as a failure.
    if (::unlink(file->c_str()) != 0 && errno != ENOENT)
        return Status::failure(file_io::describeErrno("cannot delete", file.value(), errno));
    return Status::success();
}

Status PrivateFolder::excludeFromBackup(std::string_view path) {
    auto file = resolve(path);
    if (!file) return file.status();
    // The desktop's mark is the folder's: a cache directory tag, which tar, borg, restic and
    // Deja Dup leave out. Only a folder below the root is tagged: the root holds the settings.
    const auto folder = file->parent_path();
    // The second test catches other spellings of the same folder: with the root "/data/", the
    // parent of "/data/a.txt" is "/data", which compares unequal but is "." relative to the root.
    // Such a file gets no mark, and the call still succeeds.
    if (folder == root_ || folder.lexically_relative(root_) == ".") return Status::success();
    // The tag covers the whole folder: a call for "cache/a.bin" marks everything in "cache".
    const auto tag = folder / "CACHEDIR.TAG";
    std::error_code ec;
    if (std::filesystem::is_regular_file(tag, ec)) return Status::success();
    // The named file need not exist yet, so a folder can be marked before its first download.
    if (auto s = file_io::makeFolders(folder); !s) return s;
    // Backup tools recognise the tag by its signature at the very start of the file, so that line
    // must stay first and unchanged.
    return file_io::replace(tag,
                            "Signature: 8a477f597d28d172789f06886806bc55\n"
                            "# This folder holds the storybook's downloads, fetched again when missing.\n"
                            "# It is a cache directory tag: backups may leave the folder out.\n",
                            false);
}

}  // namespace rt
