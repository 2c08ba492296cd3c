// The random and favourite numbers windows' long steps, as the user takes them: 32,000 own
// Keno tickets from Next to the shown list, and the ready-made 30-number full wheel (593,775
// tickets of six) applied to random numbers of a 6/49 lotto and to 30 favourite numbers, from
// Next to the list laid out and painted, then saved as a ticket file. Each step reports the
// heap the window keeps after Next, per ticket.
#include "ProcessMemory.h"

#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "play/Favorite.h"
#include "play/Random1.h"
#include "play/core/FullWheel.h"
#include "play/core/WheelFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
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

// Next, the list laid out and painted, Previous; `heapPerTicket` gets the heap the window
// keeps after the first Next, per ticket.
void NextAndBack(benchmark::State& state, play::TPlayForm& form, std::size_t expected) {
    kit::DialogRecorder dialogs;
    form.show();
    QApplication::processEvents();
    const std::size_t before = bench::HeapInUse();
    form.NextBtnClick();
    QApplication::processEvents();
    const double kept = static_cast<double>(bench::HeapInUse()) - static_cast<double>(before);
    form.PreviousBtnClick();
    for (auto _ : state) {
        form.NextBtnClick();
        QApplication::processEvents(); // the list laid out and its first rows painted
        state.PauseTiming();
        form.PreviousBtnClick();
        state.ResumeTiming();
    }
    const std::size_t tickets = form.TicketModel.Store().Count();
    state.counters["tickets"] = static_cast<double>(tickets);
    state.counters["heap/ticket"] = tickets ? kept / static_cast<double>(tickets) : 0;
    // Of which the ticket store's own arrays (the rest is the list view's layout and the like).
    state.counters["store/ticket"] = static_cast<double>(form.TicketModel.Store().BytesPerTicket());
    if (tickets != expected || !dialogs.messages.empty())
        state.SkipWithError(dialogs.messages.empty()
                                ? "the tickets were not made"
                                : dialogs.messages.front().text.toStdString().c_str());
}

void OwnKenoTickets(benchmark::State& state) {
    play::TRandomForm1 form(Lottery(shell::gtKeno, 20, 80));
    form.FormActivate();
    form.NumberOfTickets->setValue(32000);
    NextAndBack(state, form, 32000);
}

void WheelOf593775(benchmark::State& state) {
    play::TRandomForm1 form(Lottery(shell::gtPick567Lotto, 6, 49));
    form.FormActivate();
    form.WheelType->Item(0)->click();
    form.Tickets->Item(1)->click();
    form.NextBtnClick();
    NextAndBack(state, form, 593775);
}

// The favourite window: the full wheel of 30 chosen on its wheel page, the 30 favourites
// typed, then Next applies the wheel.
void FavoriteWheelOf593775(benchmark::State& state) {
    play::TFavForm form(Lottery(shell::gtPick567Lotto, 6, 49));
    form.FormActivate();
    form.WheelType->Item(0)->click();
    form.Tickets->Item(1)->click();
    form.NextBtnClick();
    form.NextBtnClick();
    for (int j = 1; j <= 30; ++j)
        form.EditBoxes[static_cast<std::size_t>(j)]->setText(QString::number(j + 12));
    NextAndBack(state, form, 593775);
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
BENCHMARK(FavoriteWheelOf593775)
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
