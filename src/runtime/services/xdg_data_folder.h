#pragma once
// Where a desktop program keeps its user's data, by the XDG base directory rules:
// $XDG_DATA_HOME/<name>, else ~/.local/share/<name>. Earlier versions kept it one level
// deeper, in SDL's preference path for org = app = <name> (<data home>/<name>/<name>/); that
// folder is moved up once, atomically, so a user's settings and downloads stay theirs.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/base/result.h"

namespace rt {

// Reads one environment variable; the real one is the process's environment.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* variable)>;
std::optional<std::string> processEnvironment(const char* variable);

// $XDG_DATA_HOME when it is an absolute path (the rules say a relative one is ignored), else
// $HOME/.local/share; a failure when neither is known.
Result<std::filesystem::path> xdgDataHome(const EnvironmentLookup& env = processEnvironment);

// Makes <dataHome>/<name> the folder that holds the data, moving the earlier layout's
// <dataHome>/<name>/<name>/ up when that is all the folder holds. Two renames on one file
// system: <name> aside as .<name>.moving, then its <name> into place. At every moment the
// data is whole in one of those places, and a run cut between them finishes the move. When
// the folder already holds data of its own, the earlier folder is left and logged. Returns
// the folder (not created when there was nothing to move).
Result<std::filesystem::path> adoptEarlierDataFolder(const std::filesystem::path& dataHome, std::string_view name);

}  // namespace rt
