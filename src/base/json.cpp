/*
 * Reads JSON text into a tree of JsonValue and writes strings and numbers back as JSON. Parser
 * goes down recursively with one shared position `i`: value() picks the kind from the first
 * character and calls itself for members and items, and str() reads keys and texts. A false return
 * ends the whole parse, and parseJson then hands out the error text kept in the parser.
 */
#include "base/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quintor {

// Searches in text order, so the first of several equal keys wins. The pointer leads into
// `members` and is valid only while that vector stays unchanged.
const JsonValue* JsonValue::find(const std::string& key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

namespace {

struct Parser {
    const std::string& s;
    size_t i = 0;
    std::string err;
    int depth = 0;

    void ws() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    }
    bool fail(const char* what) {
        // Only the first error is kept, so the byte offset names the place where the parse broke
        // and not an outer level.
        if (err.empty()) err = std::string(what) + " bei Byte " + std::to_string(i);
        return false;
    }
    // Four hex digits reach at most 0xFFFF, so three bytes are enough. Example: 0xFC becomes 0xC3
    // 0xBC.
    static void putUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
        else { out += static_cast<char>(0xE0 | (cp >> 12)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    }
    bool str(std::string& out) {
        if (s[i] != '"') return fail("Zeichenkette erwartet");
        ++i;
        while (i < s.size() && s[i] != '"') {
            if (s[i] == '\\') {
                if (++i >= s.size()) return fail("Ende im Text");
                char c = s[i++];
                switch (c) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case 'r': out += '\r'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'u': {
                        if (i + 4 > s.size()) return fail("kurzes \\u");
                        unsigned cp = static_cast<unsigned>(std::strtoul(s.substr(i, 4).c_str(), nullptr, 16));
                        i += 4;
                        putUtf8(out, cp);
                        break;
                    }
                    // Covers the quote, the backslash and the slash, which stand for themselves
                    // after a backslash.
                    default: out += c;
                }
            } else {
                out += s[i++];
            }
        }
        if (i >= s.size()) return fail("Text nicht beendet");
        ++i;
        return true;
    }
    bool value(JsonValue& v) {
        // Limits the recursion so that deeply nested input ends in an error instead of using up
        // the stack. The successful exits count `depth` down again; the failing ones need not, as
        // the parse is over.
        if (++depth > 200) return fail("zu tief verschachtelt");
        ws();
        if (i >= s.size()) return fail("Wert erwartet");
        char c = s[i];
        bool ok = true;
        if (c == '{') {
            v.type = JsonValue::Type::Object;
            ++i; ws();
            // The empty object is settled before the loop, because the loop demands a key; for the
            // same reason a comma right before the closing brace is an error.
            if (i < s.size() && s[i] == '}') { ++i; --depth; return true; }
            for (;;) {
                ws();
                if (i >= s.size()) return fail("Objekt nicht beendet");
                std::string key;
                if (!str(key)) return false;
                ws();
                if (i >= s.size() || s[i] != ':') return fail("':' erwartet");
                ++i;
                JsonValue m;
                if (!value(m)) return false;
                v.members.emplace_back(std::move(key), std::move(m));
                ws();
                if (i < s.size() && s[i] == ',') { ++i; continue; }
                if (i < s.size() && s[i] == '}') { ++i; break; }
                return fail("',' oder '}' erwartet");
            }
        } else if (c == '[') {
            v.type = JsonValue::Type::Array;
            ++i; ws();
            if (i < s.size() && s[i] == ']') { ++i; --depth; return true; }
            for (;;) {
                JsonValue m;
                if (!value(m)) return false;
                v.items.push_back(std::move(m));
                ws();
                if (i < s.size() && s[i] == ',') { ++i; continue; }
                if (i < s.size() && s[i] == ']') { ++i; break; }
                return fail("',' oder ']' erwartet");
            }
        } else if (c == '"') {
            v.type = JsonValue::Type::String;
            ok = str(v.text);
        } else if (s.compare(i, 4, "true") == 0) { v.type = JsonValue::Type::Bool; v.boolean = true; i += 4; }
        else if (s.compare(i, 5, "false") == 0) { v.type = JsonValue::Type::Bool; i += 5; }
        else if (s.compare(i, 4, "null") == 0) { i += 4; }
        else {
            // strtod finds the end of the number itself; when it moves no byte forward, the text
            // here is no value at all, such as the "]" after a trailing comma.
            const char* b = s.c_str() + i;
            char* e = nullptr;
            v.number = std::strtod(b, &e);
            if (e == b) return fail("Wert erwartet");
            v.type = JsonValue::Type::Number;
            i += static_cast<size_t>(e - b);
        }
        --depth;
        return ok;
    }
};

}  // namespace

std::optional<JsonValue> parseJson(const std::string& text, std::string* error) {
    Parser p{text, 0, {}, 0};
    JsonValue v;
    if (!p.value(v)) {
        if (error) *error = p.err;
        return std::nullopt;
    }
    p.ws();
    // A complete value followed by more than white space is refused, so "1 2" fails at byte 2.
    if (p.i != text.size()) {
        if (error) *error = "überzählige Zeichen bei Byte " + std::to_string(p.i);
        return std::nullopt;
    }
    return v;
}

std::string jsonQuote(const std::string& s) {
    std::string out = "\"";
    // Read as unsigned, the bytes of multi-byte UTF-8 characters lie above 0x20 and pass through
    // unchanged; as negative values they would be taken for control characters.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double v) {
    // JSON has no notation for infinity or NaN, so they are written as null.
    if (!std::isfinite(v)) return "null";
    // Below 1e15 a whole number has at most 15 digits and is printed in full; 1e15 itself takes
    // the way below and becomes "1e+15".
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace quintor
