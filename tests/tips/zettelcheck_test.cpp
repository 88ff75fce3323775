/*
 * Checks how a tip line is scored against a draw: the hits of its best row, the flags for
 * Zusatzzahl and Superzahl, and how many rows fall into each prize class. The system comes from
 * the code in the line, or from the box text if the line has none. Single and full systems need
 * only the numbers, while reduced ones take their rows from a source passed in. Counters are added
 * to through a pointer, so they carry over between calls. The last test drives zettelcheck, which
 * takes a context and also returns the split fields.
 */
#include <gtest/gtest.h>

#include <map>

#include "tips/reduced_systems.h"
#include "tips/zettelcheck.h"

namespace quintor {
namespace {

// Six winning numbers, then Zusatzzahl 20 and Superzahl 7. The lines below use numbers such as 01,
// 02, 04 and 05 as misses, so a change here shifts the expected hits and classes.
const ReferenceDraw kDraw{{3, 11, 17, 28, 36, 44}, 20, 7};

// Rows given in the file notation, for systems made up in the tests.
struct FakeSystems : ReducedSystemSource {
    std::map<std::string, ReducedSystem> systems;
    // Returned for codes that were not added. It is a member because system() hands out a
    // reference, which must stay valid after the call.
    ReducedSystem none;
    // Adding a code again replaces its rows, which a later test relies on.
    void add(const std::string& code, const std::vector<std::string>& rows) {
        ReducedSystem s = parseReducedSystem(code, rows);
        EXPECT_TRUE(s.ok()) << s.error;
        systems[code] = s;
    }
    const ReducedSystem& system(const std::string& code) const override {
        auto it = systems.find(code);
        return it == systems.end() ? none : it->second;
    }
};

// Classes not listed stay at zero, so comparing the whole count also catches a row counted in a
// wrong class.
PrizeClassCounts counts(std::initializer_list<std::pair<int, long long>> byClass) {
    PrizeClassCounts c;
    for (auto [k, n] : byClass) c[k] = n;
    return c;
}

struct LineCase {
    const char* line;
    const char* box;
    int gewinn;
    bool zusatz;
    bool super;
    PrizeClassCounts added;
};

// Without the Superzahl, 6, 5, 4 and 3 hits fall into classes 2, 4, 6 and 8, and 2 hits count
// nothing. With it they move to 1, 3, 5 and 7, and 2 hits give class 9. The Zusatzzahl sets its
// flag but leaves the class alone.
TEST(Zettelcheck, SingleRowsAndFullSystems) {
    // A full system counts every choice of six. With 8 numbers and 6 hits there is 1 row with 6
    // hits, 6 * 2 = 12 with 5 and 15 with 4. With 13 numbers and 5 hits, the rows with 2 hits are
    // 10 * 70 = 700.
    const std::vector<LineCase> cases = {
        {"03,11,17,28,36,44:Normal", "Normal", 6, false, false, counts({{2, 1}})},
        {"03,11,17,28,36,44:Normal:S7", "Normal", 6, false, true, counts({{1, 1}})},
        {"03,11,17,28,36,44:Normal:S5", "Normal", 6, false, false, counts({{2, 1}})},
        {"03,11,01,02,04,05:Normal", "Normal", 2, false, false, counts({})},
        {"03,11,01,02,04,05:Normal:S7", "Normal", 2, false, true, counts({{9, 1}})},
        {"03,11,17,20,04,05:Normal", "Normal", 3, true, false, counts({{8, 1}})},
        // leading comma, blanks after commas, no code (the box decides)
        {",03, 11, 17,28,36,44:Normal", "Vollsystem", 6, false, false, counts({{2, 1}})},
        {"03,11,17,28,01,02", "Normal", 4, false, false, counts({{6, 1}})},
        // an unreadable number ends the counting; hits before it stand
        {"03,11,x,28,36,44:Normal", "Normal", 2, false, false, counts({})},
        // a number written twice is one hit
        {"03,03,03,03,03,03:Normal", "Normal", 1, false, false, counts({})},
        // full systems count their rows of six from their own size, whatever the box said before
        {"03,11,17,28,36,44,01,02:008", "Normal", 6, false, false, counts({{2, 1}, {4, 12}, {6, 15}})},
        {"03,11,17,28,36,01,02,04:008:S7", "VEW:610", 5, false, true, counts({{3, 3}, {5, 15}, {7, 10}})},
        {"03,11,17,28,36,01,02,04,05,06,07,08,09:013:S7", "Normal", 5, false, true,
         counts({{3, 8}, {5, 140}, {7, 560}, {9, 700}})},
        {"03,11,17,01,02,04,05,06,07,08:010:S7", "Normal", 3, false, true, counts({{7, 35}, {9, 105}})},
        {"03,11,17,01,02,04,05,06,07,08:Vollsystem", "Normal", 3, false, false, counts({{8, 35}})},
        // 14 numbers make no full system: hits, but nothing counted
        {"03,11,17,28,36,44,01,02,04,05,06,07,08,09", "Vollsystem", 6, false, false, counts({})},
        {"", "Normal", 0, false, false, counts({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.box);
        // The counters start afresh for each case, since the call only adds to them.
        PrizeClassCounts added;
        ZettelResult r = Zettelcheck(c.line, kDraw, c.box, nullptr, &added);
        // An unreadable number is no failure for these systems; it just ends the counting.
        EXPECT_FALSE(r.failed());
        EXPECT_EQ(r.gewinn, c.gewinn);
        EXPECT_EQ(r.zusatz, c.zusatz);
        EXPECT_EQ(r.super, c.super);
        EXPECT_EQ(added.count, c.added.count);
    }
}

TEST(Zettelcheck, CountersAreAddedToNeverCleared) {
    PrizeClassCounts c = counts({{2, 5}, {8, 1}});
    Zettelcheck("03,11,17,28,36,44:Normal", kDraw, "Normal", nullptr, &c);
    EXPECT_EQ(c[2], 6);
    EXPECT_EQ(c[8], 1);
}

TEST(Zettelcheck, NoZusatzzahlMeansNoZusatzFlag) {
    ReferenceDraw noZusatz = kDraw;
    noZusatz.zusatz = 0;
    // The line holds 00, which would equal a Zusatzzahl of 0 if that were not treated as none.
    EXPECT_FALSE(Zettelcheck("00,03,11:Normal", noZusatz, "Normal").zusatz);
    EXPECT_TRUE(Zettelcheck("20,03,11:Normal", kDraw, "Normal").zusatz);
}

TEST(Zettelcheck, SystemBoxTextFollowsTheLine) {
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"03,11:Normal", "Normal"},   {"03,11:009", "Vollsystem"}, {"03,11:610:S3", "VEW:610"},
        {"03,11:610:Sx", "VEW:610:Sx"}, {"03,11", std::nullopt},    {"", std::nullopt},
    };
    // The box passed in is "Vollsystem" each time, so an empty result shows that it is not echoed
    // for a line without a code.
    for (const auto& [line, box] : cases) EXPECT_EQ(Zettelcheck(line, kDraw, "Vollsystem").systemBoxText, box) << line;
}

TEST(Zettelcheck, ReducedSystemUsesTheRowsOfItsOwnCode) {
    FakeSystems sys;
    sys.add("609", {"xxxxxx---", "---xxxxxx", "xxx---xxx"});
    sys.add("610", {"----xxxxxx"});
    PrizeClassCounts c;
    // The box shows 610, the line is a 609: its own rows count.
    ZettelResult r = Zettelcheck("03,11,17,01,02,04,28,36,20:609:S7", kDraw, "VEW:610", &sys, &c);
    ASSERT_FALSE(r.failed());
    EXPECT_EQ(r.systemBoxText, "VEW:609");
    // rows: {3,11,17,1,2,4} 3 hits; {1,2,4,28,36,20} 2 hits + Z; {3,11,17,28,36,20} 5 hits + Z
    EXPECT_EQ(r.gewinn, 5);
    EXPECT_TRUE(r.zusatz);
    EXPECT_TRUE(r.super);
    // Each row is classed by itself, with the Superzahl: 5 hits go to class 3, 3 hits to class 7
    // and 2 hits to class 9.
    EXPECT_EQ(c.count, counts({{3, 1}, {7, 1}, {9, 1}}).count);

    // A line without its own code follows the box.
    EXPECT_EQ(Zettelcheck("01,02,04,05,03,11,17,28,36,44", kDraw, "VEW:610", &sys).gewinn, 6);
}

TEST(Zettelcheck, ReducedSystemZusatzFlagIsThatOfTheFirstBestRow) {
    FakeSystems sys;
    sys.add("609", {"xxxxxx---", "xxx---xxx"});  // both rows reach 3 hits, only the second holds 20
    // A later row takes over only with more hits. The second row merely ties at 3, so its
    // Zusatzzahl doesn't reach the result.
    ZettelResult r = Zettelcheck("03,11,17,01,02,04,05,06,20:609", kDraw, "Normal", &sys);
    EXPECT_EQ(r.gewinn, 3);
    EXPECT_FALSE(r.zusatz);
}

TEST(Zettelcheck, ReducedSystemWithoutRowsHasNoHits) {
    FakeSystems sys;
    PrizeClassCounts c;
    // Neither code is in the empty source, so both get the system without rows, though the line
    // holds all six winning numbers.
    for (const char* line : {"03,11,17,28,36,44,01,02,04:609", "03,11,17,28,36,44,01,02,04:999"}) {
        ZettelResult r = Zettelcheck(line, kDraw, "Normal", &sys, &c);
        EXPECT_EQ(r.gewinn, 0) << line;
        EXPECT_FALSE(r.failed());
    }
    // A null source acts like one without rows.
    EXPECT_EQ(Zettelcheck("03,11,17,28,36,44,01,02,04:609", kDraw, "Normal", nullptr, &c).gewinn, 0);
    EXPECT_EQ(c, PrizeClassCounts{});
}

TEST(Zettelcheck, ReducedSystemUnreadableMarkedNumberFailsAfterEarlierRows) {
    FakeSystems sys;
    sys.add("609", {"xxxxxx---", "---xxxxxx"});
    PrizeClassCounts c;
    // The second row marks positions 4 to 9 and so meets the x at position 7. Counts made up to
    // then are not taken back, so a caller can't use the counters as a total after a failure.
    ZettelResult r = Zettelcheck("03,11,17,28,01,02,x,36,44:609", kDraw, "Normal", &sys, &c);
    EXPECT_TRUE(r.failed());
    EXPECT_NE(r.error.find("\"x\""), std::string::npos) << r.error;
    EXPECT_EQ(c[6], 1);  // the first row (4 hits) was counted before the failure
    EXPECT_EQ(r.systemBoxText, "VEW:609");

    // This replaces the two rows stored before, leaving only one that stops at position 6.
    sys.add("609", {"xxxxxx---"});  // an unmarked unreadable number does no harm
    EXPECT_FALSE(Zettelcheck("03,11,17,28,01,02,x,36,44:609", kDraw, "Normal", &sys).failed());
}

TEST(Zettelcheck, ReducedLineShorterThanItsSystemUsesTheNumbersItHas) {
    FakeSystems sys;
    // The first row still reaches 03, 11 and 17 for 3 hits. The second holds just 03 and 11 among
    // its six, so the shortened row is the best.
    sys.add("610", {"----xxxxxx", "xxxxxx----"});
    // seven numbers: row 1 reaches positions 5..7 only, row 2 positions 1..6
    EXPECT_EQ(Zettelcheck("01,02,04,05,03,11,17:610", kDraw, "Normal", &sys).gewinn, 3);
}

TEST(Zettelcheck, FieldFormForMainWindowCallers) {
    // The folder doesn't exist, so only the system put in by hand can be found; the lookup of 610
    // at the end depends on this.
    ReducedSystems systems("/nonexistent/");
    systems.put(parseReducedSystem("609", {"xxxxxx---", "---xxxxxx", "xxx---xxx"}));
    ZettelcheckContext ctx;
    ctx.zahl = makeZahl(kDraw.numbers, kDraw.zusatz, kDraw.superzahl);
    ctx.systemBoxText = "VEW:609";
    // The context keeps plain pointers to the systems and the counters, so both must outlive it.
    ctx.systems = &systems;
    PrizeClassCounts c;
    ctx.counters = &c;

    ZettelcheckResult r = zettelcheck("03,11,17,01,02,04,28,36,20:609:S7", ctx);
    EXPECT_EQ(r.gewinn, 5);
    EXPECT_TRUE(r.zusatz);
    EXPECT_TRUE(r.super);
    EXPECT_EQ(r.superzahl, 7);
    // This is the bare code from the line. For a line without one, the field holds the box text
    // with its prefix, as checked below.
    EXPECT_EQ(r.vewsystem, "609");
    EXPECT_EQ(r.endeZahl, 9);
    // Places count from one, so the ninth number is at 9, and the place after the last holds "0".
    EXPECT_EQ(r.tippZahl[9], "20");
    EXPECT_EQ(r.tippZahl[10], "0");
    EXPECT_EQ(r.numberAt(9), 20);
    EXPECT_EQ(c[3], 1);

    // a line without code: the box decides and stays
    r = zettelcheck("01,02,04,05,03,11,17,28,36", ctx);
    EXPECT_EQ(r.vewsystem, "VEW:609");
    EXPECT_EQ(r.systemBoxText, "VEW:609");
    EXPECT_EQ(r.superzahl, std::nullopt);
    // The second row takes positions 4 to 9, which are 05, 03, 11, 17, 28 and 36, so it has 5
    // hits.
    EXPECT_EQ(r.gewinn, 5);
    // A system that can't be loaded gives a null pointer, and the reason has to be asked for
    // separately.
    EXPECT_EQ(systems.find("610"), nullptr);
    EXPECT_NE(systems.errorFor("610"), "");
}

}  // namespace
}  // namespace quintor
