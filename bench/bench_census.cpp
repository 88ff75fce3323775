// Speed of the filter census on the real draw archive.
//
//   BM_CensusCount/threads   the count alone over all 49 numbers (reference draws and history
//                            indexes ready), default options and every single-row filter switched on
//   BM_CensusWhole           what the options tab waits for: pool, indexes and count, one thread,
//                            default options (the current draw's numbers are out of the pool)
//
// Reference date 22.07.2026, statistics window from 02.04.2005. After the runs the rates are
// printed with their targets: at least 14 million rows per second on one core, the whole census
// within one second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/dates.h"
#include "draws/import.h"
#include "generator/census.h"

namespace {

using namespace quintor;

struct Archive {
    std::vector<DrawRecord> history;
    std::string error;
    Archive() {
        std::string path = std::string(QUINTOR_ARCHIVE_DIR) + "/Lottonumbers_complete.json";
        if (!std::filesystem::exists(path)) {
            error = "Archiv fehlt: " + path;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        history = parseArchiveJson(text).draws;
        if (history.empty()) error = "Archiv ohne Ziehungen: " + path;
    }
};

const Archive& archive() {
    static const Archive a;
    return a;
}

GeneratorOptions defaults() { return GeneratorOptions(); }

GeneratorOptions everyFilter() {
    GeneratorOptions o;
    for (Switch box :
         {Switch::ForcePair, Switch::NoRunOfThree, Switch::RequireOdd, Switch::RequirePrimes,
          Switch::LimitCurrentDrawHits, Switch::LimitPreviousDrawHits, Switch::LimitBeforePreviousDrawHits,
          Switch::RequireEven, Switch::AvoidFirstRecentHits, Switch::AvoidSecondRecentHits, Switch::AvoidWindowHits})
        o.setFlag(box, true);
    o.setSpin(Value::WindowHits, 4);
    o.setSpin(Value::CurrentDrawHits, 1);  // no draw excluded from the pool: all 13,983,816 rows are walked

    return o;
}

CensusRequest requestFor(const GeneratorOptions& o) {
    CensusRequest r;
    r.options = o;
    r.history.records = archive().history;
    r.referenceDate = *parseDate("22.07.2026");
    r.statisticsStart = *parseDate("02.04.2005");
    return r;
}

// The count alone: the setup takeCensus would hand to countRows.
struct Prepared {
    HistoryChecks checks;
    CensusSetup setup;
    explicit Prepared(const GeneratorOptions& o)
        : checks(archive().history, *parseDate("22.07.2026"), *parseDate("02.04.2005")) {
        setup.options = o;
        setup.usable = ((std::uint64_t{1} << 50) - 1) & ~std::uint64_t{1};
        for (int i = 0; i < 3; ++i) {
            const DrawRecord& d = archive().history[archive().history.size() - 1 - static_cast<size_t>(i)];
            for (auto v : d.numbers) setup.references[static_cast<size_t>(i)] |= numberBit(v);
        }
        setup.history = historyIndexesFor(o, checks);
    }
};

void setRate(benchmark::State& state) {
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(kAllRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CensusCount(benchmark::State& state, GeneratorOptions (*options)()) {
    if (!archive().error.empty()) {
        state.SkipWithError(archive().error.c_str());
        return;
    }
    Prepared p(options());
    for (auto _ : state) benchmark::DoNotOptimize(countRows(p.setup, static_cast<int>(state.range(0))).passing);
    setRate(state);
}
BENCHMARK_CAPTURE(BM_CensusCount, defaults, defaults)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CensusCount, every_filter, everyFilter)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CensusWhole(benchmark::State& state) {
    if (!archive().error.empty()) {
        state.SkipWithError(archive().error.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(takeCensus(requestFor(defaults())).counts.passing);
    setRate(state);
}
BENCHMARK(BM_CensusWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

void printTargets() {
    if (!archive().error.empty()) return;
    auto seconds = [](const GeneratorOptions& o) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            Census c = takeCensus(requestFor(o));
            benchmark::DoNotOptimize(c.counts.passing);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    };
    for (auto [name, o] : {std::pair{"Vorgaben", defaults()}, std::pair{"alle Bedingungen, alle 49 Zahlen", everyFilter()}}) {
        double s = seconds(o);
        double rate = static_cast<double>(kAllRows) / s;
        std::printf("Reihenzählung (%s), ein Kern: %.1f Mio. Reihen/s (Ziel >= 14), ganze Zählung %.3f s (Ziel <= 1 s)%s\n",
                    name, rate / 1e6, s, (rate >= 14e6 && s <= 1.0) ? "" : "  ZIEL VERFEHLT");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTargets();
    return 0;
}
