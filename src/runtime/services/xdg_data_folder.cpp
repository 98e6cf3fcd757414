/*
 * Picks the base folder for a user's data from the environment, and moves data kept one level too
 * deep up into its place. adoptEarlierDataFolder works below a base such as the one xdgDataHome
 * gives: it first finishes a move that an earlier run left half done, then decides whether a new
 * move is needed. No record of progress is written; which of the folders exist tells where a run
 * stopped.
 */
#include "runtime/services/xdg_data_folder.h"

#include <cstdlib>
#include <system_error>

#include "runtime/base/log.h"

namespace rt {

namespace fs = std::filesystem;

std::optional<std::string> processEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) return std::nullopt;
    return std::string(value);
}

Result<fs::path> xdgDataHome(const EnvironmentLookup& env) {
    // An unset, empty or relative value falls through to HOME, since an empty path is not absolute
    // either.
    if (auto data = env("XDG_DATA_HOME"); data && fs::path(*data).is_absolute()) return fs::path(*data);
    if (auto home = env("HOME"); home && fs::path(*home).is_absolute()) return fs::path(*home) / ".local/share";
    return Status::failure("no folder for the app's data: neither XDG_DATA_HOME nor HOME is an absolute path");
}

namespace {

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::directory;
}

// A link whose target is gone still counts as there, because the name itself is taken.
bool isThere(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Whether folder holds exactly the one entry only (and nothing else).
bool holdsOnly(const fs::path& folder, const fs::path& only) {
    // A folder that cannot be read to its end gives false, so the caller leaves it alone instead
    // of moving it.
    std::error_code ec;
    int entries = 0;
    bool found = false;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        ++entries;
        found = found || it->path().filename() == only;
    }
    return !ec && found && entries == 1;
}

Status renameFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) return Status::failure("cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
    return Status::success();
}

// The emptied folder the move left; a folder that is not empty stays, with a log line.
void removeLeftover(const fs::path& moving) {
    // remove deletes a folder only when it is empty; a missing one gives false without an error,
    // and so no log line.
    std::error_code ec;
    if (!fs::remove(moving, ec) && ec) log("private folder: " + moving.string() + " is left: " + ec.message());
}

}  // namespace

Result<fs::path> adoptEarlierDataFolder(const fs::path& dataHome, std::string_view name) {
    // With dataHome /data and name app, root is /data/app, earlier is /data/app/app and moving is
    // /data/.app.moving.
    const fs::path root = dataHome / std::string(name);
    const fs::path earlier = root / std::string(name);
    const fs::path moving = dataHome / std::string(".").append(name).append(".moving");

    // A move cut between its renames: the data waits in moving/<name>.
    if (isDirectory(moving)) {
        if (!isThere(root) && isDirectory(moving / std::string(name))) {
            if (auto s = renameFolder(moving / std::string(name), root); !s) return s;
            log("private folder: finished moving the data of an earlier version to " + root.string());
        }
        removeLeftover(moving);
    }

    if (!isDirectory(earlier)) return root;
    if (!holdsOnly(root, std::string(name))) {
        log("private folder: " + root.string() + " holds data of its own; the earlier version's folder " +
            earlier.string() + " is left as it is");
        return root;
    }
    if (isThere(moving))
        return Status::failure("cannot move the earlier data folder: " + moving.string() + " is in the way");
    // root has to go aside first, as its own child cannot take the name while root still holds it.
    // If the second rename fails, the data stays in moving/<name> and the block at the top picks
    // it up on the next run.
    if (auto s = renameFolder(root, moving); !s) return s;
    if (auto s = renameFolder(moving / std::string(name), root); !s) return s;
    removeLeftover(moving);
    log("private folder: moved the data of an earlier version from " + earlier.string() + " to " + root.string());
    return root;
}

}  // namespace rt
