/*
 * Tests two evaluations of a draw history. The repeat test plays the numbers of each draw as a tip
 * against the draw a given number of places later; the tip search looks for past draws that a list
 * of tips would have hit. The helpers write the input, run it and return the result, while the
 * search also leaves its messages in the caller's host. Small histories keep the expected
 * positions countable by hand.
 */
#include <gtest/gtest.h>

#include "backtest/repeat_test.h"
#include "backtest/tip_search.h"
#include "backtest_fixtures.h"

namespace quintor {
namespace {

using test::draw;
using test::HistoryHome;
using test::RecordingHost;

// Forty draws, indexes 0 to 39, with the last on a Saturday. One shared copy serves the tests of
// this group.
const HistoryHome& synthetic() {
    static const HistoryHome h(test::syntheticHistory(40));
    return h;
}

// The start position is an index into the records, from 0. Without a filter argument the default
// day selection applies.
RepeatTestResult repeatTest(const HistoryHome& h, int offset, int start, DrawDayFilter days = {}) {
    RecordingHost host;
    RepeatTestInput in;
    in.historyPath = h.path();
    in.offset = offset;
    in.startPosition = start;
    in.days = days;
    return runRepeatTest(host, in);
}

// A pass needs a partner draw inside the history. From position 30 of 40 with offset 3 the pairs
// run from 30-33 to 36-39, which makes 7 passes. The shown position still moves on to the last
// draw, 39.
TEST(RepeatTest, FromTheTenthLastDrawOffsetMGivesTenMinusMPasses) {
    const auto& h = synthetic();
    const int tenthLast = static_cast<int>(h.records.size()) - 10;
    for (int offset : {1, 2, 3}) {
        RepeatTestResult r = repeatTest(h, offset, tenthLast);
        ASSERT_EQ(r.end, BacktestEnd::Completed);
        EXPECT_EQ(r.counters.passes, 10 - offset) << offset;
        EXPECT_EQ(r.report.front(), repeatTestTitle(offset));
        EXPECT_EQ(r.report.back(), "Bei " + std::to_string(10 - offset) + " Ziehungen");
        EXPECT_EQ(r.shownPosition, static_cast<int>(h.records.size()) - 1);
    }
}

TEST(RepeatTest, CountsTheNumbersOfEachDrawAgainstTheDrawMPlacesLater) {
    // Sa, Mi, So (a Saturday draw with a Sunday date), Mi.
    HistoryHome h({draw("05.04.2025", {1, 2, 3, 4, 5, 6}, 7), draw("09.04.2025", {1, 2, 3, 10, 11, 12}, 4),
                   draw("13.04.2025", {1, 2, 20, 21, 22, 23}, 3), draw("16.04.2025", {1, 2, 3, 4, 5, 6}, 23)});
    RepeatTestResult one = repeatTest(h, 1, 0);
    ASSERT_EQ(one.counters.passes, 3);
    HitCounters expected;
    expected.wednesday[3][1] = 1;  // 1..6 against 09.04.: 1, 2, 3 and the Zusatzzahl 4
    expected.saturday[2][1] = 1;   // 1,2,3,10,11,12 against 13.04. (Sunday): 1, 2 and Zusatzzahl 3
    expected.wednesday[2][1] = 1;  // 1,2,20..23 against 16.04.: 1, 2 and Zusatzzahl 23
    expected.passes = 3;
    EXPECT_EQ(one.counters, expected);
    EXPECT_EQ(one.tipList, std::vector<std::string>{"1,2,3,4,5,6"});  // the last step: the last draw against itself

    // Offset 2 leaves two pairs, the first draw with the third and the second with the fourth. The
    // Zusatzzahl 3 is among 1 to 6, hence the second index 1; 23 is not among the numbers of
    // 09.04., hence 0.
    RepeatTestResult two = repeatTest(h, 2, 0);
    ASSERT_EQ(two.counters.passes, 2);
    EXPECT_EQ(two.counters.saturday[2][1], 1);    // 1..6 against 13.04.
    EXPECT_EQ(two.counters.wednesday[3][0], 1);   // 1,2,3,10,11,12 against 16.04.
}

TEST(RepeatTest, StepsOverDeselectedWeekdays) {
    const auto& h = synthetic();  // Wednesday draws at even indexes
    // The filter names Saturday first, then Wednesday. The offset counts selected draws only, so
    // offset 1 moves two records on. The run ends at 38 because draw 39 is a Saturday.
    RepeatTestResult r = repeatTest(h, 1, 30, DrawDayFilter{false, true});
    EXPECT_EQ(r.counters.passes, 4);  // 30-32, 32-34, 34-36, 36-38
    EXPECT_EQ(r.counters.saturday, HitHistogram{});
    EXPECT_EQ(r.shownPosition, 38);
}

// The last draw has no later partner, which counts as a completed run with zero passes, not as an
// error.
TEST(RepeatTest, StartedOnTheLastDrawRunsNoPass) {
    const auto& h = synthetic();
    RepeatTestResult r = repeatTest(h, 1, static_cast<int>(h.records.size()) - 1);
    EXPECT_EQ(r.end, BacktestEnd::Completed);
    EXPECT_EQ(r.counters.passes, 0);
}

// The default dates enclose the whole synthetic history, so a test that gives no range searches
// all draws. The host comes from the caller because hits are announced as messages.
TipSearchResult search(const HistoryHome& h, std::vector<std::string> list, int threshold, DrawDayFilter days,
                       RecordingHost& host, const std::string& from = "01.01.2011",
                       const std::string& to = "31.12.2030") {
    TipSearchInput in;
    in.historyPath = h.path();
    in.tipList = std::move(list);
    in.threshold = threshold;
    in.statisticsStart = *parseDate(from);
    in.chosenDate = *parseDate(to);
    in.days = days;
    return runTipSearch(host, in);
}

TEST(TipSearch, FindsThePastDrawOfAListLine) {
    const auto& h = synthetic();
    const DrawRecord& past = h.records[17];
    std::string line;
    // Built without leading zeros, while the other list line has them, so the search must read
    // both forms.
    for (size_t i = 0; i < 6; ++i) line += (i ? "," : "") + std::to_string(past.numbers[i]);
    RecordingHost host;
    TipSearchResult r = search(h, {"01,02,03,04,05,06:Normal", line + ":Normal"}, 6, {}, host);
    // A threshold of 6 demands all six numbers, so the only hit is the draw the line was copied
    // from. All 40 draws are still examined; the search does not end at a hit.
    EXPECT_EQ(host.messages, std::vector<std::string>{tipSearchHitText(past.date)});
    EXPECT_EQ(r.hits, std::vector<DayNumber>{past.date});
    EXPECT_EQ(r.examined, 40);
    EXPECT_EQ(r.lastPosition, 39);
    EXPECT_EQ(tipSearchHitText(*parseDate("05.04.2025")), "Ein Treffer am: 05.04.2025");
}

TEST(TipSearch, TakesTheRangeWithBothEndsAndTheChosenWeekdays) {
    const auto& h = synthetic();
    // With both ends at draws 10 and 20, Saturdays alone give 11 to 19 in steps of two. With no
    // weekday chosen nothing is examined, and the last position is -1.
    struct Case {
        DrawDayFilter days;
        int first, last;  // indexes of the draws examined
        int step;
    } cases[] = {{{true, true}, 10, 20, 1}, {{true, false}, 11, 19, 2}, {{false, true}, 10, 20, 2}, {{false, false}, -1, -1, 1}};
    for (const auto& c : cases) {
        RecordingHost host;
        // At threshold 0 every examined draw is a hit, which turns the list of hits into a list of
        // the draws examined.
        TipSearchResult r = search(h, {"1,2,3,4,5,6"}, 0, c.days, host, formatDate(h.date(10)), formatDate(h.date(20)));
        std::vector<DayNumber> expected;
        for (int i = c.first; i >= 0 && i <= c.last; i += c.step) expected.push_back(h.date(i));
        EXPECT_EQ(r.hits, expected) << c.days.saturday << c.days.wednesday;
        EXPECT_EQ(r.lastPosition, c.last) << c.days.saturday << c.days.wednesday;
    }
}

// Text that is no number gives no threshold and one message; blanks around a number are accepted.
// A cancelled prompt differs from bad input: it yields 6.
TEST(TipSearch, ThresholdMustBeAWholeNumber) {
    RecordingPrompts ask;
    ask.inputs = {"drei"};
    EXPECT_EQ(askTipSearchThreshold(ask), std::nullopt);
    ASSERT_EQ(ask.messages.size(), 1u);
    ask.inputs = {" 4 "};
    EXPECT_EQ(askTipSearchThreshold(ask), 4);
    EXPECT_EQ(askTipSearchThreshold(ask), 6);  // cancelled: the preset
}

}  // namespace
}  // namespace quintor
