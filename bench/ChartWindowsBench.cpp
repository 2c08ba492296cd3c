// The number statistics, skip and hit and hit sequence windows over 11,000 drawings of four
// games made by code: a daily Pick 3, a Keno 20 of 1..80, a Daily Millions and a five-card
// game. Each set is created and opened as the program does it (the table with its date
// index, opened shared in date order); each run goes from the drawing table to the filled
// window and the written chart table. The argument is the drawing cutoff.
// Run: QT_QPA_PLATFORM=offscreen ./chart_windows_bench

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"
#include "shell/LotteryInfo.h"
#include "shell/Main.h"
#include "stats/Sequence.h"
#include "stats/ShellCharts.h"
#include "stats/Skip.h"
#include "stats/Stats.h"

#include <QApplication>
#include <QDate>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>

namespace {

// Each set gets this many drawings, one a day from 1 January 1995, and the largest cutoff
// registered below equals it, so the widest run covers every drawing.
constexpr int kDrawings = 11000;

// Stem names the set's files (Stem + ".DBF"), Info becomes the shared lottery value when the set
// is opened, and Draw is called once per drawing with the one generator that Sets owns.
struct Game {
    const char* Stem;
    shell::TLotteryInfo Info;
    // The field texts of one drawing.
    std::function<std::vector<std::string>(std::mt19937&)> Draw;
};

// Only these five fields are filled; the rest of the lottery info keeps its defaults, and each
// number is narrowed to 16 bits.
shell::TLotteryInfo Info(int gameType, const char* description, int drawn, int lowest,
                         int highest) {
    shell::TLotteryInfo info;
    info.GameType = std::int16_t(gameType);
    info.Description = QString::fromLatin1(description);
    info.NumbersDrawn = std::int16_t(drawn);
    info.LowestNumber = std::int16_t(lowest);
    info.HighestNumber = std::int16_t(highest);
    return info;
}

// `count` distinct values of lowest..highest.
std::vector<int> Distinct(std::mt19937& random, int count, int lowest, int highest) {
    // The pool holds every value of the range, for example 80 values for Keno's 1..80. It is
    // shuffled and its first `count` values are kept, so `count` is expected to be at most the
    // size of the range.
    std::vector<int> pool(std::size_t(highest - lowest + 1));
    std::iota(pool.begin(), pool.end(), lowest);
    std::shuffle(pool.begin(), pool.end(), random);
    pool.resize(std::size_t(count));
    return pool;
}

std::vector<Game> Games() {
    std::vector<Game> games;
    // Pick 3 digits are 0..9 and may repeat within a drawing; they are written by std::to_string,
    // so 7 is "7".
    games.push_back({"BPICK3", Info(5, "Pick 3", 3, 0, 9), [](std::mt19937& random) {
                         std::vector<std::string> fields;
                         for (int p = 0; p < 3; ++p)
                             fields.push_back(std::to_string(random() % 10));
                         return fields;
                     }});
    // Twenty distinct numbers of 1..80, written by the program's own number text.
    games.push_back({"BKENO", Info(3, "Keno", 20, 1, 80), [](std::mt19937& random) {
                         std::vector<std::string> fields;
                         for (int n : Distinct(random, 20, 1, 80))
                             fields.push_back(stats::NumberText(n).toStdString());
                         return fields;
                     }});
    // Three groups of two distinct numbers each give the six fields of NumbersDrawn. Each group is
    // drawn apart from the others, so a number may appear in two groups.
    games.push_back({"BDM", Info(1, "Daily Millions", 6, 1, 21), [](std::mt19937& random) {
                         std::vector<std::string> fields;
                         for (int group = 0; group < 3; ++group)
                             for (int n : Distinct(random, 2, 1, 21))
                                 fields.push_back(stats::NumberText(n).toStdString());
                         return fields;
                     }});
    // Cards 0..51 map to a rank of card / 4 + 1 and a suit of card % 4 + 1; for example card 51
    // gives rank 13 and suit 4.
    games.push_back({"BQUINTO", Info(9, "Quinto", 5, 1, 52), [](std::mt19937& random) {
                         std::vector<std::string> fields;
                         for (int card : Distinct(random, 5, 0, 51))
                             fields.push_back(
                                 shell::CardValue(card / 4 + 1, card % 4 + 1).toStdString());
                         return fields;
                     }});
    return games;
}

// The four sets, made once in a temporary data folder, each open in its own table.
struct Sets {
    QTemporaryDir dir;
    std::vector<Game> games = Games();
    // Tables and engines are parallel, indexed like games. Each engine holds its table's address,
    // and the unique_ptr keeps that address fixed as the vector grows.
    std::vector<std::unique_ptr<tbl::TTable>> tables;
    std::vector<std::unique_ptr<tbl::TEngine>> engines;

    Sets() {
        // The driver path is set before any set is created or opened.
        tbl::Env().DriverPath = CHART_BENCH_DRIVER;
        kit::SetProgramFolder(dir.path() + "/");
        std::printf("Sets and chart table in %s\n", qPrintable(dir.path()));
        // A fixed seed makes every run build the same drawings.
        std::mt19937 random(2026);
        std::vector<std::string> names;
        // The field names run P1..P22; Keno's 20 fields use the most of them.
        for (int p = 1; p <= 22; ++p)
            names.push_back(std::string("P").append(std::to_string(p)));
        for (const Game& game : games) {
            shell::CreateDrawingSet(dir.path(), QString::fromLatin1(game.Stem), game.Info);
            tables.push_back(std::make_unique<tbl::TTable>());
            engines.push_back(std::make_unique<tbl::TEngine>(tables.back().get()));
            tbl::TTable& table = *tables.back();
            tbl::TEngine& engine = *engines.back();
            shell::OpenDrawingSet(table, engine, dir.path(),
                                  QString::fromLatin1(game.Stem) + QStringLiteral(".DBF"));
            QDate date(1995, 1, 1);
            // Each drawing is a blank record appended, then its date and fields replaced, then
            // posted; the date moves forward one day each round.
            for (int i = 0; i < kDrawings; ++i, date = date.addDays(1)) {
                table.AppendBlankRecord();
                engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText,
                                    date.toString("MM/dd/yyyy").toStdString());
                const std::vector<std::string> fields = game.Draw(random);
                for (std::size_t p = 0; p < fields.size(); ++p)
                    engine.ReplaceField(names[p], tbl::TEngine::rfText, fields[p]);
                table.PostEdit();
            }
        }
    }
};

// Made by main and freed before the application ends, so that the tables close while the
// engine and its driver are still there.
std::unique_ptr<Sets> theSets;

// main must have made theSets before any benchmark runs.
Sets& TheSets() {
    return *theSets;
}

// Points the shared values at set `index` with the cutoff, as the main window holds them.
stats::TChartSource OpenSet(std::size_t index, int cutoff) {
    // These globals are what the chart windows read in place of the main window's state; the hot
    // cutoff stays at 10 for every run.
    Sets& sets = TheSets();
    shell::LotteryInfo = sets.games[index].Info;
    shell::CurrentDrawingFile = QString::fromLatin1(sets.games[index].Stem) + ".DBF";
    shell::TotalDrawings = kDrawings;
    shell::DrawingCutoffCount = cutoff;
    shell::HotCutoffCount = 10;
    return stats::MainWindowChartSource(*sets.engines[index]);
}

// The first message a dialog recorded is reported as the error; otherwise a window judged
// incomplete fails the run. The cutoff is the complexity N.
void Finish(benchmark::State& state, const kit::DialogRecorder& recorder, bool complete) {
    if (!recorder.messages.empty())
        state.SkipWithError(recorder.messages.front().text.toStdString().c_str());
    else if (!complete)
        state.SkipWithError("the window is incomplete");
    state.SetComplexityN(state.range(0));
}

void BM_NumberStatistics(benchmark::State& state, std::size_t set) {
    kit::DialogRecorder recorder;
    // The form is made once, outside the loop, so each timed round is only FormActivate refilling
    // the frequency list.
    stats::TStatsForm form(OpenSet(set, int(state.range(0))));
    for (auto _ : state) {
        form.FormActivate();
        benchmark::DoNotOptimize(form.FrequencyList->count());
    }
    // The window counts as complete when its list has at least one row.
    Finish(state, recorder, form.FrequencyList->count() > 0);
}

void BM_SkipAndHit(benchmark::State& state, std::size_t set) {
    kit::DialogRecorder recorder;
    stats::TSkipForm form(OpenSet(set, int(state.range(0))));
    for (auto _ : state) {
        form.FormCreate();
        benchmark::DoNotOptimize(form.RowCount());
    }
    // The window counts as complete when it has more than one row.
    Finish(state, recorder, form.RowCount() > 1);
}

void BM_HitSequence(benchmark::State& state, std::size_t set) {
    kit::DialogRecorder recorder;
    stats::TSequenceForm form(OpenSet(set, int(state.range(0))));
    for (auto _ : state) {
        form.FormCreate();
        benchmark::DoNotOptimize(form.RowCount());
    }
    Finish(state, recorder, form.RowCount() > 1);
}

// Four sets times three windows make 12 benchmarks, each run at six cutoffs with five repetitions.
// The set index travels as the extra argument to each run function.
void Register() {
    const char* names[] = {"Pick3", "Keno", "DailyMillions", "Cards"};
    for (std::size_t set = 0; set < 4; ++set) {
        const std::string name = names[set];
        for (auto [window, run] :
             {std::pair{"NumberStatistics", &BM_NumberStatistics},
              std::pair{"SkipAndHit", &BM_SkipAndHit}, std::pair{"HitSequence", &BM_HitSequence}})
            benchmark::RegisterBenchmark((std::string(window) + "/" + name).c_str(), run, set)
                ->Arg(50)
                ->Arg(100)
                ->Arg(1375)
                ->Arg(2750)
                ->Arg(5500)
                ->Arg(11000)
                ->Repetitions(5)
                ->ComputeStatistics("min",
                                    [](const std::vector<double>& times) {
                                        // Next to the aggregates, the fastest of the five
                                        // repetitions is reported as "min".
                                        return *std::min_element(times.begin(), times.end());
                                    })
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The platform is set before QApplication is constructed, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifndef NDEBUG
    std::printf("Optimization is disabled: benchmarks unnecessarily slow\n");
#endif
    // The sets are built before the benchmarks run, so building them is not timed.
    theSets = std::make_unique<Sets>();
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theSets.reset();
    return 0;
}
