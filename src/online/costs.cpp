/*
 * Computes the price of a submission and explains it to the player. The lines give a row amount
 * and the tip count gives the slips; costOf joins both with the lottery boxes, the day boxes and
 * the fees into a Cost. costLabel shows the rounded total, while costBreakdown rebuilds the steps
 * from the stored parts, so a change to the rule in costOf has to be repeated there.
 */
#include "online/costs.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "base/numbers.h"

namespace quintor {

namespace {

// In the order they are tested; a later code found in the same line wins.
constexpr std::pair<const char*, double> kSystemAmounts[] = {
    {":007", 7},   {":008", 28},  {":009", 84},  {":010", 210}, {":011", 462},   {":012", 924},
    {":013", 1716}, {":609", 12},  {":610", 30},  {":612", 22},  {":616", 112},  {":622", 77},
    {":626", 97.5}, {":710", 15},  {":711", 66},  {":712", 132},
};

std::string slipsText(int n) { return std::to_string(n) + (n == 1 ? " Schein" : " Scheine"); }

}  // namespace

// The amount carries over from line to line: a "Normal" line, a ":008" line and a line with
// neither cost 1.2 + 28 + 28 = 57.2. The codes are tested after "Normal", so a code in the same
// line overrides it.
double rowAmountOfList(const std::vector<std::string>& tipLines) {
    double amount = kNormalRowAmount;
    double total = 0;
    for (const auto& line : tipLines) {
        if (line.find("Normal") != std::string::npos) amount = kNormalRowAmount;
        for (const auto& [code, value] : kSystemAmounts)
            if (line.find(code) != std::string::npos) amount = value;
        total += amount;
    }
    return total;
}

// 25 tips at 12 per slip give (25 + 11) / 12 = 3, and 24 give 35 / 12 = 2. A slip size below 1
// counts as 1, which also avoids dividing by zero.
int slipCount(int tipsTotal, int tipsPerSlip) {
    if (tipsPerSlip < 1) tipsPerSlip = 1;
    if (tipsTotal < 1) return 1;
    return (tipsTotal + tipsPerSlip - 1) / tipsPerSlip;
}

Fees feesFromTexts(const std::string& oneDay, const std::string& bothDays) {
    Fees f;
    if (auto v = parseNumber(oneDay)) f.oneDay = *v;
    if (auto v = parseNumber(bothDays)) f.bothDays = *v;
    return f;
}

void presetDrawDays(SubmissionBoxes& boxes, DayNumber day) {
    const int w = weekdayOf(day);  // 1 = Sunday .. 7 = Saturday
    const bool wednesdayNext = w >= 1 && w <= 4;
    boxes.wednesday = wednesdayNext;
    boxes.saturday = !wednesdayNext;
}

// The lotteries are charged per slip and draw day, so they are added before the doubling; the fee
// comes after it. Rows of 12 on 2 slips with Spiel 77, both days and the default fees: (12 + 5) ×
// 2 + 2 = 36.
Cost costOf(double rowAmount, int slips, const SubmissionBoxes& boxes, const Fees& fees) {
    Cost c;
    c.rows = rowAmount;
    c.slips = slips;
    double total = rowAmount;
    if (boxes.spiel77) {
        c.spiel77 = kSpiel77PerSlip * slips;
        total = total + c.spiel77;
    }
    if (boxes.super6) {
        c.super6 = kSuper6PerSlip * slips;
        total = total + c.super6;
    }
    if (boxes.glueck) {
        c.glueck = kGlueckPerSlip * slips;
        total = total + c.glueck;
    }
    if (boxes.saturday && boxes.wednesday) {
        c.bothDays = true;
        c.feePerSlip = fees.bothDays;
        c.fee = fees.bothDays * slips;
        total = 2 * total + c.fee;
    } else {
        c.feePerSlip = fees.oneDay;
        c.fee = fees.oneDay * slips;
        total = total + c.fee;
    }
    // Only the total becomes 0; the parts and the one-day fee stay filled, so readers of a Cost
    // must check noDay first, as costBreakdown does.
    if (!boxes.saturday && !boxes.wednesday) {
        c.noDay = true;
        total = 0;
    }
    c.total = total;
    return c;
}

// Goes through scientific notation, which has one digit before the point, hence `digits - 1`
// decimals: 1234.56 with 5 digits becomes 1.2346e+03, that is 1234.6. Zero, infinities and NaN
// come back unchanged.
double roundSignificant(double x, int digits) {
    if (!std::isfinite(x) || x == 0 || digits < 1) return x;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits - 1);
    double rounded = x;
    std::from_chars(buf, res.ptr, rounded);
    return rounded;
}

// From 1000 on this rounding is coarser than a cent, so the label can differ slightly from the
// "Summe" line of costBreakdown, which formats the total directly.
std::string costLabel(double total) { return formatCurrency(roundSignificant(total, 5)); }

std::string costBreakdown(const Cost& c) {
    if (c.noDay) return "Kein Ziehungstag gewählt: " + formatCurrency(0);
    const std::string n = slipsText(c.slips);
    std::string text = "Reihen: " + formatCurrency(c.rows);
    auto lottery = [&](const char* name, double perSlip, double amount) {
        if (amount != 0)
            text += std::string("\n") + name + ": " + n + " × " + formatCurrency(perSlip) + " = " +
                    formatCurrency(amount);
    };
    lottery("Spiel 77", kSpiel77PerSlip, c.spiel77);
    lottery("Super 6", kSuper6PerSlip, c.super6);
    lottery("Glücksspirale", kGlueckPerSlip, c.glueck);
    if (c.bothDays)
        text += "\nSamstag und Mittwoch: " + formatCurrency(c.rows + c.spiel77 + c.super6 + c.glueck) + " × 2 = " +
                formatCurrency(2 * (c.rows + c.spiel77 + c.super6 + c.glueck));
    text += "\nBearbeitungsgebühr: " + n + " × " + formatCurrency(c.feePerSlip) + " = " +
            formatCurrency(c.fee);
    text += "\nSumme: " + formatCurrency(c.total);
    return text;
}

}  // namespace quintor
