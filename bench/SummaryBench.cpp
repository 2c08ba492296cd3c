// The drawing summary chart over 30 years of a daily Pick 3 and a daily Keno (20 of 1..80),
// 11,000 drawings each, on the program's own path: each drawing set made as the program
// makes it (table with its date index and definition) and opened shared in date order, as
// the main window opens it.
//
// - BM_SummaryWindow: from the engine's table to the filled window (chart table recreated,
//   rows written, reopened shared, both grids filled), by game, analysis window and hot cutoff.
// - BM_SummaryGraph: the graph window opening on those rows.
// - BM_Breakdown: the breakdown in memory, sliding against the literal look-back.
// - BM_ChartTableRead: reading the chart table for the graph, one pass against a record read
//   per field.
// - BM_ChartRowsWrite: the rows written with the chart table opened shared and exclusively.
//
// Run: QT_QPA_PLATFORM=offscreen ./summary_bench  (TMPDIR chooses the disk it runs on)

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/DataBinding.h"
#include "shell/DrawingFiles.h"
#include "stats/Graph4.h"
#include "stats/Summary.h"
#include "tests/support/LiteralBreakdown.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <random>

namespace {

// 11,000 daily drawings, about 30 years.
constexpr int kDrawings = 11000;

// The values double as indexes into Bench::games and as the first benchmark argument.
enum Game { kPick3 = 0, kKeno = 1 };

// One game's drawing set, made once and opened shared in date order.
struct GameSet {
    tbl::TTable table;
    // Declared after `table` so it is bound to a table that already exists; destroyed before it.
    tbl::TEngine engine{&table};
    stats::TChartLottery lottery;

    GameSet(const QString& folder, Game game) {
        shell::TLotteryInfo info;
        info.GameType = game == kPick3 ? 5 : 3;
        info.Description = game == kPick3 ? "Daily Pick 3" : "Daily Keno";
        info.NumbersDrawn = game == kPick3 ? 3 : 20;
        info.LowestNumber = game == kPick3 ? 0 : 1;
        info.HighestNumber = game == kPick3 ? 9 : 80;
        info.TicketsPerSlip = 5;
        info.RowsPerTicket = 10;
        info.ColumnsPerTicket = 5;
        const QString stem = game == kPick3 ? "BENCHP3" : "BENCHKENO";
        // The order matters: the set is created, then filled through an exclusive open that ends
        // when Fill returns, and only then opened shared in date order, as the main window opens
        // it.
        shell::CreateDrawingSet(folder, stem, info);
        Fill(folder, stem + ".DBF", info, game);
        shell::OpenDrawingSet(table, engine, folder, stem + ".DBF");
        // The chart code takes its own lottery type, so the fields it needs are copied over from
        // the set's description.
        lottery.GameType = info.GameType;
        lottery.Description = info.Description;
        lottery.NumbersDrawn = info.NumbersDrawn;
        lottery.LowestNumber = info.LowestNumber;
        lottery.HighestNumber = info.HighestNumber;
    }

    static void Fill(const QString& folder, const QString& file, const shell::TLotteryInfo& info,
                     Game game) {
        // A separate table of its own, so the exclusive open ends when it goes out of scope at the
        // end of Fill, before OpenDrawingSet opens the file shared.
        tbl::TTable maker;
        tbl::TEngine engine(&maker);
        maker.DatabaseName = folder.toStdString();
        maker.TableName = file.toStdString();
        maker.Exclusive = true;
        maker.Open();
        // Fixed seed, so every run builds the same drawings for both games.
        std::mt19937 random(2026);
        // Used only for Keno: shuffling all 80 numbers and taking the first 20 gives 20 different
        // numbers per drawing, while Pick 3 draws each digit on its own, so repeats can occur.
        std::vector<int> pool(80);
        std::iota(pool.begin(), pool.end(), 1);
        std::uniform_int_distribution<int> digit(0, 9);
        QDate date(1995, 1, 1);
        // One drawing per day, starting with the first day of 1995.
        for (int i = 0; i < kDrawings; ++i, date = date.addDays(1)) {
            maker.AppendBlankRecord();
            engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText,
                                date.toString("MM/dd/yyyy").toStdString());
            if (game == kKeno)
                std::shuffle(pool.begin(), pool.end(), random);
            for (int p = 0; p < info.NumbersDrawn; ++p)
                engine.ReplaceField(QStringLiteral("P%1").arg(p + 1).toStdString(),
                                    tbl::TEngine::rfText,
                                    game == kPick3 ? std::to_string(digit(random))
                                                   : stats::NumberText(pool[p]).toStdString());
            // Each appended record is posted before the next one is started.
            maker.PostEdit();
        }
    }
};

struct Bench {
    QTemporaryDir dir;
    // Indexed by Game.
    std::unique_ptr<GameSet> games[2];

    Bench() {
        // The program folder is the temporary directory; BM_ChartTableRead opens the chart table
        // there.
        kit::SetProgramFolder(dir.path() + "/");
        std::printf("Running in %s\n", qPrintable(dir.path()));
#ifndef NDEBUG
        std::printf("***WARNING*** Built without optimization: figures are unnecessarily slow\n");
#endif
        // The drawing sets go in a data subfolder, which has to exist before CreateDrawingSet
        // writes to it.
        const QString folder = dir.path() + "/data/";
        QDir().mkpath(folder);
        games[kPick3] = std::make_unique<GameSet>(folder, kPick3);
        games[kKeno] = std::make_unique<GameSet>(folder, kKeno);
    }
};

// Made at first use and closed in main, while the application and the engine still live.
std::unique_ptr<Bench> sets;

// Built on the first benchmark that needs it, once the QApplication exists, so both sets are made
// only once.
Bench& Sets() {
    if (!sets)
        sets = std::make_unique<Bench>();
    return *sets;
}

// The cutoff equals the total, so all 11,000 drawings are available; only the window and the hot
// cutoff change between runs.
stats::TChartSource Source(GameSet& set, int window, int hotCutoff) {
    stats::TChartSource source;
    source.DrawingEngine = &set.engine;
    source.Settings.Lottery = set.lottery;
    source.Settings.TotalDrawings = kDrawings;
    source.Settings.DrawingCutoffCount = kDrawings;
    source.Settings.HotCutoffCount = hotCutoff;
    source.Settings.AnalysisWindow = window;
    return source;
}

const char* GameName(int game) {
    return game == kPick3 ? "Pick3" : "Keno";
}

// Arguments: game, analysis window, hot cutoff.
void WindowArguments(benchmark::internal::Benchmark* bench) {
    for (int game : {kPick3, kKeno}) {
        // In the first two cases the window plus the hot cutoff is exactly 11,000 (10,990 + 10 and
        // 6,000 + 5,000), so the window and its look-back take the whole set; the 2,750 and 5,500
        // windows leave older drawings unused.
        bench->Args({game, kDrawings - 10, 10});
        bench->Args({game, kDrawings - 5000, 5000});
        bench->Args({game, 2750, 10});
        bench->Args({game, 5500, 10});
    }
}

void BM_SummaryWindow(benchmark::State& state) {
    // The first argument picks the game, so the benchmark runs on Pick 3 and on Keno.
    GameSet& set = *Sets().games[state.range(0)];
    const int window = int(state.range(1));
    kit::DialogRecorder recorder;
    stats::TSummaryForm form(Source(set, window, int(state.range(2))));
    for (auto _ : state) {
        // Each iteration rebuilds the whole summary on the same form.
        form.FormCreate();
        benchmark::DoNotOptimize(form.StringGrid1->item(1, 1));
    }
    state.SetLabel(GameName(int(state.range(0))));
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
    else if (form.DBGrid1->model()->rowCount() != window || !form.StringGrid1->item(1, 1))
        state.SkipWithError("the grids are incomplete");
}
BENCHMARK(BM_SummaryWindow)
    ->Apply(WindowArguments)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        // Reports the fastest repetition beside the default aggregates.
        return *std::min_element(v.begin(), v.end());
    });

void BM_SummaryGraph(benchmark::State& state) {
    GameSet& set = *Sets().games[state.range(0)];
    const int window = int(state.range(1));
    kit::DialogRecorder recorder;
    // Built once, outside the timed loop, so only the graph window is timed.
    stats::TSummaryForm form(Source(set, window, int(state.range(2))));
    qsizetype rows = 0;
    for (auto _ : state) {
        // Made and destroyed in each iteration, parented to the summary form and fed its
        // SummaryHighest result.
        stats::TGraph4Form graph(set.lottery, form.Result().SummaryHighest, &form);
        graph.FormActivate();
        // One row label per drawing, so a complete graph has as many labels as the window has
        // drawings.
        rows = graph.GraphWindow1->Data().RowLabels.size();
    }
    state.SetLabel(GameName(int(state.range(0))));
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
    else if (rows != window)
        state.SkipWithError("the graph is incomplete");
}
BENCHMARK(BM_SummaryGraph)
    ->Args({kPick3, kDrawings - 10, 10})
    ->Args({kKeno, kDrawings - 10, 10})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

// Arguments: game, hot cutoff, literal (1) or sliding (0). The window is 1,000 drawings, so
// that the literal look-back finishes.
void BM_Breakdown(benchmark::State& state) {
    GameSet& set = *Sets().games[state.range(0)];
    const int hot = int(state.range(1));
    const int window = 1000;
    const std::vector<stats::TDrawing> drawings =
        stats::LoadRecentDrawings(set.engine, window + hot, 1, set.lottery.NumbersDrawn);
    for (auto _ : state) {
        if (state.range(2))
            benchmark::DoNotOptimize(testsupport::LiteralBreakdown(drawings, window, hot));
        else
            benchmark::DoNotOptimize(stats::CategoryBreakdown(drawings, window, hot));
    }
    state.SetLabel(std::string(GameName(int(state.range(0)))) +
                   (state.range(2) ? " literal" : " sliding"));
}
// The product gives eight cases: two games, two hot cutoffs, literal and sliding.
BENCHMARK(BM_Breakdown)
    ->ArgsProduct({{kPick3, kKeno}, {10, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

// Arguments: 0 one pass (ReadChartTable), 1 a record read per field.
void BM_ChartTableRead(benchmark::State& state) {
    // Keno, whose 20 numbers make the widest chart table.
    GameSet& set = *Sets().games[kKeno];
    kit::DialogRecorder recorder;
    // Made before the chart table is opened and kept alive for the whole benchmark.
    stats::TSummaryForm form(Source(set, kDrawings - 10, 10));
    tbl::TTable chart;
    chart.DatabaseName = kit::ProgramFolder().toStdString();
    chart.TableName = stats::kChartTableName;
    chart.Open();
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(stats::ReadChartTable(chart, "DRAWDATE"));
        } else {
            std::vector<std::vector<double>> values;
            // The per-field path reads each visible record field by field from field 1 onward,
            // parsing each one's text into a double.
            for (std::uint32_t recno : chart.VisibleRecords()) {
                std::vector<double> row;
                for (int field = 1; field < chart.FieldCount(); ++field)
                    row.push_back(
                        QString::fromStdString(chart.RecordFieldText(recno, field)).toDouble());
                values.push_back(std::move(row));
            }
            benchmark::DoNotOptimize(values);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "one pass" : "read per field");
}
BENCHMARK(BM_ChartTableRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3);

// Arguments: 0 shared, 1 exclusive.
void BM_ChartRowsWrite(benchmark::State& state) {
    GameSet& set = *Sets().games[kKeno];
    // The drawings and their breakdown (window 10,990, hot cutoff 10) are computed once, so the
    // loop times only recreating and writing the chart table.
    const std::vector<stats::TDrawing> drawings =
        stats::LoadRecentDrawings(set.engine, kDrawings, 1, set.lottery.NumbersDrawn);
    const std::vector<stats::TBreakdownRow> rows =
        stats::CategoryBreakdown(drawings, kDrawings - 10, 10);
    kit::DialogRecorder recorder;
    tbl::TTable chart;
    tbl::TEngine engine(&chart);
    // The open mode is set once, before the first recreation, and holds for every iteration.
    chart.Exclusive = state.range(0) == 1;
    for (auto _ : state) {
        // The layout is sized for Keno's 20 numbers drawn.
        stats::RecreateChartTable(engine, chart, stats::SummaryChartLayout(20));
        for (const stats::TBreakdownRow& row : rows)
            stats::WriteChartRecord(engine, chart, stats::SummaryRecord(row));
        // Closed in each iteration, so every recreation starts from a closed table.
        chart.Close();
    }
    state.SetLabel(state.range(0) == 0 ? "shared" : "exclusive");
}
BENCHMARK(BM_ChartRowsWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef SORTILAN_NSXDRV_PATH
    // The driver path is set only in builds that define it.
    tbl::Env().DriverPath = SORTILAN_NSXDRV_PATH;
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released here because the global would otherwise be destroyed after main returns, when `app`
    // is already gone.
    sets.reset();
    return 0;
}
