/*
 * Checks the path from the lines of a definition to its guarantee and on to the texts that state
 * it. Parsing turns rows into bit masks, and computeVewGuarantee finds, for m winning numbers
 * among those of the tip, the hits some row is sure to reach even in the worst draw. The lower
 * bound needs no rows, only sizes, and tells whether a better guarantee is ruled out. Table and
 * tooltip then present these values, with the table also read back.
 */
#include <gtest/gtest.h>

#include "tips/vew_guarantee.h"

using namespace quintor;

namespace {

// The -1 leaves the number of rows unchecked. If parsing fails, the test is marked as failed and
// goes on with a default definition, so an empty optional is never dereferenced.
VewDefinition fromLines(int n, const std::vector<std::string>& lines) {
    std::string error;
    auto def = parseVewDefinition(lines, n, -1, &error);
    EXPECT_TRUE(def.has_value()) << error;
    return def.value_or(VewDefinition{});
}

}  // namespace

TEST(VewDefinitionParse, RejectsMalformedDefinitions) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int expectedRows;
        const char* error;
    };
    // Where a line breaks two rules the expected text fixes which one is reported: "xxxxx----x"
    // has only five marks within nine columns, yet the mark in column ten is named. A duplicate is
    // reported at the repeated line, 3, not at the first.
    const std::vector<Case> cases = {
        {"short line", {"xxxxxx---", "xxxxx-"}, -1, "Zeile 2: kürzer als 9 Zeichen."},
        {"five marks", {"xxxxx----"}, -1, "Zeile 1: 5 statt 6 Zahlen markiert."},
        {"seven marks", {"xxxxxxx--"}, -1, "Zeile 1: 7 statt 6 Zahlen markiert."},
        {"mark beyond the tip", {"xxxxx----x"}, -1, "Zeile 1: Markierung hinter Spalte 9."},
        {"upper-case X is no mark", {"xxxxxX---"}, -1, "Zeile 1: 5 statt 6 Zahlen markiert."},
        {"duplicate", {"xxxxxx---", "---xxxxxx", "xxxxxx---"}, -1, "Zeile 3: doppelte Reihe."},
        {"wrong row count", {"xxxxxx---", "---xxxxxx"}, 3, "2 statt 3 Reihen."},
        {"empty", {"", ""}, -1, "Die Systemdatei enthält keine Reihen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseVewDefinition(c.lines, 9, c.expectedRows, &error).has_value());
        EXPECT_EQ(error, c.error);
    }

    std::vector<std::string> tooMany;
    for (int i = 0; i < 1001; ++i) tooMany.push_back("xxxxxx---");
    std::string error;
    EXPECT_FALSE(parseVewDefinition(tooMany, 9, -1, &error).has_value());
    EXPECT_EQ(error, "Die Systemdatei hat mehr als 1000 Reihen.");
}

TEST(VewDefinitionParse, ReadsRowsAsPositionMasks) {
    // Any character but 'x' means "not in the row"; longer lines and a final empty line are fine.
    const auto def = fromLines(9, {"x.x.x.xxx--", "---xxxxxx", ""});
    ASSERT_EQ(def.rows.size(), 2u);
    // Column one is bit 0, so the mask reads from right to left: the marks in columns 1, 3, 5, 7,
    // 8 and 9 set bits 0, 2, 4, 6, 7 and 8.
    EXPECT_EQ(def.rows[0], 0b111010101u);
    EXPECT_EQ(def.rows[1], 0b111111000u);
}

TEST(VewGuaranteeCompute, SmallSystemsWithKnownGuarantees) {
    struct Case {
        const char* name;
        int n;
        std::vector<std::string> rows;
        std::array<int, 4> hits;  // m = 3..6
    };
    // For one row of 9, three positions lie outside it, so m drawn numbers leave at least m - 3
    // inside: 0, 1, 2, 3. For the two halves the larger share counts, so 5 numbers split 3 to 2
    // and give 3.
    const std::vector<Case> cases = {
        // Every row of seven numbers: whatever is drawn among them is fully in some row.
        {"full system of 7", 7,
         {"xxxxxx-", "xxxxx-x", "xxxx-xx", "xxx-xxx", "xx-xxxx", "x-xxxxx", "-xxxxxx"},
         {3, 4, 5, 6}},
        // Two disjoint rows: the winning numbers split as evenly as possible.
        {"two halves of 12", 12, {"xxxxxx------", "------xxxxxx"}, {2, 2, 3, 3}},
        // One row: three winning numbers can all lie outside it.
        {"one row of 9", 9, {"xxxxxx---"}, {0, 1, 2, 3}},
        // Rows 123456 and 123789: 4,5,7,8 drawn give each row only two of them.
        {"two overlapping rows", 9, {"xxxxxx---", "xxx---xxx"}, {2, 2, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VewGuarantee g = computeVewGuarantee(fromLines(c.n, c.rows));
        for (int m = 3; m <= 6; ++m) EXPECT_EQ(g.at(m), c.hits[static_cast<size_t>(m - 3)]) << "m = " << m;
    }
}

// If all m drawn numbers must be hit, each set of m has to lie in some row. 12 numbers have 792
// sets of five and a row of six holds 6 of them, so 792 / 6 = 132 rows are needed.
TEST(VewGuaranteeBound, KnownTightDesignsAndImpossibleLevels) {
    // Steiner systems meet the bound exactly.
    EXPECT_EQ(vewRowsLowerBound(12, 5, 5), 132);  // S(5,6,12)
    EXPECT_EQ(vewRowsLowerBound(22, 3, 3), 77);   // S(3,6,22)
    // 26 numbers have 2600 sets of three and a row holds 20, which gives 130.
    EXPECT_EQ(vewRowsLowerBound(26, 3, 3), 130);  // S(3,6,26)
    EXPECT_EQ(vewRowsLowerBound(7, 6, 6), 7);     // the full system of 7
    // -1 means that no number of rows is enough, so it must not be compared like a row count.
    EXPECT_EQ(vewRowsLowerBound(10, 4, 5), -1);   // more hits than winning numbers

    EXPECT_TRUE(vewGuaranteeIsOptimal(12, 132, 5, 5));
    // 131 rows are one short of the 132 needed for 5 hits, so 4 is the best possible. With 132
    // rows the bound no longer rules out 5, and 4 can't be called optimal.
    EXPECT_TRUE(vewGuaranteeIsOptimal(12, 131, 5, 4));
    EXPECT_FALSE(vewGuaranteeIsOptimal(12, 132, 5, 4));
    EXPECT_FALSE(vewGuaranteeIsOptimal(26, 130, 3, 2));
}

TEST(VewTable, FormatsAndReadsBack) {
    VewTableEntry a{{"609", 9, 12}, {}, {}};
    // The index is m itself, so the values for 3 to 6 sit at places 3 to 6 and the first three
    // stay zero.
    a.guarantee.hits = {0, 0, 0, 3, 4, 4, 5};
    a.optimal = {false, false, false, true, true, false, true};
    VewTableEntry b{{"626", 26, 130}, {}, {}};
    b.guarantee.hits = {0, 0, 0, 3, 3, 3, 3};
    // The reader has to pass over prose and a foreign table around its own rows.
    std::vector<std::string> text = {"Einleitung", "| keine Tabelle |"};
    for (const auto& l : formatVewTable({a, b})) text.push_back(l);
    text.push_back("Schluss");

    std::string error;
    const auto back = parseVewTable(text, &error);
    ASSERT_TRUE(back.has_value()) << error;
    ASSERT_EQ(back->size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& want = i == 0 ? a : b;
        EXPECT_EQ((*back)[i].info.code, want.info.code);
        EXPECT_EQ((*back)[i].info.numbers, want.info.numbers);
        EXPECT_EQ((*back)[i].info.rows, want.info.rows);
        EXPECT_EQ((*back)[i].guarantee, want.guarantee);
        EXPECT_EQ((*back)[i].optimal, want.optimal);
    }

    for (const std::string bad : {"| 610 | 10 | 30 | 3 | 4 | 4 |", "| 610 | 10 | 30 | 3 | 5 | 4 | 5 |",
                                  "| 610 | zehn | 30 | 3 | 4 | 4 | 5 |"}) {
        SCOPED_TRACE(bad);
        // A damaged row must be an error, not skipped like prose. The second one claims 5 hits
        // from 4 winning numbers, which can't be.
        EXPECT_FALSE(parseVewTable({bad}, &error).has_value());
        EXPECT_EQ(error.rfind("Tabellenzeile 1: ", 0), 0u) << error;
    }
}

TEST(VewTooltip, NamesTheSystemAndEachLevel) {
    VewGuarantee g;
    // A zero has its own wording, "keine Garantie", instead of naming a prize.
    g.hits = {0, 0, 0, 0, 2, 4, 5};
    EXPECT_EQ(vewGuaranteeTooltip({"710", 10, 15}, g),
              "VEW 710: 10 Zahlen, 15 Reihen\n"
              "Garantie, wenn unter den 10 Zahlen\n"
              "3 richtig sind: keine Garantie\n"
              "4 richtig sind: mindestens ein Zweier\n"
              "5 richtig sind: mindestens ein Vierer\n"
              "6 richtig sind: mindestens ein Fünfer");
}
