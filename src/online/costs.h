#pragma once
// What a submission of the tip list costs: the row amount of the lines, the number of slips,
// the additional lotteries, the processing fee and the two draw days.
#include <string>
#include <vector>

#include "base/dates.h"

namespace quintor {

// Row amount of one line by the system code it contains; a line without a known code counts
// like the line before it (the first line like a normal row).
inline constexpr double kNormalRowAmount = 1.2;
double rowAmountOfList(const std::vector<std::string>& tipLines);

// Slips needed for `tipsTotal` tips with `tipsPerSlip` per slip: rounded up, at least 1.
int slipCount(int tipsTotal, int tipsPerSlip);

// Processing fee per slip for one draw day and for both.
struct Fees {
    double oneDay = 0.5;
    double bothDays = 1.0;
};
// Fee texts of the "Internet-Optionen" tab; a text that is no number gives its default.
Fees feesFromTexts(const std::string& oneDay, const std::string& bothDays);

// The five boxes of the submission dialog.
struct SubmissionBoxes {
    bool saturday = false;  // "Samstag"
    bool wednesday = false;  // "Mittwoch"
    bool spiel77 = false;  // plays Spiel 77
    bool super6 = false;  // plays Super 6
    bool glueck = false;  // "Glücksspirale"
};

// The draw days preset by the weekday of `day`: Sunday to Wednesday the next Wednesday draw,
// Thursday to Saturday the Saturday draw. Only the two day boxes of `boxes` change.
void presetDrawDays(SubmissionBoxes& boxes, DayNumber day);

inline constexpr double kSpiel77PerSlip = 2.5;
inline constexpr double kSuper6PerSlip = 1.25;
inline constexpr double kGlueckPerSlip = 5.0;

// The cost rule and its parts, so that the player can see where the amount comes from.
struct Cost {
    double rows = 0;      // R
    int slips = 1;        // n
    double spiel77 = 0;   // per draw day, all slips
    double super6 = 0;
    double glueck = 0;
    bool bothDays = false;
    bool noDay = false;
    double feePerSlip = 0;
    double fee = 0;       // processing fee, all slips
    double total = 0;     // C
};
Cost costOf(double rowAmount, int slips, const SubmissionBoxes& boxes, const Fees& fees);

// C in the currency format with 2 decimals after rounding to 5 significant digits: "14,90 €".
std::string costLabel(double total);
// The cost broken down, one part per line, for the label's tooltip.
std::string costBreakdown(const Cost& cost);

// x rounded to `digits` significant decimal digits.
double roundSignificant(double x, int digits);

}  // namespace quintor
