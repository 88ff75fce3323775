/*
 * Checks the rules for lottery slips: which draws a slip takes part in, how the form keeps its
 * date and day boxes in step, and how lot numbers, tip lines and the small statistic become text.
 * Dates are day numbers, so adding 7 gives the same weekday one week later. The form's handlers
 * for a picked day or a clicked box may move the date, while refusals() reports what stands
 * against an OK. Some tests assign the form's fields directly to reach states that need such a
 * correction or refusal.
 */
#include "syndicate/slip_register.h"

#include <gtest/gtest.h>

namespace quintor {
namespace {

DayNumber day(int y, int m, int d) { return dayFromCivil(y, m, d); }

// June 2020: Wed 3, Sat 6, Wed 10, Sat 13, Sun 14, Wed 17, Sat 20.
TEST(ActiveSlip, DurationWeekdayAndBothDays) {
    const DayNumber start = day(2020, 6, 6);
    struct Case {
        int duration, saMi;
        DayNumber draw;
        bool active;
    };
    // For a limited slip the cases fit a last date of start + 7 * (duration - 1): duration 2 from
    // 6 June ends on 13 June, duration 1 on the start itself. With SaMi 2 the Wednesday in
    // between, 10 June, counts too, but 17 June is past the end. Sunday 14 June still plays
    // because it stands for the 13th. Duration 0 has no last date; 500 weeks on is again a
    // Saturday, and 4 days more a Wednesday, which needs SaMi 2.
    const Case cases[] = {
        {2, 1, day(2020, 6, 3), false},   // before the start
        {2, 1, day(2020, 6, 6), true},    // the start itself
        {2, 1, day(2020, 6, 10), false},  // a Wednesday without SaMi 2
        {2, 1, day(2020, 6, 13), true},   // one week later
        {2, 1, day(2020, 6, 20), false},  // past "2xMal"
        {2, 0, day(2020, 6, 13), true},   // empty SaMi reads as one draw day
        {2, 0, day(2020, 6, 10), false},
        {2, 2, day(2020, 6, 10), true},   // both draw days
        {2, 2, day(2020, 6, 13), true},
        {2, 2, day(2020, 6, 17), false},  // past the last date of "2xMal"
        {1, 1, day(2020, 6, 6), true},    // "1xMal": the start date alone
        {1, 1, day(2020, 6, 13), false},
        {2, 1, day(2020, 6, 14), true},   // a Saturday draw dated on the Sunday
        {0, 1, day(2020, 6, 6) + 7 * 500, true},  // "Dauerspiel" has no end
        {0, 1, day(2020, 6, 6) + 7 * 500 + 4, false},
        {0, 2, day(2020, 6, 6) + 7 * 500 + 4, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSlipActive(start, c.duration, c.saMi, c.draw), c.active)
            << formatDate(c.draw) << " duration " << c.duration << " SaMi " << c.saMi;
}

TEST(SlipForm, PickedDayMovesToTheDrawDayOfItsWeekAndChecksItsBox) {
    // Week of Sunday 7 June 2020: Sun..Tue -> Wed 10, Thu/Fri -> Sat 13.
    struct Case {
        DayNumber picked, expected;
        bool saturday;
    };
    // The date moves forward within its week or stays: Sunday moves by 3 days, Monday by 2,
    // Tuesday by 1, Wednesday by none, then Thursday by 2, Friday by 1 and Saturday by none.
    const Case cases[] = {
        {day(2020, 6, 7), day(2020, 6, 10), false},  {day(2020, 6, 8), day(2020, 6, 10), false},
        {day(2020, 6, 9), day(2020, 6, 10), false},  {day(2020, 6, 10), day(2020, 6, 10), false},
        {day(2020, 6, 11), day(2020, 6, 13), true},  {day(2020, 6, 12), day(2020, 6, 13), true},
        {day(2020, 6, 13), day(2020, 6, 13), true},
    };
    // Each day is picked once from either box state, because the result must depend on the picked
    // day alone: the matching box ends up ticked and the other one cleared.
    for (bool startSaturday : {false, true}) {
        for (const auto& c : cases) {
            SlipForm f;
            f.saturday = startSaturday;
            f.wednesday = !startSaturday;
            f.pickDate(c.picked);
            EXPECT_EQ(f.date, c.expected) << formatDate(c.picked);
            EXPECT_EQ(f.saturday, c.saturday);
            EXPECT_EQ(f.wednesday, !c.saturday);
        }
    }
}

TEST(SlipForm, DayBoxesKeepADateOnATickedDayAndMoveAnyOtherForward) {
    // The current day is passed to the setters, so the expected dates do not depend on when the
    // test runs.
    const DayNumber today = day(2020, 6, 4);  // a Thursday: next Wednesday is 10 June
    enum Box { Saturday, Wednesday };
    struct Case {
        const char* what;
        DayNumber date;
        bool saturday, wednesday;
        Box box;
        bool checked;
        DayNumber expected;
    };
    // Clearing a box is not symmetric. Without Mittwoch, Wednesday 1 July moves on to Saturday 4
    // July of the same week. Without Samstag, Saturday 4 July goes to the first Wednesday counted
    // from today, 10 June, the one case here where the date moves back. When a box is ticked, a
    // date on neither draw day goes to the nearest following ticked day: Monday 29 June with both
    // boxes gives 1 July, not 4 July.
    const Case cases[] = {
        {"no change of state", day(2020, 7, 1), false, true, Wednesday, true, day(2020, 7, 1)},
        {"Wednesday kept when Samstag is ticked", day(2020, 7, 1), false, true, Saturday, true, day(2020, 7, 1)},
        {"Saturday kept when Mittwoch is ticked", day(2020, 7, 4), true, false, Wednesday, true, day(2020, 7, 4)},
        {"a past Saturday kept when Mittwoch is ticked", day(2020, 5, 2), true, false, Wednesday, true,
         day(2020, 5, 2)},
        {"Thursday to the next Wednesday after it", day(2020, 7, 2), false, false, Wednesday, true, day(2020, 7, 8)},
        {"Thursday to the next Saturday after it", day(2020, 7, 2), false, false, Saturday, true, day(2020, 7, 4)},
        {"Friday under Mittwoch to the next Saturday", day(2020, 7, 3), false, true, Saturday, true, day(2020, 7, 4)},
        {"Monday with both days to the Wednesday", day(2020, 6, 29), true, false, Wednesday, true, day(2020, 7, 1)},
        {"Saturday kept when Mittwoch goes", day(2020, 7, 4), true, true, Wednesday, false, day(2020, 7, 4)},
        {"Wednesday to its Saturday when Mittwoch goes", day(2020, 7, 1), true, true, Wednesday, false,
         day(2020, 7, 4)},
        {"Wednesday kept when Samstag goes", day(2020, 7, 1), true, true, Saturday, false, day(2020, 7, 1)},
        {"Saturday to the first Wednesday from today when Samstag goes", day(2020, 7, 4), true, true, Saturday, false,
         day(2020, 6, 10)},
        {"both off: nothing moves", day(2020, 7, 4), true, false, Saturday, false, day(2020, 7, 4)},
    };
    for (const auto& c : cases) {
        SlipForm f;
        // The fields are assigned directly, since going through the setters could already move the
        // date before the click under test.
        f.date = c.date;
        f.saturday = c.saturday;
        f.wednesday = c.wednesday;
        if (c.box == Saturday)
            f.setSaturday(c.checked, today);
        else
            f.setWednesday(c.checked, today);
        // Compared as text so that a failure shows readable dates instead of day numbers.
        EXPECT_EQ(formatDate(f.date), formatDate(c.expected)) << c.what;
        // Only the clicked box is checked here; the state of the other one is left open.
        EXPECT_EQ(c.box == Saturday ? f.saturday : f.wednesday, c.checked) << c.what;
    }

    // The day itself counts: Wednesday 10 June stays, while Saturday 13 June goes on 4 days to the
    // 17th and Sunday 7 June 3 days to the 10th.
    EXPECT_EQ(wednesdayOnOrAfter(day(2020, 6, 10)), day(2020, 6, 10));
    EXPECT_EQ(wednesdayOnOrAfter(day(2020, 6, 13)), day(2020, 6, 17));
    EXPECT_EQ(wednesdayOnOrAfter(day(2020, 6, 7)), day(2020, 6, 10));
}

TEST(SlipForm, OkIsRefusedForAWrongDayBoxOrAnAllZeroLotNumber) {
    struct Case {
        DayNumber date;
        bool saturday, wednesday;
        std::string lot;
        std::vector<std::string> messages;
    };
    // The underscore matters: a local variable named day would hide the function day() that the
    // table below calls.
    const std::string day_ = kNeedDrawDayMessage, lot_ = kNeedLotNumberMessage;
    // A draw day alone is not enough, its own box must be ticked as well; a second ticked box does
    // no harm. One digit other than 0, at either end, makes a lot number valid. With both faults
    // the day message comes first, and the comparison of the lists fixes that order.
    const Case cases[] = {
        {day(2020, 6, 13), true, false, "1234567", {}},
        {day(2020, 6, 10), false, true, "0000001", {}},
        {day(2020, 6, 13), true, true, "1000000", {}},
        {day(2020, 6, 13), false, true, "1234567", {day_}},  // a Saturday needs "Samstag"
        {day(2020, 6, 10), true, false, "1234567", {day_}},
        {day(2020, 6, 11), true, true, "1234567", {day_}},   // never on a Thursday
        {day(2020, 6, 13), true, false, "0000000", {lot_}},
        {day(2020, 6, 12), false, false, "0000000", {day_, lot_}},  // both, one after the other
    };
    for (const auto& c : cases) {
        SlipForm f;
        f.date = c.date;
        f.saturday = c.saturday;
        f.wednesday = c.wednesday;
        f.setLotNumber(c.lot);
        EXPECT_EQ(f.refusals(), c.messages) << formatDate(c.date) << " " << c.lot;
    }
}

TEST(SlipForm, ShortLotNumbersFillFromTheRight) {
    SlipForm f;
    f.setLotNumber("4567");
    EXPECT_EQ(f.lotNumber(), "0004567");
    f.setLotNumber("1234567");
    EXPECT_EQ(f.lotNumber(), "1234567");
    // The same form is used throughout, so this also shows that a new number replaces the old one
    // completely: nothing of 1234567 remains.
    f.setLotNumber("");
    EXPECT_EQ(f.lotNumber(), "0000000");
    // A character that is no digit counts as 0 in its own place and is not dropped, which would
    // have given 0000124.
    f.setLotNumber("12a4");
    EXPECT_EQ(f.lotNumber(), "0001204");
}

TEST(SuperzahlSuffix, StrippedAddedAndKept) {
    EXPECT_EQ(stripSuperzahlSuffix("01,02,03,04,05,06:Normal:S4"), "01,02,03,04,05,06:Normal");
    EXPECT_EQ(stripSuperzahlSuffix("01,02,03,04,05,06:Normal"), "01,02,03,04,05,06:Normal");
    // An existing suffix is replaced, not followed by a second one: S4 becomes S7. In the next
    // line ":007" is an ordinary part of the tip and stays in front of the new suffix.
    EXPECT_EQ(withSuperzahlSuffix("01,02,03,04,05,06:Normal:S4", '7'), "01,02,03,04,05,06:Normal:S7");
    EXPECT_EQ(withSuperzahlSuffix("01,02,03,04,05,06,07:007", '0'), "01,02,03,04,05,06,07:007:S0");
    // loading a slip: a line with its own suffix stays; one without gets the lot number's last digit
    EXPECT_EQ(lineForTipList("01,02,03,04,05,06:Normal:S4", "1234567"), "01,02,03,04,05,06:Normal:S4");
    EXPECT_EQ(lineForTipList("01,02,03,04,05,06:Normal", "1234567"), "01,02,03,04,05,06:Normal:S7");
    // The last digit is taken from the number as given, so a short "45" yields S5 without being
    // filled up to seven places.
    EXPECT_EQ(lineForTipList("01,02,03,04,05,06:Normal", "45"), "01,02,03,04,05,06:Normal:S5");
}

TEST(TipBlocks, TwentyFiveTipsWithTwelvePerSlipMakeThreeRounds) {
    std::vector<std::string> list;
    for (int i = 0; i < 25; ++i) list.push_back("line" + std::to_string(i));
    // 25 tips at 12 per slip split into 12, 12 and 1. Rounds count from 0, so round 2 holds only
    // line24 and round 3 is empty. 24 tips fill two rounds exactly and add no empty third.
    ASSERT_EQ(blockCount(25, 12), 3);
    EXPECT_EQ(blockLines(list, 12, 0).size(), 12u);
    EXPECT_EQ(blockLines(list, 12, 1).front(), "line12");
    EXPECT_EQ(blockLines(list, 12, 2), std::vector<std::string>{"line24"});
    EXPECT_TRUE(blockLines(list, 12, 3).empty());
    EXPECT_EQ(blockCount(24, 12), 2);
    // "Tipps Gesamt" larger than the list: the missing lines are absent
    EXPECT_EQ(blockLines({"a", "b"}, 12, 0).size(), 2u);
    // Line indexes also count from 0: 11 is the last line of round 0 and 13 the second of round 1.
    // An index of -1 falls back to round 0.
    EXPECT_EQ(blockOfLine(-1, 12), 0);
    EXPECT_EQ(blockOfLine(13, 12), 1);
    EXPECT_EQ(blockOfLine(11, 12), 0);
}

TEST(TipBlocks, TippsMemoSplitsAndJoinsWithCrLf) {
    // A line break at the end does not produce an empty last line. joinTipps sets breaks only
    // between lines, so splitting and joining this text drops its final CR LF.
    EXPECT_EQ(splitTipps("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitTipps("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(splitTipps("").empty());
    EXPECT_EQ(joinTipps({"a", "b"}), "a\r\nb");
}

TEST(SmallStatistic, StakesWinningsAndRate) {
    // The rate is winnings divided by stakes: 30 / 120 gives 25,00%, and 1 / 3 is rounded to
    // 33,33%.
    auto s = smallStatistic(120, 30);
    EXPECT_EQ(s.einsatz, "120,00 \u20ac");
    EXPECT_EQ(s.gewonnen, "30,00 \u20ac");
    EXPECT_EQ(s.quote, "25,00%");
    EXPECT_EQ(smallStatistic(0, 0).quote, " - %");
    // With no stakes there is nothing to divide by, so the rate is a dash even when there are
    // winnings.
    EXPECT_EQ(smallStatistic(0, 12).quote, " - %");
    EXPECT_EQ(smallStatistic(3, 1).quote, "33,33%");
    EXPECT_EQ(smallStatistic(1234.5, 0).einsatz, "1.234,50 \u20ac");
}

}  // namespace
}  // namespace quintor
