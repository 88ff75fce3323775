#pragma once
// Import of draws from the public archive (JSON) or a simple CSV into the history.
#include <string>
#include <vector>

#include "draws/draw_record.h"

namespace quintor {

struct ImportProblem {
    int line = 0;  // 1-based line (CSV) or entry number (JSON)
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

struct MergeResult {
    int added = 0;
    int replaced = 0;
    int unchanged = 0;
};

// Merges by date: a date already present is replaced (unchanged when identical).
// Draws without lot-number digits keep those of the existing record of that date.
MergeResult mergeDraws(std::vector<DrawRecord>& history, const std::vector<DrawRecord>& incoming);

struct ImportReport {
    bool ok = false;
    MergeResult merge;
    std::vector<ImportProblem> problems;
    std::string error;  // German; set when nothing was written
};

// Reads `sourcePath`, merges into the history file at `historyPath` and rewrites it atomically.
// A damaged history is never overwritten.
ImportReport importDrawFile(const std::string& sourcePath, const std::string& historyPath);

}  // namespace quintor
