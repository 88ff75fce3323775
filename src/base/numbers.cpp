/*
 * Turns numbers into German text and back without consulting the locale. The formatters for
 * doubles get their digits from std::to_chars through charsText and then swap the point for a
 * comma; the fixed-place ones share fixedText. The readers trim first, check the characters
 * themselves and leave the conversion to std::from_chars, returning nullopt instead of a partial
 * result. The scaled pair stays in integer arithmetic throughout, so no binary rounding enters its
 * counts.
 */
#include "base/numbers.h"

#include "base/textfile.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <cmath>
#include <system_error>

namespace quintor {

std::int64_t roundHalfEven(double x) {
    // Out of range of the result: the nearest representable value instead of undefined behaviour.
    constexpr double kLimit = 9223372036854775807.0;  // 2^63
    // NaN fails every comparison below and would reach the cast, so it is answered first, with 0.
    if (std::isnan(x)) return 0;
    if (x >= kLimit) return std::numeric_limits<std::int64_t>::max();
    // Strictly less, because -2^63 itself still fits the result.
    if (x < -kLimit) return std::numeric_limits<std::int64_t>::min();
    double fl = std::floor(x);
    double diff = x - fl;
    std::int64_t f = static_cast<std::int64_t>(fl);
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    // An exact tie: floor gives the lower neighbour, which stays if even. For -2.5, f is -3 and
    // odd, so the result is -2.
    return (f % 2 == 0) ? f : f + 1;
}

namespace {

// Expects digits only, without a sign. A dot follows a digit when the number of digits still to
// come is a multiple of three: "1234567" gets one after the 1 and one after the 4.
std::string groupThousands(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<size_t>(i)];
        int rest = n - 1 - i;
        if (rest > 0 && rest % 3 == 0) out += '.';
    }
    return out;
}

// Locale-independent: the C library's number texts follow LC_NUMERIC, which Qt sets from the desktop.
std::string charsText(double x, std::chars_format format, int precision) {
    // Enough for the largest double in fixed form: 309 integer digits, a sign, a point and the 30
    // decimals fixedText allows at most.
    char buf[1024];
    auto res = std::to_chars(buf, buf + sizeof buf, x, format, precision);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

// sign, integer digits, fraction digits
std::string fixedText(double x, int decimals, bool thousands) {
    if (decimals < 0) decimals = 0;
    if (decimals > 30) decimals = 30;
    if (!std::isfinite(x)) return std::isnan(x) ? "NAN" : (x > 0 ? "INF" : "-INF");
    std::string s = charsText(x, std::chars_format::fixed, decimals);
    bool neg = false;
    if (!s.empty() && s[0] == '-') {
        neg = true;
        s.erase(0, 1);
    }
    std::string ip = s, fp;
    size_t dot = s.find('.');
    if (dot != std::string::npos) {
        ip = s.substr(0, dot);
        fp = s.substr(dot + 1);
    }
    // "-0,00" reads as "0,00"
    bool allZero = ip.find_first_not_of('0') == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
    // The sign is decided on the rounded digits, not on x: -0.001 with 2 decimals is all zeros and
    // loses its minus, -0.01 keeps it.
    std::string out = (neg && !allZero) ? "-" : "";
    out += thousands ? groupThousands(ip) : ip;
    if (!fp.empty()) out += "," + fp;
    return out;
}

}  // namespace

std::string formatGeneral(double x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    if (x == 0) return "0";
    // The exponent is read from the rounded text, so a value that rounds up to the next power of
    // ten already carries the higher exponent.
    std::string s = charsText(x, std::chars_format::scientific, 14);  // 15 significant digits
    size_t e = s.find('e');
    int exp = 0;
    const char* expBegin = s.c_str() + e + 1;
    // std::from_chars accepts no leading '+', but to_chars writes one, as in "e+20".
    if (*expBegin == '+') ++expBegin;
    std::from_chars(expBegin, s.c_str() + s.size(), exp);
    // From 10^15 upwards, or below 10^-5, the text keeps an exponent: 1e20 becomes "1E20", while
    // 0.00001 still prints as "0,00001".
    if (exp >= 15 || exp < -5) {
        std::string mant = s.substr(0, e);
        if (mant.find('.') != std::string::npos) {
            while (mant.back() == '0') mant.pop_back();
            if (mant.back() == '.') mant.pop_back();
        }
        for (char& c : mant)
            if (c == '.') c = ',';
        return mant + "E" + std::to_string(exp);
    }
    // Leaves 15 significant digits in fixed form: 1234.5 has exponent 3, so 11 decimals give
    // "1234.50000000000", which is then cut to "1234,5".
    int decimals = 14 - exp;
    if (decimals < 0) decimals = 0;
    s = charsText(x, std::chars_format::fixed, decimals);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    for (char& c : s)
        if (c == '.') c = ',';
    if (s == "-0") s = "0";
    return s;
}

std::string formatFixed(double x, int decimals) { return fixedText(x, decimals, false); }
std::string formatThousands(double x, int decimals) { return fixedText(x, decimals, true); }
std::string formatCurrency(double x) { return fixedText(x, 2, true) + " \u20ac"; }
std::string formatInt(std::int64_t v) { return std::to_string(v); }

std::string formatIntThousands(std::int64_t v) {
    std::string d = std::to_string(v < 0 ? -v : v);
    return (v < 0 ? "-" : "") + groupThousands(d);
}

std::optional<double> parseNumber(const std::string& text) {
    std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    std::string c;
    for (char ch : t) {
        // A point is refused here, so "1.234" is never taken for 1,234; parseAmount removes
        // thousands dots before calling.
        if (ch == '.') return std::nullopt;
        c += (ch == ',') ? '.' : ch;
    }
    // This filter also keeps out "inf" and "nan", which from_chars would accept.
    for (char ch : c)
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+' || ch == 'e' ||
              ch == 'E'))
            return std::nullopt;
    const char* begin = c.c_str();
    const char* end = begin + c.size();
    // The plus is skipped by hand because from_chars does not take it. What follows must not be a
    // second sign, so "+-5" and "++5" are refused.
    const bool plus = *begin == '+';
    if (plus) ++begin;
    if (begin == end || *begin == '+' || (plus && *begin == '-')) return std::nullopt;
    double v = 0;
    auto res = std::from_chars(begin, end, v, std::chars_format::general);
    // Unread characters mean a malformed text: "1,2,3" stops at the second comma. A value beyond
    // the range of double fails through res.ec.
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "1.234,50 €" loses the sign and the blank before it, then its dots, and reaches parseNumber as
// "1234,50". Dots are dropped wherever they stand.
std::optional<double> parseAmount(const std::string& text) {
    std::string t = trimmed(text);
    const std::string euro = "\u20ac";
    if (t.size() >= euro.size() && t.compare(t.size() - euro.size(), euro.size(), euro) == 0)
        t = trimmed(t.substr(0, t.size() - euro.size()));
    std::string c;
    for (char ch : t)
        if (ch != '.') c += ch;
    return parseNumber(c);
}

std::optional<int> parseInt(const std::string& text) {
    std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return std::nullopt;
    // Only digits are left after the sign, so from_chars can now fail only on range, as for
    // "3000000000".
    const char* begin = t.c_str() + (t[0] == '+' ? 1 : 0);
    int v = 0;
    auto res = std::from_chars(begin, t.c_str() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.c_str() + t.size()) return std::nullopt;
    return v;
}

std::optional<std::int64_t> parseScaled(const std::string& text, int decimals) {
    // 10^18 is the largest power of ten that fits 64 signed bits.
    if (decimals < 0 || decimals > 18) return std::nullopt;
    const std::string t = trimmed(text);
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    std::int64_t count = 0;
    int integerDigits = 0, fractionDigits = 0;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == ',' || c == '.') {
            if (separator) return std::nullopt;
            separator = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        // Counts places, not their value: with 4 decimals "1,50000" is refused although the fifth
        // digit is zero.
        if (separator && ++fractionDigits > decimals) return std::nullopt;
        if (!separator) ++integerDigits;
        if (__builtin_mul_overflow(count, std::int64_t{10}, &count) ||
            __builtin_add_overflow(count, std::int64_t{c - '0'}, &count))
            return std::nullopt;
    }
    // Catches empty text, a lone sign and a lone separator; ",5" and "5," pass.
    if (integerDigits + fractionDigits == 0) return std::nullopt;
    // Pads the missing places: "1,5" with 4 decimals has count 15 after one place, and three more
    // factors of ten make 15000.
    for (int k = fractionDigits; k < decimals; ++k)
        if (__builtin_mul_overflow(count, std::int64_t{10}, &count)) return std::nullopt;
    // count is between 0 and INT64_MAX here, so negating it cannot overflow.
    return negative ? -count : count;
}

std::string formatScaled(std::int64_t count, int decimals) {
    if (decimals < 0 || decimals > 18) decimals = 0;
    const bool negative = count < 0;
    // the magnitude of INT64_MIN does not fit int64
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    std::uint64_t unit = 1;
    for (int k = 0; k < decimals; ++k) unit *= 10;
    std::string out = (negative ? "-" : "") + std::to_string(magnitude / unit);
    std::string fraction = std::to_string(magnitude % unit);
    if (decimals > 0 && magnitude % unit != 0) {
        // Restores the leading zeros that to_string drops: 10500 with 4 decimals has the rest 500,
        // padded to "0500" and cut to "05", giving "1,05". The rest is not zero, so the trimming
        // loop meets a digit to stop at.
        fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
        while (fraction.back() == '0') fraction.pop_back();
        out += "," + fraction;
    }
    return out;
}

}  // namespace quintor
