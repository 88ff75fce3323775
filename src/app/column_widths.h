#pragma once
#include <vector>

namespace quintor {

// Column widths of a grid as fractions of a base width, rounded to whole pixels.
std::vector<int> columnWidths(int baseWidth, const std::vector<double>& fractions);
const std::vector<double>& slipGridFractions();    // the last column "SaMi" keeps its width
const std::vector<double>& playerGridFractions();

}  // namespace quintor
