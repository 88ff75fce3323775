#pragma once
// Tip files (".hlt"): the tip list, one tip line per text line, Windows-1252 with CR LF.
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "base/prompts.h"

namespace quintor {

inline constexpr const char* kTipFileFilter = "Tippdatei|*.hlt";
inline constexpr const char* kTipFileExtension = "hlt";

// The date of the next draw after the picker's date: Sunday or Wednesday + 3 days, Saturday + 4,
// any other weekday today's date; as "yyyymmdd.hlt".
std::string proposedTipFileName(DayNumber pickerDate, DayNumber todayDate);

FileDialogSpec tipFileSaveDialog(const std::string& folder, DayNumber pickerDate, DayNumber todayDate);
FileDialogSpec tipFileOpenDialog(const std::string& folder);

// Writes the lines as they are, replacing the file atomically. False with a German `error`.
bool saveTipFile(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr);
// The lines of a tip file, read as Windows-1252, or as UTF-8 when the file is valid UTF-8
// (a byte-order mark is dropped). nullopt with a German `error` when it cannot be read.
std::optional<std::vector<std::string>> readTipFile(const std::string& path, std::string* error = nullptr);

// Every line rewritten in normal form, in list order: its numbers 1..49 ascending with two digits,
// duplicates and zeros dropped, a number outside 1..49 ending the numbers taken; the code from the
// system box as reading the line leaves it; the line's own Superzahl. A line without any number is
// removed. A line with a number that is not a whole number stays as it is, so that nothing the
// user wrote is lost unseen; the evaluation reports it.
struct NormalisedTips {
    std::vector<std::string> lines;
    std::string systemBoxText;  // the system box after the last line
};
NormalisedTips normaliseTipLines(const std::vector<std::string>& lines, const std::string& systemBoxText);

// "Tipps Gesamt" after loading `lines` tips: the count within the control's range 1..960.
int tipsTotalAfterLoad(size_t lines);

}  // namespace quintor
