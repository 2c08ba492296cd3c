// A process killed at random moments while it appends drawings, shared and exclusive: after
// each kill the table opens as the program opens it and every counted drawing is keyed
// exactly once, in date order.
#include "EngineTestSupport.h"

#include "engine/Driver.h"
#include "engine/TblEngine.h"

#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::TempFolder;

namespace {

#ifdef SORTILAN_TEST_DRIVER
constexpr const char* kIndexDriver = SORTILAN_TEST_DRIVER;
#else
constexpr const char* kIndexDriver = "";
#endif

constexpr std::int32_t kFirstDay = 2451545; // 1 January 2000
constexpr int kKills = 24;                  // per mode

class KilledAppender : public ::testing::TestWithParam<bool /* exclusive */> {
protected:
    void SetUp() override {
        if (*kIndexDriver == '\0') {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        tbl::Env().DriverPath = kIndexDriver;
        CreateDrawingTable(folder.File("PICK3.DBF"), 3);
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "PICK3.DBF", true);
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        table.Close();
    }
    void TearDown() override { tbl::Env().DriverPath.clear(); }

    // The child: sessions of a few dozen appends on random days, each opened and closed as
    // the program does, until it is killed (in an append, an open or a close).
    [[noreturn]] void AppendUntilKilled(unsigned seed) {
        int code = 0;
        try {
            std::mt19937 random(seed);
            for (;;) {
                tbl::TTable table;
                tbl::TEngine engine(&table);
                OpenTable(table, folder.Path(), "PICK3.DBF", GetParam());
                engine.SetOrder(1);
                for (unsigned n = 10 + random() % 90; n > 0; --n) {
                    const auto day = kFirstDay + std::int32_t(random() % 4000);
                    enginetest::AppendDrawing(table, xb::JulianToText(day), {"1", "2", "3"});
                }
                table.Close();
            }
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    }

    // Opens the table as the program does and checks that the date order shows every
    // counted record exactly once, in order.
    void CheckAgreement(int kill) {
        SCOPED_TRACE("after kill " + std::to_string(kill));
        tbl::TTable table;
        tbl::TEngine engine(&table);
        try {
            OpenTable(table, folder.Path(), "PICK3.DBF");
            ASSERT_TRUE(engine.SetOrder(1));
            if (!table.OpenNotice().empty()) {
                ++rebuilds;
            }
            const auto count = std::uint32_t(engine.Count());
            std::vector<bool> seen(count + 1, false);
            std::uint32_t shown = 0;
            std::string previous;
            for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
                const std::uint32_t recno = engine.RecNo();
                ASSERT_GE(recno, 1u);
                ASSERT_LE(recno, count) << "a record past the count is shown";
                ASSERT_FALSE(seen[recno]) << "record " << recno << " is keyed twice";
                seen[recno] = true;
                const std::string date = engine.FieldText("DRAWDATE"); // yyyymmdd
                ASSERT_LE(previous, date) << "record " << recno << " is out of date order";
                previous = date;
                ++shown;
                ASSERT_LE(shown, count);
            }
            EXPECT_EQ(shown, count) << "a counted drawing has no key";
            counts.push_back(count);
        } catch (const tbl::EEngineError& error) {
            FAIL() << error.what();
        }
    }

    void Run(unsigned seed) {
        std::mt19937 random(seed);
        for (int kill = 0; kill < kKills; ++kill) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                AppendUntilKilled(seed * 1000 + unsigned(kill));
            }
            // Later kills come later on average, so that even a slow machine sees whole
            // sessions of appends before some of them.
            const unsigned span = 15000 + 1000 * unsigned(kill);
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % span));
            ::kill(pid, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the appender stopped by itself";
            CheckAgreement(kill);
            if (HasFatalFailure()) {
                return;
            }
        }
    }

    TempFolder folder;
    int rebuilds = 0;
    std::vector<std::uint32_t> counts;
};

TEST_P(KilledAppender, LeavesEveryCountedDrawingKeyedOnceInOrder) {
    Run(GetParam() ? 11 : 7);
    ASSERT_FALSE(counts.empty());
    EXPECT_GT(counts.back(), 0u) << "the appender appended nothing";
    if (GetParam()) {
        // Killed while its index pages were only partly written, the index is rebuilt.
        EXPECT_GT(rebuilds, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledAppender, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

} // namespace

namespace {

// The moment a shared append can be killed between its two steps: its keys committed, the
// table's count not yet raised. Its record is hidden, and the next append, which takes its
// place, removes its key first.
TEST(KilledBetweenKeysAndCount, HidesTheRecordAndTheNextAppendTakesItsPlace) {
    if (*kIndexDriver == '\0') {
        GTEST_SKIP() << "the index driver is not part of this build";
    }
    tbl::Env().DriverPath = kIndexDriver;
    TempFolder folder;
    CreateDrawingTable(folder.File("PICK3.DBF"), 3);
    {
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "PICK3.DBF", true);
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        for (int i = 0; i < 5; ++i) {
            enginetest::AppendDrawing(table, xb::JulianToText(kFirstDay + 10 * i), {"1", "2", "3"});
        }
        table.Close();
        OpenTable(table, folder.Path(), "PICK3.DBF");
        engine.SetOrder(1);
        // Dated first of all, so that its key comes first in date order.
        enginetest::AppendDrawing(table, xb::JulianToText(kFirstDay - 1), {"9", "9", "9"});
        table.Close();
    }
    // The header's count back to 5: the sixth record is written and keyed, not counted.
    std::vector<std::uint8_t> dbf = enginetest::ReadAll(folder.File("PICK3.DBF"));
    dbf[4] = 5;
    enginetest::WriteAll(folder.File("PICK3.DBF"), dbf);

    const auto walk = [&](tbl::TTable& table, tbl::TEngine& engine) {
        std::vector<std::uint32_t> shown;
        for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
            shown.push_back(engine.RecNo());
        }
        EXPECT_EQ(shown, table.VisibleRecords());
        return shown;
    };
    tbl::TTable table;
    tbl::TEngine engine(&table);
    OpenTable(table, folder.Path(), "PICK3.DBF");
    engine.SetOrder(1);
    EXPECT_EQ(engine.Count(), 5);
    EXPECT_EQ(walk(table, engine), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    enginetest::AppendDrawing(table, xb::JulianToText(kFirstDay + 100), {"4", "5", "6"});
    EXPECT_EQ(engine.Count(), 6);
    EXPECT_EQ(walk(table, engine), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}))
        << "record 6 is keyed once, by its own date";
    engine.GoToRecord(3);
    engine.DeleteRecord();
    EXPECT_EQ(walk(table, engine), (std::vector<std::uint32_t>{1, 2, 4, 5, 6}));
    table.Close();
    tbl::Env().DriverPath.clear();
}

} // namespace
