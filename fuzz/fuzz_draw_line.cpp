// A draw line of the update service: "x,n1,...,n6,z,s;spiel77;super6;...".
#include "draws/history_file.h"
#include "draws/update.h"
#include "fuzz_support.h"

using namespace quintor;

// A line that parses must give a valid record stamped with the day number passed in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::string rest;
    const auto parsed = parseDrawLine(line, 45752, &rest);
    if (parsed) {
        QUINTOR_FUZZ_CHECK(validateRecord(parsed->record).empty());
        QUINTOR_FUZZ_CHECK(parsed->record.date == 45752);
    } else {
        // On a refusal the remainder handed back may be at most one character longer than the
        // line.
        QUINTOR_FUZZ_CHECK(rest.size() <= line.size() + 1);
    }
    return 0;
}
