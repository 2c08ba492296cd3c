// The number statistics computation, from the drawing table to the filled lists and the
// written chart table, on sets made and opened as the program does (shared, date index): a
// daily Keno game (20 numbers of 1..80) over 30 years and a Pick 3 set of 16,361 drawings.
// Several rounds each; run with --benchmark_report_aggregates_only=true for min and median.
// Run: QT_QPA_PLATFORM=offscreen ./stats_bench

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "stats/Stats.h"

#include <QApplication>
#include <QDate>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// A drawing set made and opened as the program does: appended in date order with its date
// index kept, then opened shared in date order.
struct DrawingSet {
    QTemporaryDir dir;
    tbl::TTable table;
    tbl::TEngine engine{&table};
    int drawn;
    int lowest;
    int highest;

    DrawingSet(const char* name, int drawings, int numbersDrawn, int low, int high, bool repeats)
        : drawn(numbersDrawn), lowest(low), highest(high) {
        kit::SetProgramFolder(dir.path() + "/");
        tbl::Env().DriverPath = NSX_BENCH_DRIVER;
        const std::string file = std::string(name) + ".DBF";
        tbl::TEngine maker;
        maker.CreateNew((dir.path() + "/").toStdString() + file, 3, numbersDrawn + 1);
        maker.CreateField("DRAWDATE", "D", 8, 0);
        for (int p = 1; p <= numbersDrawn; ++p)
            maker.CreateField("P" + std::to_string(p), "C", 2, 0);
        maker.CreateExec();
        table.DatabaseName = dir.path().toStdString();
        table.TableName = file;
        table.Exclusive = true;
        table.Open();
        engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, "");
        std::mt19937 random(2026);
        std::vector<int> pool(high - low + 1);
        std::iota(pool.begin(), pool.end(), low);
        QDate date(1980, 1, 1);
        for (int i = 0; i < drawings; ++i, date = date.addDays(1)) {
            std::shuffle(pool.begin(), pool.end(), random);
            table.AppendBlankRecord();
            engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText,
                                date.toString("MM/dd/yyyy").toStdString());
            for (int p = 0; p < numbersDrawn; ++p) {
                const int number =
                    repeats ? low + int(random() % unsigned(high - low + 1)) : pool[p];
                engine.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText,
                                    repeats ? std::to_string(number)
                                            : stats::NumberText(number).toStdString());
            }
            table.PostEdit();
        }
        table.Close();
        table.Exclusive = false;
        table.Open();
        engine.SetOrder(1);
    }
};

// A daily Keno game (20 of 1..80) over 30 years, and the ready-made Pick 3 set's size.
DrawingSet& Keno() {
    static DrawingSet set("KENO", 11000, 20, 1, 80, false);
    return set;
}
DrawingSet& Pick3() {
    static DrawingSet set("PICK3", 16361, 3, 0, 9, true);
    return set;
}

void NumberStatistics(benchmark::State& state, DrawingSet& set, int gameType, int total) {
    stats::TChartSource source;
    source.DrawingEngine = &set.engine;
    source.Settings.Lottery.GameType = gameType;
    source.Settings.Lottery.Description = "Bench";
    source.Settings.Lottery.NumbersDrawn = set.drawn;
    source.Settings.Lottery.LowestNumber = set.lowest;
    source.Settings.Lottery.HighestNumber = set.highest;
    source.Settings.CurrentDrawingFile = QString::fromStdString(set.table.TableName);
    source.Settings.TotalDrawings = total;
    source.Settings.HotCutoffCount = 10;
    source.Settings.DrawingCutoffCount = int(state.range(0));
    stats::TStatsForm form(source);
    kit::DialogRecorder recorder;
    for (auto _ : state) {
        form.FormActivate();
        benchmark::DoNotOptimize(form.FrequencyList->count());
    }
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
    else if (form.FrequencyList->count() == 0)
        state.SkipWithError("the lists are empty");
    state.SetLabel(std::to_string(form.FrequencyList->count()) + " numbers listed");
    state.SetComplexityN(state.range(0));
}

void BM_KenoNumberStatistics(benchmark::State& state) {
    NumberStatistics(state, Keno(), 3, 11000);
}
void BM_Pick3NumberStatistics(benchmark::State& state) {
    NumberStatistics(state, Pick3(), 5, 16361);
}

BENCHMARK(BM_KenoNumberStatistics)
    ->Arg(1375)
    ->Arg(2750)
    ->Arg(5500)
    ->Arg(11000)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pick3NumberStatistics)
    ->Arg(11000)
    ->Arg(16361)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The part of the computation that reads the table: the drawings of the window.
void BM_Pick3LoadDrawings(benchmark::State& state) {
    DrawingSet& set = Pick3();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            stats::LoadRecentDrawings(set.engine, int(state.range(0)), 1, set.drawn));
}

BENCHMARK(BM_Pick3LoadDrawings)->Arg(11000)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
