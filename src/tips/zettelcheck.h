#pragma once
// Evaluation of one tip line against a reference draw.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "draws/draw_record.h"
#include "tips/prize_classes.h"
#include "tips/reduced_system.h"
#include "tips/tip_line.h"

namespace quintor {

class ReducedSystems;

// `Zahl`: the six numbers, the Zusatzzahl (0 = none) and the Superzahl of the reference draw.
struct ReferenceDraw {
    std::array<int, 6> numbers{};
    int zusatz = 0;
    int superzahl = 0;

    static ReferenceDraw fromRecord(const DrawRecord& r);
};

struct ZettelResult {
    TipLine line;          // `TippZahl`, `Ende_Zahl`, `vewsystem`, `Superzahl`
    bool super = false;    // the line's Superzahl equals the reference Superzahl
    int gewinn = 0;        // hits; for a reduced system the best of its rows
    bool zusatz = false;   // the Zusatzzahl is among the numbers (of the best row)
    // The text the system box must show after this line, when the line names its system.
    std::optional<std::string> systemBoxText;
    // The system the line was evaluated as: the line's own, else the system box text.
    std::string evaluatedAs;
    // German; set when a row of a reduced system marks a number that is not a whole number.
    // Counts added for earlier rows stand; list evaluations stop at such a line.
    std::string error;

    bool failed() const { return !error.empty(); }
};

// Reads `tippzahlen` and counts its hits against `zahl`.
// `systemBoxText` is the system box before the call ("Normal", "Vollsystem", "VEW:610"); it
// decides lines that do not name their own system. A full system counts its rows of six from
// its own number of numbers; a reduced system uses the rows of its own code from `systems`
// (no source, or an unknown code: no rows, no hits). Wins are added to `counters` when given.
ZettelResult Zettelcheck(std::string_view tippzahlen, const ReferenceDraw& zahl,
                         const std::string& systemBoxText, const ReducedSystemSource* systems = nullptr,
                         PrizeClassCounts* counters = nullptr);

// The same evaluation for callers that hold the main window's fields: `Zahl` as 9 integers
// ([1..6] numbers, [7] Zusatzzahl, [8] Superzahl, [0] unused) and `TippZahl` as 27 texts.
struct ZettelcheckContext {
    std::array<int, 9> zahl{};
    std::string systemBoxText = "Normal";  // the system box before the line
    ReducedSystems* systems = nullptr;
    PrizeClassCounts* counters = nullptr;
};

struct ZettelcheckResult {
    std::array<std::string, kMaxTipNumbers + 1> tippZahl;  // [1..26]; "0" beyond the line's numbers
    int endeZahl = 0;
    std::string vewsystem;          // the line's code; the system box text for a line without one
    std::optional<int> superzahl;
    bool super = false;
    int gewinn = 0;
    bool zusatz = false;
    std::string systemBoxText;      // the system box after the line
    std::string error;

    std::optional<int> numberAt(int p) const;  // position p (1..endeZahl) as a whole number
};

ZettelcheckResult zettelcheck(const std::string& tippzahlen, const ZettelcheckContext& ctx);
std::array<int, 9> makeZahl(const std::array<int, 6>& numbers, int zusatz, int superzahl);

}  // namespace quintor
