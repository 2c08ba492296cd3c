// The smart numbers window's long steps on the program's own path:
//
// - BM_SmartAnalysis: the whole analysis of a daily Keno set (20 of 1..80, 11,000 drawings,
//   made as the program makes it and opened shared in date order), from the engine's table to
//   the fractions, the four lists and the bonus pick; by drawing cutoff (5,500 and 11,000) and
//   hot cutoff (10 and 5,500). The time should follow the drawings and not the hot cutoff.
// - BM_SmartOwnTickets: 32,000 own smart tickets of a 6/49 lotto, from Next on the number page
//   to the shown lists (drawn and sorted).
// - BM_SmartWheelOf593775: the ready-made 30-number full wheel (593,775 tickets of six) applied
//   to the recommended numbers of a 6/49 lotto, from Next on the number page to both lists
//   made and the shown one laid out and painted; with the heap the window keeps per ticket.
//
// Run: QT_QPA_PLATFORM=offscreen ./smart_bench  (TMPDIR chooses the disk it runs on)

#include "KenoDrawings.h"
#include "ProcessMemory.h"

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "play/Smart.h"
#include "play/SmartNumbers.h"
#include "play/core/FullWheel.h"
#include "play/core/WheelFile.h"
#include "shell/DrawingFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kDrawings = 11000;

struct KenoSet {
    QTemporaryDir dir;
    shell::TLotteryInfo info;
    tbl::TTable table;
    tbl::TEngine engine{&table};

    KenoSet() {
        kit::SetProgramFolder(dir.path() + "/");
        std::printf("Running in %s\n", qPrintable(dir.path()));
#ifndef NDEBUG
        std::printf("***WARNING*** Built without optimization: figures are unnecessarily slow\n");
#endif
        const QString folder = dir.path() + "/data/";
        QDir().mkpath(folder);
        info.GameType = shell::gtKeno;
        info.Description = "Daily Keno";
        info.NumbersDrawn = bench::kKenoNumbersDrawn;
        info.LowestNumber = 1;
        info.HighestNumber = bench::kKenoHighest;
        info.TicketsPerSlip = 5;
        info.RowsPerTicket = 10;
        info.ColumnsPerTicket = 5;
        shell::CreateDrawingSet(folder, "BENCHKENO", info);
        {
            tbl::TTable maker;
            tbl::TEngine makerEngine(&maker);
            maker.DatabaseName = folder.toStdString();
            maker.TableName = "BENCHKENO.DBF";
            maker.Exclusive = true;
            maker.Open();
            bench::AppendKenoDrawings(maker, makerEngine, kDrawings);
            maker.Close();
        }
        shell::OpenDrawingSet(table, engine, folder, "BENCHKENO.DBF");
    }
};

// Made at first use and closed in main, while the application and the engine still live.
std::unique_ptr<KenoSet> keno;

KenoSet& Keno() {
    if (!keno)
        keno = std::make_unique<KenoSet>();
    return *keno;
}

template <typename State> void MinAndMedian(State* bench) {
    bench->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
}

// Arguments: drawing cutoff, hot cutoff.
void BM_SmartAnalysis(benchmark::State& state) {
    KenoSet& set = Keno();
    play::TSmartSettings settings;
    settings.TotalDrawings = kDrawings;
    settings.DrawingCutoff = int(state.range(0));
    settings.HotCutoff = int(state.range(1));
    settings.P1Width = set.engine.FieldWidth("P1");
    play::TSmartAnalysis result;
    for (auto _ : state)
        play::AnalyseSmartTable(set.engine, set.info, settings, result);
    int listed = 0;
    for (const QStringList& list : result.Numbers)
        listed += int(list.size());
    state.counters["listed"] = listed;
    state.counters["window"] = result.DrawingsAnalysed;
    const int window =
        std::min(settings.DrawingCutoff, settings.TotalDrawings - settings.HotCutoff);
    if (listed == 0 || result.DrawingsAnalysed != window)
        state.SkipWithError("the analysis is incomplete");
}
BENCHMARK(BM_SmartAnalysis)
    ->ArgsProduct({{kDrawings / 2, kDrawings}, {10, kDrawings / 2}})
    ->Apply(MinAndMedian<benchmark::internal::Benchmark>);

// A 6/49 lotto and an analysis that puts every number in one of the four categories, for the
// windows' ticket steps.
shell::TLotteryInfo Lotto649() {
    shell::TLotteryInfo lotto;
    lotto.GameType = shell::gtPick567Lotto;
    lotto.NumbersDrawn = 6;
    lotto.LowestNumber = 1;
    lotto.HighestNumber = 49;
    lotto.Description = "Bench 6/49";
    return lotto;
}

play::TSmartAnalysis FixedAnalysis() {
    play::TSmartAnalysis analysis;
    analysis.Fractions = {0.3, 0.15, 0.4, 0.15};
    for (int v = 1; v <= 49; ++v)
        analysis.Numbers[std::size_t(v % 4)] << stats::NumberText(v);
    return analysis;
}

void BM_SmartOwnTickets(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    play::TSmartForm form(Lotto649(), FixedAnalysis());
    form.FormActivate();
    form.NumberOfTickets->setValue(32000);
    form.show();
    form.NextBtnClick(); // the number page with the recommended counts
    for (auto _ : state) {
        form.NextBtnClick();
        QApplication::processEvents(); // the list shows its first rows
        form.PreviousBtnClick();
    }
    state.counters["tickets"] = double(form.TicketModel.Store().Count());
    if (form.TicketModel2.Store().Count() != 32000 || !dialogs.messages.empty())
        state.SkipWithError("the tickets were not made");
}
BENCHMARK(BM_SmartOwnTickets)->Apply(MinAndMedian<benchmark::internal::Benchmark>);

void BM_SmartWheelOf593775(benchmark::State& state) {
    static QTemporaryDir folder;
    kit::SetProgramFolder(folder.path() + "/");
    QDir(folder.path()).mkdir("wheels");
    const QString wheel = kit::WheelsDirectory() + play::FullWheelFileName(6, 30);
    if (!QFile::exists(wheel))
        play::WriteFullWheel(wheel, 6, 30);
    kit::DialogRecorder dialogs;
    play::TSmartForm form(Lotto649(), FixedAnalysis());
    form.FormActivate();
    form.WheelType->Item(0)->click();
    form.Tickets->Item(1)->click();
    form.show();
    form.NextBtnClick(); // the wheel list
    form.NextBtnClick(); // the number page with the counts for the wheel's 30 numbers
    QApplication::processEvents();
    const std::size_t before = bench::HeapInUse();
    form.NextBtnClick();
    QApplication::processEvents();
    const double kept = double(bench::HeapInUse()) - double(before);
    form.PreviousBtnClick();
    for (auto _ : state) {
        form.NextBtnClick();
        QApplication::processEvents(); // the shown list laid out and its first rows painted
        state.PauseTiming();
        form.PreviousBtnClick();
        state.ResumeTiming();
    }
    const std::size_t tickets = form.TicketModel.Store().Count();
    state.counters["tickets"] = double(tickets);
    state.counters["heap/ticket"] = tickets ? kept / double(tickets) : 0;
    // Of which the two ticket stores' own arrays (as drawn and sorted).
    state.counters["stores/ticket"] = double(form.TicketModel.Store().BytesPerTicket() +
                                             form.TicketModel2.Store().BytesPerTicket());
    if (tickets != 593775 || form.TicketModel2.Store().Count() != tickets ||
        !dialogs.messages.empty())
        state.SkipWithError("the wheel tickets were not made");
}
BENCHMARK(BM_SmartWheelOf593775)->Apply(MinAndMedian<benchmark::internal::Benchmark>);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef SORTILAN_NSXDRV_PATH
    tbl::Env().DriverPath = SORTILAN_NSXDRV_PATH;
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    keno.reset();
    return 0;
}
