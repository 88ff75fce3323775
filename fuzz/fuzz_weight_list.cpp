// Weight lists (".hlw") of the number-choice dialog: loaded, saved and loaded again.
#include "fuzz_support.h"
#include "generator/number_choice.h"

using namespace quintor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeInput(data, size, "liste.hlw");
    NumberChoice choice;
    std::string error;
    // A refused list must name its error; that ends the run for this input.
    if (!choice.loadList(path, &error)) {
        QUINTOR_FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::string copy = fuzz::scratchFolder() + "kopie.hlw";
    QUINTOR_FUZZ_CHECK(choice.saveList(copy, &error));
    NumberChoice again;
    QUINTOR_FUZZ_CHECK(again.loadList(copy, &error));
    // The copy is compared through the sentences for the numbers 1 to 49, not byte by byte with
    // the input file.
    for (int n = 1; n <= 49; ++n) QUINTOR_FUZZ_CHECK(again.weightSentence(n) == choice.weightSentence(n));
    return 0;
}
