/*
 * Checks the prize table that multiplies the count of wins by the quota for each class and adds
 * the rows to a total. The fields are texts with a decimal comma, so a test writes counts and
 * quotas, calls recompute() and compares the formatted sums. resetForEvaluation() supplies the
 * starting quotas, which loadQuotasFor() replaces when its source knows the draw.
 */
#include <gtest/gtest.h>

#include "tips/evaluation_sheet.h"

namespace quintor {
namespace {

// Row index of a prize class.
size_t row(int prizeClass) { return static_cast<size_t>(prizeClass - 1); }

TEST(EvaluationSheet, RowSumsEnablingAndTotal) {
    EvaluationSheet s;
    s.resetForEvaluation();
    s.count[row(8)] = "2";
    s.quota[row(8)] = "10";
    s.count[row(7)] = "1";
    s.quota[row(7)] = "21,5";
    s.count[row(9)] = "3";  // class 9 with its fixed 6
    s.recompute();
    EXPECT_EQ(s.sum[row(8)], "20,00");
    EXPECT_EQ(s.sum[row(7)], "21,50");
    EXPECT_EQ(s.sum[row(9)], "18,00");
    EXPECT_EQ(s.sum[row(1)], "0,00");
    // 2 x 10 + 1 x 21,5 + 3 x 6 = 59,50.
    EXPECT_EQ(s.total, "59,50");
    EXPECT_TRUE(s.quotaEnabled[row(8)]);
    EXPECT_FALSE(s.quotaEnabled[row(6)]);  // count 0
    EXPECT_FALSE(s.quotaEnabled[row(9)]);  // never
}

TEST(EvaluationSheet, UnreadableFieldsGiveZeroForTheirRowOnly) {
    EvaluationSheet s;
    s.resetForEvaluation();
    s.count[row(8)] = "2";
    s.quota[row(8)] = "zehn";
    s.count[row(7)] = "x";
    s.count[row(6)] = "1";
    s.recompute();
    // A row that can't be read shows a bare "0", while a computed zero is "0,00".
    EXPECT_EQ(s.sum[row(8)], "0");
    EXPECT_TRUE(s.quotaInvalid[row(8)]);
    EXPECT_TRUE(s.quotaEnabled[row(8)]);  // still open to be corrected
    EXPECT_EQ(s.sum[row(7)], "0");
    EXPECT_TRUE(s.countInvalid[row(7)]);
    EXPECT_FALSE(s.quotaEnabled[row(7)]);
    // Class 6 still has its quota of 40 from the reset, so the total consists of this row alone.
    EXPECT_EQ(s.sum[row(6)], "40,00");
    EXPECT_EQ(s.total, "40,00");
}

// The second argument limits the digits before the comma: 12000000 has eight, too many for 7 but
// not for 9. The row sum therefore switches while the larger total, 12000000 + 500000, stays in
// plain notation.
TEST(EvaluationSheet, LargeSumsSwitchToScientificNotation) {
    EXPECT_EQ(formatSumText(9999999.99, 7), "9999999,99");
    EXPECT_EQ(formatSumText(12000000, 7), "1,20000000E+07");
    EXPECT_EQ(formatSumText(12000000, 9), "12000000,00");
    EvaluationSheet s;
    s.resetForEvaluation();
    s.count[row(1)] = "12";  // 12 x 1000000
    s.count[row(2)] = "1";
    s.recompute();
    EXPECT_EQ(s.sum[row(1)], "1,20000000E+07");
    EXPECT_EQ(s.total, "12500000,00");
}

TEST(EvaluationSheet, EvaluationResetKeepsClassNineQuota) {
    EvaluationSheet s;
    s.quota[row(9)] = "5,5";
    s.quota[row(1)] = "123";
    s.count[row(3)] = "4";
    s.resetForEvaluation();
    EXPECT_EQ(s.quota[row(1)], "1000000");
    EXPECT_EQ(s.quota[row(8)], "10");
    EXPECT_EQ(s.quota[row(9)], "5,5");
    EXPECT_EQ(s.count[row(3)], "0");
    EXPECT_EQ(s.fillEstimatedQuotas(), kEstimatedQuotaNotice);
    EXPECT_EQ(s.quota[row(9)], "6");
}

// Knows a single date and answers any other with nullopt, which the sheet reports as no data.
struct OneDraw : QuotaSource {
    DayNumber date;
    DrawQuotas q;
    std::optional<DrawQuotas> quotaFor(DayNumber d) const override {
        return d == date ? std::optional<DrawQuotas>(q) : std::nullopt;
    }
};

TEST(EvaluationSheet, QuotasOfTheChosenDraw) {
    OneDraw src;
    src.date = 45752;  // 05.04.2025
    src.q.einsatz = 45123456.78;
    src.q.klasse = {9876543.2, 500000, 10000, 3500.5, 180, 45.6, 21.7, 11.2};
    EvaluationSheet s;
    s.resetForEvaluation();
    s.count[row(8)] = "2";
    s.loadQuotasFor(45752, &src);
    EXPECT_EQ(s.caption, "Spieleinsatz: 45.123.457 \u20ac");
    EXPECT_EQ(s.status.summary, "Angabe ohne Gewähr");
    EXPECT_EQ(s.status.detail, "Quote vom 05.04.2025");
    EXPECT_EQ(s.quota[row(1)], "9876543,2");
    EXPECT_EQ(s.quota[row(8)], "11,2");
    // 2 x 11,2. No recompute() is called here, so loading the quotas has to update the sums
    // itself.
    EXPECT_EQ(s.sum[row(8)], "22,40");

    // The reset brings class 8 back from 11,2 to 10, so the check below shows that a date without
    // data leaves the quotas alone.
    s.resetForEvaluation();
    s.loadQuotasFor(45755, &src);
    EXPECT_EQ(s.caption, "keine Daten vorhanden");
    EXPECT_EQ(s.status.detail, "");
    EXPECT_EQ(s.quota[row(8)], "10");
    s.loadQuotasFor(45752, nullptr);
    EXPECT_EQ(s.caption, "keine Daten vorhanden");
}

}  // namespace
}  // namespace quintor
