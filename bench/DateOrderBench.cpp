// Reading drawings in date order against reading them in natural order, on a Pick 3 set of
// 16,361 daily drawings made and opened as the program does (shared, date index): the
// charts' load (the most recent N drawings, newest first), a whole walk, the key number
// after a move, and Save's work (append + count). Both sides run in one process, several
// rounds; Google Benchmark reports min and median of the repetitions.
// Run: ./date_order_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "engine/TblEngine.h"

#include "xbase/XbDate.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kDrawings = 16361;
constexpr std::int32_t kFirstDay = 2444240; // 1 January 1980

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/date-order-bench-XXXXXX";
    return ::mkdtemp(pattern.data());
}

// The set, made once: appended in date order in an exclusive session, indexed, then opened
// shared in date order.
struct Pick3Set {
    std::string folder = TempFolder();
    tbl::TTable table;
    tbl::TEngine engine{&table};

    Pick3Set() {
        tbl::Env().DriverPath = NSX_BENCH_DRIVER;
        std::fprintf(stderr, "set in %s\n", folder.c_str());
        tbl::TEngine maker;
        maker.CreateNew(std::filesystem::path(folder) / "PICK3.DBF", 3, 4);
        maker.CreateField("DRAWDATE", "D", 8, 0);
        for (const char* field : {"P1", "P2", "P3"}) {
            maker.CreateField(field, "C", 2, 0);
        }
        maker.CreateExec();
        table.DatabaseName = folder;
        table.TableName = "PICK3.DBF";
        table.Exclusive = true;
        table.Open();
        engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, "");
        std::mt19937 random(2026);
        for (int i = 0; i < kDrawings; ++i) {
            table.AppendBlankRecord();
            engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText,
                                xb::JulianToText(kFirstDay + i));
            for (const char* field : {"P1", "P2", "P3"}) {
                engine.ReplaceField(field, tbl::TEngine::rfText, std::to_string(random() % 10));
            }
            table.PostEdit();
        }
        table.Close();
        table.Exclusive = false;
        table.Open();
        engine.SetOrder(1);
    }
    ~Pick3Set() {
        table.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Pick3Set& Set() {
    static Pick3Set set;
    return set;
}

// The charts' load: the most recent N drawings, newest first, every field read.
void ReadRecent(benchmark::State& state, int order) {
    Pick3Set& set = Set();
    set.engine.SetOrder(order);
    const int n = int(state.range(0));
    for (auto _ : state) {
        set.engine.GoBottom();
        std::size_t bytes = 0;
        for (int i = 0; i < n && !set.engine.Bof(); ++i) {
            bytes += set.engine.FieldDateText("DRAWDATE").size();
            for (const char* field : {"P1", "P2", "P3"}) {
                bytes += set.engine.FieldText(field).size();
            }
            if (set.engine.Skip(-1) == 0) {
                break;
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    set.engine.SetOrder(1);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RecentInDateOrder(benchmark::State& state) {
    ReadRecent(state, 1);
}
void BM_RecentInNaturalOrder(benchmark::State& state) {
    ReadRecent(state, 0);
}
BENCHMARK(BM_RecentInDateOrder)
    ->Arg(1000)
    ->Arg(11000)
    ->Arg(kDrawings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentInNaturalOrder)
    ->Arg(1000)
    ->Arg(11000)
    ->Arg(kDrawings)
    ->Unit(benchmark::kMillisecond);

// The grid's rows: every record number in the current order.
void VisibleRecords(benchmark::State& state, int order) {
    Pick3Set& set = Set();
    set.engine.SetOrder(order);
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.table.VisibleRecords().size());
    }
    set.engine.SetOrder(1);
}
void BM_GridRowsInDateOrder(benchmark::State& state) {
    VisibleRecords(state, 1);
}
void BM_GridRowsInNaturalOrder(benchmark::State& state) {
    VisibleRecords(state, 0);
}
BENCHMARK(BM_GridRowsInDateOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRowsInNaturalOrder)->Unit(benchmark::kMillisecond);

// The drawing editor's open and Save: the count and the key number of the last drawing.
void BM_CountAndKeyNumber(benchmark::State& state) {
    Pick3Set& set = Set();
    for (auto _ : state) {
        set.engine.GoBottom();
        benchmark::DoNotOptimize(set.engine.Count());
        benchmark::DoNotOptimize(set.engine.OrderRecNo());
    }
}
BENCHMARK(BM_CountAndKeyNumber)->Unit(benchmark::kMillisecond);

// A key number after a move to a record in the middle.
void BM_KeyNumberAfterGoTo(benchmark::State& state) {
    Pick3Set& set = Set();
    std::mt19937 random(7);
    for (auto _ : state) {
        set.engine.GoToRecord(1 + random() % kDrawings);
        benchmark::DoNotOptimize(set.engine.OrderRecNo());
    }
}
BENCHMARK(BM_KeyNumberAfterGoTo)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
