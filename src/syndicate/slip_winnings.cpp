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
    EvaluationSheet sheet = pricing.quotas;
    sheet.setCounts(r.counters);
    sheet.recompute();
    return parseNumber(sheet.total);
}

}  // namespace quintor
