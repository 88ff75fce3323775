/*
 * Turns fractions into pixel widths, one per column and in the same order.
 */
#include "app/column_widths.h"

#include "base/numbers.h"

namespace quintor {

std::vector<int> columnWidths(int baseWidth, const std::vector<double>& fractions) {
    std::vector<int> out;
    out.reserve(fractions.size());
    for (double f : fractions) out.push_back(static_cast<int>(roundHalfEven(baseWidth * f)));
    return out;
}

// The fractions add up to 0.95, so about a twentieth of the base width stays free.
const std::vector<double>& slipGridFractions() {
    static const std::vector<double> f = {0.125, 0.225, 0.1, 0.15, 0.15, 0.05, 0.05, 0.05, 0.05};
    return f;
}

const std::vector<double>& playerGridFractions() {
    static const std::vector<double> f = {0.25, 0.05, 0.1, 0.1, 0.1, 0.25, 0.05};
    return f;
}

}  // namespace quintor
