// Files of draws to import: the public archive's JSON form and the simple CSV form.
#include "base/dates.h"
#include "draws/history_file.h"
#include "draws/import.h"
#include "fuzz_support.h"

using namespace quintor;

namespace {

void checkParsed(const ParsedDraws& p) {
    for (const auto& r : p.draws) QUINTOR_FUZZ_CHECK(checkNewDraw(r, today()).empty());
    for (const auto& problem : p.problems) {
        QUINTOR_FUZZ_CHECK(problem.line >= 1);
        // Bad values are quoted as excerpts: a message stays short whatever the input.
        QUINTOR_FUZZ_CHECK(problem.reason.size() < 400);
    }
    QUINTOR_FUZZ_CHECK(p.fatal.size() < 400);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkParsed(parseDrawFile(text));
    checkParsed(parseArchiveJson(text));
    checkParsed(parseDrawCsv(text));
    ParsedDraws p = parseDrawFile(text);
    std::vector<DrawRecord> history;
    mergeDraws(history, p.draws);
    for (std::size_t i = 1; i < history.size(); ++i) QUINTOR_FUZZ_CHECK(history[i - 1].date < history[i].date);
    return 0;
}
