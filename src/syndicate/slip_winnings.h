#pragma once
// What one recorded slip won in a draw: its own tip lines (with the lot number's Superzahl where a
// line has none, a line without a system code read as a normal row) evaluated against the draw,
// priced with the quotas in force.
#include <optional>
#include <string>

#include "draws/draw_record.h"
#include "syndicate/database.h"
#include "tips/evaluation_sheet.h"
#include "tips/reduced_system.h"

namespace quintor {

struct SlipPricing {
    DrawRecord draw;                              // the current draw
    EvaluationSheet quotas;                       // the quota fields in force
    const ReducedSystemSource* systems = nullptr;
    std::string systemBoxText = "Normal";         // for lines without a code: a slip's lines always have one
};

// The evaluation total of the slip alone: count times quota per class, added in whole cents;
// nullopt when a quota or count of a class that has wins is no number.
std::optional<double> slipWinnings(const SlipRecord& slip, const SlipPricing& pricing);

// The quotas to credit the draw on `drawDate` with: its stored quotas (classes 1 to 8; class 9 keeps
// its fixed amount) when the database has them, otherwise `inForce`.
EvaluationSheet quotasForCredit(Database& db, DayNumber drawDate, const EvaluationSheet& inForce);

}  // namespace quintor
