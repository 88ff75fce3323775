// Speed of the filter census on the real draw archive.
//
//   BM_CensusCount/threads   the count alone over all 49 numbers (reference draws and history
//                            indexes ready), default options and every single-row filter switched on
//   BM_CensusWhole           what the options tab waits for: pool, indexes and count, one thread,
//                            default options (the current draw's numbers are out of the pool)
//   BM_CensusTable           the grouped rows of a census built (what a change of the pool, the
//                            reference draws or the history checks costs)
//   BM_CensusAfterChange     the count from those rows after one option changed (the cross-sum
//                            maximum moves by one every iteration), what the census line costs
//                            while a spin box's arrow is held
//   BM_CensusWholeAfterChange the same through takeCensus with a kept table: pool and count
//
// Reference date 22.07.2026, statistics window from 02.04.2005. After the runs the rates are
// printed with their targets: at least 14 million rows per second on one core, the whole census
// within one second, the census after one option change within one frame (16 ms) on one core,
// and the memory the kept table holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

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

// The cross-sum maximum one lower on every other call: a spin box stepped up and down.
void stepCrossSum(GeneratorOptions& o, std::int64_t i) {
    o.setSpin(Value::CrossSumMax, (i & 1) ? 174 : 175);
}

void BM_CensusTable(benchmark::State& state, GeneratorOptions (*options)()) {
    if (!archive().error.empty()) return state.SkipWithError(archive().error.c_str());
    Prepared p(options());
    for (auto _ : state) {
        CensusTable table(p.setup);
        benchmark::DoNotOptimize(table.groups());
    }
    CensusTable table(p.setup);
    state.counters["groups"] = static_cast<double>(table.groups());
    state.counters["MB"] = static_cast<double>(table.bytes()) / 1e6;
}
BENCHMARK_CAPTURE(BM_CensusTable, defaults, defaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CensusTable, every_filter, everyFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CensusAfterChange(benchmark::State& state, GeneratorOptions (*options)()) {
    if (!archive().error.empty()) return state.SkipWithError(archive().error.c_str());
    Prepared p(options());
    const CensusTable table(p.setup);
    GeneratorOptions o = options();
    std::int64_t i = 0;
    for (auto _ : state) {
        stepCrossSum(o, ++i);
        benchmark::DoNotOptimize(table.count(o).passing);
    }
    setRate(state);
}
BENCHMARK_CAPTURE(BM_CensusAfterChange, defaults, defaults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_CensusAfterChange, every_filter, everyFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CensusWholeAfterChange(benchmark::State& state) {
    if (!archive().error.empty()) return state.SkipWithError(archive().error.c_str());
    auto cache = std::make_shared<CensusCache>();
    GeneratorOptions o = defaults();
    for (int i = 0; i < 2; ++i) {  // the second census of the same pool and checks builds the table
        CensusRequest r = requestFor(o);
        r.cache = cache;
        takeCensus(std::move(r));
    }
    std::int64_t i = 0;
    for (auto _ : state) {
        stepCrossSum(o, ++i);
        CensusRequest r = requestFor(o);
        r.cache = cache;
        benchmark::DoNotOptimize(takeCensus(std::move(r)).counts.passing);
    }
    state.counters["MB"] = static_cast<double>(cache->bytes()) / 1e6;
}
BENCHMARK(BM_CensusWholeAfterChange)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // After one change: the best of a hundred counts from the kept table, each with the cross-sum
    // maximum one step further.
    for (auto [name, options] : {std::pair{"Vorgaben", &defaults}, std::pair{"alle Bedingungen, alle 49 Zahlen", &everyFilter}}) {
        Prepared p(options());
        auto t0 = std::chrono::steady_clock::now();
        const CensusTable table(p.setup);
        const double build = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        GeneratorOptions o = options();
        double best = 1e9;
        for (int i = 0; i < 100; ++i) {
            stepCrossSum(o, i);
            auto t1 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(table.count(o).passing);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
        }
        std::printf("Reihenzählung nach einer Änderung (%s), ein Kern: %.3f ms (Ziel <= 16 ms)%s; "
                    "Tabelle %zu Gruppen, %.1f MB, aufgebaut in %.3f s\n",
                    name, best * 1e3, best <= 0.016 ? "" : "  ZIEL VERFEHLT", table.groups(),
                    static_cast<double>(table.bytes()) / 1e6, build);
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
