/*
 * Fills an empty draw history from the archive that ships with the program and words the result
 * for the status bar. It checks the history, then the archive, imports, and reads the stored
 * history back; a step that fails ends it with a message of its own.
 */
#include "app/shipped_draws.h"

#include <algorithm>
#include <filesystem>

#include "app/home.h"
#include "draws/history_file.h"
#include "draws/import.h"

namespace quintor {

std::string shippedArchivePath(const std::string& dataDir) {
    if (dataDir.empty()) return {};
    return (std::filesystem::path(dataDir) / "draws" / "Lottonumbers_complete.json").string();
}

std::string shippedArchivePath() { return shippedArchivePath(shippedDataDir()); }

namespace {

std::string daysText(long days) {
    if (days <= 0) return "von heute";
    return days == 1 ? "1 Tag alt" : std::to_string(days) + " Tage alt";
}

}  // namespace

std::string importShippedDrawsIfEmpty(const std::string& home, const std::string& archivePath, DayNumber today) {
    if (archivePath.empty()) return {};
    const std::string history = historyFilePath(home);
    // With the error_code overload file_size gives the largest value on failure, so a history
    // whose size cannot be read counts as filled and stays untouched.
    std::error_code ec;
    // Only a history without any byte is empty; a damaged one is the user's to repair.
    if (std::filesystem::exists(history, ec) && std::filesystem::file_size(history, ec) != 0) return {};
    if (!std::filesystem::is_regular_file(archivePath, ec))
        return "Das mitgelieferte Ziehungsarchiv fehlt (" + archivePath + ").";
    const ImportReport rep = importDrawFile(archivePath, history);
    if (!rep.ok) return "Das mitgelieferte Ziehungsarchiv konnte nicht übernommen werden: " + rep.error;
    // Read back so that the count and last date describe what was stored. The latest date is
    // searched for below, so no order of the records is assumed.
    const HistoryLoad stored = loadHistory(history);
    if (!stored.ok() || stored.records.empty())
        return "Das mitgelieferte Ziehungsarchiv konnte nicht übernommen werden: " + stored.error;
    DayNumber last = stored.records.front().date;
    for (const auto& r : stored.records) last = std::max(last, r.date);
    return "Mitgeliefertes Ziehungsarchiv übernommen: " + std::to_string(stored.records.size()) +
           " Ziehungen, die letzte vom " + formatDate(last) + " ist " + daysText(wholeDay(today) - wholeDay(last)) +
           ".";
}

}  // namespace quintor
