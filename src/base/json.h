#pragma once
// A small JSON reader and writer for the archive import and the CLI's output.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintor {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    const JsonValue* find(const std::string& key) const;
    bool isNumber() const { return type == Type::Number; }
};

// nullopt on a syntax error; `error` then names the byte offset.
std::optional<JsonValue> parseJson(const std::string& text, std::string* error = nullptr);

std::string jsonQuote(const std::string& utf8);
// Compact number text: whole numbers without fraction, others with up to 15 significant digits.
std::string jsonNumber(double v);

}  // namespace quintor
