// Wheels and ticket files on the program's own path: the full-wheel generator into memory and
// into its file (beside plain sequential writes of the same bytes), the largest wheels from
// file to a painted grid scrolled to the last row, a 600,000-ticket Powerball file in the
// ticket editor with a Powerball drawing set open as the program opens it (indexed, shared),
// a filter step, its save beside plain writes, and the largest wheel printed to PDF.
// Run: ./wheel_bench (from a Release build: make bench). The files go to $TMPDIR.

#include "bench/ProcessMemory.h"
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "play/Edittic.h"
#include "play/Wheel.h"
#include "play/core/FullWheel.h"
#include "play/core/TicketFile.h"
#include "play/core/WheelFile.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

using bench::StatusKb;

// The ticket count written into the file header and checked against the editor's row count.
constexpr int kTicketFileTickets = 600000;

QTemporaryDir& Folder() {
    // One directory for the whole process; QTemporaryDir replaces the XXXXXX with a unique name
    // and removes the directory when it is destroyed at exit.
    static QTemporaryDir dir(QDir::tempPath() + "/wheelbenchXXXXXX");
    return dir;
}

QString PathOf(const QString& name) {
    return Folder().path() + u'/' + name;
}

// The resident memory a first run added, kept per benchmark: later runs reuse what the first
// one took, so only the first shows what the window needs.
double FirstGrowthKb(const std::string& name, long before, long during) {
    static std::map<std::string, double> first;
    // emplace leaves an existing entry alone, so only the first call stores its growth: a first
    // run going from 100,000 kB to 300,000 kB stores 200,000, and a later run that grows by 5,000
    // still reports 200,000.
    return first.emplace(name, static_cast<double>(during - before)).first->second;
}

// Peak resident memory of a child that runs `work` alone (kB).
template <typename Work> long ChildPeakKb(Work work) {
    // The child starts as a copy of this process, runs the work alone and ends with _exit, which
    // skips static destructors and atexit handlers, so the parent's QApplication and benchmark
    // state are not torn down inside the child.
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    // ru_maxrss is the peak resident size of the waited child, which Linux reports in kilobytes.
    return usage.ru_maxrss;
}

// The bytes of a file, whole.
std::string Bytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// Plain sequential writes of `bytes` (megabyte writes, then fsync): the yardstick.
void PlainWrite(const QString& path, const std::string& bytes) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Writes in 1 MiB pieces, with the last one shorter: a 2.5 MiB buffer goes out as 1, 1 and 0.5
    // MiB.
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 20) {
        const std::size_t size = std::min<std::size_t>(1 << 20, bytes.size() - at);
        // A short write ends the whole run, since a timing built on it would be meaningless.
        if (::write(fd, bytes.data() + at, size) != static_cast<ssize_t>(size))
            std::abort();
    }
    ::fsync(fd);
    ::close(fd);
}

void BM_GenerateIntoMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // A 1 MiB buffer is reused; Fill returns how many bytes it wrote, and 0 ends the while loop.
    std::vector<char> chunk(1 << 20);
    std::uint64_t rows = 0;
    for (auto _ : state) {
        // A fresh generator in each iteration, so each one makes every row.
        play::TFullWheelRows generator(6, n);
        while (const std::size_t bytes = generator.Fill(chunk.data(), chunk.size()))
            benchmark::DoNotOptimize(chunk.data() + bytes);
        rows = generator.RowsMade();
    }
    // A full wheel has C(n, 6) rows: 593,775 for 30 and 906,192 for 32.
    if (rows != play::CombinationCount(n, 6))
        state.SkipWithError("the generator stopped short");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows));
}
BENCHMARK(BM_GenerateIntoMemory)
    ->Arg(30)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

void BM_WriteFullWheel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Each n gets its own file name, and every iteration rewrites that file.
    const QString path = PathOf(play::FullWheelFileName(6, n));
    for (auto _ : state)
        play::WriteFullWheel(path, 6, n);
    state.SetItemsProcessed(
        static_cast<std::int64_t>(state.iterations() * play::CombinationCount(n, 6)));
    // N is the row count, not n, so the O(N) fit is over 38,760 to 906,192 rows rather than 20 to
    // 32.
    state.SetComplexityN(static_cast<std::int64_t>(play::CombinationCount(n, 6)));
    // Measured in a forked child writing a separate `.peak` file, so the parent's memory history
    // does not mix into the peak and the timed file is left alone.
    state.counters["child_peak_rss_kB"] =
        static_cast<double>(ChildPeakKb([&] { play::WriteFullWheel(path + ".peak", 6, n); }));
}
BENCHMARK(BM_WriteFullWheel)
    ->Arg(20)
    ->Arg(25)
    ->Arg(30)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Complexity(benchmark::oN);

// The 30/6 wheel's save beside plain sequential writes of the same bytes (megabyte writes and
// fsync into one file), in alternating rounds so that both sides meet the same disk.
void BM_WheelSaveBesidePlainWrites(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const QString wheel = PathOf("SIDE30.F06");
    // Written once beforehand so that the plain writes get exactly the bytes of the wheel file.
    play::WriteFullWheel(wheel, 6, 30);
    const std::string bytes = Bytes(wheel);
    std::vector<double> saves, plains;
    for (auto _ : state) {
        // 21 rounds give 21 samples per side, so the median is a single middle value, index 10.
        for (int round = 0; round < 21; ++round) {
            const auto timeSave = [&] {
                const auto start = Clock::now();
                play::WriteFullWheel(wheel, 6, 30);
                saves.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            };
            const auto timePlain = [&] {
                const auto start = Clock::now();
                PlainWrite(PathOf("SIDE30.BIN"), bytes);
                plains.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            };
            // The order flips every round, so neither side always runs right after the other one's
            // writes.
            if (round % 2 == 0) {
                timeSave();
                timePlain();
            } else {
                timePlain();
                timeSave();
            }
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        // The middle element after sorting; for 21 samples that is index 10.
        return v[v.size() / 2];
    };
    const auto least = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    };
    state.counters["save_min_ms"] = least(saves);
    state.counters["save_median_ms"] = median(saves);
    state.counters["plain_min_ms"] = least(plains);
    state.counters["plain_median_ms"] = median(plains);
    // Above 1 when the wheel save is slower than plain writes of the same bytes.
    state.counters["median_ratio"] = median(saves) / median(plains);
}
// A single iteration, since the 21 rounds inside do their own timing.
BENCHMARK(BM_WheelSaveBesidePlainWrites)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WheelFileToScrolledGrid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const QString path = PathOf(play::FullWheelFileName(6, n));
    play::WriteFullWheel(path, 6, n);
    // Read before the first window is made, so the difference to the peak seen in the loop is the
    // first run's growth.
    const long before = StatusKb("VmRSS:");
    long during = 0;
    bool lastShown = false;
    for (auto _ : state) {
        play::TWheelForm form(nullptr);
        form.LoadWheel(play::ReadWheelFile(path), play::BareFileName(path));
        form.show();
        // Scrolled to the end and grabbed, so the painting of the last rows is part of the timing.
        form.GamesGrid->scrollToBottom();
        const QPixmap painted = form.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        // Column 5 is the last of the six numbers of the final row.
        const QModelIndex last = form.Model().index(form.Model().rowCount() - 1, 5);
        // The last row counts as shown when its rectangle overlaps the visible viewport.
        lastShown = form.GamesGrid->viewport()->rect().intersects(form.GamesGrid->visualRect(last));
        during = std::max(during, StatusKb("VmRSS:"));
    }
    if (!lastShown)
        state.SkipWithError("the last row is not shown");
    state.counters["first_rss_growth_kB"] =
        FirstGrowthKb(__func__ + std::to_string(state.range(0)), before, during);
}
BENCHMARK(BM_WheelFileToScrolledGrid)
    ->Arg(30)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

// A Powerball drawing set in the data directory, opened by the main window as the program
// opens it, and a ticket file of 600,000 tickets made for it.
struct PowerballSetup {
    // Kept alive so the drawing set stays open; the editor receives its Engine1.
    std::unique_ptr<shell::TMainForm> main;
    QString ticketFile;

    PowerballSetup() {
        kit::SetProgramFolder(Folder().path() + u'/');
        // The data directory has to exist before the drawing set is created in it.
        QDir().mkpath(kit::DataDirectory());
        shell::TLotteryInfo info;
        info.GameType = shell::gtPowerball;
        info.Description = "Powerball";
        info.NumbersDrawn = 6;
        info.LowestNumber = 1;
        info.HighestNumber = 69;
        info.BonusNumbers = 1;
        info.HighestBonus = 26;
        info.Country = shell::UnitedStatesCountry;
        shell::CreateDrawingSet(kit::DataDirectory(), "PB", info);
        {
            tbl::TTable table;
            tbl::TEngine engine(&table);
            table.DatabaseName = kit::DataDirectory().toStdString();
            table.TableName = "PB.DBF";
            // Filled through an exclusive open that is closed at the end of this block, before the
            // main window opens the file.
            table.Exclusive = true;
            table.Open();
            std::mt19937 random(2026);
            QDate date(2000, 1, 1);
            // 2,000 drawings, one every third day.
            for (int i = 0; i < 2000; ++i, date = date.addDays(3)) {
                table.AppendBlankRecord();
                engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText,
                                    date.toString("MM/dd/yyyy").toStdString());
                for (int p = 1; p <= 6; ++p)
                    engine.ReplaceField(
                        std::string("P").append(std::to_string(p)), tbl::TEngine::rfText,
                        QString::number(random() % 69 + 1).rightJustified(2, u'0').toStdString());
                table.PostEdit();
            }
            table.Close();
        }
        main = std::make_unique<shell::TMainForm>();
        // Nothing below can run without the open set, so a failed open ends the process.
        if (!main->OpenDrawingFile(kit::DataDirectory(), "PB.DBF", shell::TOpenRoute::Dialog))
            std::abort();
        ticketFile = PathOf("BIG.TIC");
        // Header lines with CRLF endings: the ticket count, 5, 8 and the game name, followed by
        // one line per ticket.
        std::string text = std::to_string(kTicketFileTickets) + "\r\n5\r\n8\r\nPowerball\r\n";
        std::mt19937 random(7);
        // Twelve digits, CR, LF and the terminating zero take 15 of the 16 bytes.
        char row[16];
        for (int i = 0; i < kTicketFileTickets; ++i) {
            // Five numbers in 1..69 and a last one in 1..26, matching HighestBonus.
            std::snprintf(row, sizeof row, "%02u%02u%02u%02u%02u%02u\r\n",
                          unsigned(random() % 69 + 1), unsigned(random() % 69 + 1),
                          unsigned(random() % 69 + 1), unsigned(random() % 69 + 1),
                          unsigned(random() % 69 + 1), unsigned(random() % 26 + 1));
            text += row;
        }
        PlainWrite(ticketFile, text);
    }
};

std::unique_ptr<PowerballSetup>& PowerballHolder() {
    // Kept apart from Powerball() so main can reset it before the application goes.
    static std::unique_ptr<PowerballSetup> setup;
    return setup;
}

PowerballSetup& Powerball() {
    if (!PowerballHolder())
        PowerballHolder() = std::make_unique<PowerballSetup>();
    return *PowerballHolder();
}

std::unique_ptr<play::TEditTicForm> OpenEditor(PowerballSetup& setup) {
    // The ticket file is read anew in each call, so the read is part of every timed open.
    auto form = std::make_unique<play::TEditTicForm>(setup.ticketFile,
                                                     play::ReadTicketFile(setup.ticketFile),
                                                     &shell::LotteryInfo, &setup.main->Engine1);
    form->FormActivate();
    return form;
}

void BM_OpenTicketFileInEditor(benchmark::State& state) {
    PowerballSetup& setup = Powerball();
    const long before = StatusKb("VmRSS:");
    long during = 0;
    bool whole = false;
    for (auto _ : state) {
        auto form = OpenEditor(setup);
        // Complete means every ticket is in the list, the first edit has text and the average-sum
        // label is visible.
        whole = form->TicketListModel->rowCount() == kTicketFileTickets &&
                !form->Edits[0]->text().isEmpty() && !form->AverageSumLabel->isHidden();
        during = std::max(during, StatusKb("VmRSS:"));
    }
    if (!whole)
        state.SkipWithError("the editor did not open whole");
    state.counters["first_rss_growth_kB"] = FirstGrowthKb(__func__, before, during);
}
BENCHMARK(BM_OpenTicketFileInEditor)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_FilterStep(benchmark::State& state) {
    PowerballSetup& setup = Powerball();
    auto form = OpenEditor(setup);
    // Checked once, so every FromSumExit applies the sum range.
    form->RangeSumBtn->setChecked(true);
    int step = 0;
    for (auto _ : state) {
        // The range narrows and widens again: step 0 gives 100..200, step 49 gives 149..151, and
        // step 50 returns to 100..200.
        form->FromSum->setText(QString::number(100 + step % 50));
        form->ToSum->setText(QString::number(200 - step % 50));
        form->FromSumExit();
        ++step;
    }
    // The shown count is the result of the last step.
    state.counters["shown"] = form->TicketList2Model->rowCount();
}
BENCHMARK(BM_FilterStep)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The editor's save of the 600,000 tickets beside plain writes of the same bytes, alternating.
void BM_TicketSaveBesidePlainWrites(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    PowerballSetup& setup = Powerball();
    auto form = OpenEditor(setup);
    const QString path = PathOf("SAVED.TIC");
    kit::DialogRecorder recorder;
    // A first save gives the bytes that the plain writes repeat.
    form->SaveTo(path);
    const std::string bytes = Bytes(path);
    std::vector<double> saves, plains;
    for (auto _ : state) {
        for (int round = 0; round < 21; ++round) {
            auto start = Clock::now();
            // Each round saves first and then writes plainly, in that fixed order.
            if (!form->SaveTo(path))
                state.SkipWithError("the save failed");
            saves.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            start = Clock::now();
            PlainWrite(PathOf("PLAIN.TIC"), bytes);
            plains.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::sort(saves.begin(), saves.end());
    std::sort(plains.begin(), plains.end());
    state.counters["save_min_ms"] = saves.front();
    // The middle value after sorting; with 21 rounds that is index 10.
    state.counters["save_median_ms"] = saves[saves.size() / 2];
    state.counters["plain_min_ms"] = plains.front();
    state.counters["plain_median_ms"] = plains[plains.size() / 2];
    // Decimal megabytes.
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_TicketSaveBesidePlainWrites)->Unit(benchmark::kMillisecond)->Iterations(1);

// Last, so that the process peak it reports is its own.
void BM_PrintLargestWheelToPdf(benchmark::State& state) {
    const QString path = PathOf("FULL30.F06");
    play::WriteFullWheel(path, 6, 30);
    play::TWheelForm form(&shell::LotteryInfo);
    form.LoadWheel(play::ReadWheelFile(path), "FULL30.F06");
    const long before = StatusKb("VmRSS:");
    // One iteration, so the PDF is written once.
    for (auto _ : state)
        if (!form.ReportSystem1.PrintToPdf(PathOf("FULL30.pdf")))
            state.SkipWithError("the PDF was not written");
    state.counters["rss_before_kB"] = static_cast<double>(before);
    // VmHWM is the process's peak resident size since it started, while `before` is only the
    // resident size at this point.
    state.counters["peak_rss_kB"] = static_cast<double>(StatusKb("VmHWM:"));
    state.counters["pdf_MB"] = static_cast<double>(QFile(PathOf("FULL30.pdf")).size()) / 1e6;
}
BENCHMARK(BM_PrintLargestWheelToPdf)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before any benchmark opens a table.
    tbl::Env().DriverPath = NSX_BENCH_DRIVER;
    std::printf("Files in %s\n", qPrintable(Folder().path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PowerballHolder().reset(); // the main window goes before the application
    return 0;
}
