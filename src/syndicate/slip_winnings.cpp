/*
 * Prices a recorded slip against a draw. Its lines are completed with the lot number,
 * Komplettcheck counts the wins per prize class, and each count is multiplied by that class's
 * quota in whole cents. quotasForCredit prepares the quota sheet that a caller can put into
 * SlipPricing.
 */
#include "syndicate/slip_winnings.h"

#include "base/numbers.h"
#include "syndicate/slip_register.h"
#include "tips/komplettcheck.h"

namespace quintor {

std::optional<double> slipWinnings(const SlipRecord& slip, const SlipPricing& pricing) {
    KomplettcheckInput in;
    for (const auto& line : splitTipps(slip.Tipps)) in.tipLines.push_back(lineForTipList(line, slip.Losnummer));
    in.draw = pricing.draw;
    in.systemBoxText = pricing.systemBoxText;
    in.systems = pricing.systems;
    in.scheinnummer = slip.Losnummer;
    in.playsSpiel77 = slip.Spiel77;
    in.playsSuper6 = slip.Super6;
    in.sortieren = true;
    KomplettcheckResult r = Komplettcheck(in);
    // The window's sum labels turn large sums into scientific notation; money is added exactly.
    std::int64_t cents = 0;
    for (int c = 1; c <= kPrizeClasses; ++c) {
        const long long count = r.counters[c];
        // Skipped before the quota is read, so an unreadable quota matters just for classes with
        // wins.
        if (count == 0) continue;
        // Counters start at class 1, quotas at index 0.
        const auto quota = parseNumber(pricing.quotas.quota[static_cast<size_t>(c - 1)]);
        const auto quotaCents = quota ? centsOf(*quota, kQuotaLimit) : std::nullopt;
        // One unusable quota voids the whole sum instead of giving a total that is too low.
        if (!quotaCents) return std::nullopt;
        cents += count * *quotaCents;
    }
    return eurosOf(cents);
}

EvaluationSheet quotasForCredit(Database& db, DayNumber drawDate, const EvaluationSheet& inForce) {
    EvaluationSheet sheet = inForce;
    // Overwrites as many classes as Klasse holds; later ones keep their inForce text.
    if (auto q = findQuota(db, drawDate))
        for (size_t c = 0; c < q->Klasse.size(); ++c) sheet.quota[c] = formatGeneral(q->Klasse[c]);
    return sheet;
}

}  // namespace quintor
