// A player's shares: whole or decimal numbers above 0, typed in German or C form, shown in German,
// the same under every locale.
#include "syndicate/shares.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace quintor {
namespace {

class SharesUnderLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << "locale " << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(SharesUnderLocale, TypedSharesAreReadInGermanAndCFormAndShownInGerman) {
    struct Valid {
        const char* text;
        std::int64_t units;  // in 1/10000
        const char* shown;
    };
    const Valid valid[] = {
        {"1", 10000, "1"},           {"1,5", 15000, "1,5"},           {"0,25", 2500, "0,25"},
        {"2.5", 25000, "2,5"},       {" 3 ", 30000, "3"},             {"+2,50", 25000, "2,5"},
        {"0,0001", 1, "0,0001"},     {"1000000", 10000000000, "1000000"}, {"999999,9999", 9999999999, "999999,9999"},
        {"12,3456", 123456, "12,3456"},
    };
    for (const auto& c : valid) {
        SCOPED_TRACE(c.text);
        std::string why;
        const auto shares = readShares(c.text, &why);
        ASSERT_TRUE(shares) << why;
        EXPECT_EQ(shareUnits(*shares), c.units);
        EXPECT_EQ(sharesText(*shares), c.shown);
        EXPECT_EQ(readShares(sharesText(*shares)), shares) << "what is shown reads back as the same shares";
    }

    struct Refused {
        const char* text;
        const char* says;  // part of the German reason
    };
    const Refused refused[] = {
        {"0", "größer als 0"},     {"-1", "größer als 0"},         {"0,0000", "größer als 0"},
        {"1e3", "keine gültige"},  {"abc", "keine gültige"},       {"1,23456", "höchstens 4 Nachkommastellen"},
        {"nan", "keine gültige"},  {"inf", "keine gültige"},       {"", "keine gültige"},
        {"1.000,5", "keine gültige"}, {"1,2,3", "keine gültige"},  {"1000000,0001", "höchstens 1.000.000"},
        {"99999999999999999999", "keine gültige"}, {"- 1", "keine gültige"}, {"0x10", "keine gültige"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(readShares(c.text, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, SharesUnderLocale, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "German"); });

// Stored shares come back from the database or an old file as doubles: those that a text of at
// most four decimals gives are shares, anything finer or outside the bounds is not.
TEST(Shares, StoredValuesAreSharesOnlyWhenTheyHaveAtMostFourDecimals) {
    const std::pair<double, std::optional<std::int64_t>> cases[] = {
        {1.5, 15000},
        {0.1, 1000},
        {3, 30000},
        {1e6, 10000000000},
        {1.00001, std::nullopt},
        {0.1 + 0.2, std::nullopt},  // 0.30000000000000004: a computed value, no typed one
        {0.00004, std::nullopt},
        {0, std::nullopt},
        {-1, std::nullopt},
        {1e6 + 0.5, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& [stored, units] : cases) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(shareUnits(stored), units);
        EXPECT_EQ(sharesProblem(stored).empty(), units.has_value()) << sharesProblem(stored);
    }
    EXPECT_EQ(sharesText(-1), "-1") << "shares an earlier version stored are shown as they are";
    // what is stored as a whole number, as earlier versions stored every share
    const std::pair<double, std::optional<std::int64_t>> whole[] = {
        {2, 2}, {-1, -1}, {0, 0}, {1.5, std::nullopt}, {1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt}};
    for (const auto& [stored, want] : whole) EXPECT_EQ(wholeShares(stored), want) << stored;
}

}  // namespace
}  // namespace quintor
