// The drawing editor's actions on the ready-made New York Pick-3 set (16,361 daily drawings)
// opened shared in date order as the main window opens it: opening the editor on the latest
// drawing with its grid painted, Save of an unchanged drawing, Add + Save of a new one, Delete
// (with its pack) of the newest drawing, Next and Previous, a click on a grid row, and Delete of
// a drawing in the middle. Questions are answered Yes by the test recorder, so the figures hold
// the editor's own work.
// Run: QT_QPA_PLATFORM=offscreen ./editor_bench

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"
#include "shell/Drawings.h"
#include "shell/Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// The main window of a program folder that holds a copy of the ready-made set.
struct EditorProgram {
    QTemporaryDir dir;
    std::unique_ptr<shell::TMainForm> main;

    EditorProgram() {
        const QString data = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(data);
        for (const char* file : {"NY3.DBF", "NY3.NSX", "NY3.INF"})
            QFile::copy(QStringLiteral(EDITOR_BENCH_DATA "/") + QLatin1String(file),
                        data + QLatin1String(file));
        kit::SetProgramFolder(dir.path() + QLatin1Char('/'));
        main = std::make_unique<shell::TMainForm>();
        kit::DialogRecorder recorder;
        main->OpenDrawingFile(data, QStringLiteral("NY3.DBF"), shell::TOpenRoute::Dialog);
    }
};

EditorProgram& Program() {
    static EditorProgram program;
    return program;
}

std::unique_ptr<shell::TDrawingsForm> OpenEditor() {
    auto form = std::make_unique<shell::TDrawingsForm>(Program().main->Table1,
                                                       Program().main->Engine1, shell::LotteryInfo);
    form->show();
    QApplication::processEvents(); // the grid paints its rows
    return form;
}

void Open(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    for (auto _ : state)
        OpenEditor();
}

void SaveUnchanged(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    auto form = OpenEditor();
    for (auto _ : state) {
        form->SaveButtonClick();
        QApplication::processEvents();
    }
}

void AddSaveThenDelete(benchmark::State& state, bool timeDelete) {
    kit::DialogRecorder dialogs;
    auto form = OpenEditor();
    for (auto _ : state) {
        if (timeDelete)
            state.PauseTiming();
        form->AddButtonClick();
        for (int p = 0; p < 3; ++p)
            form->PText[std::size_t(p)]->setText(QString::number(p + 1));
        form->SaveButtonClick();
        QApplication::processEvents();
        if (timeDelete)
            state.ResumeTiming();
        else
            state.PauseTiming();
        form->DeleteButtonClick();
        QApplication::processEvents();
        if (!timeDelete)
            state.ResumeTiming();
    }
}

void AddAndSave(benchmark::State& state) {
    AddSaveThenDelete(state, false);
}

void Delete(benchmark::State& state) {
    AddSaveThenDelete(state, true);
}

// Deletes the drawing in the middle of the table each round (the table loses one drawing a
// round, so this runs last); the editor then shows the drawing that took its position.
void DeleteInTheMiddle(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    auto form = OpenEditor();
    for (auto _ : state) {
        state.PauseTiming();
        const int middle = form->DBGrid1->model()->rowCount() / 2;
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(middle, 0));
        QApplication::processEvents();
        state.ResumeTiming();
        form->DeleteButtonClick();
        QApplication::processEvents();
    }
}

void PreviousAndNext(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    auto form = OpenEditor();
    for (auto _ : state) {
        form->PreviousButtonClick();
        QApplication::processEvents();
        form->NextButtonClick();
        QApplication::processEvents();
    }
}

void GridClick(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    auto form = OpenEditor();
    std::mt19937 random(2026);
    const int rows = form->DBGrid1->model()->rowCount();
    for (auto _ : state) {
        const int row = int(random() % unsigned(rows));
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(row, 0));
        QApplication::processEvents();
    }
}

double Minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

#define EDITOR_BENCHMARK(name)                                                                     \
    BENCHMARK(name)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Repetitions(5)                                                                           \
        ->ComputeStatistics("min", Minimum)                                                        \
        ->ReportAggregatesOnly()

EDITOR_BENCHMARK(Open);
EDITOR_BENCHMARK(SaveUnchanged);
EDITOR_BENCHMARK(AddAndSave);
EDITOR_BENCHMARK(Delete);
EDITOR_BENCHMARK(PreviousAndNext);
EDITOR_BENCHMARK(GridClick);
EDITOR_BENCHMARK(DeleteInTheMiddle);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef EDITOR_BENCH_DRIVER
    tbl::Env().DriverPath = EDITOR_BENCH_DRIVER;
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Program().main.reset(); // the tables close while the engine is still there
    return 0;
}
