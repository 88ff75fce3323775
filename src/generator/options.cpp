/*
 * Fills a run's options with the table defaults, keeps spin values within their ranges and turns
 * the system box text into line codes.
 */
#include "generator/options.h"

#include <algorithm>

namespace quintor {

GeneratorOptions::GeneratorOptions() {
    for (const SwitchDef& d : switchDefs()) setFlag(d.id, d.defaultOn);
    for (const ValueDef& d : valueDefs()) values[index(d.id)] = d.defaultValue;
    attemptsPerTip = 1000L * spin(Value::AttemptsInThousands);
}

// Out-of-range values are clamped, not refused: TipSize 30 becomes 26.
void GeneratorOptions::setSpin(Value v, int value) {
    const ValueDef& d = def(v);
    values[index(v)] = std::clamp(value, d.min, d.max);
}

std::string codeForNewLine(const std::string& systemText, int size) {
    if (systemText == "Vollsystem") {
        if (size < 7 || size > 13) return {};
        // Pads to three digits: 9 gives "009", 12 gives "012".
        return (size < 10 ? "00" : "0") + std::to_string(size);
    }
    return codeForCheckLine(systemText);
}

std::string codeForCheckLine(const std::string& systemText) {
    auto colon = systemText.find(':');
    return colon == std::string::npos ? systemText : systemText.substr(colon + 1);
}

}  // namespace quintor
