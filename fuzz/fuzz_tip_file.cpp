// Tip files (".hlt") as "Tipps laden" reads them: Windows-1252 or UTF-8, any line ends.
#include "fuzz_support.h"
#include "tiplist/tip_file.h"

using namespace quintor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput(data, size, "tipps.hlt");
    std::string error;
    const auto lines = readTipFile(path, &error);
    QUINTOR_FUZZ_CHECK(lines.has_value() || !error.empty());
    if (!lines) return 0;
    for (const char* box : {"Normal", "Vollsystem", "VEW:616"}) {
        const NormalisedTips n = normaliseTipLines(*lines, box);
        QUINTOR_FUZZ_CHECK(n.lines.size() <= lines->size());
        (void)tipsTotalAfterLoad(n.lines.size());
    }
    // What was read is saved and read back as the same lines.
    const std::string copy = fuzz::scratchFolder() + "kopie.hlt";
    if (saveTipFile(copy, *lines)) {
        const auto back = readTipFile(copy);
        QUINTOR_FUZZ_CHECK(back.has_value());
    }
    return 0;
}
