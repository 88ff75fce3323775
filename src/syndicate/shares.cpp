/*
 * Converts shares between typed text, double and a whole count of the smallest unit. shareUnits
 * decides what is valid; sharesProblem, sharesText and readShares rely on it, so a new rule there
 * also needs its message in sharesProblem.
 */
#include "syndicate/shares.h"

#include <cmath>

#include "base/numbers.h"

namespace quintor {

std::optional<std::int64_t> shareUnits(double shares) {
    if (!std::isfinite(shares) || shares <= 0 || shares > kSharesLimit) return std::nullopt;
    // 1.5 gives 15000, which divides back to 1.5. 1.23456 gives 12346, which divides back to
    // 1.2346 and is refused; 0.00001 rounds to 0 units.
    const auto units = static_cast<std::int64_t>(std::llround(shares * static_cast<double>(kShareUnit)));
    // Shares read from a text of at most four decimals come back to the same double; anything
    // else carries a finer fraction that the count would silently drop.
    if (units <= 0 || static_cast<double>(units) / static_cast<double>(kShareUnit) != shares) return std::nullopt;
    return units;
}

std::string sharesProblem(double shares) {
    if (shareUnits(shares)) return {};
    const std::string limit = formatThousands(kSharesLimit, 0);
    if (!std::isfinite(shares)) return "Anteile müssen eine endliche Zahl sein.";
    if (shares <= 0) return "Anteile müssen größer als 0 sein, nicht " + formatGeneral(shares) + ".";
    if (shares > kSharesLimit)
        return "Anteile dürfen höchstens " + limit + " sein, nicht " + formatGeneral(shares) + ".";
    // With the other causes ruled out above, too many decimals is what remains.
    return "Anteile haben höchstens " + std::to_string(kShareDecimals) + " Nachkommastellen, nicht " +
           formatGeneral(shares) + ".";
}

std::optional<std::int64_t> wholeShares(double shares) {
    // The bound keeps the cast within the range of int64, where a larger double could overflow.
    if (!std::isfinite(shares) || std::floor(shares) != shares || std::fabs(shares) > 1e15) return std::nullopt;
    return static_cast<std::int64_t>(shares);
}

std::string sharesText(double shares) {
    if (auto units = shareUnits(shares)) return formatScaled(*units, kShareDecimals);
    return formatGeneral(shares);
}

std::optional<double> readShares(const std::string& text, std::string* why) {
    const auto count = parseScaled(text, kShareDecimals);
    if (!count) {
        if (why)
            *why = "\"" + text + "\" ist keine gültige Anzahl Anteile: erlaubt sind ganze oder Dezimalzahlen mit "
                   "höchstens " + std::to_string(kShareDecimals) + " Nachkommastellen, z. B. 1 oder 1,5.";
        return std::nullopt;
    }
    // The same division as the check in shareUnits, so "1,5" becomes 15000 and then exactly the
    // double that passes there. Zero, negative and too large counts are caught by sharesProblem.
    const double shares = static_cast<double>(*count) / static_cast<double>(kShareUnit);
    if (std::string problem = sharesProblem(shares); !problem.empty()) {
        if (why) *why = problem;
        return std::nullopt;
    }
    return shares;
}

}  // namespace quintor
