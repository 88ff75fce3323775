/*
 * Turns the draw history into bar chart series: how often numbers, cross sums and Superzahlen
 * occurred, how long they have been waiting, and how many primes, odd or even numbers a draw held.
 * The statistics built here share one path: a window selects draws, a fixed array counts them, and
 * seriesFrom makes the points, to which caption and draw count are added. FrequencyCounts and
 * OverdueCounts take one draw at a time and are handed to countedSeries. computeDrawStatistic
 * selects a statistic by its enumerator. The overdue statistics depend on the order of the
 * history; plain counts do not.
 */
#include "stats/draw_statistics.h"

#include <array>
#include <cmath>

#include "base/numbers.h"
#include "stats/window.h"
#include "stats/window_counts.h"

namespace quintor {

namespace {

// x is both the bar's position and the index into counts, so the array has to reach last. With
// first greater than last the series gets no points.
StatisticSeries seriesFrom(const int* counts, int first, int last, BarColour (*colourOf)(int)) {
    StatisticSeries s;
    for (int x = first; x <= last; ++x) s.points.push_back({x, counts[x], colourOf(x)});
    updateRange(s);
    return s;
}

BarColour defaultColour(int) { return BarColour::Default; }

// " + Round(total / draws)" style figures are undefined without draws; see the header.
std::string averageText(double total, int draws) { return std::to_string(roundHalfEven(total / draws)); }

// Keeps damaged values from being used as an index into the counting arrays.
bool validNumber(int v) { return v >= 1 && v <= 49; }

// Calls `f` with each winning number and the Zusatzzahl of `r`, skipping damaged ones.
template <class F>
void forEachDrawnNumber(const DrawRecord& r, F f) {
    for (int v : r.numbers)
        if (validNumber(v)) f(v);
    // The Zusatzzahl counts like a winning number, so one draw can add seven to the bars.
    if (validNumber(r.zusatz)) f(r.zusatz);
}

int crossSum(const DrawRecord& r) {
    int sum = 0;
    for (auto v : r.numbers) sum += v;
    return sum;
}

// Counts how many winning numbers of each draw meet the predicate, without the Zusatzzahl. The
// caption's percentage refers to six numbers per draw: two draws with 3 and 2 hits give 500 / 12 =
// 41.67, shown as 42.
template <typename Predicate>
StatisticSeries perDraw(const std::vector<DrawRecord>& history, const StatsContext& ctx, Predicate counts,
                        const std::string& head, const std::string& middle, const std::string& tail) {
    DayWindow w = openStartWindow(ctx);
    // One slot for each of 0 to 6 hits; the index k stays inside only while a record has no more
    // than six numbers.
    std::array<int, 7> h{};
    int draws = 0;
    long total = 0;
    for (const auto& r : history) {
        if (!w.takes(r)) continue;
        int k = 0;
        for (auto v : r.numbers)
            if (counts(v)) ++k;
        ++h[static_cast<size_t>(k)];
        total += k;
        ++draws;
    }
    StatisticSeries s = seriesFrom(h.data(), 0, 6, defaultColour);
    s.caption = head + std::to_string(draws) +
                (draws > 0 ? middle + averageText(total * 100.0, draws * 6) + tail : std::string(" Ziehungen."));
    s.draws = draws;
    s.start = ctx.start;
    return s;
}

}  // namespace

void FrequencyCounts::add(const DrawRecord& r) {
    forEachDrawnNumber(r, [this](int v) { ++counts_[static_cast<std::size_t>(v)]; });
    // The cross sum leaves out the Zusatzzahl, although the counts above include it.
    crossSums_ += crossSum(r);
    ++draws_;
}

StatisticSeries FrequencyCounts::series() const {
    StatisticSeries s = seriesFrom(counts_.data(), 1, 49, primeColour);
    s.caption = "Zahlenverteilung     Ziehungen: " + std::to_string(draws_);
    if (draws_ > 0) s.caption += "    Quersumme: " + averageText(crossSums_, draws_);
    s.draws = draws_;
    return s;
}

StatisticSeries numberFrequency(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    CorrectedWindow cw = correctedClosedWindow(ctx);
    StatisticSeries s = countedSeries(history, cw.window, FrequencyCounts{});
    // Reports the start the window really used, with the flag beside it, whereas the other
    // statistics here report ctx.start.
    s.start = cw.start;
    s.startCorrected = cw.corrected;
    return s;
}

StatisticSeries crossSums(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    DayWindow w = openStartWindow(ctx);
    // The largest sum of six different numbers is 44 + 45 + 46 + 47 + 48 + 49 = 279, the last
    // index.
    std::array<int, 280> h{};
    // The first accepted sum sets both limits. Without draws they stay at 500 and 0, so seriesFrom
    // adds no point.
    int smallest = 500, largest = 0, draws = 0;
    double sum = 0;
    for (const auto& r : history) {
        if (!w.takes(r)) continue;
        int q = crossSum(r);
        if (q < 0 || q >= static_cast<int>(h.size())) continue;  // only a damaged record can get here
        ++h[static_cast<size_t>(q)];
        if (q < smallest) smallest = q;
        if (q > largest) largest = q;
        sum += q;
        ++draws;
    }
    StatisticSeries s = seriesFrom(h.data(), smallest, largest, defaultColour);
    s.automaticAxes = true;
    s.caption = "Quersummenverteilung     Ziehungen: " + std::to_string(draws);
    if (draws > 0) s.caption += "    Quersumme: " + averageText(sum, draws);
    s.draws = draws;
    s.start = ctx.start;
    return s;
}

void OverdueCounts::add(const DrawRecord& r) {
    // Comes once per draw and before its numbers are marked; superzahlOverdue keeps the same
    // order.
    counts_.nextDraw();
    forEachDrawnNumber(r, [this](int v) { counts_.drawn(static_cast<std::size_t>(v)); });
    ++draws_;
}

StatisticSeries OverdueCounts::series() const {
    StatisticSeries s = seriesFrom(counts_.draws.data(), 1, 49, primeColour);
    s.caption = "Welche Zahl ist überfällig, wurde also seit wievielen Ziehungen nicht gezogen?";
    s.draws = draws_;
    return s;
}

StatisticSeries overdueNumbers(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    StatisticSeries s = countedSeries(history, openStartWindow(ctx), OverdueCounts{});
    s.start = ctx.start;
    return s;
}

StatisticSeries superzahlFrequency(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    // Dropping the time of day makes the limits whole days: a start of 35000.6 still takes a draw
    // dated 35000.
    const DayNumber start = std::floor(ctx.start);
    const DayNumber end = std::floor(ctx.reference);
    // The Superzahl was drawn on Saturdays from 07.12.1991 and on Wednesdays from 01.12.1995.
    const DayNumber saturdayStart = std::max<DayNumber>(dayFromCivil(1991, 12, 7), start);
    const DayNumber wednesdayStart = std::max<DayNumber>(dayFromCivil(1995, 12, 1), start);
    std::array<int, 10> c{};
    int draws = 0;
    for (const auto& r : history) {
        if (r.date > end) continue;
        // The weekday count starts with Sunday as 1, so Wednesday is 4 and Saturday 7.
        const int wd = weekdayOf(r.date);
        const bool saturday = wd == 7 && r.date >= saturdayStart && ctx.days.saturday;
        const bool wednesday = wd == 4 && r.date >= wednesdayStart && ctx.days.wednesday;
        if (!saturday && !wednesday) continue;
        // A value above 9 would lie outside the array. Such a draw raises no bar but still counts
        // in draws, so the bars can add up to less than the caption says.
        if (r.superzahl <= 9) ++c[r.superzahl];
        ++draws;
    }
    StatisticSeries s = seriesFrom(c.data(), 0, 9, defaultColour);
    s.caption = "Verteilung der Superzahlen bei " + std::to_string(draws) + " Ziehungen";
    s.draws = draws;
    s.start = ctx.start;
    return s;
}

StatisticSeries superzahlOverdue(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    StatsContext shifted = ctx;
    const DayNumber firstRecorded = dayFromCivil(1995, 8, 1);
    // A start in 1990 is moved to 01.08.1995, one in 2001 stays. Only the copy is changed; the
    // series still reports the requested start.
    if (firstRecorded > std::floor(ctx.start)) shifted.start = firstRecorded;
    DayWindow w = openStartWindow(shifted);
    WaitingDraws<10> c;
    int draws = 0;
    for (const auto& r : history) {
        if (!w.takes(r)) continue;
        c.nextDraw();
        // A draw with a value above 9 marks no digit, yet nextDraw has already counted it.
        if (r.superzahl <= 9) c.drawn(r.superzahl);
        ++draws;
    }
    StatisticSeries s = seriesFrom(c.draws.data(), 0, 9, defaultColour);
    s.caption = "Welche Superzahl wurde am längsten nicht gezogen?";
    s.draws = draws;
    s.start = ctx.start;
    return s;
}

StatisticSeries primesPerDraw(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    return perDraw(history, ctx, [](int v) { return isPrimeNumber(v); }, "Anzahl der Primzahlen pro Tipp bei ",
                   " Ziehungen. ", "% waren Primzahlen.");
}

StatisticSeries oddPerDraw(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    return perDraw(history, ctx, [](int v) { return v % 2 == 1; }, "Anzahl der Ungeraden Zahlen pro Tipp bei ",
                   " Ziehungen.  ", "% waren Ungerade.");
}

StatisticSeries evenPerDraw(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    return perDraw(history, ctx, [](int v) { return v % 2 == 0; }, "Anzahl der geraden Zahlen pro Tipp bei ",
                   " Ziehungen. ", "% waren Gerade.");
}

StatisticSeries computeDrawStatistic(DrawStatistic which, const std::vector<DrawRecord>& history,
                                     const StatsContext& ctx) {
    switch (which) {
        case DrawStatistic::NumberFrequency: return numberFrequency(history, ctx);
        case DrawStatistic::CrossSums: return crossSums(history, ctx);
        case DrawStatistic::Pairs: return pairStatistic(history, ctx);
        case DrawStatistic::Triples: return tripleStatistic(history, ctx);
        case DrawStatistic::Quadruples: return quadrupleStatistic(history, ctx);
        case DrawStatistic::OverdueNumbers: return overdueNumbers(history, ctx);
        case DrawStatistic::SuperzahlFrequency: return superzahlFrequency(history, ctx);
        case DrawStatistic::SuperzahlOverdue: return superzahlOverdue(history, ctx);
        case DrawStatistic::PrimesPerDraw: return primesPerDraw(history, ctx);
        case DrawStatistic::OddPerDraw: return oddPerDraw(history, ctx);
        case DrawStatistic::EvenPerDraw: return evenPerDraw(history, ctx);
    }
    // Reached only with a value that is none of the enumerators above; the result is an empty
    // series.
    return {};
}

}  // namespace quintor
