// The engine with the real index driver over many records: random appends, date rewrites,
// deletions and a pack through TTable and TEngine, the date order walked and OrderRecNo
// checked against a model after each phase, and again after the table is reopened.
#include "EngineTestSupport.h"

#include "engine/Driver.h"
#include "engine/TblEngine.h"

#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::TempFolder;

namespace {

#ifdef SORTILAN_TEST_DRIVER
// An empty path makes SetUp skip.
constexpr const char* kIndexDriver = SORTILAN_TEST_DRIVER;
#else
constexpr const char* kIndexDriver = "";
#endif

constexpr int32_t kFirstDay = 2451545; // 1 January 2000

std::string DateText(int32_t jd) {
    return xb::JulianToText(static_cast<int32_t>(jd));
}

// days[i] and alive[i] model record i + 1. Every helper updates them only after the engine call
// has gone through.
class ManyIndexedRecords : public ::testing::Test {
protected:
    void SetUp() override {
        if (*kIndexDriver == '\0') {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        tbl::Env().DriverPath = kIndexDriver;
        // Every test here writes records after the tag exists, so it needs the key maintenance
        // entry.
        if (tbl::driver::Entries().dbfRecordWritten == nullptr) {
            GTEST_SKIP() << "the driver does not provide dbfRecordWritten";
        }
        CreateDrawingTable(folder.File("KENO.DBF"), 1);
        // The tag is built on the table opened exclusive (true); the tests then run shared.
        OpenTable(table, folder.Path(), "KENO.DBF", true);
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        table.Close();
        OpenTable(table, folder.Path(), "KENO.DBF");
        ASSERT_TRUE(engine.SetOrder(1));
    }
    void TearDown() override {
        table.Close();
        tbl::Env().DriverPath.clear();
    }

    void Append(int32_t day) {
        table.AppendBlankRecord();
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, DateText(day));
        table.PostEdit();
        // Appending to the model after the post keeps its index equal to the record number minus
        // one.
        days.push_back(day);
        alive.push_back(true);
    }

    void Rewrite(uint32_t recno, int32_t day) {
        engine.GoToRecord(recno);
        table.EditRecord();
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, DateText(day));
        table.PostEdit();
        days[recno - 1] = day;
    }

    void Delete(uint32_t recno) {
        engine.GoToRecord(recno);
        engine.DeleteRecord();
        // The day stays in the model, because a deleted record keeps its key until the pack.
        alive[recno - 1] = false;
    }

    void Pack() {
        table.Close();
        // The pack runs on the table opened exclusive. The model then keeps the live days in
        // natural order, as the pack renumbers the surviving records.
        OpenTable(table, folder.Path(), "KENO.DBF", true);
        ASSERT_TRUE(engine.SetOrder(1));
        ASSERT_TRUE(engine.Pack());
        std::vector<int32_t> kept;
        for (size_t i = 0; i < days.size(); ++i) {
            if (alive[i])
                kept.push_back(days[i]);
        }
        days = kept;
        alive.assign(days.size(), true);
        table.Close();
        OpenTable(table, folder.Path(), "KENO.DBF");
        ASSERT_TRUE(engine.SetOrder(1));
    }

    // Records in date order, equal dates by record number: the live ones, or all of them
    // (deleted records keep their keys until the pack, and OrderRecNo counts them).
    std::vector<uint32_t> Expected(bool liveOnly = true) const {
        // Sorting (day, recno) pairs breaks ties by record number. Days {5, 3, 5} give the order
        // 2, 1, 3.
        std::vector<std::pair<int32_t, uint32_t>> keys;
        for (size_t i = 0; i < days.size(); ++i) {
            if (alive[i] || !liveOnly)
                keys.emplace_back(days[i], uint32_t(i + 1));
        }
        std::sort(keys.begin(), keys.end());
        std::vector<uint32_t> order;
        for (const auto& key : keys)
            order.push_back(key.second);
        return order;
    }

    void CheckOrder(const char* phase) {
        SCOPED_TRACE(phase);
        const std::vector<uint32_t> expected = Expected();
        std::vector<uint32_t> seen;
        engine.GoTop();
        while (!engine.Eof()) {
            seen.push_back(engine.RecNo());
            engine.Skip(1);
        }
        ASSERT_EQ(seen, expected);
        std::vector<uint32_t> back;
        engine.GoBottom();
        // The size bound stops the backward walk if Skip never reports reaching the top. Skip(-1)
        // returning 0 ends it at the first record.
        while (!engine.Eof() && back.size() <= expected.size()) {
            back.push_back(engine.RecNo());
            if (engine.Skip(-1) == 0)
                break;
        }
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected);
        // Positions at the ends and in the middle.
        const std::vector<uint32_t> keyed = Expected(false);
        // Positions are counted over all keyed records, deleted ones included, because OrderRecNo
        // counts them. Deleted records themselves are not checked.
        for (const size_t at : {size_t(0), keyed.size() / 2, keyed.size() - 1}) {
            if (!alive[keyed[at] - 1])
                continue;
            engine.GoToRecord(keyed[at]);
            EXPECT_EQ(engine.OrderRecNo(), int32_t(at + 1)) << "record " << keyed[at];
        }
    }

    TempFolder folder;
    tbl::TTable table;
    tbl::TEngine engine{&table};
    std::vector<int32_t> days;
    std::vector<bool> alive;
};

TEST_F(ManyIndexedRecords, AppendsRewritesDeletesAndPackKeepTheDateOrder) {
    // The fixed seed is printed so a failing run can be repeated.
    std::mt19937 random(1214);
    std::printf("[ seed     ] 1214\n");
    for (int i = 0; i < 1500; ++i)
        Append(kFirstDay + int32_t(random() % 900));
    ASSERT_NO_FATAL_FAILURE(CheckOrder("random appends"));
    for (int i = 0; i < 400; ++i)
        Rewrite(uint32_t(random() % days.size()) + 1, kFirstDay + int32_t(random() % 900));
    ASSERT_NO_FATAL_FAILURE(CheckOrder("rewrites"));
    for (int i = 0; i < 300; ++i)
        Delete(uint32_t(random() % days.size()) + 1);
    ASSERT_NO_FATAL_FAILURE(CheckOrder("deletions"));
    ASSERT_NO_FATAL_FAILURE(Pack());
    ASSERT_NO_FATAL_FAILURE(CheckOrder("pack"));
    for (int i = 0; i < 500; ++i)
        Append(kFirstDay + 900 + i / 2);
    ASSERT_NO_FATAL_FAILURE(CheckOrder("appends in date order after the pack"));
    table.Close();
    // Reopening shared checks that the order kept in the files agrees with the model.
    OpenTable(table, folder.Path(), "KENO.DBF");
    ASSERT_TRUE(engine.SetOrder(1));
    ASSERT_NO_FATAL_FAILURE(CheckOrder("reopened"));
}

} // namespace
