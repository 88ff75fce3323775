#pragma once
// What one recorded slip won in a draw: its own tip lines (with the lot number's Superzahl where a
// line has none) evaluated against the draw, priced with the quotas in force.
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
    std::string systemBoxText = "Normal";
};

// The evaluation total of the slip alone; nullopt when the total is no number.
std::optional<double> slipWinnings(const SlipRecord& slip, const SlipPricing& pricing);

}  // namespace quintor
