#pragma once
// The public archive of all draws since 1955 that ships with the program (data/draws), and the
// first start that takes it as the draw history.
#include <string>

#include "base/dates.h"

namespace quintor {

// The archive below a shipped data folder.
std::string shippedArchivePath(const std::string& dataDir);
// The archive shipped with the running executable; empty when the program has no shipped data.
std::string shippedArchivePath();

// When the draw history of `home` is missing or empty, imports the archive at `archivePath`
// into it. Returns the line for the status bar: what was taken and how old its last draw is on
// `today`, or why nothing could be taken. Empty when the history already holds draws (it is
// never touched then) or when no archive is shipped (`archivePath` empty).
std::string importShippedDrawsIfEmpty(const std::string& home, const std::string& archivePath, DayNumber today);

}  // namespace quintor
