// Pairs, triples and quadruples of consecutive numbers.
#include <array>
#include <string>

#include "stats/draw_statistics.h"
#include "stats/window.h"
#include "tips/zettelcheck.h"

namespace quintor {

namespace {

// The group line of `size` consecutive numbers from x, padded with zeros to six numbers.
std::string groupLine(int x, int size) {
    std::string line;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) line += ",";
        line += i < size ? std::to_string(x + i) : "0";
    }
    return line;
}

struct GroupCaption {
    const char* found;   // " Paare gefunden! ..."
    const char* times;   // between the two y5
    const char* tail;
};

StatisticSeries groupStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx, int size,
                               int lastStart, int lastPoint, const GroupCaption& text) {
    DayWindow w = openStartWindow(ctx);
    std::array<int, 50> c{};
    int draws = 0, total = 0;
    std::array<std::string, 50> lines;
    for (int x = 1; x <= lastStart; ++x) lines[static_cast<std::size_t>(x)] = groupLine(x, size);
    for (const auto& r : history) {
        if (!w.takes(r)) continue;
        const ReferenceDraw zahl = ReferenceDraw::fromRecord(r);
        for (int x = 1; x <= lastStart; ++x) {
            // Evaluated as a single row whatever system the user has chosen: a group counts
            // exactly when all its numbers are among the six winning numbers.
            if (Zettelcheck(lines[static_cast<std::size_t>(x)], zahl, "Normal").gewinn == size) {
                ++c[static_cast<std::size_t>(x)];
                ++total;
            }
        }
        ++draws;
    }
    StatisticSeries s;
    for (int x = 1; x <= lastPoint; ++x) s.points.push_back({x, c[static_cast<std::size_t>(x)], BarColour::Default});
    updateRange(s);
    const std::string y5 = std::to_string(s.points[4].y);
    s.caption = "Bei " + std::to_string(draws) + " Ziehungen wurden " + std::to_string(total) + text.found + y5 +
                text.times + y5 + text.tail;
    s.draws = draws;
    s.start = ctx.start;
    return s;
}

}  // namespace

StatisticSeries pairStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    return groupStatistic(history, ctx, 2, 48, 48,
                          {" Paare gefunden! Häufigkeit = 1.Zahl des Paares (", "*5 => ", "* 5 und 6 enthalten)"});
}

StatisticSeries tripleStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    return groupStatistic(history, ctx, 3, 47, 47,
                          {" Dreier gefunden! Häufigkeit = 1.Zahl des Dreiers (", " x 5 => ", " x 5-6-7)"});
}

StatisticSeries quadrupleStatistic(const std::vector<DrawRecord>& history, const StatsContext& ctx) {
    // Start numbers up to 47 are tried; 47-48-49-50 can never count. Points run to 49.
    return groupStatistic(history, ctx, 4, 47, 49,
                          {" Vierer gefunden! Häufigkeit = 1.Zahl des Vierers (", "x 5 => ", "x 5-6-7-8)"});
}

}  // namespace quintor
