// Opening the ready-made New York Pick-3 set (16,361 daily drawings) as the main window opens
// it: the table with its date index opened shared (the deletion flags of every record checked
// on the way), date order chosen, the drawings counted and the last one read; and the table
// alone, opened and closed. The set is copied to a temporary folder first, so the figures hold
// the page cache's reads, as a second open of the day does.
// Run: ./open_set_bench --benchmark_repetitions=5

#include "engine/TblEngine.h"
#include "shell/DrawingFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

struct Pick3Set {
    QTemporaryDir dir;
    QString folder = dir.path();

    Pick3Set() {
        for (const char* file : {"NY3.DBF", "NY3.NSX", "NY3.INF"})
            QFile::copy(QStringLiteral(OPEN_BENCH_DATA "/") + QLatin1String(file),
                        folder + QLatin1Char('/') + QLatin1String(file));
        std::fprintf(stderr, "set in %s\n", qPrintable(folder));
    }
};

Pick3Set& Set() {
    static Pick3Set set;
    return set;
}

void OpenAsTheMainWindowDoes(benchmark::State& state) {
    tbl::TTable table;
    tbl::TEngine engine(&table);
    for (auto _ : state) {
        const shell::TOpenedSet opened =
            shell::OpenDrawingSet(table, engine, Set().folder, QStringLiteral("NY3.DBF"));
        if (opened.Count != 16361) {
            state.SkipWithError("the set did not open whole");
            break;
        }
        table.Close();
    }
}

void OpenTheTableAlone(benchmark::State& state) {
    tbl::TTable table;
    table.DatabaseName = Set().folder.toStdString();
    table.TableName = "NY3.DBF";
    for (auto _ : state) {
        table.Open();
        table.Close();
    }
}

double Minimum(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(OpenAsTheMainWindowDoes)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Minimum);
BENCHMARK(OpenTheTableAlone)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Minimum);

int main(int argc, char** argv) {
    tbl::Env().DriverPath = OPEN_BENCH_DRIVER;
#ifndef NDEBUG
    std::fprintf(stderr, "warning: built without optimization; the figures are slow\n");
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
