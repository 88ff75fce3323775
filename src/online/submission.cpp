/*
 * Prepares the state of the submission dialog and keeps its price and lot number in step with its
 * other fields. prepareSubmission fills everything once; recost and generateLotNumber then renew
 * their part from the current fields.
 */
#include "online/submission.h"

namespace quintor {

Cost SubmissionState::recost() {
    Cost c = costOf(rowAmount, slips, boxes, fees);
    price = c.total;
    return c;
}

void SubmissionState::generateLotNumber(const std::vector<DrawRecord>& history, RandomGenerator& random) {
    LotGeneration g = quintor::generateLotNumber(lotMode, superzahl, history, random);
    digits = g.digits;
    // Keeps a lowered mode, so the next generation starts from it and not from the mode first
    // asked for.
    lotMode = g.mode;
    losNr = lotNumberText(digits);
}

void SubmissionState::closeWith(SubmissionRoute route) {
    if (route != SubmissionRoute::None) losNr = lotNumberText(digits);
}

bool submissionNeedsHistory(const SuperzahlRule& rule, int lotMode) {
    return superzahlChoiceNeedsHistory(rule) || lotMode > 0;
}

// The order matters: the Superzahl must be known before the lot number takes it as digit 7, and
// fees, days, row amount and slips must be set before recost reads them.
std::optional<StatisticSeries> prepareSubmission(SubmissionState& state, const SubmissionInput& in,
                                                 const std::vector<DrawRecord>& history, RandomGenerator& random) {
    state.fees = feesFromTexts(in.feeOneDay, in.feeBothDays);
    state.lotMode = in.lotMode;
    SuperzahlChoice choice = chooseSuperzahl(in.superzahl, history, in.window, random);
    state.superzahl = choice.digit;
    state.digits[6] = choice.digit;
    state.generateLotNumber(history, random);
    presetDrawDays(state.boxes, in.today);
    state.rowAmount = rowAmountOfList(in.tipLines);
    state.slips = slipCount(in.tipsTotal, in.tipsPerSlip);
    state.recost();
    return choice.chart;
}

}  // namespace quintor
