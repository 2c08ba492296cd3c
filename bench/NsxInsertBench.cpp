// Keeping a date index current while records are appended: 1,000,000 appends through the
// table engine with the NSX date tag maintained, in date order and in random order, with the
// table opened exclusive and shared; side by side with SQLite inserts into a table with an
// index on the same values (one transaction against the exclusive case; one statement at a
// time with synchronous off against the shared case). Then OrderRecNo at the start, middle
// and end of the 1,000,000-record table, which the drawing editor calls on every move: warm,
// cold (the table just opened, exclusive and shared) and after a move.
//
// Run by hand from a Release build: build-bench/bench/nsx_insert_bench
// NSX_INSERT_BENCH_RECORDS=n runs with n records instead.
#include "engine/TblEngine.h"

#include "xbase/XbDate.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// SQLite configured fairly against the engine: 4 KiB pages, a page cache as large as the
// driver's (2.5 MiB per tag, page images and decoded leaves), exclusive locking (no lock per
// statement), no journal and no sync (the engine syncs neither); the callers prepare statements
// once and run the work in one transaction.
void ConfigureFairly(sqlite3* db) {
    for (const char* sql :
         {"PRAGMA page_size=4096", "PRAGMA cache_size=-2560", "PRAGMA locking_mode=EXCLUSIVE",
          "PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF"}) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s failed\n", sql);
            std::abort();
        }
    }
}

double Min(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

constexpr int32_t kFirstDay = 2415021; // 1 January 1900
constexpr int32_t kDays = 73000;       // two hundred years

uint32_t Records() {
    const char* text = std::getenv("NSX_INSERT_BENCH_RECORDS");
    return text ? uint32_t(std::strtoul(text, nullptr, 10)) : 1000000u;
}

std::string DateText(int32_t jd) {
    return xb::JulianToText(static_cast<int32_t>(jd));
}

struct Data {
    std::string dir;
    std::vector<int32_t> inOrder;
    std::vector<int32_t> atRandom;

    Data() {
        char pattern[] = "/tmp/nsxinsbenchXXXXXX";
        dir = ::mkdtemp(pattern);
        tbl::Env().TempDir = dir;
        tbl::Env().DriverPath = NSX_BENCH_DRIVER;
        const uint32_t n = Records();
        std::mt19937 random(20261214);
        for (uint32_t r = 0; r < n; ++r) {
            inOrder.push_back(kFirstDay + int32_t(uint64_t(r) * kDays / n));
            atRandom.push_back(kFirstDay + int32_t(random() % kDays));
        }
    }
    ~Data() {
        for (const char* name :
             {"ORDER.DBF", "ORDER.NSX", "WORK.DBF", "WORK.NSX", "lite.db", "lite.db-journal"})
            ::unlink((dir + "/" + name).c_str());
        ::rmdir(dir.c_str());
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
};

Data& TheData() {
    static Data data;
    return data;
}

// An empty drawing-like table with its date tag.
void CreateIndexedTable(const char* name) {
    Data& data = TheData();
    ::unlink(data.Path(name).c_str());
    std::string index = data.Path(name);
    index.replace(index.size() - 3, 3, "NSX");
    ::unlink(index.c_str());
    tbl::TEngine maker;
    maker.CreateNew(data.Path(name), 3, 2);
    maker.CreateField("DRAWDATE", "D", 8, 0);
    maker.CreateField("P1", "C", 2, 0);
    maker.CreateExec();
    tbl::TTable table;
    table.DatabaseName = data.dir;
    table.TableName = name;
    table.Exclusive = true;
    table.Open();
    tbl::TEngine(&table).IndexTag("", "DATETAG", "DRAWDATE", 0, false, "");
    table.Close();
}

void AppendAll(const char* name, bool exclusive, const std::vector<int32_t>& days) {
    std::vector<std::string> texts;
    texts.reserve(days.size());
    for (const int32_t day : days)
        texts.push_back(DateText(day));
    tbl::TTable table;
    table.DatabaseName = TheData().dir;
    table.TableName = name;
    table.Exclusive = exclusive;
    table.Open();
    tbl::TEngine(&table).SetOrder(0);
    tbl::TField date = table.FieldNamed("DRAWDATE");
    for (const std::string& text : texts) {
        table.AppendBlankRecord();
        date.SetTextValue(text);
        table.PostEdit();
    }
    table.Close();
}

void BM_NsxAppend(benchmark::State& state) {
    const bool exclusive = state.range(0) != 0;
    const bool random = state.range(1) != 0;
    Data& data = TheData();
    for (auto _ : state) {
        state.PauseTiming();
        CreateIndexedTable("WORK.DBF");
        state.ResumeTiming();
        AppendAll("WORK.DBF", exclusive, random ? data.atRandom : data.inOrder);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(data.inOrder.size()));
    state.SetLabel(std::string(exclusive ? "exclusive" : "shared") +
                   (random ? ", random order" : ", date order"));
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, error);
        sqlite3_free(error);
        std::abort();
    }
}

void BM_SqliteInsert(benchmark::State& state) {
    const bool oneTransaction = state.range(0) != 0;
    const bool random = state.range(1) != 0;
    Data& data = TheData();
    const std::vector<int32_t>& days = random ? data.atRandom : data.inOrder;
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(data.Path("lite.db").c_str());
        sqlite3* db = nullptr;
        sqlite3_open(data.Path("lite.db").c_str(), &db);
        ConfigureFairly(db);
        Exec(db, "CREATE TABLE drawings(drawdate INTEGER, p1 TEXT)");
        Exec(db, "CREATE INDEX datetag ON drawings(drawdate)");
        state.ResumeTiming();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO drawings(drawdate, p1) VALUES(?, '  ')", -1, &insert,
                           nullptr);
        if (oneTransaction)
            Exec(db, "BEGIN");
        for (const int32_t day : days) {
            sqlite3_bind_int(insert, 1, day);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        if (oneTransaction)
            Exec(db, "COMMIT");
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(days.size()));
    state.SetLabel(std::string(oneTransaction ? "one transaction" : "one statement at a time") +
                   (random ? ", random order" : ", date order"));
}

// The date-order table, appended once and kept open with its date tag in control.
std::unique_ptr<tbl::TTable> g_ordered;

tbl::TTable& OrderedTable() {
    if (!g_ordered) {
        CreateIndexedTable("ORDER.DBF");
        AppendAll("ORDER.DBF", true, TheData().inOrder);
        g_ordered = std::make_unique<tbl::TTable>();
        g_ordered->DatabaseName = TheData().dir;
        g_ordered->TableName = "ORDER.DBF";
        g_ordered->Exclusive = true;
        g_ordered->Open();
        tbl::TEngine(g_ordered.get()).SetOrder(1);
    }
    return *g_ordered;
}

void BM_OrderRecNo(benchmark::State& state) {
    tbl::TTable& table = OrderedTable();
    tbl::TEngine engine(&table);
    const int where = int(state.range(0));
    engine.GoTop();
    if (where == 1)
        engine.Skip(engine.Count() / 2);
    else if (where == 2)
        engine.GoBottom();
    int32_t number = 0;
    for (auto _ : state) {
        number = engine.OrderRecNo();
        benchmark::DoNotOptimize(number);
    }
    state.SetLabel(std::string(where == 0   ? "start"
                               : where == 1 ? "middle"
                                            : "end") +
                   ", key number " + std::to_string(number));
}

// After a move: the position changed, so the key number is counted afresh (two neighbouring
// records in turn).
void BM_OrderRecNoAfterMove(benchmark::State& state) {
    tbl::TTable& table = OrderedTable();
    tbl::TEngine engine(&table);
    const uint32_t n = uint32_t(engine.Count());
    const int where = int(state.range(0));
    const uint32_t first = where == 0 ? 1 : where == 1 ? n / 2 : n - 1;
    uint32_t step = 0;
    int32_t number = 0;
    for (auto _ : state) {
        engine.GoToRecord(first + (step++ & 1));
        number = engine.OrderRecNo();
        benchmark::DoNotOptimize(number);
    }
    state.SetLabel(std::string(where == 0   ? "start"
                               : where == 1 ? "middle"
                                            : "end") +
                   ", key number " + std::to_string(number));
}

// A cold key number: the table opened afresh (no page cached, no count kept), moved to a
// record, and its key number asked for once; exclusive, and shared as the program opens its
// drawing tables (the count then runs under the index lock).
void ColdKeyNumber(benchmark::State& state, bool shared) {
    tbl::TTable& table = OrderedTable();
    const int where = int(state.range(0));
    int32_t number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.Close();
        table.Exclusive = !shared;
        table.Open();
        tbl::TEngine engine(&table);
        engine.SetOrder(1);
        const uint32_t n = uint32_t(engine.Count());
        engine.GoToRecord(where == 0 ? 1 : where == 1 ? n / 2 : n - 1);
        state.ResumeTiming();
        number = engine.OrderRecNo();
        benchmark::DoNotOptimize(number);
    }
    if (shared) {
        table.Close();
        table.Exclusive = true;
        table.Open();
        tbl::TEngine(&table).SetOrder(1);
    }
    state.SetLabel(std::string(where == 0   ? "start"
                               : where == 1 ? "middle"
                                            : "end") +
                   ", key number " + std::to_string(number));
}

void BM_OrderRecNoCold(benchmark::State& state) {
    ColdKeyNumber(state, false);
}

void BM_OrderRecNoColdShared(benchmark::State& state) {
    ColdKeyNumber(state, true);
}

BENCHMARK(BM_NsxAppend)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsert)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderRecNo)
    ->DenseRange(0, 2)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderRecNoCold)
    ->DenseRange(0, 2)
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderRecNoColdShared)
    ->DenseRange(0, 2)
    ->Iterations(5)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderRecNoAfterMove)
    ->DenseRange(0, 2)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_ordered.reset();
    benchmark::Shutdown();
    return 0;
}
