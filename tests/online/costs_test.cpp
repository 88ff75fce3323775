/*
 * Checks the price of a submission from its parts to its text. rowAmountOfList prices the tip
 * lines, slipCount the number of slips, and costOf joins both with the boxes and the fees. The
 * order of the sum matters: lotteries are added once per slip, rows and lotteries are then
 * multiplied by the draw days, and the fee per slip is added last, not multiplied. costLabel and
 * costBreakdown turn the result into German text, and presetDrawDays picks the day from the date.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/dates.h"
#include "online/costs.h"

namespace quintor {
namespace {

// Each of these rows costs 1.20, so twelve give the 14.40 used in the expected totals.
std::vector<std::string> normalLines(int n) {
    return std::vector<std::string>(static_cast<size_t>(n), "03,11,17,28,36,44:Normal");
}

// tipsTotal only sets the number of slips; the row amount comes from the same 12 lines in every
// case. That is why the 25-tip case still starts from 14.40: 2 * (14.40 + 7.50 + 3.75 + 15.00) +
// 3.00 = 84.30.
struct CostCase {
    const char* name;
    int tipsTotal;
    SubmissionBoxes boxes;
    double total;
    const char* label;
};

TEST(Costs, CostRuleOnTwelveNormalRows) {
    // 12 normal rows, 12 per slip, fees 0,50 / 1,00.
    const std::vector<CostCase> cases = {
        {"Saturday only", 12, {true, false, false, false, false}, 14.9, "14,90 €"},
        {"both days", 12, {true, true, false, false, false}, 29.8, "29,80 €"},
        {"Saturday, Spiel 77 and Super 6", 12, {true, false, true, true, false}, 18.65, "18,65 €"},
        {"Wednesday, Glücksspirale", 12, {false, true, false, false, true}, 14.4 + 5 + 0.5, "19,90 €"},
        {"no day", 12, {false, false, true, true, true}, 0, "0,00 €"},
        // 25 tips with 12 per slip are three slips: lotteries and fees count three times.
        {"three slips, both days, all lotteries", 25, {true, true, true, true, true},
         2 * (14.4 + 3 * 2.5 + 3 * 1.25 + 3 * 5) + 3 * 1.0, "84,30 €"},
    };
    const Fees fees = feesFromTexts("0,50", "1,00");
    for (const auto& c : cases) {
        const int n = slipCount(c.tipsTotal, 12);
        Cost cost = costOf(rowAmountOfList(normalLines(12)), n, c.boxes, fees);
        // The sums are binary fractions, so the total is compared with a tolerance and only the
        // label exactly.
        EXPECT_NEAR(cost.total, c.total, 1e-9) << c.name;
        EXPECT_EQ(costLabel(cost.total), c.label) << c.name;
    }
}

TEST(Costs, RowAmountLineByLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        double amount;
    };
    // A line without a usable code repeats the amount of the line before: 28 + 28 = 56 after
    // system 008, and 84 + 84 = 168 when Vollsystem follows 009. With nothing before it, a line
    // counts 1.20 whatever its text, so junk adds to the 2.40.
    const std::vector<Case> cases = {
        {"full system 10 is its own amount", {"01,02,03,04,05,06,07,08,09,10:010"}, 210},
        {"full system 7 is not 7 x 1.2", {"01,02,03,04,05,06,07:007"}, 7},
        {"reduced system 626", {"01,02,03,04,05,06,07,08,09,10,11,12:626"}, 97.5},
        {"Superzahl suffix after the code", {"01,04,08,12,19,23,30,35,41,47:610:S3"}, 30},
        {"a line without a code counts like the one before", {"01,02,03,04,05,06,07,08:008", "01,02,03,04,05,06"}, 56},
        {"a first line without a code counts as a normal row", {"01,02,03,04,05,06", "junk"}, 2.4},
        {"Normal after a system is a normal row again", {"01,02,03,04,05,06,07:007", "03,11,17,28,36,44:Normal"}, 8.2},
        {"the Vollsystem code word has no amount of its own", {"01,02,03,04,05,06,07,08,09:009", "01,02:Vollsystem"}, 168},
        {"empty list", {}, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(rowAmountOfList(c.lines), c.amount, 1e-9) << c.name;
}

TEST(Costs, SlipsAndFees) {
    EXPECT_EQ(slipCount(25, 12), 3);
    EXPECT_EQ(slipCount(24, 12), 2);
    EXPECT_EQ(slipCount(1, 14), 1);
    // An empty list still counts as one slip, the lowest value.
    EXPECT_EQ(slipCount(0, 12), 1);

    // The decimal sign is a comma, and blanks around the number are ignored.
    Fees f = feesFromTexts("0,75", " 1,5 ");
    EXPECT_DOUBLE_EQ(f.oneDay, 0.75);
    EXPECT_DOUBLE_EQ(f.bothDays, 1.5);
    // Texts that are no numbers (a decimal point included) give the defaults without a message.
    f = feesFromTexts("abc", "1.00");
    EXPECT_DOUBLE_EQ(f.oneDay, 0.5);
    EXPECT_DOUBLE_EQ(f.bothDays, 1.0);
    f = feesFromTexts("", "2.50");
    EXPECT_DOUBLE_EQ(f.oneDay, 0.5);
    EXPECT_DOUBLE_EQ(f.bothDays, 1.0);
}

TEST(Costs, DrawDayPresetByWeekday) {
    // 30.03.2025 is a Sunday, 05.04.2025 a Saturday.
    const char* dates[] = {"30.03.2025", "31.03.2025", "01.04.2025", "02.04.2025",
                           "03.04.2025", "04.04.2025", "05.04.2025"};
    // Sunday to Wednesday (0 to 3) preset Wednesday, Thursday to Saturday preset Saturday; a draw
    // day presets itself.
    for (int i = 0; i < 7; ++i) {
        // Both days start ticked, so the preset has to clear one as well as set the other.
        SubmissionBoxes b{true, true, true, false, true};
        presetDrawDays(b, *parseDate(dates[i]));
        const bool wednesday = i <= 3;
        EXPECT_EQ(b.wednesday, wednesday) << dates[i];
        EXPECT_EQ(b.saturday, !wednesday) << dates[i];
        EXPECT_TRUE(b.spiel77 && !b.super6 && b.glueck) << "lotteries untouched";
    }
}

TEST(Costs, LabelRoundsToFiveSignificantDigits) {
    // From 1,000 euros on, the cents are no longer exact: 1234.56 becomes 1234.6 and is then
    // printed with two decimals.
    EXPECT_EQ(costLabel(1234.56), "1.234,60 €");
    EXPECT_EQ(costLabel(123456.7), "123.460,00 €");
    EXPECT_EQ(costLabel(14.399999999999999 + 0.5), "14,90 €");
}

TEST(Costs, BreakdownNamesEveryPart) {
    // The day line shows rows plus lotteries, 14.40 + 7.50 = 21.90, before doubling. With a single
    // day that line is dropped, and without a day one sentence replaces all parts.
    Cost c = costOf(14.4, 3, {true, true, true, false, false}, Fees{0.5, 1.0});
    EXPECT_EQ(costBreakdown(c),
              "Reihen: 14,40 €\n"
              "Spiel 77: 3 Scheine × 2,50 € = 7,50 €\n"
              "Samstag und Mittwoch: 21,90 € × 2 = 43,80 €\n"
              "Bearbeitungsgebühr: 3 Scheine × 1,00 € = 3,00 €\n"
              "Summe: 46,80 €");
    c = costOf(1.2, 1, {false, true, false, false, false}, Fees{0.5, 1.0});
    EXPECT_EQ(costBreakdown(c), "Reihen: 1,20 €\nBearbeitungsgebühr: 1 Schein × 0,50 € = 0,50 €\nSumme: 1,70 €");
    c = costOf(1.2, 1, {false, false, true, false, false}, Fees{0.5, 1.0});
    EXPECT_EQ(costBreakdown(c), "Kein Ziehungstag gewählt: 0,00 €");
}

}  // namespace
}  // namespace quintor
