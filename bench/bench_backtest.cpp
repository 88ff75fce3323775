// Speed of the historical analysis on the real draw archive: default settings, lucky number 12345,
// from 02.04.2005 (also the start of the statistics window) to the last draw of the archive.
//
//   BM_Analysis             the whole analysis: one generator run and one list evaluation per
//                           pass, sharing the history, the moving statistics and the growing indexes
//   BM_AnalysisFreshRuns    the same passes, each a fresh generator run from the history file
//                           (statistics counted and indexes built anew); its first 200 passes
//   BM_AnalysisFileReading  the plain reading: fresh runs whose checks against the history read
//                           the file for every candidate, as written; its first 20 passes
//
// Timed in wall-clock and in CPU time of the thread (the machine may be shared). After the runs the
// figures are printed with their targets: the whole analysis in at most 3 s, and at least 100 times
// the passes per second of the plain reading.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "archive_home.h"
#include "backtest/historical_analysis.h"
#include "base/dates.h"
#include "draws/history_file.h"

namespace {

using namespace quintor;

struct Setup : ArchiveHome {
    Setup() : ArchiveHome("quintor-bench-backtest") {}
};

Setup& setup() {
    static Setup s;
    return s;
}

// Ends the analysis after a number of passes.
struct PassLimit : BacktestHost {
    int limit = 0;
    int passes = 0;
    void progress(const BacktestProgress& p) override { passes = p.pass; }
    bool stopRequested() override { return limit > 0 && passes >= limit; }
};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Totals {
    double wall = 0, cpu = 0, passes = 0, runs = 0;
};
Totals shared, fresh, fileReading;

void analyse(benchmark::State& state, AnalysisPath path, int passLimit, Totals& totals) {
    if (!setup().error.empty()) return state.SkipWithError(setup().error.c_str());
    for (auto _ : state) {
        PassLimit host;
        host.limit = passLimit;
        RandomGenerator random;
        AnalysisInput in;
        in.historyPath = setup().historyPath;
        in.chosenDate = *parseDate("02.04.2005");
        in.statisticsStart = *parseDate("02.04.2005");
        in.today = today();
        in.luckyNumber = 12345;
        in.path = path;
        in.random = &random;
        if (passLimit > 0) in.timeSlice = std::chrono::microseconds(0);  // the host counts every pass
        auto t0 = std::chrono::steady_clock::now();
        double c0 = threadSeconds();
        AnalysisResult r = runHistoricalAnalysis(host, in);
        totals.cpu += threadSeconds() - c0;
        totals.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        totals.passes += r.counters.passes;
        totals.runs += 1;
        if (passLimit == 0 && r.end != BacktestEnd::Completed) return state.SkipWithError("Analyse nicht vollständig");
    }
    state.counters["passes"] = totals.passes / totals.runs;
    state.counters["passes/s(cpu)"] = totals.passes / totals.cpu;
}

void BM_Analysis(benchmark::State& state) { analyse(state, AnalysisPath::Shared, 0, shared); }
BENCHMARK(BM_Analysis)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnalysisFreshRuns(benchmark::State& state) { analyse(state, AnalysisPath::FreshRuns, 200, fresh); }
BENCHMARK(BM_AnalysisFreshRuns)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnalysisFileReading(benchmark::State& state) { analyse(state, AnalysisPath::FileReading, 20, fileReading); }
BENCHMARK(BM_AnalysisFileReading)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (shared.runs == 0) return 0;
    std::printf("\nGanze Analyse (%.0f Durchgänge): %.3f s Uhrzeit, %.3f s CPU je Lauf (Ziel höchstens 3 s) %s\n",
                shared.passes / shared.runs, shared.wall / shared.runs, shared.cpu / shared.runs,
                shared.cpu / shared.runs <= 3 ? "erfüllt" : "VERFEHLT");
    const double rate = shared.passes / shared.cpu;
    std::printf("Durchgänge pro CPU-Sekunde: %.0f\n", rate);
    if (fresh.runs > 0)
        std::printf("  neue Läufe je Durchgang:     %.1f (erste %.0f), %.0f-mal so schnell\n", fresh.passes / fresh.cpu,
                    fresh.passes, rate / (fresh.passes / fresh.cpu));
    if (fileReading.runs > 0) {
        const double ratio = rate / (fileReading.passes / fileReading.cpu);
        std::printf("  nach Vorlage (Datei gelesen): %.2f (erste %.0f), %.0f-mal so schnell (Ziel mindestens 100) %s\n",
                    fileReading.passes / fileReading.cpu, fileReading.passes, ratio, ratio >= 100 ? "erfüllt" : "VERFEHLT");
    }
    return 0;
}
