#include "base/numbers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quintor {

std::int64_t roundHalfEven(double x) {
    double fl = std::floor(x);
    double diff = x - fl;
    std::int64_t f = static_cast<std::int64_t>(fl);
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return (f % 2 == 0) ? f : f + 1;
}

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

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

// "%.*f" -> sign, integer digits, fraction digits
std::string fixedText(double x, int decimals, bool thousands) {
    if (decimals < 0) decimals = 0;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    std::string s = buf;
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
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", x);  // 15 significant digits
    std::string s = buf;
    size_t e = s.find('e');
    int exp = std::atoi(s.c_str() + e + 1);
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
    int decimals = 14 - exp;
    if (decimals < 0) decimals = 0;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    s = buf;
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
    std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    std::string c;
    for (char ch : t) {
        if (ch == '.') return std::nullopt;
        c += (ch == ',') ? '.' : ch;
    }
    for (char ch : c)
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+' || ch == 'e' ||
              ch == 'E'))
            return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(c.c_str(), &end);
    if (end == c.c_str() || *end != 0 || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> parseAmount(const std::string& text) {
    std::string t = trim(text);
    const std::string euro = "\u20ac";
    if (t.size() >= euro.size() && t.compare(t.size() - euro.size(), euro.size(), euro) == 0)
        t = trim(t.substr(0, t.size() - euro.size()));
    std::string c;
    for (char ch : t)
        if (ch != '.') c += ch;
    return parseNumber(c);
}

std::optional<int> parseInt(const std::string& text) {
    std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return std::nullopt;
    errno = 0;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace quintor
