#pragma once
// The draw-history file: a headerless sequence of 32-byte records in ascending date order.
#include <string>
#include <vector>

#include "draws/draw_record.h"

namespace quintor {

struct HistoryLoad {
    std::vector<DrawRecord> records;
    bool missing = false;  // the file does not exist
    std::string error;     // German text; empty when the file was read completely and is valid
    bool ok() const { return !missing && error.empty(); }
};

// The draw-history file in Home (given with its trailing separator).
inline constexpr const char* kHistoryFileName = "Zahlen08.dat";
inline std::string historyFilePath(const std::string& home) { return home + kHistoryFileName; }

// What a program without draws tells the user, and the way to draws it offers.
inline constexpr const char* kReadDrawsFirstText = "Lesen Sie zuerst die Daten der Ziehungen ein";
inline constexpr const char* kImportDrawsAction = "Ziehungen importieren \u2026";
inline constexpr const char* kImportDrawsTitle = "Ziehungen importieren";

// Reads the whole file. A damaged file (length not a multiple of 32, numbers outside 1..49 or
// twice in a draw, Superzahl above 9) or one whose records are not in date order yields an error
// naming the first such record; nothing is changed on disk. A folder in its place is an error.
HistoryLoad loadHistory(const std::string& path);

// Checks one record; empty when it is a valid draw (six different numbers 1..49, a Zusatzzahl
// that is none of them), otherwise a German reason.
std::string validateRecord(const DrawRecord& r);

// 09.10.1955, the first draw of 6aus49.
inline constexpr long kFirstDrawDay = 20371;
// What a new draw must satisfy before it is stored: a valid record with six different numbers, a
// Zusatzzahl that is not one of them, dated from the first draw up to `today`. Empty when it may be
// stored, otherwise a German reason.
std::string checkNewDraw(const DrawRecord& r, DayNumber today);
// Draws are held on Wednesdays and Saturdays (a Saturday draw may carry a Sunday date; the early
// draws were on Sundays).
bool isUsualDrawDay(DayNumber d);

// Reading that keeps what can be kept: the valid records in date order (records of one date in
// file order), and a German line for every record (or trailing bytes) that was left out.
struct SalvagedHistory {
    std::vector<DrawRecord> records;
    std::vector<std::string> dropped;
    bool reordered = false;  // the file's records were not in date order
};
SalvagedHistory salvageHistory(const std::string& bytes);

std::string encodeHistory(const std::vector<DrawRecord>& records);
bool writeHistory(const std::string& path, const std::vector<DrawRecord>& records, std::string* error);
bool appendRecord(const std::string& path, const DrawRecord& r, std::string* error);

// In-memory edits that keep date order.
// Inserts before the first record dated on or after r's date; a record of the same date is replaced.
void insertOrReplace(std::vector<DrawRecord>& records, const DrawRecord& r);
// Removes every record of that day; returns how many.
int removeDate(std::vector<DrawRecord>& records, DayNumber date);
// Export lines of every record dated on `date`.
std::vector<std::string> exportDate(const std::vector<DrawRecord>& records, DayNumber date);

// Sorts six numbers ascending by the dialog's exchange sort.
void sortSix(std::array<std::uint8_t, 6>& numbers);

}  // namespace quintor
