/*
 * Counts lot-number digits and tip-line numbers into arrays indexed by value, then turns each
 * array into bars with range and caption. Both digit statistics run through digitStatistic and
 * differ in the digit array and caption text they pass in. The window is settled first, so even a
 * refused position reports its start date. The Outstanding view needs a history running from old
 * to new, because each draw ages the counts left by the draws before it.
 */
#include "stats/lot_statistics.h"

#include <array>
#include <string_view>

#include "base/numbers.h"
#include "tips/tip_line.h"
#include "stats/window.h"

namespace quintor {

namespace {

// L follows from the digit array that digitsOf points to, so one body serves both lengths of lot
// number.
template <std::size_t L>
StatisticSeries digitStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx, int zahlPos,
                               DigitView view, std::array<std::uint8_t, L> DrawRecord::*digitsOf,
                               const std::string& captionHead) {
    const int positions = static_cast<int>(L);
    CorrectedWindow cw = correctedClosedWindow(ctx, /*weekdayRule=*/false);
    StatisticSeries s;
    s.start = cw.start;
    s.startCorrected = cw.corrected;
    if (zahlPos < 1 || zahlPos > positions + 1) {
        s.caption = "Ungültige Stelle " + std::to_string(zahlPos) + " (erlaubt 1 bis " +
                    std::to_string(positions + 1) + ")";
        return s;
    }
    const bool all = zahlPos == positions + 1;
    std::array<int, 10> c{};
    int draws = 0;
    double sum = 0;
    for (const auto& r : history) {
        if (!cw.window.takes(r)) continue;
        const auto& digits = r.*digitsOf;
        int digitSum = 0;
        for (auto d : digits) digitSum += d;
        // Skipped before the ageing step, so such a draw neither lengthens an absence nor enters
        // the average.
        if (digitSum == 0) continue;  // lot number not recorded
        // Ageing comes before the resets, so a digit of this draw ends at 1. With 4, 4, 7 at the
        // chosen position in three draws, 7 shows 1, 4 shows 2 and the others 3.
        if (view == DigitView::Outstanding)
            for (auto& v : c) ++v;
        for (int p = 1; p <= positions; ++p) {
            if (!all && p != zahlPos) continue;
            const int d = digits[static_cast<std::size_t>(p - 1)];
            if (d > 9) continue;  // only a damaged record can get here
            if (view == DigitView::Outstanding) c[static_cast<std::size_t>(d)] = 1;
            else ++c[static_cast<std::size_t>(d)];
            sum += d;
        }
        ++draws;
    }
    for (int x = 0; x <= 9; ++x) s.points.push_back({x, c[static_cast<std::size_t>(x)], BarColour::Green});
    updateRange(s);
    s.caption = captionHead + std::to_string(draws);
    // sum covers the chosen positions only: one position gives the mean digit, all together the
    // mean cross sum.
    if (draws > 0) s.caption += "    Quersumme: " + std::to_string(roundHalfEven(sum / draws));
    s.draws = draws;
    return s;
}

}  // namespace

StatisticSeries superSixDigits(const std::vector<DrawRecord>& history, const StatsContext& ctx, int zahlPos,
                               DigitView view) {
    return digitStatistic(history, ctx, zahlPos, view, &DrawRecord::super6, "Zahlenverteilung Ziehungen: ");
}

StatisticSeries spiel77Digits(const std::vector<DrawRecord>& history, const StatsContext& ctx, int zahlPos,
                              DigitView view) {
    return digitStatistic(history, ctx, zahlPos, view, &DrawRecord::spiel77, "Zahlenverteilung  Ziehungen: ");
}

StatisticSeries tipDistribution(const std::vector<std::string>& tipLines) {
    std::array<int, 50> c{};
    for (const auto& line : tipLines) {
        // The pieces before each "," of the text before the first ":" (read as if it ended in
        // ","), up to the first that is not a whole number; a tip has at most 26 numbers, pieces
        // after the 26th are skipped unread.
        const std::string_view numbers = std::string_view(line).substr(0, line.find(':'));
        std::size_t pos = 0;
        // For "3,17" pos runs 0, 2, 5 and stops beyond the length 4; after a trailing comma pos
        // equals the length and the empty piece is still read.
        for (int piece = 0; piece < kMaxTipNumbers && pos <= numbers.size(); ++piece) {
            std::size_t comma = numbers.find(',', pos);
            if (comma == std::string_view::npos) comma = numbers.size();
            auto x = parseInt(std::string(numbers.substr(pos, comma - pos)));
            if (!x) break;
            if (*x >= 1 && *x <= 49) ++c[static_cast<std::size_t>(*x)];
            pos = comma + 1;
        }
    }
    StatisticSeries s;
    for (int x = 1; x <= 49; ++x) s.points.push_back({x, c[static_cast<std::size_t>(x)], primeColour(x)});
    updateRange(s);
    s.caption = "Zahlenverteilung des Tippes";
    s.draws = static_cast<int>(tipLines.size());
    return s;
}

}  // namespace quintor
