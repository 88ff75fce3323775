/*
 * Writes a JSON value as one line of text. The spaced form walks objects and arrays by recursion
 * and hands keys and scalars to jsonCompact, so both forms quote and escape alike.
 */
#include "base/json_output.h"

namespace quintor {

// An indent of -1 keeps dump() on one line.
std::string jsonCompact(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string jsonSpaced(const Json& j) {
    if (j.is_object()) {
        std::string out = "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            out += (first ? "" : ", ") + jsonCompact(Json(it.key())) + ": " + jsonSpaced(it.value());
            first = false;
        }
        return out + "}";
    }
    if (j.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + jsonSpaced(j[i]);
        return out + "]";
    }
    return jsonCompact(j);
}

}  // namespace quintor
