#include <gtest/gtest.h>

#include "tips/komplettcheck.h"

namespace quintor {
namespace {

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
    EXPECT_EQ(r.panel0, "");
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
    expected[7] = 1;  // (3, Superzahl)
    expected[9] = 1;
    expected[6] = 1;
    EXPECT_EQ(r.counters, expected);
    HitHistogram h{};
    h[3][1] = 1;
    h[2][0] = 1;
    h[4][0] = 1;
    h[0][0] = 1;
    EXPECT_EQ(r.statistik, h);
    EXPECT_EQ(r.best, 4);
    EXPECT_EQ(r.panel0, "Max-Gewinn 4er");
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
        EXPECT_EQ(r.panel0, r.best >= 3 ? "Max-Gewinn 3er" : "") << c.line;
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
    EXPECT_EQ(r.tipLines, in.tipLines);
    EXPECT_EQ(r.lotColour, LotColour::Unchanged);
}

struct NineRows : ReducedSystemSource {
    ReducedSystem s = parseReducedSystem("609", {"xxxxxx---", "---xxxxxx"});
    const ReducedSystem& system(const std::string&) const override { return s; }
};

TEST(Komplettcheck, AnUnreadableLineEndsTheEvaluationKeepingWhatWasCounted) {
    NineRows rows;
    KomplettcheckInput in = input({"03,11,17,28,36,44:Normal", "03,11,17,28,01,02,x,04,05:609",
                                   "03,11,17,28,36,44:Normal"});
    in.systems = &rows;
    KomplettcheckResult r = Komplettcheck(in);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.entries, std::vector<std::string>{"6"});
    EXPECT_EQ(r.counters[2], 1);
    EXPECT_EQ(r.counters[6], 1);  // first row of the failing system, counted before the failure
    EXPECT_EQ(r.statistik[6][0], 1);
    EXPECT_EQ(r.statistik[4][0], 0);
    EXPECT_EQ(r.best, 6);
    EXPECT_EQ(r.systemBoxText, "VEW:609");
}

TEST(LotNumbers, Spiel77AndSuper6Matches) {
    struct Case {
        const char* lots;
        bool spiel77, super6;
        const char* text;
        LotColour colour;
    };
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

    in.draw = draw({3, 11, 17, 28, 36, 44}, 20, 7, "1234567", "000000");
    in.scheinnummer = "0004567;1234560";
    r = Komplettcheck(in);
    EXPECT_EQ(r.lotText, " Spiel77: ---4567 Super6: -----0");
    EXPECT_EQ(r.lotColour, LotColour::Red);
}

}  // namespace
}  // namespace quintor
