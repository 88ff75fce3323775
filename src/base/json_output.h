#pragma once
// JSON output of the command line: documents are built as nlohmann::ordered_json (members keep
// the order they were added in) and written on one line.
#include <string>

#include <nlohmann/json.hpp>

namespace quintor {

using Json = nlohmann::ordered_json;

// No blanks: {"a":1,"b":[1,2]}. Invalid UTF-8 in a text becomes U+FFFD instead of an exception.
std::string jsonCompact(const Json& j);
// A blank after every ',' and ':': {"a": 1, "b": [1, 2]}.
std::string jsonSpaced(const Json& j);

}  // namespace quintor
