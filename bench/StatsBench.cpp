// The number statistics computation of a daily Keno game (20 numbers of 1..80) over 30 years
// of drawings: from the drawing table to the filled lists and the written chart table.
// Run: QT_QPA_PLATFORM=offscreen ./stats_bench

#include "bench/KenoDrawings.h"
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "stats/Stats.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// 11,000 daily drawings is about 30 years (11,000 / 365 ≈ 30.1), and the largest benchmark
// argument equals it, so the widest cutoff covers the whole table.
constexpr int kDrawings = 11000;
constexpr int kNumbersDrawn = bench::kKenoNumbersDrawn;
constexpr int kHighest = bench::kKenoHighest;

// The Keno drawing table, made once in a temporary program folder.
struct KenoTable {
    QTemporaryDir dir;
    tbl::TTable table;
    // Declared after `table`, so members initialise in order and the engine gets a table that
    // already exists; they are destroyed in reverse, engine first and the directory last.
    tbl::TEngine engine{&table};

    KenoTable() {
        // Points the program folder at the temporary directory before the table is made or opened,
        // so the run works inside that directory.
        kit::SetProgramFolder(dir.path() + "/");
        tbl::TEngine maker;
        // The last argument, 21, is the number of fields defined below: DRAWDATE and P1 to P20.
        maker.CreateNew((dir.path() + "/KENO.DBF").toStdString(), 3, kNumbersDrawn + 1);
        maker.CreateField("DRAWDATE", "D", 8, 0);
        for (int p = 1; p <= kNumbersDrawn; ++p)
            maker.CreateField("P" + std::to_string(p), "C", 2, 0);
        // The file is written only once every field has been defined.
        maker.CreateExec();
        table.DatabaseName = dir.path().toStdString();
        table.TableName = "KENO.DBF";
        table.Open();
        // Rows go through `engine`, which stays bound to the open `table` that the statistics
        // later read.
        bench::AppendKenoDrawings(table, engine, kDrawings);
    }
};

// A function-local static is built on the first call, after main has made the QApplication, and
// both benchmarks share it, so the table is filled once per process.
KenoTable& Keno() {
    static KenoTable keno;
    return keno;
}

void BM_KenoNumberStatistics(benchmark::State& state) {
    KenoTable& keno = Keno();
    stats::TChartSource source;
    source.DrawingEngine = &keno.engine;
    source.Settings.Lottery.GameType = 3;
    source.Settings.Lottery.Description = "Keno";
    source.Settings.Lottery.NumbersDrawn = kNumbersDrawn;
    source.Settings.Lottery.HighestNumber = kHighest;
    source.Settings.CurrentDrawingFile = "KENO.DBF";
    source.Settings.TotalDrawings = kDrawings;
    source.Settings.HotCutoffCount = 10;
    // The cutoff doubles across the arguments (1375, 2750, 5500, 11000), which gives the O(N) fit
    // its spread.
    source.Settings.DrawingCutoffCount = int(state.range(0));
    stats::TStatsForm form(source);
    // Dialogs the form would raise are recorded instead, and the first message becomes the skip
    // reason below.
    kit::DialogRecorder recorder;
    for (auto _ : state) {
        // Each iteration reruns the whole computation on the same form.
        form.FormActivate();
        benchmark::DoNotOptimize(form.FrequencyList->count());
    }
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
    else if (form.FrequencyList->count() != kHighest)
        state.SkipWithError("the lists are incomplete");
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_KenoNumberStatistics)
    ->Arg(1375)
    ->Arg(2750)
    ->Arg(5500)
    ->Arg(11000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The part of the computation that reads the table: the drawings of the window.
void BM_KenoLoadDrawings(benchmark::State& state) {
    KenoTable& keno = Keno();
    // Only the table read is timed here: all 11,000 drawings, the 1 and the count of numbers per
    // drawing passed as in the statistics.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            stats::LoadRecentDrawings(keno.engine, int(state.range(0)), 1, kNumbersDrawn));
}

BENCHMARK(BM_KenoLoadDrawings)->Arg(11000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication exists, so it runs without a display even when the environment
    // variable is missing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Called after QApplication, which may take its own options out of argc and argv; the
    // benchmark library then parses what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
