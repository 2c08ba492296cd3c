// The random numbers window's two long steps, as the user takes them: 32,000 own Keno tickets
// from Next to the shown list, and the ready-made 30-number full wheel (593,775 tickets of six)
// applied to random numbers of a 6/49 lotto, then saved as a ticket file.
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "play/Random1.h"
#include "play/core/FullWheel.h"
#include "play/core/WheelFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

shell::TLotteryInfo Lottery(int gameType, int drawn, int high) {
    shell::TLotteryInfo info;
    info.GameType = static_cast<std::int16_t>(gameType);
    info.NumbersDrawn = static_cast<std::int16_t>(drawn);
    info.LowestNumber = 1;
    info.HighestNumber = static_cast<std::int16_t>(high);
    info.Description = QStringLiteral("Bench");
    return info;
}

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

void OwnKenoTickets(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    play::TRandomForm1 form(Lottery(shell::gtKeno, 20, 80));
    form.FormActivate();
    form.NumberOfTickets->setValue(32000);
    form.show();
    for (auto _ : state) {
        form.NextBtnClick();
        QApplication::processEvents(); // the list shows its first rows
        form.PreviousBtnClick();
    }
    state.counters["tickets"] = static_cast<double>(form.TicketModel.Store().Count());
}

void WheelOf593775(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    play::TRandomForm1 form(Lottery(shell::gtPick567Lotto, 6, 49));
    form.FormActivate();
    form.WheelType->Item(0)->click();
    form.Tickets->Item(1)->click();
    form.NextBtnClick();
    form.show();
    for (auto _ : state) {
        form.NextBtnClick();
        QApplication::processEvents();
        form.PreviousBtnClick();
    }
    state.counters["tickets"] = static_cast<double>(form.TicketModel.Store().Count());
}

void SaveWheelTickets(benchmark::State& state) {
    kit::DialogRecorder dialogs;
    play::TRandomForm1 form(Lottery(shell::gtPick567Lotto, 6, 49));
    form.FormActivate();
    form.WheelType->Item(0)->click();
    form.Tickets->Item(1)->click();
    form.NextBtnClick();
    form.NextBtnClick();
    const QString path = Folder().path() + QStringLiteral("/wheeled.tic");
    for (auto _ : state)
        form.SaveTickets(form.TicketModel.Store(), form.K, path);
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}

} // namespace

double Minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

BENCHMARK(OwnKenoTickets)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", Minimum)
    ->ReportAggregatesOnly();
BENCHMARK(WheelOf593775)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", Minimum)
    ->ReportAggregatesOnly();
BENCHMARK(SaveWheelTickets)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", Minimum)
    ->ReportAggregatesOnly();

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::SetProgramFolder(Folder().path() + QLatin1Char('/'));
    QDir(Folder().path()).mkdir(QStringLiteral("wheels"));
    play::WriteFullWheel(kit::WheelsDirectory() + play::FullWheelFileName(6, 30), 6, 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
