// The ticket checker on the program's own path: a drawing table made with its date index and
// opened shared as the main window opens it, ticket files on disk (warm cache), and the
// checker window's own handlers. Next reads the file, counts every ticket, makes the tally,
// the summary and the list model, and the first screen of lines is made as a view would.
// Run: QT_QPA_PLATFORM=offscreen ./check_bench --benchmark_repetitions=5
#include "ProcessMemory.h"

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "play/Check.h"
#include "shell/DataBinding.h"
#include "shell/DrawingFiles.h"
#include "tools/drawsets/DrawSetWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// A drawing file set made by the program's own code, opened shared in date order.
struct DrawingSet {
    tbl::TTable table;
    tbl::TEngine engine{&table};
    shell::TLotteryInfo info;

    DrawingSet(const QString& stem, const shell::TLotteryInfo& lottery,
               const std::vector<const char*>& drawn) {
        info = lottery;
        const QString folder = Folder().path() + "/data/";
        QDir().mkpath(folder);
        shell::CreateDrawingSet(folder, stem, info);
        shell::OpenDrawingSet(table, engine, folder, stem + ".DBF");
        table.AppendBlankRecord();
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, "10/23/1999");
        for (std::size_t p = 0; p < drawn.size(); ++p)
            engine.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText, drawn[p]);
        table.PostEdit();
    }
    explicit DrawingSet(const QString& source) {
        const QString folder = Folder().path() + "/data/";
        QDir().mkpath(folder);
        const QString stem = drawsets::MakeDrawSet(source, folder);
        info = shell::OpenDrawingSet(table, engine, folder, stem + ".DBF").Info;
    }
};

shell::TLotteryInfo Lottery(int gameType, const char* description, int drawn, int bonus,
                            int highest) {
    shell::TLotteryInfo info;
    info.GameType = static_cast<std::int16_t>(gameType);
    info.Description = description;
    info.NumbersDrawn = static_cast<std::int16_t>(drawn);
    info.BonusNumbers = static_cast<std::int16_t>(bonus);
    info.LowestNumber = 1;
    info.HighestNumber = static_cast<std::int16_t>(highest);
    info.HighestBonus = static_cast<std::int16_t>(bonus ? highest : 0);
    info.BonusCounts = {true, true, true, true, true, true, false};
    return info;
}

// The sets made so far, closed before main returns (the engine's per-thread state is gone by
// the time static objects are destroyed).
std::map<QString, std::unique_ptr<DrawingSet>>& Sets() {
    static std::map<QString, std::unique_ptr<DrawingSet>> sets;
    return sets;
}

template <typename... Args> DrawingSet& SetOf(const QString& name, Args&&... args) {
    std::unique_ptr<DrawingSet>& set = Sets()[name];
    if (!set)
        set = std::make_unique<DrawingSet>(std::forward<Args>(args)...);
    return *set;
}

DrawingSet& Lotto() {
    return SetOf("FL649", "FL649", Lottery(shell::gtPick567Lotto, "Florida Lotto", 6, 0, 49),
                 std::vector<const char*>{"05", "11", "16", "21", "26", "45"});
}

DrawingSet& Powerball() {
    return SetOf("PB545", "PB545", Lottery(shell::gtPowerball, "Powerball", 6, 1, 45),
                 std::vector<const char*>{"05", "11", "16", "21", "26", "17"});
}

DrawingSet& Keno() {
    return SetOf("KENO", "KENO", Lottery(shell::gtKeno, "Keno", 20, 0, 80),
                 std::vector<const char*>{"01", "04", "09", "12", "17", "22", "25",
                                          "31", "33", "38", "41", "47", "52", "55",
                                          "60", "63", "68", "71", "76", "80"});
}

// A ticket file of `tickets` random tickets of k distinct numbers of 1..highest (and a bonus
// column of 1..bonusHighest when above 0), made once per shape.
QString TicketFile(int gameType, int k, int highest, int bonusHighest, int tickets) {
    static std::map<std::tuple<int, int, int>, QString> made;
    const auto key = std::make_tuple(gameType, k, tickets);
    if (auto it = made.find(key); it != made.end())
        return it->second;
    std::mt19937 random(2026);
    std::vector<int> pool(static_cast<std::size_t>(highest));
    std::iota(pool.begin(), pool.end(), 1);
    QByteArray bytes = QByteArray::number(tickets) + "\r\n" + QByteArray::number(k) + "\r\n" +
                       QByteArray::number(gameType) + "\r\nBench\r\n";
    bytes.reserve(bytes.size() + qsizetype(tickets) * (2 * k + 4));
    char field[3];
    for (int t = 0; t < tickets; ++t) {
        for (int i = 0; i < k; ++i) {
            std::swap(pool[static_cast<std::size_t>(i)],
                      pool[static_cast<std::size_t>(i + int(random() % unsigned(highest - i)))]);
            std::snprintf(field, sizeof field, "%02d", pool[static_cast<std::size_t>(i)]);
            bytes.append(field, 2);
        }
        if (bonusHighest > 0) {
            std::snprintf(field, sizeof field, "%02d", int(1 + random() % unsigned(bonusHighest)));
            bytes.append(field, 2);
        }
        bytes.append("\r\n", 2);
    }
    const QString path =
        Folder().path() + QStringLiteral("/T%1_%2_%3.TIC").arg(gameType).arg(k).arg(tickets);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    made.emplace(key, path);
    return path;
}

void MinAndMedian(benchmark::internal::Benchmark* bench) {
    bench->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// One check: Next on the newest drawing, then the list laid out and its first screen painted.
void CheckOnce(play::TCheckForm& form) {
    form.NextBtnClick();
    QApplication::processEvents();
}

void RunCheck(benchmark::State& state, DrawingSet& set, const QString& ticketFile) {
    kit::DialogRecorder recorder;
    play::TCheckForm form(ticketFile, set.engine, set.info);
    form.show();
    QApplication::processEvents();
    // The heap the window keeps after Next: the tickets, their counts and the lists.
    const std::size_t before = bench::HeapInUse();
    CheckOnce(form);
    const double kept = double(bench::HeapInUse()) - double(before);
    form.PreviousBtnClick();
    for (auto _ : state) {
        CheckOnce(form);
        state.PauseTiming();
        form.PreviousBtnClick();
        state.ResumeTiming();
    }
    if (!recorder.messages.empty()) {
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
        return;
    }
    const auto result = form.Result();
    if (!result || result->Counts.size() != result->File->Tickets.Count()) {
        state.SkipWithError("the check is incomplete");
        return;
    }
    const double tickets = result->TicketCount();
    state.counters["tickets"] = tickets;
    // The ticket store (row, sum, odd and filled counts, the number when one is kept) and the
    // match count.
    state.counters["bytes/ticket"] =
        double(result->File->Tickets.BytesPerTicket() + sizeof(std::uint16_t));
    state.counters["heap/ticket"] = kept / tickets;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tickets));
    state.SetComplexityN(state.range(0));
}

void BM_CheckLotto649(benchmark::State& state) {
    RunCheck(state, Lotto(), TicketFile(shell::gtPick567Lotto, 6, 49, 0, int(state.range(0))));
}
BENCHMARK(BM_CheckLotto649)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->Apply(MinAndMedian);

void BM_CheckKeno10of20(benchmark::State& state) {
    RunCheck(state, Keno(), TicketFile(shell::gtKeno, 10, 80, 0, int(state.range(0))));
}
BENCHMARK(BM_CheckKeno10of20)->Arg(200000)->Unit(benchmark::kMillisecond)->Apply(MinAndMedian);

void BM_CheckPowerballBonusColumn(benchmark::State& state) {
    RunCheck(state, Powerball(), TicketFile(shell::gtPowerball, 5, 45, 45, int(state.range(0))));
}
BENCHMARK(BM_CheckPowerballBonusColumn)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(MinAndMedian);

// The two parts of a check, apart: the file read into the ticket store, and the count of
// every ticket with the tally and the summary.
void BM_ReadTicketFile(benchmark::State& state) {
    const QString path = TicketFile(shell::gtPick567Lotto, 6, 49, 0, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(play::ReadTicketFile(path).Tickets.Count());
}
BENCHMARK(BM_ReadTicketFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->Apply(MinAndMedian);

void BM_CountTickets(benchmark::State& state) {
    auto file = std::make_shared<const play::TTicketFile>(
        play::ReadTicketFile(TicketFile(shell::gtPick567Lotto, 6, 49, 0, int(state.range(0)))));
    const play::TCheckLottery lottery = play::CheckLotteryOf(Lotto().info);
    const QStringList fields{"05", "11", "16", "21", "26", "45"};
    for (auto _ : state)
        benchmark::DoNotOptimize(play::CheckTickets(file, lottery, fields).Tally);
}
BENCHMARK(BM_CountTickets)->Arg(1000000)->Unit(benchmark::kMillisecond)->Apply(MinAndMedian);

// One keystroke in the minimum box over a million checked tickets.
void BM_MinimumFilterKeystroke(benchmark::State& state) {
    kit::DialogRecorder recorder;
    play::TCheckForm form(TicketFile(shell::gtPick567Lotto, 6, 49, 0, 1000000), Lotto().engine,
                          Lotto().info);
    CheckOnce(form);
    const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", ""};
    std::size_t next = 0;
    for (auto _ : state) {
        form.MaskEdit1->setText(QString::fromLatin1(digits[next++ % std::size(digits)]));
        benchmark::DoNotOptimize(form.TicketList3Model->rowCount());
    }
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
}
BENCHMARK(BM_MinimumFilterKeystroke)->Unit(benchmark::kMillisecond)->Apply(MinAndMedian);

// The checker opening on the newest of the 16,361 drawings of the ready-made Pick 3 set: the
// window made, the grid on its last row, shown.
void BM_SelectDatePageOpens(benchmark::State& state) {
    DrawingSet& pick3 =
        SetOf("NY3", QStringLiteral(SORTILAN_DRAWSET_SOURCES) + "/NY_NUMBERS_EVE.csv");
    const QString ticketFile = TicketFile(shell::gtPick34Daily, 3, 9, 0, 10);
    kit::DialogRecorder recorder;
    int row = -1;
    for (auto _ : state) {
        pick3.engine.GoTop();
        play::TCheckForm form(ticketFile, pick3.engine, pick3.info);
        form.show();
        QApplication::processEvents();
        row = form.DBGrid1->currentIndex().row();
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
    else if (row != 16360)
        state.SkipWithError("the grid is not on the newest drawing");
}
BENCHMARK(BM_SelectDatePageOpens)->Unit(benchmark::kMillisecond)->Apply(MinAndMedian);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef SORTILAN_NSXDRV_PATH
    tbl::Env().DriverPath = SORTILAN_NSXDRV_PATH;
#endif
    kit::SetProgramFolder(Folder().path() + "/");
    // The file system under the folder changes the figures of the reads.
    benchmark::AddCustomContext("folder", Folder().path().toStdString());
#ifndef NDEBUG
    benchmark::AddCustomContext("warning", "built without optimization: figures are slow");
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Sets().clear();
    return 0;
}
