#pragma once
#include <optional>
#include <string>

namespace quintor {

// The program's data folder, with a trailing separator: --home DIR, else QUINTOR_HOME, else the
// per-user data folder. Created when missing.
std::string resolveHome(const std::optional<std::string>& homeOption);
// The same folder, without creating it.
std::string homeFolder(const std::optional<std::string>& homeOption);

// Folder of the shipped data files (installed copy, or the source tree in a build).
std::string shippedDataDir();

// Copies shipped files that are missing in `home` (never overwrites the user's files).
// Returns a German error text, empty on success.
std::string populateHome(const std::string& home);

}  // namespace quintor
