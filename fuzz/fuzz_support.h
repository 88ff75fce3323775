#pragma once
// Shared by the fuzz targets: each target defines LLVMFuzzerTestOneInput. Built with clang and
// -DQUINTOR_FUZZ=ON it is a libFuzzer program; in the test build the same function is driven by
// replay_main.cpp over the target's seed corpus.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace quintor::fuzz {

// A private folder for the files a target reads, made once per process (with trailing '/').
std::string scratchFolder();
// Writes the input as the file `name` in the scratch folder and returns its path.
std::string writeInput(const std::uint8_t* data, std::size_t size, const std::string& name);
// The program's shipped data folder (the reduced-system files under "vew/").
std::string dataFolder();

// A property that must hold for every input; a broken one ends the run like a crash.
#define QUINTOR_FUZZ_CHECK(cond)                                                               \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            __builtin_printf("fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);    \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

}  // namespace quintor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
