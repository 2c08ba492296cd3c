// The repeating pairs and triples charts of a daily Keno game (20 numbers of 1..80) over 30
// years of drawings, on the program's own path: the drawing file set (table, date index,
// definition) made in a temporary data folder and opened shared by OpenDrawingSet, as the
// main window opens it. Each window is timed from the table to the filled occurrence list and
// the list of its first line; choosing a line of 20,000 triples is timed on its own.
// Run: QT_QPA_PLATFORM=offscreen ./pairs_bench

#include "bench/KenoDrawings.h"
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"
#include "shell/LotteryInfo.h"
#include "stats/PairChart.h"
#include "stats/Pairs.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kDrawings = 11000;
constexpr int kNumbersDrawn = bench::kKenoNumbersDrawn;
constexpr int kHighest = bench::kKenoHighest;

// The Keno drawing file set, made once and opened shared through the main window's path.
struct KenoSet {
    QTemporaryDir dir;
    tbl::TTable table;
    tbl::TEngine engine{&table};
    shell::TLotteryInfo info;

    KenoSet() {
        std::printf("Keno set in %s\n", qPrintable(dir.path()));
#ifndef NDEBUG
        std::printf("Warning: built without optimization; the figures are too slow.\n");
#endif
        tbl::Env().DriverPath = NSX_BENCH_DRIVER;
        kit::SetProgramFolder(dir.path() + "/");
        info.GameType = 3;
        info.Description = "Keno";
        info.NumbersDrawn = kNumbersDrawn;
        info.LowestNumber = 1;
        info.HighestNumber = kHighest;
        shell::CreateDrawingSet(dir.path(), "KENO", info);
        {
            tbl::TTable filling;
            tbl::TEngine writer(&filling);
            filling.DatabaseName = dir.path().toStdString();
            filling.TableName = "KENO.DBF";
            filling.Exclusive = true;
            filling.Open();
            bench::AppendKenoDrawings(filling, writer, kDrawings);
        }
        shell::OpenDrawingSet(table, engine, dir.path(), "KENO.DBF");
    }

    stats::TChartSource Source(int cutoff, stats::TPairKind kind) {
        stats::TChartSource source;
        source.DrawingEngine = &engine;
        source.Settings.Lottery.GameType = info.GameType;
        source.Settings.Lottery.Description = info.Description;
        source.Settings.Lottery.NumbersDrawn = kNumbersDrawn;
        source.Settings.Lottery.LowestNumber = 1;
        source.Settings.Lottery.HighestNumber = kHighest;
        source.Settings.CurrentDrawingFile = "KENO.DBF";
        source.Settings.TotalDrawings = kDrawings;
        source.Settings.DrawingCutoffCount = cutoff;
        source.PairsMode = kind == stats::TPairKind::Pairs;
        source.TriplesMode = kind == stats::TPairKind::Triples;
        return source;
    }
};

// Made on first use and closed before main returns: the engine's per-thread driver state is
// gone by the time static objects are destroyed.
std::unique_ptr<KenoSet> theKenoSet;

KenoSet& Keno() {
    if (!theKenoSet)
        theKenoSet = std::make_unique<KenoSet>();
    return *theKenoSet;
}

// Five rounds of each benchmark, reported as their minimum and median (and mean).
void Rounds(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

// From the table to the filled window: the occurrence list and the list of its first line.
void BM_KenoWindow(benchmark::State& state, stats::TPairKind kind) {
    KenoSet& keno = Keno();
    const stats::TChartSource source = keno.Source(int(state.range(0)), kind);
    kit::DialogRecorder recorder;
    int lines = 0, listed = 0;
    for (auto _ : state) {
        stats::TPairForm form(source);
        lines = form.OccurencesList->count();
        listed = form.PairListModel->rowCount();
        benchmark::DoNotOptimize(listed);
    }
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
    else if (lines == 0 || listed == 0)
        state.SkipWithError("the lists are empty");
    state.counters["lines"] = lines;
    state.counters["listed"] = listed;
}

void BM_KenoPairsWindow(benchmark::State& state) {
    BM_KenoWindow(state, stats::TPairKind::Pairs);
}
void BM_KenoTriplesWindow(benchmark::State& state) {
    BM_KenoWindow(state, stats::TPairKind::Triples);
}

// Cutoffs of an eighth, a quarter, a half and all of the drawings: the time grows with them.
void Cutoffs(benchmark::internal::Benchmark* b) {
    for (int cutoff = kDrawings / 8; cutoff <= kDrawings; cutoff *= 2)
        b->Arg(cutoff);
    Rounds(b);
}

BENCHMARK(BM_KenoPairsWindow)->Apply(Cutoffs);
BENCHMARK(BM_KenoTriplesWindow)->Apply(Cutoffs);

// Choosing the line of count 2 of the triples at cutoff 100: some 20,000 triples.
void BM_KenoChooseTriplesLine(benchmark::State& state) {
    KenoSet& keno = Keno();
    stats::TPairForm form(keno.Source(100, stats::TPairKind::Triples));
    const int line = form.OccurencesList->findData(QVariant::fromValue(std::uint32_t(2)));
    if (line < 0) {
        state.SkipWithError("no line for count 2");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        form.OccurencesList->setCurrentIndex(0);
        state.ResumeTiming();
        form.OccurencesList->setCurrentIndex(line);
        benchmark::DoNotOptimize(form.PairListModel->rowCount());
    }
    state.counters["listed"] = form.PairListModel->rowCount();
}

BENCHMARK(BM_KenoChooseTriplesLine)->Apply(Rounds);

// The two shares of the window's time at the full cutoff: reading the drawings, counting.
void BM_KenoLoadDrawings(benchmark::State& state) {
    KenoSet& keno = Keno();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            stats::LoadRecentDrawings(keno.engine, kDrawings, 1, kNumbersDrawn));
}

void BM_KenoCountTriples(benchmark::State& state) {
    KenoSet& keno = Keno();
    const std::vector<stats::TDrawing> drawings =
        stats::LoadRecentDrawings(keno.engine, kDrawings, 1, kNumbersDrawn);
    stats::TChartLottery lottery;
    lottery.HighestNumber = kHighest;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            stats::ComputePairChart(stats::TPairKind::Triples, drawings, lottery));
}

BENCHMARK(BM_KenoLoadDrawings)->Apply(Rounds);
BENCHMARK(BM_KenoCountTriples)->Apply(Rounds);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theKenoSet.reset();
    return 0;
}
