#pragma once
// The application-private storage folder (per user). On the desktop it is the XDG data
// folder of the app (xdg_data_folder.h), or the folder given with --data-dir. Files are named by paths relative
// to the folder ("adImages/info.xml"); every path is checked (checkRelativePath), so a
// name taken from outside can never reach a file elsewhere. Main thread; the operations
// are synchronous, as the app expects of its cache writes and reads.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/base/result.h"
#include "runtime/services/xdg_data_folder.h"

namespace rt {

class PrivateFolder {
public:
    // The folder as it is, for tests of single operations; the app opens it with open().
    explicit PrivateFolder(std::filesystem::path root) : root_(std::move(root)) {}

    // Opens the folder for a run of the app: it is created, and the temporary files of
    // writes that a crash cut short (".partial-" and six letters or digits, at any depth)
    // are removed. Nothing else is touched, and links are not followed.
    static Result<PrivateFolder> open(const std::filesystem::path& root);
    // The desktop's folder, opened: dataDir when given, else <XDG data home>/<name>, with the
    // earlier versions' folder moved there first (adoptEarlierDataFolder).
    static Result<PrivateFolder> forDesktop(std::string_view name, const std::filesystem::path& dataDir = {},
                                            const EnvironmentLookup& env = processEnvironment);

    const std::filesystem::path& root() const { return root_; }

    // The platform's location string of a file (an absolute path on the desktop).
    Result<std::string> location(std::string_view path) const;
    bool exists(std::string_view path) const;

    // Creates an empty file, replacing one that is there. Missing folders are created.
    Status create(std::string_view path);
    // Replaces the file with the bytes. The new content appears at once and whole (written
    // beside it, then renamed over it); a failed write leaves the previous file.
    Status write(std::string_view path, std::string_view bytes);
    Result<std::string> read(std::string_view path) const;
    // Removing a file that is not there succeeds.
    Status remove(std::string_view path);
    // Keeps the file out of device backups. On the desktop the mark is its folder's: a cache
    // directory tag ("CACHEDIR.TAG"), which common backup tools honour; a file directly in
    // the root is not marked (the root holds the settings record).
    Status excludeFromBackup(std::string_view path);

private:
    Result<std::filesystem::path> resolve(std::string_view path) const;

    std::filesystem::path root_;
};

}  // namespace rt
