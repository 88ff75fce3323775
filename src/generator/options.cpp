#include "generator/options.h"

#include <algorithm>

namespace quintor {

namespace {

// UpDown1 .. UpDown24: min, max, default.
constexpr SpinRange kSpinRanges[GeneratorOptions::kSpins] = {
    {0, 0, 0},                                                                  // unused
    {0, 5, 0},   {21, 279, 125}, {0, 22, 3},  {0, 5, 0},    {0, 5, 1},   {3, 6, 5},
    {1, 30000, 100}, {1, 14, 12}, {1, 960, 12}, {0, 6, 2},  {0, 5, 2},   {5, 75, 30},
    {5, 75, 30}, {5, 75, 30},    {21, 279, 175}, {0, 6, 2}, {0, 6, 2},   {6, 26, 6},
    {2, 6, 4},   {4, 128, 40},   {2, 6, 3},   {4, 128, 10}, {1, 8, 1},   {0, 1024, 14},
};

// Check boxes that start ticked.
constexpr int kBoxesOn[] = {3, 4, 5, 9, 10, 14, 16, 17, 18, 23, 24, 27, 28, 30, 31, 36, 38};

}  // namespace

GeneratorOptions::GeneratorOptions() {
    for (int n : kBoxesOn) box[static_cast<size_t>(n)] = true;
    for (int n = 1; n < kSpins; ++n) updown[static_cast<size_t>(n)] = kSpinRanges[n].defaultValue;
    laufMax = 1000L * spin(7);
}

void GeneratorOptions::setFlag(int n, bool on) {
    if (n > 0 && n < kBoxes) box[static_cast<size_t>(n)] = on;
}

void GeneratorOptions::setSpin(int n, int value) {
    if (n <= 0 || n >= kSpins) return;
    updown[static_cast<size_t>(n)] = std::clamp(value, kSpinRanges[n].min, kSpinRanges[n].max);
}

const char* GeneratorOptions::unstoredCaption(int n) {
    switch (n) {
        case 16: return "Samstag Ziehungen";
        case 17: return "Mittwoch Ziehungen";
        case 28: return "Löschen vor neuer Berechnung";
        default: return nullptr;
    }
}

SpinRange spinRange(int n) {
    if (n <= 0 || n >= GeneratorOptions::kSpins) return {};
    return kSpinRanges[n];
}

std::string codeForNewLine(const std::string& systemText, int size) {
    if (systemText == "Vollsystem") {
        if (size < 7 || size > 13) return {};
        return (size < 10 ? "00" : "0") + std::to_string(size);
    }
    return codeForCheckLine(systemText);
}

std::string codeForCheckLine(const std::string& systemText) {
    auto colon = systemText.find(':');
    return colon == std::string::npos ? systemText : systemText.substr(colon + 1);
}

}  // namespace quintor
