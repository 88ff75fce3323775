#pragma once
// Import of draws from the public archive (JSON) or a simple CSV into the history.
#include <string>
#include <vector>

#include "base/prompts.h"
#include "draws/draw_record.h"

namespace quintor {

struct ImportProblem {
    int line = 0;  // 1-based line of the file
    std::string reason;
};

struct ParsedDraws {
    std::vector<DrawRecord> draws;
    std::vector<ImportProblem> problems;
    std::string fatal;  // the file as a whole could not be read
};

// {"data":[{"date":"09.10.1955","Lottozahl":[...],"Superzahl":3}, ...]}
ParsedDraws parseArchiveJson(const std::string& text);
// dd.mm.yyyy,n1,...,n6[,zusatz,superzahl] per line; blank lines and lines starting with '#' are skipped;
// a trailing ';' is tolerated so the program's own text export can be read back.
ParsedDraws parseDrawCsv(const std::string& text);
// Chooses the reader by content.
ParsedDraws parseDrawFile(const std::string& text);

struct Replacement {
    DrawRecord before;
    DrawRecord after;
};

struct MergeResult {
    int added = 0;
    int replaced = 0;
    int unchanged = 0;
    std::vector<DayNumber> addedDays;
    std::vector<Replacement> replacements;
};

// "05.04.2025: 1 2 3 4 5 6 S 7 (statt 3 11 17 28 36 44 Z 20 S 7)"
std::string describeReplacement(const Replacement& r);

// Merges by date: a date already present is replaced (unchanged when identical).
// Draws without lot-number digits keep those of the existing record of that date.
MergeResult mergeDraws(std::vector<DrawRecord>& history, const std::vector<DrawRecord>& incoming);

struct ImportReport {
    bool ok = false;
    MergeResult merge;
    std::vector<ImportProblem> problems;  // line 0: a draw the user chose not to store
    std::string error;                    // German; set when nothing was written
    // A history with unreadable records or out of date order was repaired: what was dropped, and
    // where the old file was kept.
    std::vector<std::string> dropped;
    bool reordered = false;  // the history was not in date order and was rewritten in order
    std::string damagedCopy;
    // Stored draws dated on a day other than Wednesday, Saturday or Sunday (only without `ask`).
    std::vector<DayNumber> unusualDays;
};

// The German summary of a successful import: the counts, each replaced draw, the records dropped
// from a damaged history, the draws stored on an unusual weekday; lists stop after `maxListed`.
std::string importSummary(const ImportReport& rep, std::size_t maxListed = static_cast<std::size_t>(-1));

// Reads `sourcePath`, merges into the history file at `historyPath` and rewrites it atomically.
// A history with unreadable records keeps its readable ones and gets the new draws; one out of date
// order is rewritten in date order (records of one date in file order); the old file is kept as
// "<history>.beschaedigt". Draws on an
// unusual weekday are stored only when `ask` agrees (without `ask` they are stored and listed).
ImportReport importDrawFile(const std::string& sourcePath, const std::string& historyPath, Prompts* ask = nullptr);

}  // namespace quintor
