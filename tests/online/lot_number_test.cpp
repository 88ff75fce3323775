#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/lot_number.h"
#include "stats/stats_fixtures.h"

namespace quintor {
namespace {

LotDigits digitsOf(const std::string& seven) {
    LotDigits d{};
    for (size_t i = 0; i < 7; ++i) d[i] = seven[i] - '0';
    return d;
}

DrawRecord lots(const std::string& date, const std::string& spiel77, const std::string& super6) {
    return test::draw(date, {1, 2, 3, 4, 5, 6}, 0, 0, super6, spiel77);
}

// The digits 1..6 the generator will draw first with this seed.
LotDigits firstCandidate(std::uint32_t seed, int superzahl) {
    RandomGenerator r(seed);
    LotDigits d{};
    for (size_t k = 0; k < 6; ++k) d[k] = static_cast<int>(r.next(10));
    d[6] = superzahl;
    return d;
}

TEST(LotNumber, ComparisonPerMode) {
    const DrawRecord r = lots("12.06.2021", "1234567", "654321");
    struct Case {
        const char* candidate;
        bool drawn[4];  // modes 1..4
    };
    const std::vector<Case> cases = {
        {"1234567", {true, true, true, true}},     // the Spiel 77 number
        {"9234567", {false, true, true, true}},    // its last six digits
        {"9934567", {false, false, true, true}},   // its last five
        {"9994567", {false, false, false, true}},  // its last four
        {"9999567", {false, false, false, false}},
        {"9654321", {true, true, true, true}},     // digits 2..7 are the Super 6 number
        {"0654321", {true, true, true, true}},
        {"9954321", {false, false, true, true}},   // its last five
        {"9994321", {false, false, false, true}},  // its last four
        {"6543219", {false, false, false, false}},
    };
    for (const auto& c : cases)
        for (int mode = 1; mode <= 4; ++mode)
            EXPECT_EQ(lotNumberDrawnIn(digitsOf(c.candidate), r, mode), c.drawn[mode - 1])
                << c.candidate << " mode " << mode;
    EXPECT_FALSE(lotNumberDrawnIn(digitsOf("1234567"), r, 0)) << "mode 0 compares nothing";
}

TEST(LotNumber, UnrecordedNumbersAreNeverMatched) {
    // Archive draws carry no lot numbers (all digits 0); they must not "match" zeros.
    const DrawRecord none = lots("05.04.2025", "0000000", "000000");
    for (int mode = 1; mode <= 4; ++mode) EXPECT_FALSE(lotNumberDrawnIn(digitsOf("0000000"), none, mode));
    // A record with only a Super 6 number recorded is still compared in that game.
    const DrawRecord onlySuper6 = lots("05.04.2025", "0000000", "000001");
    EXPECT_FALSE(lotNumberDrawnIn(digitsOf("0000000"), onlySuper6, 1));
    EXPECT_TRUE(lotNumberDrawnIn(digitsOf("5000001"), onlySuper6, 1));
    EXPECT_EQ(searchLotNumber(digitsOf("0000000"), {none, none}).found, LotSearch::Found::Never);
}

TEST(LotNumber, GenerationRejectsASuperSixMatchInModesOneAndTwo) {
    const std::uint32_t seed = 4711;
    const LotDigits first = firstCandidate(seed, 7);
    std::string super6;
    for (size_t k = 1; k < 7; ++k) super6 += static_cast<char>('0' + first[k]);
    const std::vector<DrawRecord> h = {lots("05.06.2021", "0000000", "000000"), lots("12.06.2021", "0000000", super6)};
    for (int mode : {1, 2}) {
        RandomGenerator random(seed);
        LotGeneration g = generateLotNumber(mode, 7, h, random);
        EXPECT_GE(g.rejections, 1) << "mode " << mode;
        EXPECT_NE(g.digits, first);
        EXPECT_EQ(g.digits[6], 7);
        EXPECT_EQ(g.mode, mode);
        EXPECT_FALSE(lotNumberDrawnIn(g.digits, h[1], mode));
    }
    // Mode 0 reads nothing and takes the first candidate.
    RandomGenerator random(seed);
    LotGeneration g = generateLotNumber(0, 7, h, random);
    EXPECT_EQ(g.digits, first);
    EXPECT_EQ(g.rejections, 0);
}

// Every Spiel 77 number xxx000s .. xxx999s: in mode 4 (last four digits) every candidate ending
// in s is drawn; in mode 3 only those with digit 3 = 0 are.
std::vector<DrawRecord> everyLastFour(int superzahl) {
    std::vector<DrawRecord> h;
    DrawRecord r = lots("02.01.1960", "0000000", "000000");
    for (int v = 0; v < 1000; ++v) {
        r.spiel77 = {0, 0, 0, static_cast<std::uint8_t>(v / 100), static_cast<std::uint8_t>(v / 10 % 10),
                     static_cast<std::uint8_t>(v % 10), static_cast<std::uint8_t>(superzahl)};
        r.date += 7;
        h.push_back(r);
    }
    return h;
}

TEST(LotNumber, ModeIsLoweredAfterAThousandRejections) {
    const auto h = everyLastFour(3);
    RandomGenerator random(1);
    LotGeneration g = generateLotNumber(4, 3, h, random);
    EXPECT_EQ(g.mode, 3);
    EXPECT_GE(g.rejections, kRejectionsBeforeLowering);
    EXPECT_LT(g.rejections, 2 * kRejectionsBeforeLowering);
    EXPECT_EQ(g.digits[6], 3);
    for (const auto& r : h) ASSERT_FALSE(lotNumberDrawnIn(g.digits, r, 3));
    // Another Superzahl is never rejected here and keeps its mode.
    RandomGenerator other(1);
    g = generateLotNumber(4, 5, h, other);
    EXPECT_EQ(g.mode, 4);
    EXPECT_EQ(g.rejections, 0);
}

TEST(LotNumber, SearchMessages) {
    const std::vector<DrawRecord> h = {
        lots("05.06.2021", "0000000", "000000"),
        lots("09.06.2021", "7654321", "111111"),
        lots("12.06.2021", "9999999", "234567"),
        lots("16.06.2021", "1234567", "765432"),
    };
    struct Case {
        const char* digits;
        LotSearch::Found found;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"1234567", LotSearch::Found::Super6, "LosNr. wurde am 12.06.2021 bei der Super 6 gezogen"},
        {"7654321", LotSearch::Found::Spiel77, "LosNr. wurde am 09.06.2021 im Spiel 77 gezogen"},
        {"9999999", LotSearch::Found::Spiel77, "LosNr. wurde am 12.06.2021 im Spiel 77 gezogen"},
        {"0111111", LotSearch::Found::Super6, "LosNr. wurde am 09.06.2021 bei der Super 6 gezogen"},
        {"8765432", LotSearch::Found::Super6, "LosNr. wurde am 16.06.2021 bei der Super 6 gezogen"},
        {"0000000", LotSearch::Found::Never, "Losnummer noch nie als Super6 oder Spiel 77 Gewinnzahl gezogen"},
        {"1234560", LotSearch::Found::Never, "Losnummer noch nie als Super6 oder Spiel 77 Gewinnzahl gezogen"},
    };
    for (const auto& c : cases) {
        LotSearch s = searchLotNumber(digitsOf(c.digits), h);
        EXPECT_EQ(s.found, c.found) << c.digits;
        EXPECT_EQ(s.message, c.message) << c.digits;
    }
    // Both comparisons hit the same draw: the Super 6 comparison is checked first.
    const DrawRecord both = lots("19.06.2021", "5999999", "999999");
    EXPECT_EQ(searchLotNumber(digitsOf("5999999"), {both}).found, LotSearch::Found::Super6);
}

}  // namespace
}  // namespace quintor
