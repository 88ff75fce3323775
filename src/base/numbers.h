#pragma once
// The program's fixed number texts: decimal comma, thousands dot, currency "12,00 €",
// independent of the machine's locale.
#include <cstdint>
#include <optional>
#include <string>

namespace quintor {

// Round to nearest, ties to the even neighbour (2.5 -> 2, 3.5 -> 4).
std::int64_t roundHalfEven(double x);

std::string formatGeneral(double x);                    // up to 15 significant digits, "2,5", "1E20"
std::string formatFixed(double x, int decimals);        // "1234,50"
std::string formatThousands(double x, int decimals);    // "1.234,50"
std::string formatCurrency(double x);                   // "1.234,50 €"
std::string formatInt(std::int64_t v);                  // "1234"
std::string formatIntThousands(std::int64_t v);         // "13.983.816"

// Strict reading of a number text with decimal comma (blanks around allowed, no thousands dots).
std::optional<double> parseNumber(const std::string& text);
// Tolerant reading of an amount: thousands dots, a trailing "€" and blanks are accepted.
std::optional<double> parseAmount(const std::string& text);
// Whole number (optional sign, blanks around); nullopt when not a whole number in int range.
std::optional<int> parseInt(const std::string& text);

// A decimal number with at most `decimals` places, as a whole count of 10^-decimals: "1,5" and
// "1.5" with decimals 4 give 15000. One decimal comma or point (German or C form), optional sign,
// blanks around; no exponent, no thousands separators. nullopt when the text is not such a number
// or its count does not fit 64 bits.
std::optional<std::int64_t> parseScaled(const std::string& text, int decimals);
// A count of 10^-decimals as German text without trailing zeros: 15000 with 4 decimals is "1,5".
std::string formatScaled(std::int64_t count, int decimals);

}  // namespace quintor
