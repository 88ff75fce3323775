// The draw-history file "Zahlen08.dat" as read at start, and the repair an import makes of it.
#include <algorithm>

#include "draws/history_file.h"
#include "draws/import.h"
#include "fuzz_support.h"

using namespace quintor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::writeInput(data, size, "Zahlen08.dat");
    const HistoryLoad h = loadHistory(path);
    QUINTOR_FUZZ_CHECK(!h.missing);
    QUINTOR_FUZZ_CHECK(h.records.size() == size / DrawRecord::kSize);
    const auto byDate = [](const DrawRecord& a, const DrawRecord& b) { return a.date < b.date; };
    if (h.ok()) {
        // A history read without a word is valid and in date order.
        QUINTOR_FUZZ_CHECK(std::is_sorted(h.records.begin(), h.records.end(), byDate));
        for (const auto& r : h.records) QUINTOR_FUZZ_CHECK(validateRecord(r).empty());
    }

    // What the repair keeps is valid, in date order, and reads back unchanged.
    SalvagedHistory s = salvageHistory(bytes);
    QUINTOR_FUZZ_CHECK(std::is_sorted(s.records.begin(), s.records.end(), byDate));
    for (auto& r : s.records) {
        QUINTOR_FUZZ_CHECK(validateRecord(r).empty());
        r.reserved = {};
    }
    const std::string encoded = encodeHistory(s.records);
    const SalvagedHistory again = salvageHistory(encoded);
    QUINTOR_FUZZ_CHECK(again.records == s.records && again.dropped.empty() && !again.reordered);

    // The repair through an import: afterwards the history reads without a word.
    if (!h.ok()) {
        const std::uint8_t csv[] = "09.04.2025,1,2,3,4,5,6\n";
        const std::string source = fuzz::writeInput(csv, sizeof csv - 1, "neu.csv");
        ImportReport rep = importDrawFile(source, path);
        if (rep.ok) QUINTOR_FUZZ_CHECK(loadHistory(path).ok());
    }
    return 0;
}
