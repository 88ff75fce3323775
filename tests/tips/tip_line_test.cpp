/*
 * Pins down the text form of a tip line, which is numbers, then a code, then a Superzahl, and how
 * codes map to the texts of the system box. parseTipLine is tolerant: what it can't read stays as
 * text, and a missing part has its own marker. systemTextProblem is strict and admits only entries
 * the box offers. The later tests cover writing lines, the entries per count and the number of
 * rows in a full system.
 */
#include <gtest/gtest.h>

#include "tips/tip_line.h"

namespace quintor {
namespace {

// One line and the fields expected from it. Where hasCode is false, code is empty and superzahl is
// kNoSuperzahl.
struct ReadCase {
    const char* text;
    std::vector<std::string> numbers;
    bool hasCode;
    const char* code;
    int superzahl;
};

TEST(TipLineRead, GrammarAndTolerances) {
    // Empty fields keep their place, so later numbers don't shift: "03,,x7" has three entries and
    // x7 is still the third. An empty number part gives no entries, but a lone blank or comma
    // gives one empty entry. A Superzahl is S with a single digit, so S12 is not read as S1.
    const std::vector<ReadCase> cases = {
        {"03,11,17,28,36,44:Normal", {"03", "11", "17", "28", "36", "44"}, true, "Normal", kNoSuperzahl},
        {"03,11,17,28,36,44:Normal:S7", {"03", "11", "17", "28", "36", "44"}, true, "Normal", 7},
        {"01,04,08,12,19,23,30,35,41,47:610:S3",
         {"01", "04", "08", "12", "19", "23", "30", "35", "41", "47"}, true, "610", 3},
        {"02,05,09,14,21,27,33,40:Vollsystem", {"02", "05", "09", "14", "21", "27", "33", "40"}, true, "Vollsystem",
         kNoSuperzahl},
        // leading comma and blanks after commas change nothing
        {",03, 11,  17,28,36,44:Normal:S0", {"03", "11", "17", "28", "36", "44"}, true, "Normal", 0},
        // a line without code keeps the system of the box and has no Superzahl
        {"03,11,17", {"03", "11", "17"}, false, "", kNoSuperzahl},
        // an unreadable Superzahl is none; the code keeps the whole rest
        {"03,11:Normal:Sx", {"03", "11"}, true, "Normal:Sx", kNoSuperzahl},
        {"03,11:Normal:S12", {"03", "11"}, true, "Normal:S12", kNoSuperzahl},
        // unreadable numbers stay as text, empty fields included
        {"03,,x7:Normal", {"03", "", "x7"}, true, "Normal", kNoSuperzahl},
        {"", {}, false, "", kNoSuperzahl},
        {":Normal", {}, true, "Normal", kNoSuperzahl},
        // a trailing "," or blanks end in an empty number
        {"03,11,17,:Normal", {"03", "11", "17", ""}, true, "Normal", kNoSuperzahl},
        {"03,11, :Normal", {"03", "11", ""}, true, "Normal", kNoSuperzahl},
        {" ", {""}, false, "", kNoSuperzahl},
        {",", {""}, false, "", kNoSuperzahl},
        {"03, ,11", {"03", "", "11"}, false, "", kNoSuperzahl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TipLine t = parseTipLine(c.text);
        EXPECT_EQ(t.numbers, c.numbers);
        EXPECT_EQ(t.hasCode, c.hasCode);
        EXPECT_EQ(t.code, c.code);
        EXPECT_EQ(t.superzahl, c.superzahl);
    }
}

TEST(TipLineRead, AtMostTwentySixNumbersAndZeroBeyond) {
    std::vector<int> nums;
    for (int i = 1; i <= 30; ++i) nums.push_back(i);
    TipLine t = parseTipLine(formatTipLine(nums, "626"));
    EXPECT_EQ(t.count(), 26);
    // Positions count from one. Past the last number the text is "0", also for a short line: two
    // numbers asked for a third.
    EXPECT_EQ(t.numberText(26), "26");
    EXPECT_EQ(t.numberText(27), "0");
    EXPECT_EQ(parseTipLine("05,06:Normal").numberText(3), "0");
    // The text of an unreadable number can still be fetched, but its value is empty, not 0.
    EXPECT_EQ(parseTipLine("05,x6:Normal").numberValue(2), std::nullopt);
}

TEST(TipLineRead, AHugeLineIsReadInLinearTime) {
    // Five million numbers: only the first 26 are built; the rest is never split.
    std::string line;
    // A number takes at most two digits and a comma, so 15 million bytes hold the line without
    // growing it.
    line.reserve(15'000'000);
    for (int i = 0; i < 5'000'000; ++i) line += std::to_string(i % 49 + 1) + ",";
    line += ":Normal";
    TipLine t = parseTipLine(line);
    EXPECT_EQ(t.count(), kMaxTipNumbers);
    EXPECT_EQ(t.numberText(26), "26");
    // The code stands behind all the numbers, so the cap of 26 must not end the search for the
    // colon.
    EXPECT_EQ(t.code, "Normal");
}

TEST(SystemText, OnlyTheEntriesOfTheSystemBoxComeIn) {
    // A perTip of 0 leaves the count unchecked, and an empty problem means the text is accepted.
    // The match is exact: "normal" fails, and so does "008", which is a code for a line and not a
    // box entry.
    struct Case { std::string text; int perTip; const char* problem; };
    const Case cases[] = {
        {"Normal", 0, ""},
        {"Normal", 6, ""},
        {"Vollsystem", 9, ""},
        {"VEW:626", 26, ""},
        {"VEW:610", 0, ""},
        {"VEW:626", 7, "Das System \"VEW:626\" gibt es nicht für 7 Zahlen pro Tipp."},
        {"Normal", 8, "gibt es nicht für 8 Zahlen"},
        {"VEW:../../../etc/passwd", 0, "Unbekanntes Spielsystem \"VEW:../../../etc/passwd\""},
        {"VEW:627", 0, "Unbekanntes Spielsystem"},
        {"008", 8, "Unbekanntes Spielsystem"},
        {"", 6, "Unbekanntes Spielsystem \"\""},
        {"normal", 6, "Unbekanntes Spielsystem"},
        {std::string(100000, 'V'), 0, "Unbekanntes Spielsystem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        const std::string why = systemTextProblem(c.text, c.perTip);
        // The empty case needs its own branch, because find("") succeeds in every string and would
        // let a rejection pass.
        if (*c.problem == 0) EXPECT_EQ(why, "");
        else EXPECT_NE(why.find(c.problem), std::string::npos) << why;
        // The message quotes the input, so a text of 100000 characters has to be shortened in it.
        EXPECT_LT(why.size(), 200u);
    }
}

TEST(TipLineWrite, RoundTripsThroughTheReader) {
    EXPECT_EQ(formatTipLine({3, 11, 17, 28, 36, 44}, "Normal"), "03,11,17,28,36,44:Normal");
    EXPECT_EQ(formatTipLine({3, 11, 17, 28, 36, 44}, "Normal", 7), "03,11,17,28,36,44:Normal:S7");
    // 0 is a real Superzahl: it must be written as S0 and not be taken for none.
    TipLine t = parseTipLine(formatTipLine({1, 4, 8, 12, 19, 23, 30, 35, 41, 47}, "610", 0));
    EXPECT_EQ(t.count(), 10);
    EXPECT_EQ(t.code, "610");
    EXPECT_EQ(t.superzahl, 0);
}

TEST(SystemCodes, BoxTextsAndWrittenCodes) {
    const std::vector<std::pair<std::string, std::string>> box = {
        {"Normal", "Normal"}, {"Vollsystem", "Vollsystem"}, {"007", "Vollsystem"}, {"013", "Vollsystem"},
        {"610", "VEW:610"},   {"014", "VEW:014"},         {"Normal:Sx", "VEW:Normal:Sx"}};
    // 007 to 013 share one box text. A code outside that range, such as 014, just gets "VEW:" in
    // front, known or not.
    for (const auto& [code, text] : box) EXPECT_EQ(systemBoxTextForCode(code), text) << code;

    // The box text doesn't hold the size of a full system, so the count supplies it, padded to
    // three digits.
    EXPECT_EQ(codeForSystemBox("Vollsystem", 8), "008");
    EXPECT_EQ(codeForSystemBox("Vollsystem", 13), "013");
    EXPECT_EQ(codeForSystemBox("VEW:610", 10), "610");
    EXPECT_EQ(codeForSystemBox("Normal", 6), "Normal");

    // The size matches the last two digits, as in 712 for 12 numbers, but only for known codes:
    // 613 gives 0, not 13.
    EXPECT_EQ(reducedSystemSize("609"), 9);
    EXPECT_EQ(reducedSystemSize("712"), 12);
    EXPECT_EQ(reducedSystemSize("626"), 26);
    EXPECT_EQ(reducedSystemSize("613"), 0);
}

TEST(SystemBox, EntriesPerCount) {
    using V = std::vector<std::string>;
    EXPECT_EQ(systemBoxEntries(6), V{"Normal"});
    EXPECT_EQ(systemBoxEntries(7), V{"Vollsystem"});
    // The outer parentheses keep the commas in the braces from splitting the macro arguments.
    EXPECT_EQ(systemBoxEntries(10), (V{"Vollsystem", "VEW:610", "VEW:710"}));
    EXPECT_EQ(systemBoxEntries(12), (V{"Vollsystem", "VEW:612", "VEW:712"}));
    EXPECT_EQ(systemBoxEntries(22), V{"VEW:622"});
    for (int n : {5, 14, 15, 17, 21, 23, 25, 27}) EXPECT_TRUE(systemBoxEntries(n).empty()) << n;
    // every reduced code offered belongs to the count it is offered for
    for (int n = 6; n <= 26; ++n) {
        for (const auto& e : systemBoxEntries(n)) {
            // rfind with start 0 matches only at the front, so this is a prefix test; substr(4)
            // then leaves the bare code.
            if (e.rfind("VEW:", 0) == 0) {
                EXPECT_EQ(reducedSystemSize(e.substr(4)), n) << e;
            }
        }
    }
}

TEST(Binomial, FullSystemRowCounts) {
    const int rows[] = {7, 28, 84, 210, 462, 924, 1716};
    for (int n = 7; n <= 13; ++n) EXPECT_EQ(binomial(n, 6), rows[n - 7]) << n;
    EXPECT_EQ(binomial(3, 4), 0);
    // The result fits in 32 bits, but the plain product 49 * 48 * ... * 44 is 10068347520 and does
    // not, so the order of multiplying and dividing or the width matters.
    EXPECT_EQ(binomial(49, 6), 13983816);
}

}  // namespace
}  // namespace quintor
