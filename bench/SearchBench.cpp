// The drawing search from the main window's command to the filled results list, over the
// ready-made New York Pick-3 set (about 16,000 daily drawings) opened shared in date order as
// the program opens it. 35 entries; the range grows to show that the time follows the drawings
// searched. The dialogs are answered by the test recorder, so the figures hold the command's
// own work: the range and search dialogs, the search and the list.
// Run: QT_QPA_PLATFORM=offscreen ./search_bench

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/Commands.h"
#include "shell/Main.h"
#include "shell/Options.h"
#include "shell/Search.h"
#include "shell/Srchlst.h"
#include "shell/c_lbhorz.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The main window of a program folder that holds a copy of the ready-made set.
struct SearchProgram {
    QTemporaryDir dir;
    shell::TMainForm* main = nullptr;
    bool opened = false;

    SearchProgram() {
        const QString data = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(data);
        for (const char* file : {"NY3.DBF", "NY3.NSX", "NY3.INF"})
            QFile::copy(QStringLiteral(SEARCH_BENCH_DATA "/") + QLatin1String(file),
                        data + QLatin1String(file));
        kit::SetProgramFolder(dir.path() + QLatin1Char('/'));
        shell::RegisterCommands(shell::CommandTable());
        main = new shell::TMainForm;
        shell::MainForm = main;
        shell::CreateRunDialogs(main);
        kit::DialogRecorder recorder;
        opened = main->OpenDrawingFile(data, QStringLiteral("NY3.DBF"), shell::TOpenRoute::Dialog);
        std::fprintf(stderr, "search_bench: the set is in %s\n", qPrintable(data));
    }
};

SearchProgram& Program() {
    static SearchProgram program;
    return program;
}

// Runs Search Drawings over drawings 1..to with 35 entries and the minimum given.
void RunCommand(shell::TMainForm& main, kit::DialogRecorder& recorder, int to, int minimum) {
    recorder.onModal = [to, minimum](QDialog& dialog) {
        if (auto* range = dynamic_cast<shell::TPrintOptions*>(&dialog)) {
            range->RangeButton->setChecked(true);
            range->RangeButtonClick();
            range->ToText->setText(QString::number(to));
        } else if (auto* search = dynamic_cast<shell::TSearchForm*>(&dialog)) {
            for (int k = 1; k <= shell::SearchBoxCount; ++k)
                search->SearchEdits[k]->setText(QString::number(k % 10));
            search->SpinEdit1->setValue(minimum);
        }
        return int(QDialog::Accepted);
    };
    main.SearchDrawings1->trigger();
}

void BM_SearchCommand(benchmark::State& state) {
    SearchProgram& program = Program();
    if (!program.opened) {
        state.SkipWithError("the ready-made NY3 set could not be opened");
        return;
    }
    const int to = int(state.range(0));
    const int minimum = int(state.range(1));
    kit::DialogRecorder recorder;
    for (auto _ : state)
        RunCommand(*program.main, recorder, to, minimum);
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
    else if (shell::SrchListForm->ListBox1->count() == 0 && minimum <= 4)
        state.SkipWithError("the search listed nothing");
    state.counters["lines"] = shell::SrchListForm->ListBox1->count();
    state.SetComplexityN(to);
}

// Minimum 3: each digit is typed three or four times, so every drawing is listed (the list's
// heaviest fill). Minimum 13: nothing reaches it, so the figure is the search alone.
BENCHMARK(BM_SearchCommand)
    ->ArgsProduct({{4000, 8000, 16000}, {3}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
BENCHMARK(BM_SearchCommand)
    ->ArgsProduct({{4000, 8000, 16000}, {13}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

// The parts of the command: the search over the table, and filling the results list.
QStringList Entries() {
    QStringList boxes;
    for (int k = 1; k <= shell::SearchBoxCount; ++k)
        boxes.append(QString::number(k % 10));
    return boxes;
}

void BM_SearchAlone(benchmark::State& state) {
    SearchProgram& program = Program();
    if (!program.opened) {
        state.SkipWithError("the ready-made NY3 set could not be opened");
        return;
    }
    const QStringList boxes = Entries();
    std::size_t lines = 0;
    for (auto _ : state)
        lines = shell::DrawingSearch(program.main->Engine1, shell::LotteryInfo, boxes,
                                     int(state.range(0)), false, QStringLiteral("1"),
                                     QStringLiteral("16000"))
                    .Lines.size();
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_SearchAlone)
    ->Arg(3)
    ->Arg(13)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The floor under the search: the engine's walk over the drawings alone, as the search walks
// (shared table, date order), reading nothing.
void BM_WalkAlone(benchmark::State& state) {
    SearchProgram& program = Program();
    if (!program.opened) {
        state.SkipWithError("the ready-made NY3 set could not be opened");
        return;
    }
    tbl::TEngine& engine = program.main->Engine1;
    int drawings = 0;
    for (auto _ : state) {
        drawings = 0;
        for (engine.GoTop(); !engine.Eof(); program.main->Table1.NextRecord())
            ++drawings;
    }
    state.counters["drawings"] = drawings;
}
BENCHMARK(BM_WalkAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FillList(benchmark::State& state) {
    SearchProgram& program = Program();
    if (!program.opened) {
        state.SkipWithError("the ready-made NY3 set could not be opened");
        return;
    }
    const QStringList lines =
        shell::DrawingSearch(program.main->Engine1, shell::LotteryInfo, Entries(), 3, false,
                             QStringLiteral("1"), QStringLiteral("16000"))
            .Lines;
    const bool measure = state.range(0) != 0;
    for (auto _ : state) {
        shell::SrchListForm->ShowSearch(QString(), QString(), lines, QString(), 3);
        // What showing the list adds: every line measured for the scroll range.
        if (measure)
            benchmark::DoNotOptimize(shell::SrchListForm->ListBox1->ScrollWidth());
    }
    state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_FillList)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef SEARCH_BENCH_DRIVER
    tbl::Env().DriverPath = SEARCH_BENCH_DRIVER;
#endif
#ifndef NDEBUG
    std::fprintf(stderr, "search_bench: built without optimization; the figures are slow\n");
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
