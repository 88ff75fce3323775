/*
 * Checks the state behind the submission dialog through its life. prepareSubmission chooses the
 * Superzahl, generates a lot number ending in it, presets the draw day and computes the price;
 * recost and generateLotNumber then rerun single steps on the same state, and closeWith ends it.
 * Tests share one input and a short draw history and change only what they need. Random generators
 * have fixed seeds, so runs are repeatable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/submission.h"
#include "stats/stats_fixtures.h"

namespace quintor {
namespace {

using test::day;

// Superzahlen 0..7, 0 on Saturdays: 8 and 9 have waited longest.
std::vector<DrawRecord> history() { return test::weeklySuperzahlen("02.01.2021", {0, 1, 2, 3, 4, 5, 6, 7, 0}); }

SubmissionInput input() {
    SubmissionInput in;
    in.tipLines = std::vector<std::string>(12, "03,11,17,28,36,44:Normal");
    // 25 tips at 12 per slip make three slips, while the row amount comes from the 12 lines above.
    in.tipsTotal = 25;
    in.tipsPerSlip = 12;
    in.feeOneDay = "0,50";
    in.feeBothDays = "kein Betrag";
    in.superzahl = {SuperzahlOption::LongestOverdue, false, 1};
    in.lotMode = 1;
    // The reference date lies after the draws of history(), so all of them fall into the window.
    in.window = StatsContext{day("31.12.2022"), day("01.01.2020"), DrawDayFilter{}};
    in.today = day("03.04.2025");  // a Thursday
    return in;
}

TEST(Submission, PreparationFillsTheDialog) {
    SubmissionState st;
    st.boxes.spiel77 = true;
    RandomGenerator random(3);
    auto chart = prepareSubmission(st, input(), history(), random);
    EXPECT_EQ(st.superzahl, 8) << "8 and 9 waited longest; the lower one";
    EXPECT_EQ(st.digits[6], 8);
    EXPECT_EQ(st.losNr, lotNumberText(st.digits));
    EXPECT_EQ(st.lotMode, 1);
    EXPECT_TRUE(st.boxes.saturday);
    EXPECT_FALSE(st.boxes.wednesday);
    EXPECT_TRUE(st.boxes.spiel77) << "lotteries keep their state";
    EXPECT_DOUBLE_EQ(st.fees.bothDays, 1.0) << "not a number: the default";
    EXPECT_NEAR(st.rowAmount, 14.4, 1e-9);
    EXPECT_EQ(st.slips, 3);
    // Only Saturday is preset for a Thursday: 14.40 + 7.50 + 1.50 = 23.40.
    EXPECT_NEAR(st.price, 14.4 + 3 * 2.5 + 3 * 0.5, 1e-9);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->caption, "Welche Superzahl wurde am längsten nicht gezogen?");

    // A box click runs the cost rule again.
    st.boxes.wednesday = true;
    // Saturday is still ticked, so both days count and the fee per slip rises to 1.00. recost must
    // return the new cost and also store its total in price.
    EXPECT_NEAR(st.recost().total, 2 * (14.4 + 7.5) + 3 * 1.0, 1e-9);
    EXPECT_NEAR(st.price, 2 * (14.4 + 7.5) + 3 * 1.0, 1e-9);
}

TEST(Submission, LoweredModeStaysUntilTheNextPreparation) {
    // Every lot number ending in 8 is drawn in its last four digits (Spiel 77 000xyz8).
    std::vector<DrawRecord> h = history();
    // Copying the last draw keeps its Superzahl 0, so 8 remains undrawn. The date moves on before
    // each insertion to keep the history in ascending order.
    DrawRecord r = h.back();
    for (int v = 0; v < 1000; ++v) {
        r.date += 7;
        r.spiel77 = {0, 0, 0, static_cast<std::uint8_t>(v / 100), static_cast<std::uint8_t>(v / 10 % 10),
                     static_cast<std::uint8_t>(v % 10), 8};
        h.push_back(r);
    }
    // Superzahl 8 stays the longest waiting one (it was never drawn).
    SubmissionInput in = input();
    in.lotMode = 4;
    // The thousand added weeks run to about 2040, so the window must end later to include them.
    in.window.reference = day("31.12.2050");
    SubmissionState st;
    RandomGenerator random(11);
    prepareSubmission(st, in, h, random);
    EXPECT_EQ(st.superzahl, 8);
    // In mode 4 every candidate ending in 8 is rejected, so the mode drops to 3. There only
    // numbers whose third digit is 0 are refused.
    EXPECT_EQ(st.lotMode, 3);
    // The dialog's button generates with the lowered mode: nothing to reject at once.
    st.generateLotNumber(h, random);
    EXPECT_EQ(st.lotMode, 3);
    EXPECT_EQ(st.digits[6], 8);
    // The next "Tipp abgeben" copies the option again.
    prepareSubmission(st, in, h, random);
    EXPECT_EQ(st.lotMode, 3) << "lowered again from 4";
    in.lotMode = 2;
    prepareSubmission(st, in, h, random);
    EXPECT_EQ(st.lotMode, 2);
}

TEST(Submission, ClosingThroughARouteTakesTheDigits) {
    SubmissionState st;
    // losNr and digits differ on purpose: closing with None must keep the old text, closing with
    // Basket must rewrite it from the digits.
    st.losNr = "1111111";
    st.digits = {1, 2, 3, 4, 5, 6, 7};
    st.closeWith(SubmissionRoute::None);
    EXPECT_EQ(st.losNr, "1111111");
    st.closeWith(SubmissionRoute::Basket);
    EXPECT_EQ(st.losNr, "1234567");
    EXPECT_TRUE(submissionNeedsHistory({SuperzahlOption::Random, false, 1}, 1));
    EXPECT_TRUE(submissionNeedsHistory({SuperzahlOption::Random, true, 1}, 0));
    // With a random Superzahl, history can be skipped only if recent draws are not avoided and the
    // lot mode is 0.
    EXPECT_FALSE(submissionNeedsHistory({SuperzahlOption::Random, false, 1}, 0));
}

}  // namespace
}  // namespace quintor
