#pragma once
#include <optional>
#include <string>

namespace quintor {

// The program's data folder, with a trailing separator: --home DIR, else QUINTOR_HOME, else the
// per-user data folder. Created when missing.
std::string resolveHome(const std::optional<std::string>& homeOption);
// The same folder, without creating it.
std::string homeFolder(const std::optional<std::string>& homeOption);

// Folder of the shipped data files (system files, click-script templates, win sound) for an
// executable in `exeDir`, found from its location so that any install prefix works:
// PREFIX/share/lotto-quintor beside PREFIX/bin, else a folder "data" beside the executable, else
// the source tree's data folder when the executable sits in the build folder. Empty when none.
std::string shippedDataDirFor(const std::string& exeDir);
// The same for the running executable.
std::string shippedDataDir();

// Copies files of `dataDir` that are missing in `home` (never overwrites the user's files); the
// archive folder "draws" stays where it is.
// Returns a German error text, empty on success.
std::string populateHome(const std::string& home, const std::string& dataDir);
// The same with the running executable's shipped data.
std::string populateHome(const std::string& home);

}  // namespace quintor
