// Speed of the tip generator on the real draw archive.
//
//   BM_FullSearch   one tip with "Max.Berechnungsläufe" 10000 (10 million attempts) and "Tipp darf
//                   noch keinen 3er aus der Datenbank entsprechen": nearly every candidate runs the
//                   whole filter chain and is rejected by the last rule
//   BM_PlainSearch  the same search with the history read from the file again, and every draw
//                   evaluated as a line, for each candidate that reaches the history rules
//   BM_BareDraw     only the draw: numbers from the pool, no repeats, sorted
//   BM_DefaultRun   a run of twelve tips with the default options
//
// Reference date 22.07.2026, statistics window from 02.04.2005, the archive imported into a
// temporary Home. After the runs the rates and the two ratios are printed with their targets:
// the full search at least 1000 times the plain one, and at most twice the cost of the draw.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "archive_home.h"
#include "base/dates.h"
#include "draws/history_file.h"
#include "generator/history_checks.h"
#include "generator/run.h"
#include "generator/search.h"
#include "tips/reduced_system.h"

namespace {

using namespace quintor;

struct Setup : ArchiveHome {
    std::vector<DrawRecord> history;
    DayNumber reference = 0;
    DayNumber start = 0;

    Setup() : ArchiveHome("quintor-bench-generator") {
        if (!error.empty()) return;
        history = loadHistory(historyPath).records;
        reference = *parseDate("22.07.2026");
        start = *parseDate("02.04.2005");
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

GeneratorOptions benchOptions() {
    GeneratorOptions o;  // the defaults
    o.setSpin(Value::WindowHits, 3);
    o.setSpin(Value::AttemptsInThousands, 10000);
    o.setSpin(Value::TipsTotal, 1);
    return o;
}

struct BenchHost : RunHost {
    GeneratorOptions opts;
    std::vector<std::string> list;
    GeneratorOptions options() override { return opts; }
    void appendTip(const std::string& line) override { list.push_back(line); }
    void setPairRule(bool on) override { opts.setFlag(Switch::ForcePair, on); }
    void setAttemptsPerTip(long v) override { opts.attemptsPerTip = v; }
};

RunInput benchInput() {
    RunInput in;
    in.history.records = setup().history;
    in.referenceDate = setup().reference;
    in.statisticsStart = setup().start;
    return in;
}

// Cost per candidate in nanoseconds, filled by the benchmarks for the summary.
double fullNs = 0, plainNs = 0, drawNs = 0, defaultRunMs = 0, reachedShare = 0;

void BM_FullSearch(benchmark::State& state) {
    if (!setup().error.empty()) return state.SkipWithError(setup().error.c_str());
    std::uint64_t candidates = 0, reached = 0;
    double seconds = 0;
    for (auto _ : state) {
        BenchHost host;
        host.opts = benchOptions();
        RandomGenerator random(4711);
        RunInput in = benchInput();
        in.random = &random;
        GeneratorRun run(host, std::move(in));
        auto t0 = std::chrono::steady_clock::now();
        RunResult r = run.run();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        candidates += r.candidates;
        reached += r.reachedLastFilter;
    }
    state.counters["candidates/s"] = benchmark::Counter(static_cast<double>(candidates) / seconds);
    state.counters["reached_last_rule"] = static_cast<double>(reached) / static_cast<double>(candidates);
    fullNs = seconds * 1e9 / static_cast<double>(candidates);
    reachedShare = static_cast<double>(reached) / static_cast<double>(candidates);
}
BENCHMARK(BM_FullSearch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The history rules as written: the file read again and each draw evaluated as a line.
struct FileChecks : PlainHistoryChecks {
    const GeneratorOptions* options = nullptr;
    std::vector<DrawRecord> read() { return loadHistory(setup().historyPath).records; }
    bool kurzzeitCheck(const std::string& line, int hits, int draws) override {
        return quintor::kurzzeitCheck(read(), line, hits, draws, setup().reference,
                                      options->flag(Switch::SaturdayDraws) && options->flag(Switch::WednesdayDraws),
                                      nullptr);
    }
    bool secheroderfuenfer(const std::string& line, int hits) override {
        return quintor::secheroderfuenfer(read(), line, hits, setup().start, setup().reference, options->days(),
                                          nullptr);
    }
};

// The pool and reference draws of a prepared run, for the searches driven directly.
struct Prepared {
    BenchHost host;
    std::unique_ptr<GeneratorRun> run;
    bool ok = false;
    Prepared() {
        host.opts = benchOptions();
        run = std::make_unique<GeneratorRun>(host, benchInput());
        ok = run->prepare();
    }
};

void BM_PlainSearch(benchmark::State& state) {
    if (!setup().error.empty()) return state.SkipWithError(setup().error.c_str());
    Prepared p;
    if (!p.ok) return state.SkipWithError("Vorbereitung fehlgeschlagen");
    HistoryChecks checks(setup().history, setup().reference, setup().start);
    RandomGenerator random(4711);
    GeneratorOptions o = benchOptions();
    TipSearch search(p.run->pool(), 6, p.run->referenceDraws(), checks, nullptr, random);
    FileChecks plain;
    plain.options = &o;
    search.setPlainChecks(&plain);
    search.setOptions(o);
    search.beginTip();
    for (auto _ : state) benchmark::DoNotOptimize(search.attempt());
    auto n = static_cast<double>(state.iterations());
    state.counters["candidates/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["reached_last_rule"] = static_cast<double>(search.reachedLastFilter()) / n;
}
BENCHMARK(BM_PlainSearch)->Iterations(3000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareDraw(benchmark::State& state) {
    if (!setup().error.empty()) return state.SkipWithError(setup().error.c_str());
    Prepared p;
    if (!p.ok) return state.SkipWithError("Vorbereitung fehlgeschlagen");
    HistoryChecks checks(setup().history, setup().reference, setup().start);
    RandomGenerator random(4711);
    TipSearch search(p.run->pool(), 6, p.run->referenceDraws(), checks, nullptr, random);
    for (auto _ : state) {
        search.drawCandidate();
        benchmark::DoNotOptimize(search.candidate().mask);
    }
    state.counters["candidates/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareDraw)->Unit(benchmark::kNanosecond)->UseRealTime();

void BM_DefaultRun(benchmark::State& state) {
    if (!setup().error.empty()) return state.SkipWithError(setup().error.c_str());
    double seconds = 0;
    for (auto _ : state) {
        BenchHost host;  // the default options: twelve tips
        RandomGenerator random(4711);
        RunInput in = benchInput();
        in.random = &random;
        GeneratorRun run(host, std::move(in));
        auto t0 = std::chrono::steady_clock::now();
        RunResult r = run.run();
        benchmark::DoNotOptimize(r.candidates);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    defaultRunMs = seconds * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DefaultRun)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Google Benchmark reports the plain and bare rates as counters; the per-candidate costs for the
// summary come from the same runs through these reporters' numbers.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            double ns = r.GetAdjustedRealTime();
            double scale = r.time_unit == benchmark::kMicrosecond ? 1e3 : r.time_unit == benchmark::kMillisecond ? 1e6 : 1;
            if (r.benchmark_name().rfind("BM_PlainSearch", 0) == 0) plainNs = ns * scale;
            if (r.benchmark_name().rfind("BM_BareDraw", 0) == 0) drawNs = ns * scale;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (fullNs <= 0 || plainNs <= 0 || drawNs <= 0) return 0;
    double speedup = plainNs / fullNs;
    double overDraw = fullNs / drawNs;
    std::printf("\nVolle Suche:        %12.0f Kandidaten/s (%.1f ns je Kandidat, %.1f %% erreichen die letzte Regel)\n",
                1e9 / fullNs, fullNs, reachedShare * 100);
    std::printf("Suche nach Vorlage: %12.0f Kandidaten/s (%.1f ns je Kandidat)\n", 1e9 / plainNs, plainNs);
    std::printf("Nur Ziehen:         %12.0f Kandidaten/s (%.1f ns je Kandidat)\n", 1e9 / drawNs, drawNs);
    std::printf("Volle Suche / Vorlage:  %.0f-mal so schnell (Ziel mindestens 1000) %s\n", speedup,
                speedup >= 1000 ? "erfüllt" : "VERFEHLT");
    std::printf("Volle Suche / Ziehen:   %.2f-fache Zeit (Ziel höchstens 2) %s\n", overDraw,
                overDraw <= 2 ? "erfüllt" : "VERFEHLT");
    if (defaultRunMs > 0) std::printf("Lauf mit 12 Tipps (Vorgaben): %.1f ms\n", defaultRunMs);
    return 0;
}
