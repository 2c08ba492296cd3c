// Both sides run in one process, five rounds each; the report gives min and median. Seeks
// run on the table opened exclusive and opened shared, as the program opens drawing sets.
// The NSX index driver against SQLite on the same data: building a date tag over a dBASE
// table of random drawing dates, exact seeks, and full walks in key order both ways; a
// std::sort of the same keys as the floor of the build; and the build's peak memory at two
// table sizes.
//
// Run by hand from a Release build: build-bench/bench/nsx_build_bench
#include "engine/Driver.h"
#include "engine/OpenTable.h"
#include "engine/TblEngine.h"

#include "xbase/XbDate.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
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

constexpr uint32_t kRecords = 1000000;
constexpr uint32_t kSmallRecords = 100000;
constexpr uint32_t kFirstDay = 2415021; // 1 January 1900
constexpr uint32_t kDays = 73000;       // two hundred years of dates
constexpr uint32_t kSeeks = 1000000;

std::string DateText(uint32_t day) {
    return xb::JulianToDtos(static_cast<int32_t>(day));
}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, uint16_t(v));
    Put16(p + 2, uint16_t(v >> 16));
}

// A dBASE III table of drawing-like records: DRAWDATE D 8, P1 C 2.
void WriteTable(const std::string& path, const std::vector<uint32_t>& days, uint32_t count) {
    constexpr uint16_t kHeader = 32 + 2 * 32 + 1;
    constexpr uint16_t kRecord = 1 + 8 + 2;
    std::vector<uint8_t> bytes(kHeader + size_t(count) * kRecord + 1, 0);
    bytes[0] = 0x03;
    bytes[1] = 126;
    bytes[2] = 12;
    bytes[3] = 14;
    Put32(&bytes[4], count);
    Put16(&bytes[8], kHeader);
    Put16(&bytes[10], kRecord);
    const struct {
        const char* name;
        char type;
        uint8_t width;
    } fields[] = {{"DRAWDATE", 'D', 8}, {"P1", 'C', 2}};
    for (int f = 0; f < 2; ++f) {
        uint8_t* d = &bytes[32 + 32 * f];
        std::memcpy(d, fields[f].name, std::strlen(fields[f].name));
        d[11] = uint8_t(fields[f].type);
        d[16] = fields[f].width;
    }
    bytes[kHeader - 1] = 0x0D;
    for (uint32_t r = 0; r < count; ++r) {
        uint8_t* rec = &bytes[kHeader + size_t(r) * kRecord];
        rec[0] = ' ';
        std::memcpy(rec + 1, DateText(days[r]).data(), 8);
        rec[9] = '0';
        rec[10] = char('1' + r % 9);
    }
    bytes.back() = 0x1A;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Data {
    std::string dir;
    std::vector<uint32_t> days; // by record number - 1
    std::vector<uint32_t> seekDays;
    std::vector<std::string> seekTexts;
    sqlite3* db = nullptr;

    Data() {
        char pattern[] = "/tmp/nsxbenchXXXXXX";
        dir = ::mkdtemp(pattern);
        tbl::Env().DriverPath = NSX_BENCH_DRIVER;
        tbl::Env().TempDir = dir;
        std::mt19937 random(20261214);
        days.resize(kRecords);
        for (uint32_t& day : days) {
            day = kFirstDay + random() % kDays;
        }
        WriteTable(dir + "/BIG.DBF", days, kRecords);
        WriteTable(dir + "/SMALL.DBF", days, kSmallRecords);
        for (uint32_t i = 0; i < kSeeks; ++i) {
            seekDays.push_back(days[random() % kRecords]);
            seekTexts.push_back(DateText(seekDays.back()));
        }
        OpenSqlite();
    }

    ~Data() {
        sqlite3_close(db);
        for (const char* name : {"BIG.DBF", "BIG.NSX", "SMALL.DBF", "SMALL.NSX", "bench.db"}) {
            ::unlink((dir + "/" + name).c_str());
        }
        ::rmdir(dir.c_str());
    }

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s: %s\n", sql, error);
            sqlite3_free(error);
            std::abort();
        }
    }

    void OpenSqlite() {
        sqlite3_open((dir + "/bench.db").c_str(), &db);
        ConfigureFairly(db);
        Exec("CREATE TABLE t(jd INTEGER)");
        Exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t(rowid, jd) VALUES(?, ?)", -1, &insert, nullptr);
        for (uint32_t r = 0; r < kRecords; ++r) {
            sqlite3_bind_int64(insert, 1, r + 1);
            sqlite3_bind_int64(insert, 2, days[r]);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }
};

Data& TheData() {
    static Data data;
    return data;
}

// Opened exclusive, or shared as the program opens a drawing set.
std::unique_ptr<tbl::TTable> OpenTable(const std::string& name, bool exclusive = true) {
    auto table = std::make_unique<tbl::TTable>();
    table->DatabaseName = TheData().dir;
    table->TableName = name;
    table->Exclusive = exclusive;
    table->Open();
    return table;
}

void BuildDateTag(tbl::TTable& table) {
    tbl::TEngine engine(&table);
    engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, "");
}

// The table with its date tag, built once and kept open for the seeks and walks; closed
// before the program ends, while the engine's per-thread state still exists.
std::unique_ptr<tbl::TTable> g_indexed;
bool g_indexedShared = false;

// The table opened exclusive, or shared as the program opens a drawing set (folder and file
// name, not exclusive, order 1); reopened when the other way is asked for.
tbl::TTable& IndexedTable(bool shared = false) {
    if (g_indexed && g_indexedShared != shared) {
        g_indexed.reset();
    }
    if (!g_indexed) {
        Data& data = TheData();
        if (::access((data.dir + "/BIG.NSX").c_str(), F_OK) != 0) {
            BuildDateTag(*OpenTable("BIG.DBF"));
        }
        g_indexed = OpenTable("BIG.DBF", !shared);
        g_indexedShared = shared;
        tbl::TEngine(g_indexed.get()).SetOrder(1);
    }
    return *g_indexed;
}

void BM_NsxBuildDateTag(benchmark::State& state) {
    Data& data = TheData();
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink((data.dir + "/BIG.NSX").c_str());
        auto table = OpenTable("BIG.DBF");
        state.ResumeTiming();
        BuildDateTag(*table);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

void BM_SqliteCreateIndex(benchmark::State& state) {
    Data& data = TheData();
    for (auto _ : state) {
        state.PauseTiming();
        data.Exec("DROP INDEX IF EXISTS i");
        state.ResumeTiming();
        data.Exec("CREATE INDEX i ON t(jd)");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

void BM_StdSortKeys(benchmark::State& state) {
    const Data& data = TheData();
    std::vector<uint64_t> keys(kRecords);
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t r = 0; r < kRecords; ++r) {
            keys[r] = uint64_t(data.days[r]) << 32 | (r + 1);
        }
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}

// Arg 1: the table opened exclusive; 0: shared, as the program opens drawing sets.
void BM_NsxSeekExact(benchmark::State& state) {
    const Data& data = TheData();
    const bool exclusive = state.range(0) != 0;
    state.SetLabel(exclusive ? "exclusive" : "shared");
    WORKAREA& wa = IndexedTable(!exclusive).Impl().wa;
    const NSXENTRIES& entries = tbl::driver::Entries();
    uint64_t found = 0;
    for (auto _ : state) {
        for (const std::string& text : data.seekTexts) {
            const NSXVALUE value{text.c_str(), 8};
            entries.dbfSeek(&wa, 0, &value);
            found += wa.eof == 0 ? 1 : 0;
        }
    }
    if (found != uint64_t(state.iterations()) * kSeeks) {
        state.SkipWithError("a seek missed its key");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSeeks);
}

void BM_SqliteSeekExact(benchmark::State& state) {
    Data& data = TheData();
    data.Exec("CREATE INDEX IF NOT EXISTS i ON t(jd)");
    sqlite3_stmt* seek = nullptr;
    sqlite3_prepare_v2(data.db, "SELECT rowid FROM t WHERE jd = ? LIMIT 1", -1, &seek, nullptr);
    uint64_t found = 0;
    data.Exec("BEGIN");
    for (auto _ : state) {
        for (uint32_t day : data.seekDays) {
            sqlite3_bind_int64(seek, 1, day);
            if (sqlite3_step(seek) == SQLITE_ROW) {
                found += sqlite3_column_int64(seek, 0) > 0 ? 1 : 0;
            }
            sqlite3_reset(seek);
        }
    }
    data.Exec("COMMIT");
    sqlite3_finalize(seek);
    if (found != uint64_t(state.iterations()) * kSeeks) {
        state.SkipWithError("a seek missed its key");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSeeks);
}

void BM_NsxWalk(benchmark::State& state) {
    const bool forward = state.range(0) != 0;
    WORKAREA& wa = IndexedTable().Impl().wa;
    const NSXENTRIES& entries = tbl::driver::Entries();
    uint64_t visited = 0;
    for (auto _ : state) {
        (forward ? entries.dbfGoTop : entries.dbfGoBottom)(&wa);
        while (wa.eof == 0 && wa.bof == 0) {
            ++visited;
            int32_t moved = 0;
            entries.dbfSkip(&wa, forward ? 1 : -1, &moved);
            if (moved == 0) {
                break;
            }
        }
    }
    if (visited != uint64_t(state.iterations()) * kRecords) {
        state.SkipWithError("the walk did not visit every key");
    }
    state.SetItemsProcessed(int64_t(visited));
}

void BM_SqliteWalk(benchmark::State& state) {
    Data& data = TheData();
    data.Exec("CREATE INDEX IF NOT EXISTS i ON t(jd)");
    const bool forward = state.range(0) != 0;
    sqlite3_stmt* walk = nullptr;
    sqlite3_prepare_v2(data.db,
                       forward ? "SELECT rowid, jd FROM t ORDER BY jd"
                               : "SELECT rowid, jd FROM t ORDER BY jd DESC",
                       -1, &walk, nullptr);
    uint64_t visited = 0;
    for (auto _ : state) {
        while (sqlite3_step(walk) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(walk, 0));
            ++visited;
        }
        sqlite3_reset(walk);
    }
    sqlite3_finalize(walk);
    state.SetItemsProcessed(int64_t(visited));
}

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) {
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
        }
    }
    return -1;
}

// The build's peak memory, measured in a child process of its own: the growth of the peak
// resident size over the resident size just before the build.
void BM_NsxBuildPeakMemory(benchmark::State& state) {
    const bool big = state.range(0) == kRecords;
    const std::string table = big ? "BIG.DBF" : "SMALL.DBF";
    const std::string index = TheData().dir + (big ? "/BIG.NSX" : "/SMALL.NSX");
    long growth = 0;
    for (auto _ : state) {
        ::unlink(index.c_str());
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            auto opened = OpenTable(table);
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = StatusKilobytes("VmRSS:");
            BuildDateTag(*opened);
            const long result = StatusKilobytes("VmHWM:") - before;
            if (::write(pipeEnds[1], &result, sizeof result) != sizeof result) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        if (::read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) {
            state.SkipWithError("the measuring process failed");
        }
        ::close(pipeEnds[0]);
        ::waitpid(child, nullptr, 0);
    }
    state.counters["peak_growth_kB"] = double(growth);
}

BENCHMARK(BM_NsxBuildPeakMemory)
    ->Arg(kSmallRecords)
    ->Arg(kRecords)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NsxBuildDateTag)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCreateIndex)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortKeys)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NsxSeekExact)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSeekExact)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NsxWalk)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteWalk)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_indexed.reset();
    benchmark::Shutdown();
    return 0;
}
