// Buffered table access: appends to an exclusive table wait in a write-behind buffer and the
// index keeps its changed pages in memory until the table is closed; sequential reads come
// from a read-ahead buffer. These tests check that every read sees the writes before it, that
// the files are complete after close, that a process killed in the middle of an exclusive
// session leaves a table that opens, and that two processes sharing a table still see each
// other's changes.
#include "EngineTestSupport.h"
#include "engine/Driver.h"
#include "engine/TblEngine.h"
#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;

namespace {

#ifdef SORTILAN_TEST_DRIVER
constexpr const char* kIndexDriver = SORTILAN_TEST_DRIVER;
#else
constexpr const char* kIndexDriver = "";
#endif

constexpr int32_t kFirstDay = 2451545; // 1 January 2000
// Several write-behind buffers (64 KiB) full of 11-byte records.
constexpr uint32_t kRecords = 40000;
constexpr uint32_t kRecordLength = 1 + 8 + 2;

std::string DateText(int32_t jd) {
    return xb::JulianToText(jd);
}

// The days of the records, at random (repeatable), so the index pages change all over.
std::vector<int32_t> RandomDays(uint32_t count) {
    std::mt19937 random(4242);
    std::vector<int32_t> days;
    for (uint32_t i = 0; i < count; ++i)
        days.push_back(kFirstDay + int32_t(random() % 3000));
    return days;
}

uint32_t HeaderCount(const std::vector<uint8_t>& file) {
    return uint32_t(file[4]) | uint32_t(file[5]) << 8 | uint32_t(file[6]) << 16 |
           uint32_t(file[7]) << 24;
}

class WriteBehind : public ::testing::Test {
protected:
    void SetUp() override {
        if (*kIndexDriver == '\0')
            GTEST_SKIP() << "the index driver is not part of this build";
        tbl::Env().DriverPath = kIndexDriver;
        CreateDrawingTable(folder.File("KENO.DBF"), 1);
        OpenTable(table, folder.Path(), "KENO.DBF", true);
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        table.Close();
    }
    void TearDown() override {
        table.Close();
        tbl::Env().DriverPath.clear();
    }

    void Append(int32_t day, const std::string& number = "01") {
        table.AppendBlankRecord();
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, DateText(day));
        engine.ReplaceField("P1", tbl::TEngine::rfText, number);
        table.PostEdit();
    }

    // The record numbers in date order (equal dates by record number) of `days`.
    static std::vector<uint32_t> DateOrder(const std::vector<int32_t>& days) {
        std::vector<std::pair<int32_t, uint32_t>> keys;
        for (size_t i = 0; i < days.size(); ++i)
            keys.emplace_back(days[i], uint32_t(i + 1));
        std::sort(keys.begin(), keys.end());
        std::vector<uint32_t> order;
        for (const auto& key : keys)
            order.push_back(key.second);
        return order;
    }

    // Walks the date order both ways and checks each record's date against `days`.
    void CheckDateOrder(const std::vector<int32_t>& days) {
        ASSERT_TRUE(engine.SetOrder(1));
        const std::vector<uint32_t> expected = DateOrder(days);
        std::vector<uint32_t> seen;
        engine.GoTop();
        while (!engine.Eof() && seen.size() <= expected.size()) {
            seen.push_back(engine.RecNo());
            ASSERT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[engine.RecNo() - 1]));
            engine.Skip(1);
        }
        ASSERT_EQ(seen, expected);
        std::vector<uint32_t> back;
        engine.GoBottom();
        while (!engine.Eof() && back.size() <= expected.size()) {
            back.push_back(engine.RecNo());
            if (engine.Skip(-1) == 0)
                break;
        }
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected);
    }

    // Natural order forwards and backwards: every record's date.
    void CheckNaturalOrder(const std::vector<int32_t>& days) {
        ASSERT_TRUE(engine.SetOrder(0));
        engine.GoTop();
        for (uint32_t recno = 1; recno <= days.size(); ++recno) {
            ASSERT_EQ(engine.RecNo(), recno);
            ASSERT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[recno - 1]));
            engine.Skip(1);
        }
        EXPECT_TRUE(engine.Eof());
        engine.GoBottom();
        for (uint32_t recno = uint32_t(days.size()); recno >= 1; --recno) {
            ASSERT_EQ(engine.RecNo(), recno);
            ASSERT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[recno - 1]));
            if (engine.Skip(-1) == 0)
                break;
        }
    }

    TempFolder folder;
    tbl::TTable table;
    tbl::TEngine engine{&table};
};

TEST_F(WriteBehind, ExclusiveSessionIsCompleteAfterCloseAndEveryReadSeesTheWritesBefore) {
    std::vector<int32_t> days = RandomDays(kRecords);
    OpenTable(table, folder.Path(), "KENO.DBF", true);
    ASSERT_TRUE(engine.SetOrder(0));
    for (uint32_t i = 0; i < kRecords; ++i) {
        Append(days[i]);
        if (i % 997 == 0) {
            // A record just appended, one appended long before (now in the file) and one
            // in between read back at once.
            for (const uint32_t recno : {i + 1, i / 2 + 1, i / 3 + 1}) {
                engine.GoToRecord(recno);
                ASSERT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[recno - 1]))
                    << "record " << recno << " after " << i + 1 << " appends";
            }
            engine.GoToRecord(i + 1);
        }
    }
    EXPECT_EQ(table.RecordCount(), kRecords);

    // Rewrites of a buffered record, of a written one held by the read-ahead and of one
    // the read-ahead does not hold; each read back at once.
    CheckNaturalOrder(days);
    for (const uint32_t recno : {kRecords, uint32_t(2), kRecords / 2}) {
        engine.GoToRecord(recno);
        days[recno - 1] += 5000;
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, DateText(days[recno - 1]));
        engine.PostIfEditing();
        engine.GoToRecord(recno);
        EXPECT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[recno - 1]));
    }
    CheckNaturalOrder(days);
    CheckDateOrder(days);
    table.Close();

    // The file holds every record, its header their count, and the end mark follows them.
    const std::vector<uint8_t> file = ReadAll(folder.File("KENO.DBF"));
    ASSERT_GT(file.size(), 32u);
    EXPECT_EQ(HeaderCount(file), kRecords);
    const size_t headerLength = size_t(file[8]) | size_t(file[9]) << 8;
    ASSERT_EQ(file.size(), headerLength + size_t{kRecords} * kRecordLength + 1);
    EXPECT_EQ(file.back(), 0x1A);

    // Opened again, shared: the index holds every key in order.
    OpenTable(table, folder.Path(), "KENO.DBF");
    EXPECT_EQ(engine.Count(), int32_t(kRecords));
    CheckDateOrder(days);
    CheckNaturalOrder(days);
}

TEST_F(WriteBehind, ProcessKilledDuringExclusiveAppendsLeavesATableThatOpens) {
    const std::vector<int32_t> days = RandomDays(kRecords);
    constexpr uint32_t kBefore = 100;
    // Records of an earlier, closed session.
    OpenTable(table, folder.Path(), "KENO.DBF", true);
    for (uint32_t i = 0; i < kBefore; ++i)
        Append(days[i]);
    table.Close();

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        try {
            tbl::TTable doomed;
            OpenTable(doomed, folder.Path(), "KENO.DBF", true);
            tbl::TEngine writer(&doomed);
            for (uint32_t i = kBefore; i < kRecords; ++i) {
                doomed.AppendBlankRecord();
                writer.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, DateText(days[i]));
                writer.ReplaceField("P1", tbl::TEngine::rfText, "01");
                doomed.PostEdit();
            }
            // Killed before the table is closed: nothing more reaches the files.
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the appends themselves failed";

    // The table opens with the records its header counts, each as it was appended.
    uint32_t count = 0;
    try {
        OpenTable(table, folder.Path(), "KENO.DBF", true);
        count = uint32_t(engine.Count());
    } catch (const tbl::EEngineError& error) {
        // The index may be refused; the table without it must open.
        SCOPED_TRACE(error.what());
        ASSERT_EQ(std::remove(folder.File("KENO.NSX").c_str()), 0);
        OpenTable(table, folder.Path(), "KENO.DBF", true);
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        count = uint32_t(engine.Count());
    }
    EXPECT_GT(count, kBefore) << "every full write-behind buffer reached the file";
    EXPECT_LE(count, kRecords);
    const std::vector<int32_t> kept(days.begin(), days.begin() + count);
    CheckNaturalOrder(kept);

    // After the rebuild the index holds exactly the table's records, in order, and appends
    // go on after the last counted record.
    ASSERT_TRUE(engine.Pack());
    CheckDateOrder(kept);
    std::vector<int32_t> more = kept;
    more.push_back(kFirstDay - 1);
    Append(more.back());
    table.Close();
    OpenTable(table, folder.Path(), "KENO.DBF");
    EXPECT_EQ(engine.Count(), int32_t(more.size()));
    CheckDateOrder(more);
}

TEST_F(WriteBehind, SharedReadersSeeAnotherProcesssRewritesAndAppendsAtTheNextOperation) {
    OpenTable(table, folder.Path(), "KENO.DBF", true);
    std::vector<int32_t> days = RandomDays(2000);
    for (const int32_t day : days)
        Append(day);
    table.Close();

    OpenTable(table, folder.Path(), "KENO.DBF");
    ASSERT_TRUE(engine.SetOrder(0));
    // Read the records around 500 so the read-ahead holds them.
    engine.GoToRecord(400);
    ASSERT_EQ(engine.Skip(200), 200);
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[599]));

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        try {
            tbl::TTable other;
            OpenTable(other, folder.Path(), "KENO.DBF");
            tbl::TEngine writer(&other);
            writer.GoToRecord(500);
            writer.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, DateText(kFirstDay - 7));
            writer.PostIfEditing();
            other.AppendBlankRecord();
            writer.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, DateText(kFirstDay - 9));
            other.PostEdit();
            other.Close();
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    days[499] = kFirstDay - 7;
    days.push_back(kFirstDay - 9);

    engine.GoToRecord(500);
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[499]));
    engine.GoToRecord(499);
    EXPECT_EQ(engine.Skip(1), 1);
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[499]));
    engine.GoToRecord(1999);
    EXPECT_EQ(engine.Skip(5), 2) << "the other process's record is reached";
    EXPECT_EQ(engine.RecNo(), 2001u);
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), DateText(days[2000]));
    CheckDateOrder(days);
}

} // namespace
