/*
 * Checks the fast lookups that tell whether a set of numbers has too many hits in past draws,
 * largely by comparing them with a slower count or a freshly built index. Sets travel as 64-bit
 * masks, and sortedOf turns them into the ascending lists the lookups also take. The tests go from
 * a single HitIndex through paired, grown and moved forms up to the verdicts of TipSearch on the
 * archive. Fixed seeds make a failing set come up again on the next run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

#include "generator/history_checks.h"
#include "generator/history_index.h"
#include "generator/search.h"
#include "generator_fixtures.h"
#include "tips/reduced_system.h"

namespace quintor {
namespace {

// Or-ing the bits makes repeats collapse: {1, 1, 2, 3, 4, 5} gives a mask with five bits, not six.
std::uint64_t maskOf(const std::vector<int>& v) {
    std::uint64_t m = 0;
    for (int x : v) m |= numberBit(x);
    return m;
}

std::vector<std::uint8_t> sortedOf(std::uint64_t m) {
    std::vector<std::uint8_t> out;
    // The lowest set bit gives the next number and m & (m - 1) clears it, so the list comes out
    // ascending. An empty mask gives an empty list.
    for (; m; m &= m - 1) out.push_back(static_cast<std::uint8_t>(std::countr_zero(m)));
    return out;
}

// Random sets of `size` numbers; every other one built around a draw so that high hit counts occur.
std::vector<std::uint64_t> candidates(const std::vector<std::uint64_t>& draws, int size, int count, std::uint32_t seed) {
    RandomGenerator rnd(seed);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < count; ++i) {
        // The loops below test the bit count of m, not the number of tries, because a number drawn
        // again sets no new bit. With an empty list of draws, all sets are purely random.
        std::uint64_t m = 0;
        if (i % 2 == 0 && !draws.empty()) {
            std::uint64_t d = draws[rnd.next(static_cast<std::uint32_t>(draws.size()))];
            // Keeps between 0 and 6 numbers of the chosen draw, the lowest first, and never more
            // than size. The rest is filled at random, which may add further hits by chance.
            int keep = static_cast<int>(rnd.next(7));
            for (auto v : sortedOf(d))
                if (keep-- > 0 && std::popcount(m) < size) m |= numberBit(v);
        }
        while (std::popcount(m) < size) m |= numberBit(static_cast<int>(rnd.next(49)) + 1);
        out.push_back(m);
    }
    return out;
}

TEST(HitIndex, AgreesWithCountingDrawByDraw) {
    // Short lists are counted 64 draws to a word, long ones through the subsets.
    for (int drawCount : {1, 40, 130, 256, 300}) {
        std::vector<std::uint64_t> draws;
        // One draw fewer than drawCount, as the special draw below completes the number. For
        // drawCount 1 that special draw is the whole list.
        for (const auto& r : test::syntheticHistory(drawCount - 1)) draws.push_back(r.mask());
        draws.push_back(maskOf({1, 1, 2, 3, 4, 5}));  // a repeated number leaves five different ones
        for (int hits = 1; hits <= 6; ++hits) {
            HitIndex index(hits, draws);
            for (int size : {6, 7, 10, 26}) {
                for (std::uint64_t m : candidates(draws, size, 300, 17u + static_cast<std::uint32_t>(hits * size))) {
                    auto s = sortedOf(m);
                    // The list and the mask must describe the same set, since anyReaches takes
                    // both. The scan works from the mask alone and serves as the reference.
                    ASSERT_EQ(index.anyReaches(s.data(), size, m), index.anyReachesByScan(m))
                        << drawCount << " draws, hits " << hits << ", size " << size;
                }
            }
        }
    }
}

TEST(RecentPeriodsIndex, AnswersAsBothPeriodsAskedOneByOne) {
    // Two lists ending with the same draws, in either order, across the word boundaries; the
    // first period's answer comes before the second's.
    std::vector<std::uint64_t> all;
    for (const auto& r : test::syntheticHistory(256)) all.push_back(r.mask());
    // Takes the n newest draws, oldest first, so two such lists share their end whatever their
    // lengths. n = 0 gives an empty list.
    auto last = [&](int n) { return std::vector<std::uint64_t>(all.end() - n, all.end()); };
    struct Case { int firstDraws, firstHits, secondDraws, secondHits; };
    const Case cases[] = {{80, 4, 20, 3}, {6, 2, 60, 3}, {64, 3, 65, 3}, {256, 5, 1, 2},
                          {20, 3, 20, 4}, {0, 2, 30, 3}, {128, 6, 200, 1}};
    for (const auto& c : cases) {
        const HitIndex first(c.firstHits, last(c.firstDraws)), second(c.secondHits, last(c.secondDraws));
        const RecentPeriodsIndex both(first, second);
        ASSERT_TRUE(both.usable()) << c.firstDraws << "/" << c.secondDraws;
        for (int size : {6, 9}) {
            for (std::uint64_t m : candidates(last(std::max(c.firstDraws, c.secondDraws)), size, 400,
                                              static_cast<std::uint32_t>(c.firstDraws * 7 + size))) {
                // The first period wins when both reach. In the case 80/4 and 20/3, a set with
                // four hits in one of the last 20 draws satisfies both and must give 1.
                const int expected = first.anyReachesByScan(m) ? 1 : second.anyReachesByScan(m) ? 2 : 0;
                auto s = sortedOf(m);
                ASSERT_EQ(both.reaches(s.data(), size), expected)
                    << c.firstDraws << "/" << c.secondDraws << " draws, size " << size;
            }
        }
    }
    // Lists that do not end alike, or a long one, are asked one by one.
    EXPECT_FALSE(RecentPeriodsIndex(HitIndex(3, {all.begin(), all.begin() + 20}), HitIndex(3, last(40))).usable());
    // Now there are 257 draws, one more than the longest list accepted above. Because last() reads
    // the same vector, both lists still end alike, so only the length can be the reason for the
    // refusal.
    all.push_back(all.front());
    EXPECT_FALSE(RecentPeriodsIndex(HitIndex(3, all), HitIndex(3, last(10))).usable());
}

TEST(HitIndex, GrownDrawByDrawAnswersAsBuiltAtOnce) {
    // Across the word boundaries of the short form and its change to the subset table at 256 draws.
    std::vector<std::uint64_t> draws;
    for (const auto& r : test::syntheticHistory(300)) draws.push_back(r.mask());
    for (int hits : {2, 4, 6}) {
        // Starts with ten draws, so growth also has to continue correctly from an index that was
        // built at once.
        HitIndex grown(hits, {draws.begin(), draws.begin() + 10});
        for (size_t n = 11; n <= draws.size(); ++n) {
            grown.add(draws[n - 1]);
            // n is the number of draws after the add. Comparisons run at 60, 120, 180, 240 and
            // 300, and on both sides of the changes at 64 and 256.
            if (n % 60 != 0 && n != 64 && n != 65 && n != 256 && n != 257) continue;
            HitIndex built(hits, {draws.begin(), draws.begin() + static_cast<long>(n)});
            EXPECT_EQ(grown.draws(), built.draws());
            // The sets are built around the whole history, so before the last step some of them
            // lie near draws that have not been added yet.
            for (std::uint64_t m : candidates(draws, 7, 200, static_cast<std::uint32_t>(n))) {
                auto s = sortedOf(m);
                ASSERT_EQ(grown.anyReaches(s.data(), 7, m), built.anyReaches(s.data(), 7, m)) << n << " draws, hits " << hits;
                // A grown index must keep completions up to date too, not just the yes or no
                // answer.
                ASSERT_EQ(grown.completions(s.data()), built.completions(s.data())) << n << " draws, hits " << hits;
            }
        }
    }
}

TEST(HistoryChecks, MovedForwardAnswersAsBuiltForTheLaterDate) {
    const auto history = test::syntheticHistory(300);
    const DayNumber start = history[20].date;
    HistoryChecks moved(history, history[100].date, start);
    const DrawDayFilter days[] = {{true, true}, {false, true}};
    // Asking for these windows before the first move matters: otherwise they would first be
    // requested at the new date, and carrying them forward would go untested.
    for (const auto& d : days) moved.statisticsWindow(4, d);  // built for the earlier date
    // The steps cover no move at all (100 to 100), a move by one draw, and two long moves on the
    // same object.
    for (int to : {100, 101, 180, 299}) {
        ASSERT_TRUE(moved.moveTo(history[static_cast<size_t>(to)].date, start));
        HistoryChecks fresh(history, history[static_cast<size_t>(to)].date, start);
        std::vector<std::uint64_t> near;
        // Includes the draw of the reference date itself, so that sets close to it would reveal a
        // different treatment of that date.
        for (int i = 0; i <= to; ++i) near.push_back(history[static_cast<size_t>(i)].mask());
        for (const auto& d : days) {
            for (std::uint64_t m : candidates(near, 6, 300, static_cast<std::uint32_t>(to))) {
                auto s = sortedOf(m);
                ASSERT_EQ(moved.statisticsWindow(4, d).anyReaches(s.data(), 6, m),
                          fresh.statisticsWindow(4, d).anyReaches(s.data(), 6, m)) << to;
                ASSERT_EQ(moved.recentPeriod(3, 70).anyReaches(s.data(), 6, m),
                          fresh.recentPeriod(3, 70).anyReaches(s.data(), 6, m)) << to;
            }
        }
    }
    // The loop has left moved at draw 299, so draw 50 lies behind it. The second call keeps that
    // date and changes only the start, which is reason enough to refuse.
    EXPECT_FALSE(moved.moveTo(history[50].date, start));       // back in time
    EXPECT_FALSE(moved.moveTo(history[299].date, start + 7));  // another window start
}

TEST(HitIndex, RepeatedNumberInADrawCountsOnce) {
    // The set holds all five different numbers of this draw. Counting the 1 twice would make six
    // hits and turn the second answer below to true.
    HitIndex index(5, {maskOf({1, 1, 2, 3, 4, 5})});
    std::vector<std::uint8_t> s = {1, 2, 3, 4, 5, 9};
    EXPECT_TRUE(index.anyReaches(s.data(), 6, maskOf({1, 2, 3, 4, 5, 9})));
    HitIndex six(6, {maskOf({1, 1, 2, 3, 4, 5})});
    EXPECT_FALSE(six.anyReaches(s.data(), 6, maskOf({1, 2, 3, 4, 5, 9})));
}

TEST(HitIndex, EmptyWindowNeverReaches) {
    HitIndex index(2, {});
    std::vector<std::uint8_t> s = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(index.anyReaches(s.data(), 6, maskOf({1, 2, 3, 4, 5, 6})));
}

std::string plainLine(std::uint64_t m, const std::string& code) {
    std::string s;
    // The comma goes before each number but the first, and there is no zero padding: 3 and 11 with
    // code "Normal" give "3,11:Normal".
    for (auto v : sortedOf(m)) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s + ":" + code;
}

// The filter verdicts of the search must equal the checks read draw by draw through the
// evaluation of one line, on the real archive.
TEST(HistoryChecksOnArchive, SameVerdictsAsThePlainReading) {
    auto history = test::archiveHistory();
    ASSERT_GT(history.size(), 5000u);
    // A fixed reference date keeps the verdicts independent of the day the test runs.
    const DayNumber ref = *parseDate("22.07.2026");
    const DayNumber start = *parseDate("02.04.2005");
    std::vector<std::uint64_t> draws;
    for (const auto& r : history) draws.push_back(r.mask());

    ReducedSystemLibrary systems(std::string(QUINTOR_DATA_DIR) + "/vew/");
    struct Mode { const char* box; int size; };
    // The shipped reduced system must be there: without it the reduced mode would go untested.
    ASSERT_GT(systems.system("609").reihen(), 0) << systems.system("609").error;
    const std::vector<Mode> modes = {{"Normal", 6}, {"Vollsystem", 8}, {"VEW:609", 9}};

    NumberPool pool;
    RandomGenerator random(1);
    // Each mode tests 4 x 10 window sets and 4 x 100 recent sets, so the three modes make 1320
    // comparisons to be split between these counters.
    int rejected = 0, passed = 0;
    for (const auto& mode : modes) {
        // Built anew for each mode because the search takes its tip size on construction.
        HistoryChecks checks(history, ref, start);
        TipSearch search(pool, mode.size, ReferenceDraws{}, checks, &systems, random);
        const std::string code = codeForCheckLine(mode.box);
        struct Rule {
            Switch rule;
            int hits;
            int draws;
            bool saturday, wednesday;
            int candidates;
        };
        constexpr Switch window = Switch::AvoidWindowHits, first = Switch::AvoidFirstRecentHits,
                         second = Switch::AvoidSecondRecentHits;
        const Rule rules[] = {
            {window, 3, 0, true, true, 10},    {window, 4, 0, true, false, 10},    {window, 5, 0, true, true, 10},
            {window, 6, 0, false, true, 10},   {first, 2, 40, true, true, 100},    {first, 4, 128, true, true, 100},
            {second, 3, 10, true, false, 100}, {second, 5, 127, false, true, 100},
        };
        for (const auto& rule : rules) {
            GeneratorOptions o;
            // Turns off the filters that have a switch, so that a rejection can be put down to the
            // rule under test.
            for (const FilterDef& f : filterDefs())
                if (f.turnedOnBy) o.setFlag(*f.turnedOnBy, false);
            // 21 is 1+2+3+4+5+6 and 279 is 44+45+46+47+48+49, so no row of six different numbers
            // falls outside these limits.
            o.setSpin(Value::CrossSumMin, 21);
            o.setSpin(Value::CrossSumMax, 279);
            o.setSpin(Value::TipSize, mode.size);
            o.systemText = mode.box;
            o.setFlag(Switch::SaturdayDraws, rule.saturday);
            o.setFlag(Switch::WednesdayDraws, rule.wednesday);
            // Has to follow the loop above, which could otherwise clear this switch again.
            o.setFlag(rule.rule, true);
            if (rule.rule == window) o.setSpin(Value::WindowHits, rule.hits);
            if (rule.rule == first)
                o.setSpin(Value::FirstRecentHits, rule.hits), o.setSpin(Value::FirstRecentDraws, rule.draws);
            if (rule.rule == second)
                o.setSpin(Value::SecondRecentHits, rule.hits), o.setSpin(Value::SecondRecentDraws, rule.draws);
            search.setOptions(o);
            search.beginTip();
            // Candidates near the recent draws for the short periods, anywhere for the window.
            std::vector<std::uint64_t> near(draws.end() - (rule.rule == window ? draws.size() : 300), draws.end());
            // Hits and draws are mixed into the seed to give each rule its own sets: 2 hits in 40
            // draws give 2 * 31 + 40 = 102.
            for (std::uint64_t m : candidates(near, mode.size, rule.candidates, static_cast<std::uint32_t>(rule.hits * 31 + rule.draws))) {
                std::string line = plainLine(m, code);
                // plain is true when the line is accepted, which must match Filter::None. The
                // short period check gets one flag for the days, true only if both are on, so
                // Saturday alone and Wednesday alone both arrive as false.
                bool plain = rule.rule == window
                                 ? secheroderfuenfer(history, line, rule.hits, start, ref, o.days(), &systems)
                                 : kurzzeitCheck(history, line, rule.hits, rule.draws, ref,
                                                 rule.saturday && rule.wednesday, &systems);
                std::vector<int> numbers;
                for (auto v : sortedOf(m)) numbers.push_back(v);
                const Filter verdict = search.check(numbers);
                ASSERT_EQ(verdict == Filter::None, plain)
                    << mode.box << " rule " << def(rule.rule).objectName() << " hits " << rule.hits << " " << line;
                (plain ? passed : rejected)++;
            }
        }
    }
    // Both outcomes occurred, so the comparison means something.
    EXPECT_GT(passed, 50);
    EXPECT_GT(rejected, 50);
}

}  // namespace
}  // namespace quintor
