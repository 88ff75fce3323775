#include <gtest/gtest.h>

#include <vector>

#include "online/superzahl_choice.h"
#include "stats/stats_fixtures.h"

namespace quintor {
namespace {

using test::day;

std::vector<DrawRecord> saturdays(const std::vector<int>& superzahlen) {
    return test::weeklySuperzahlen("02.01.2021", superzahlen);
}

StatsContext wholeWindow() { return StatsContext{day("31.12.2022"), day("01.01.2020"), DrawDayFilter{}}; }

int choose(SuperzahlOption option, const std::vector<DrawRecord>& h, bool avoidRecent = false, int x = 1,
           std::uint32_t seed = 1) {
    RandomGenerator random(seed);
    return chooseSuperzahl({option, avoidRecent, x}, h, wholeWindow(), random).digit;
}

TEST(SuperzahlChoice, LongestOverdueTakesTheLowerOfEquallyWaitingDigits) {
    // 8 and 9 were never drawn: both have waited all ten draws.
    auto h = saturdays({0, 1, 2, 3, 4, 5, 6, 7, 0, 1});
    EXPECT_EQ(choose(SuperzahlOption::LongestOverdue, h), 8);
    // Every digit drawn: the one drawn longest ago.
    h = saturdays({5, 0, 1, 2, 3, 4, 6, 7, 8, 9, 0});
    EXPECT_EQ(choose(SuperzahlOption::LongestOverdue, h), 5);
    // The recent-draws box is not consulted for this option.
    EXPECT_EQ(choose(SuperzahlOption::LongestOverdue, h, true, 8), 5);
}

TEST(SuperzahlChoice, RarestDigitWithAndWithoutRecentDraws) {
    // 0 and 1 three times, every other digit once: the lowest of the rarest.
    EXPECT_EQ(choose(SuperzahlOption::Rarest, saturdays({0, 1, 2, 3, 5, 6, 7, 8, 9, 0, 1, 0, 1, 4})), 2);
    // 4 never drawn.
    EXPECT_EQ(choose(SuperzahlOption::Rarest, saturdays({0, 1, 2, 3, 5, 6, 7, 8, 9, 0, 1, 0, 1})), 4);
    // 2 and 3 are among the rarest but were drawn in the last three draws.
    auto h = saturdays({4, 5, 6, 7, 8, 9, 0, 1, 0, 1, 0, 1, 2, 3});
    EXPECT_EQ(choose(SuperzahlOption::Rarest, h), 2);
    EXPECT_EQ(choose(SuperzahlOption::Rarest, h, true, 3), 4);
    EXPECT_EQ(choose(SuperzahlOption::Rarest, h, true, 1), 2) << "only 3 is in the last draw";
}

TEST(SuperzahlChoice, RandomDigitAvoidsTheLastDraws) {
    auto h = saturdays({5, 6, 7, 8, 9, 0, 1, 2, 3, 4});  // the last three draws: 2, 3, 4
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const int d = choose(SuperzahlOption::Random, h, true, 3, seed);
        EXPECT_TRUE(d < 2 || d > 4) << "seed " << seed << " gave " << d;
    }
    // Unchecked, the first random digit is taken as drawn.
    RandomGenerator r(7);
    const int first = static_cast<int>(r.next(10));
    EXPECT_EQ(choose(SuperzahlOption::Random, h, false, 3, 7), first);
}

TEST(SuperzahlChoice, NoDigitWaitedLongerThanXChoosesAsIfUnchecked) {
    // A window of two draws, x = 2: every digit has waited at most two draws.
    auto h = saturdays({3, 7});
    for (std::uint32_t seed : {1u, 2u, 99u})
        EXPECT_EQ(choose(SuperzahlOption::Random, h, true, 2, seed), choose(SuperzahlOption::Random, h, false, 2, seed));
    EXPECT_EQ(choose(SuperzahlOption::Rarest, h, true, 2), choose(SuperzahlOption::Rarest, h, false, 2));
    EXPECT_EQ(choose(SuperzahlOption::Random, {}, true, 1, 5), choose(SuperzahlOption::Random, {}, false, 1, 5));
}

TEST(SuperzahlChoice, ReportsTheLastStatisticForTheChart) {
    auto h = saturdays({1, 2, 3});
    RandomGenerator random(1);
    EXPECT_FALSE(chooseSuperzahl({SuperzahlOption::Random, false, 1}, h, wholeWindow(), random).chart);
    auto c = chooseSuperzahl({SuperzahlOption::Rarest, false, 1}, h, wholeWindow(), random);
    ASSERT_TRUE(c.chart);
    EXPECT_EQ(c.chart->caption, "Verteilung der Superzahlen bei 3 Ziehungen");
    c = chooseSuperzahl({SuperzahlOption::Rarest, true, 1}, h, wholeWindow(), random);
    ASSERT_TRUE(c.chart);
    EXPECT_EQ(c.chart->caption, "Welche Superzahl wurde am längsten nicht gezogen?");
}

}  // namespace
}  // namespace quintor
