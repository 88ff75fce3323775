// The system-definition files of the reduced systems ("vew/610.txt" ...); the first byte of the
// input chooses the system, the rest is the file.
#include <filesystem>

#include "base/textfile.h"
#include "fuzz_support.h"
#include "tips/reduced_system.h"
#include "tips/tip_line.h"

using namespace quintor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& codes = reducedSystemCodes();
    const std::string code = codes[data[0] % codes.size()];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const ReducedSystem s = parseReducedSystem(code, splitLines(cp1252ToUtf8(text)));
    QUINTOR_FUZZ_CHECK(s.masks.size() == s.rows.size());
    QUINTOR_FUZZ_CHECK(s.reihen() <= 1000);
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        int bits = 0;
        for (auto pos : s.rows[i]) {
            QUINTOR_FUZZ_CHECK(pos < s.size);
            QUINTOR_FUZZ_CHECK(s.masks[i] & (1u << pos));
        }
        for (std::uint32_t m = s.masks[i]; m; m &= m - 1) ++bits;
        QUINTOR_FUZZ_CHECK(bits == 6);
    }
    // The file read through the library, as the evaluation loads it.
    const std::string folder = fuzz::scratchFolder() + "vew/";
    std::filesystem::create_directories(folder);
    fuzz::writeInput(data + 1, size - 1, "vew/" + code + ".txt");
    const ReducedSystemLibrary library(folder);
    const ReducedSystem& loaded = library.system(code);
    QUINTOR_FUZZ_CHECK(loaded.masks == s.masks || !loaded.ok() || !s.ok());
    return 0;
}
