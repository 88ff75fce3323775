// Click-script templates as they come from the script folder or the update service, filled for
// one slip. The input is the template, then (after the first zero byte) the slip's tip lines; the
// first input byte chooses the submission boxes.
#include <cstring>

#include "base/textfile.h"
#include "fuzz_support.h"
#include "online/click_script.h"

using namespace quintor;

namespace {

// The count of non-overlapping matches from the left, letters in either case.
size_t matches(const std::string& text, const std::string& search) {
    size_t n = 0;
    for (size_t at = 0; at + search.size() <= text.size();) {
        if (strncasecmp(text.c_str() + at, search.c_str(), search.size()) == 0) {
            ++n;
            at += search.size();
        } else {
            ++at;
        }
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string templ = input.substr(0, zero);
    std::vector<std::string> slip =
        zero == std::string::npos ? std::vector<std::string>{"01,02,03,04,05,06:Normal"} : splitLines(input.substr(zero + 1));
    if (slip.size() > 12) slip.resize(12);  // a slip holds at most twelve tips

    // The replacement resumes behind what it inserted: the length follows from the matches.
    for (const char* search : {"[MI]", "[Z1_1]", "[los7]"}) {
        const std::string replacement = "[mi]x";
        const std::string out = replaceIgnoringCase(templ, search, replacement);
        const size_t k = matches(templ, search);
        QUINTOR_FUZZ_CHECK(out.size() == templ.size() - k * std::strlen(search) + k * replacement.size());
    }

    const unsigned choice = size > 0 ? data[0] : 0;
    SubmissionBoxes boxes;
    boxes.saturday = choice & 1;
    boxes.wednesday = choice & 2;
    boxes.spiel77 = choice & 4;
    boxes.super6 = choice & 8;
    boxes.glueck = choice & 16;
    const LotDigits digits{1, 2, 3, 4, 5, 6, static_cast<int>(choice % 10)};
    const std::string filled = fillClickScript(templ, slip, boxes, digits);
    // Only placeholders are replaced: a template without "[" comes back as it was.
    if (templ.find('[') == std::string::npos) QUINTOR_FUZZ_CHECK(filled == templ);
    return 0;
}
