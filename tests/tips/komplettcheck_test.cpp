/*
 * Runs the complete check of a tip list against one draw and compares entries, prize counters, hit
 * histogram, invalid lines and the restored system box. Most tests start from input(), which fixes
 * a draw and the "Normal" box, change a few fields and call Komplettcheck() once. The second half
 * turns to lot numbers, first through the splitting and matching functions directly and then
 * through Komplettcheck(), which skips a draw that has none recorded.
 */
#include <gtest/gtest.h>

#include "tips/komplettcheck.h"

namespace quintor {
namespace {

// The digit texts are read at fixed lengths, so spiel77 needs at least 7 characters and super6 at
// least 6. The defaults give all zeros, which the check takes as a draw without recorded lot
// numbers.
DrawRecord draw(std::array<std::uint8_t, 6> numbers, std::uint8_t zusatz, std::uint8_t superzahl,
                const char* spiel77 = "0000000", const char* super6 = "000000") {
    DrawRecord r;
    r.date = 45752;
    r.numbers = numbers;
    r.zusatz = zusatz;
    r.superzahl = superzahl;
    for (size_t i = 0; i < 7; ++i) r.spiel77[i] = static_cast<std::uint8_t>(spiel77[i] - '0');
    for (size_t i = 0; i < 6; ++i) r.super6[i] = static_cast<std::uint8_t>(super6[i] - '0');
    return r;
}

// The tips in this file are written against this draw: 3, 11, 17, 28, 36, 44 with Zusatzzahl 20
// and Superzahl 7. `systems` is left as it is, so tests with VEW lines have to set it themselves.
KomplettcheckInput input(std::vector<std::string> lines) {
    KomplettcheckInput in;
    in.tipLines = std::move(lines);
    in.draw = draw({3, 11, 17, 28, 36, 44}, 20, 7);
    in.systemBoxText = "Normal";
    in.winSound = true;
    return in;
}

TEST(Komplettcheck, EmptyListReportsNothing) {
    KomplettcheckResult r = Komplettcheck(input({}));
    EXPECT_TRUE(r.evaluated);
    EXPECT_EQ(r.best, 0);
    EXPECT_EQ(r.bestHitText, "");
    EXPECT_EQ(r.counters, PrizeClassCounts{});
    EXPECT_FALSE(r.playSound);
    EXPECT_TRUE(r.entries.empty());
}

TEST(Komplettcheck, EntriesCountersHistogramAndBest) {
    KomplettcheckInput in = input({
        "03,11,17,20,01,02:Normal:S7",  // 3 + Z although the Superzahl matched too
        "  ",                           // removed
        ",03,11,01,02,04,05:Normal:S7",  // 2 + S, leading comma dropped
        "03,11,17,28,01,02:Normal",     // 4
        "",                             // removed
        "01,02,04,05,06,07:Normal",     // 0
    });
    KomplettcheckResult r = Komplettcheck(in);
    EXPECT_EQ(r.tipLines, (std::vector<std::string>{"03,11,17,20,01,02:Normal:S7", "03,11,01,02,04,05:Normal:S7",
                                                    "03,11,17,28,01,02:Normal", "01,02,04,05,06,07:Normal"}));
    EXPECT_EQ(r.entries, (std::vector<std::string>{"3 + Z", "2 + S", "4", "0"}));
    PrizeClassCounts expected;
    // The entry text and the counter treat this line differently: it reads "3 + Z", yet the win is
    // counted under the Superzahl.
    expected[7] = 1;  // (3, Superzahl)
    expected[9] = 1;
    expected[6] = 1;
    EXPECT_EQ(r.counters, expected);
    // The first index is the number of hits and the second tells whether the Zusatzzahl was among
    // the numbers. The line with 2 hits and the Superzahl lands in h[2][0], because the Superzahl
    // has no place here.
    HitHistogram h{};
    h[3][1] = 1;
    h[2][0] = 1;
    h[4][0] = 1;
    h[0][0] = 1;
    EXPECT_EQ(r.statistik, h);
    EXPECT_EQ(r.best, 4);
    EXPECT_EQ(r.bestHitText, "Max-Gewinn 4er");
    EXPECT_TRUE(r.playSound);
    EXPECT_EQ(r.systemBoxText, "Normal");
}

TEST(Komplettcheck, SoundOnlyForAWinAndOnlyWhenSwitchedOn) {
    struct Case {
        const char* line;
        bool soundOn;
        bool plays;
    };
    const std::vector<Case> cases = {
        {"03,11,01,02,04,05:Normal:S7", true, true},   // 2 + Superzahl wins
        {"03,11,01,02,04,05:Normal", true, false},     // 2 hits alone win nothing
        {"03,11,17,02,04,05:Normal", true, true},
        {"03,11,17,02,04,05:Normal", false, false},
    };
    for (const auto& c : cases) {
        KomplettcheckInput in = input({c.line});
        in.winSound = c.soundOn;
        KomplettcheckResult r = Komplettcheck(in);
        EXPECT_EQ(r.playSound, c.plays) << c.line;
        // The text depends on the hits alone, not on the sound setting. Two hits with the
        // Superzahl play the sound but leave the text empty, since best is 2.
        EXPECT_EQ(r.bestHitText, r.best >= 3 ? "Max-Gewinn 3er" : "") << c.line;
    }
}

TEST(Komplettcheck, SwitchedOffOnlyResetsTheCounters) {
    KomplettcheckInput in = input({"03,11,17,28,36,44:Normal", ""});
    in.sortieren = false;
    in.scheinnummer = "0004567";
    KomplettcheckResult r = Komplettcheck(in);
    EXPECT_FALSE(r.evaluated);
    EXPECT_EQ(r.best, 0);
    EXPECT_EQ(r.counters, PrizeClassCounts{});
    // The blank line is still there: with the evaluation switched off, the list isn't tidied
    // either. The lot number set above is likewise not checked, so the colour stays Unchanged.
    EXPECT_EQ(r.tipLines, in.tipLines);
    EXPECT_EQ(r.lotColour, LotColour::Unchanged);
}

// Returns the same system of nine numbers and two rows for whatever code is asked. The input holds
// only a pointer to it, so it must outlive the call.
struct NineRows : ReducedSystemSource {
    ReducedSystem s = parseReducedSystem("609", {"xxxxxx---", "---xxxxxx"});
    const ReducedSystem& system(const std::string&) const override { return s; }
};

TEST(Komplettcheck, LinesThatCannotBeAPlayAreInvalidAndCountNowhere) {
    NineRows rows;
    struct Case {
        std::string box;
        const char* line;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"Normal", "03,11,17,28,36,44,01", "eine normale Reihe hat genau 6 Zahlen, nicht 7"},
        {"Normal", "hallo", "\"hallo\" ist keine ganze Zahl"},
        {"Normal", "1,2,3", "eine normale Reihe hat genau 6 Zahlen, nicht 3"},
        {"Normal", "03,11,17,28,36,50:Normal", "die Zahl 50 liegt nicht zwischen 1 und 49"},
        {"Normal", "03,11,17,28,36,00:Normal", "die Zahl 0 liegt nicht zwischen 1 und 49"},
        {"Normal", "03,11,17,28,36,03:Normal", "die Zahl 3 kommt doppelt vor"},
        {"Normal", "03,11,17,28,36,44:Normal:S12", "die Superzahl \"12\" ist keine Ziffer von 0 bis 9"},
        {"Normal", "03,11,17,28,36,44:777", "unbekanntes System \"777\""},
        {"Normal", "03,11,17,28,36,44,01:008", "das Vollsystem 008 braucht 8 Zahlen, nicht 7"},
        {"Normal", "03,11,17,28,36,44,01,02,04,05,06,07,08,09:Vollsystem", "ein Vollsystem hat 7 bis 13 Zahlen, nicht 14"},
        {"Normal", "03,11,17,28,36,44,01,02:609", "das VEW-System 609 braucht 9 Zahlen, nicht 8"},
        {"VEW:609", "03,11,17,28,36,44,01,02,x", "\"x\" ist keine ganze Zahl"},
    };
    for (const auto& c : cases) {
        // The bad line stands between two good ones and behind a blank line. That makes it number
        // 3 in the list as given but the second entry in the result, where blank lines are gone.
        KomplettcheckInput in = input({"03,11,17,28,36,44:Normal", "", c.line, "03,11,17,28,01,02:Normal"});
        in.systemBoxText = c.box;
        in.systems = &rows;
        KomplettcheckResult r = Komplettcheck(in);
        // The lines around it are evaluated as if it were not there.
        EXPECT_EQ(r.entries, (std::vector<std::string>{"6", "ungültig", "4"})) << c.line;
        PrizeClassCounts expected;
        // Index 2 is six hits without the Superzahl and index 6 is four hits, one for each of the
        // two good lines.
        expected[2] = 1;
        expected[6] = 1;
        EXPECT_EQ(r.counters, expected) << c.line;
        EXPECT_EQ(r.statistik[6][0] + r.statistik[4][0], 2) << c.line;
        // An invalid line must not pass for a tip without hits, which would be counted here.
        EXPECT_EQ(r.statistik[0][0], 0) << c.line;
        ASSERT_EQ(r.invalidLines.size(), 1u) << c.line;
        EXPECT_EQ(r.invalidLines[0].line, 3) << "counted in the list as given, blank lines included";
        EXPECT_EQ(r.invalidLines[0].reason, c.reason);
        EXPECT_EQ(r.systemBoxText, c.box) << c.line;
        EXPECT_TRUE(r.error.empty()) << r.error;
    }
}

// The counterpart to the refusals above: lines with and without their own code, where a line
// without one takes the system from the box.
TEST(Komplettcheck, ValidPlaysOfEverySystemAreNotRefused) {
    NineRows rows;
    const std::pair<std::string, const char*> cases[] = {
        {"Normal", "03,11,17,28,36,44:Normal:S7"},  {"Vollsystem", "03,11,17,28,36,44,01"},
        {"Normal", "03,11,17,28,36,44,01,02:008"}, {"Normal", "01,02,03,04,05,06,07,08,09,10,11,12,13:013"},
        {"VEW:609", "03,11,17,28,36,44,01,02,04"},  {"Normal", "03,11,17,28,36,44,01,02,04:609:S0"},
    };
    for (const auto& [box, line] : cases) {
        KomplettcheckInput in = input({line});
        in.systemBoxText = box;
        in.systems = &rows;
        KomplettcheckResult r = Komplettcheck(in);
        EXPECT_TRUE(r.invalidLines.empty()) << line << ": " << (r.invalidLines.empty() ? "" : r.invalidLines[0].reason);
        // at() throws on an empty list, so a line that was dropped fails the test instead of
        // reading out of range.
        EXPECT_NE(r.entries.at(0), "ungültig") << line;
    }
}

TEST(Komplettcheck, TheChosenSystemIsRestoredAfterTheList) {
    NineRows rows;
    // The list names other systems; the box the user chose stays.
    KomplettcheckInput in = input({"03,11,17,28,36,44:Normal", "03,11,17,28,36,44,01,02,04:609"});
    in.systemBoxText = "VEW:609";
    in.systems = &rows;
    EXPECT_EQ(Komplettcheck(in).systemBoxText, "VEW:609");
    // The order is reversed so that the list ends on a "Normal" line. If the system of the last
    // line leaked into the box, it would show here, whereas the first order ends on 609, the same
    // as the box.
    in.tipLines = {"03,11,17,28,36,44,01,02,04:609", "03,11,17,28,36,44:Normal"};
    EXPECT_EQ(Komplettcheck(in).systemBoxText, "VEW:609");
}

TEST(LotNumbers, PartsAreSplitAtSemicolonsTrimmedAndEmptyOnesSkipped) {
    using Parts = std::vector<std::string>;
    const struct {
        const char* text;
        Parts parts;
    } cases[] = {
        {"1234567", {"1234567"}},
        {"1234567; 7654321;", {"1234567", "7654321"}},
        {" 1234567 ;;  7654321 ", {"1234567", "7654321"}},
        {";", {}},
        {"", {}},
        {"12 34567;abc", {"12 34567", "abc"}},  // inner blanks stay: not a lot number
    };
    // Splitting doesn't judge the parts: "abc" is passed on, and isLotNumber() is what demands
    // exactly seven digits.
    for (const auto& c : cases) EXPECT_EQ(lotNumberParts(c.text), c.parts) << c.text;
    for (const char* lot : {"1234567", "0000000"}) EXPECT_TRUE(isLotNumber(lot)) << lot;
    for (const char* bad : {"123456", "12345678", "12345a7", "12 3456", ""}) EXPECT_FALSE(isLotNumber(bad)) << bad;
}

TEST(LotNumbers, Spiel77AndSuper6Matches) {
    struct Case {
        const char* lots;
        bool spiel77, super6;
        const char* text;
        LotColour colour;
    };
    // Digits are compared from the end and stop at the first difference. 0004567 against 1234567
    // shares the last four, shown as ---4567, while 1234560 shares the first six and wins nothing
    // because its last digit differs. Red means the last lot number won, Black that it didn't, and
    // Unchanged that there was no number to check.
    const std::vector<Case> cases = {
        // the last lot number decides the colour, whatever the ones before it won
        {"0004567;1234560", true, false, " Spiel77: ---4567", LotColour::Black},
        {"1234560; 0004567", true, false, " Spiel77: ---4567", LotColour::Red},
        {"0004567;", true, false, " Spiel77: ---4567", LotColour::Red},
        {"0004567", false, false, "", LotColour::Black},
        // Super 6 compares the last six digits of the lot number
        {"9654321", false, true, " Super6: 654321", LotColour::Red},
        {"1234567", true, true, " Spiel77: 1234567", LotColour::Red},
        {"0000021", true, true, " Super6: ----21", LotColour::Red},
        // too short to reach the last digit: no win
        {"4567", true, true, "", LotColour::Black},
        {"", true, true, "", LotColour::Unchanged},
        {" ; ", true, true, "", LotColour::Unchanged},
    };
    for (const auto& c : cases) {
        // The same drawn numbers serve every case. For 0000021 the Spiel 77 comparison fails at
        // once, 1 against 7, whereas Super 6 matches in 21 and then stops at 0 against 3.
        LotCheck r = checkLotNumbers(c.lots, "1234567", "654321", c.spiel77, c.super6);
        EXPECT_EQ(r.text, c.text) << c.lots;
        EXPECT_EQ(r.colour, c.colour) << c.lots;
    }
}

TEST(LotNumbers, ADrawWithoutRecordedLotNumbersIsSkipped) {
    KomplettcheckInput in = input({});
    in.scheinnummer = "1234560";
    in.playsSpiel77 = in.playsSuper6 = true;
    KomplettcheckResult r = Komplettcheck(in);  // lot digits all 0
    EXPECT_EQ(r.lotText, "");
    EXPECT_EQ(r.lotColour, LotColour::Unchanged);

    // One recorded Spiel 77 number is enough for the draw to count, and the Super 6 zeros are then
    // compared as real digits. The first lot number wins with 4567 in Spiel 77, the second with
    // its final 0 in Super 6, and as the second is also the last one the colour is Red.
    in.draw = draw({3, 11, 17, 28, 36, 44}, 20, 7, "1234567", "000000");
    in.scheinnummer = "0004567;1234560";
    r = Komplettcheck(in);
    EXPECT_EQ(r.lotText, " Spiel77: ---4567 Super6: -----0");
    EXPECT_EQ(r.lotColour, LotColour::Red);
}

}  // namespace
}  // namespace quintor
