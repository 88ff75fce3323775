/*
 * Picks the Superzahl, a digit from 0 to 9, by chance or from statistics over the draw history.
 * chooseSuperzahl computes the frequency or overdue series its option calls for, lets pickDigit
 * scan it through yOf, and returns the digit with the last series computed.
 * superzahlChoiceNeedsHistory answers beforehand whether a series will be needed, so its condition
 * has to follow the branches of the switch.
 */
#include "online/superzahl_choice.h"

#include "stats/draw_statistics.h"

namespace quintor {

namespace {

int yOf(const StatisticSeries& s, int digit) {
    for (const auto& p : s.points)
        if (p.x == digit) return p.y;
    // A digit without a point counts as 0, so it ranks as rarest and as not overdue.
    return 0;
}

// The lowest digit with the smallest (or largest) y among those `allowed`; -1 when none is.
template <typename Better, typename Allowed>
int pickDigit(const StatisticSeries& s, Better better, Allowed allowed) {
    int best = -1;
    for (int d = 0; d <= 9; ++d) {
        if (!allowed(d)) continue;
        // The strict comparison keeps the lower digit on a tie: if digits 0, 1 and 2 have the
        // counts 4, 2 and 2 and the others more, the result is 1.
        if (best < 0 || better(yOf(s, d), yOf(s, best))) best = d;
    }
    return best;
}

}  // namespace

bool superzahlChoiceNeedsHistory(const SuperzahlRule& rule) {
    return rule.option != SuperzahlOption::Random || rule.avoidRecent;
}

SuperzahlChoice chooseSuperzahl(const SuperzahlRule& rule, const std::vector<DrawRecord>& history,
                                const StatsContext& window, RandomGenerator& random) {
    SuperzahlChoice c;
    const int x = rule.recentDraws;
    auto anyDigit = [](int) { return true; };
    switch (rule.option) {
        case SuperzahlOption::Random: {
            c.digit = static_cast<int>(random.next(10));
            if (!rule.avoidRecent) break;
            StatisticSeries overdue = superzahlOverdue(history, window);
            auto waited = [&](int d) { return yOf(overdue, d) > x; };
            bool anyWaited = false;
            for (int d = 0; d <= 9; ++d) anyWaited = anyWaited || waited(d);
            // Without this test the loop would never end when no digit has waited long enough; the
            // first random digit then stands.
            if (anyWaited)
                while (!waited(c.digit)) c.digit = static_cast<int>(random.next(10));
            c.chart = std::move(overdue);
            break;
        }
        case SuperzahlOption::Rarest: {
            StatisticSeries frequency = superzahlFrequency(history, window);
            auto fewer = [](int a, int b) { return a < b; };
            c.digit = pickDigit(frequency, fewer, anyDigit);
            c.chart = frequency;
            if (!rule.avoidRecent) break;
            StatisticSeries overdue = superzahlOverdue(history, window);
            // The frequency still decides, but only among digits that waited more than x draws. If
            // there is none, -1 comes back and the unrestricted pick stays.
            int d = pickDigit(frequency, fewer, [&](int digit) { return yOf(overdue, digit) > x; });
            if (d >= 0) c.digit = d;
            c.chart = std::move(overdue);
            break;
        }
        case SuperzahlOption::LongestOverdue: {
            StatisticSeries overdue = superzahlOverdue(history, window);
            // avoidRecent is not consulted: if some digit waited more than x draws, the one with
            // the longest wait did too.
            c.digit = pickDigit(overdue, [](int a, int b) { return a > b; }, anyDigit);
            c.chart = std::move(overdue);
            break;
        }
    }
    return c;
}

}  // namespace quintor
