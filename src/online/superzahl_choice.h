#pragma once
// The Superzahl of a submission, chosen by the "Superzahl Option".
#include <optional>
#include <vector>

#include "base/random.h"
#include "draws/draw_record.h"
#include "stats/statistic_series.h"

namespace quintor {

enum class SuperzahlOption {
    Random = 0,          // "einfach per Zufall bestimmen"
    Rarest = 1,          // "die am seltensten gezogen Superzahl verwenden"
    LongestOverdue = 2,  // "die am längsten ausstehende Superzahl verwenden"
};

struct SuperzahlRule {
    SuperzahlOption option = SuperzahlOption::Random;
    // "Superzahlen der letzten Ziehungen nicht verwenden" and its count x: with the random and
    // the rarest choice, a digit drawn in the last x draws of the window is not taken.
    bool avoidRecent = false;
    int recentDraws = 1;
};

struct SuperzahlChoice {
    int digit = 0;
    // The last Superzahl statistic computed, for the main window's chart; none when the choice
    // needed no statistic.
    std::optional<StatisticSeries> chart;
};

// Whether the choice reads the draw history at all.
bool superzahlChoiceNeedsHistory(const SuperzahlRule& rule);

// When no digit has waited more than x draws (a window of at most x draws), the digit is chosen
// as if recent digits were allowed.
SuperzahlChoice chooseSuperzahl(const SuperzahlRule& rule, const std::vector<DrawRecord>& history,
                                const StatsContext& window, RandomGenerator& random);

}  // namespace quintor
