// Whether an index belongs to its table is checked where that is cheap and sure: its first and
// last keys at open, every key at the first walk of the whole order, each only while the table
// is this opener's alone. An index that fails is rebuilt from the table with a notice; one that
// another opener may be changing is left as it is.
#include "EngineTestSupport.h"

#include "engine/TblEngine.h"
#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;
using enginetest::WriteAll;

namespace {

constexpr std::int32_t kFirstDay = 2451545; // 1 January 2000

class IndexBelongs : public ::testing::Test {
protected:
    void SetUp() override {
        if (*enginetest::TestIndexDriver() == '\0') {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        tbl::Env().DriverPath = enginetest::TestIndexDriver();
    }
    void TearDown() override { tbl::Env().DriverPath.clear(); }

    // PICK3.DBF with drawings on the given days (in record order), indexed by date.
    void MakeSet(const std::vector<std::int32_t>& days) {
        CreateDrawingTable(folder.File("PICK3.DBF"), 3);
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "PICK3.DBF", true);
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        for (const std::int32_t day : days) {
            enginetest::AppendDrawing(table, xb::JulianToText(day), {"1", "2", "3"});
        }
        table.Close();
    }

    // Appends a drawing as a shared append does, then takes its count back, as a process killed
    // between keying the record and counting it leaves the table: a key past the count.
    void LeaveAKeyPastTheCount(std::int32_t day) {
        std::uint32_t count = 0;
        {
            tbl::TTable table;
            tbl::TEngine engine(&table);
            OpenTable(table, folder.Path(), "PICK3.DBF");
            engine.SetOrder(1);
            count = static_cast<std::uint32_t>(engine.Count());
            enginetest::AppendDrawing(table, xb::JulianToText(day), {"9", "9", "9"});
            table.Close();
        }
        std::vector<std::uint8_t> dbf = ReadAll(folder.File("PICK3.DBF"));
        for (int i = 0; i < 4; ++i) {
            dbf[4 + i] = static_cast<std::uint8_t>(count >> (8 * i));
        }
        WriteAll(folder.File("PICK3.DBF"), dbf);
    }

    static std::vector<std::uint32_t> Walk(tbl::TTable& table) {
        tbl::TEngine(&table).SetOrder(1);
        return table.VisibleRecords();
    }

    TempFolder folder;
};

std::vector<std::int32_t> Days(int count, int step = 10) {
    std::vector<std::int32_t> days;
    for (int i = 0; i < count; ++i) {
        days.push_back(kFirstDay + step * i);
    }
    return days;
}

// An older copy of the set's own index: its ends are the table's records, so the open trusts
// it; the first walk of the whole order finds records without a key and rebuilds it.
TEST_F(IndexBelongs, AnOlderCopyIsRebuiltAtTheFirstWholeWalk) {
    MakeSet(Days(40));
    const std::vector<std::uint8_t> older = ReadAll(folder.File("PICK3.NSX"));
    {
        tbl::TTable table;
        OpenTable(table, folder.Path(), "PICK3.DBF");
        for (int i = 0; i < 5; ++i) {
            enginetest::AppendDrawing(table, xb::JulianToText(kFirstDay + 400 + i),
                                      {"4", "5", "6"});
        }
    }
    WriteAll(folder.File("PICK3.NSX"), older);
    const std::vector<std::uint8_t> dbf = ReadAll(folder.File("PICK3.DBF"));

    tbl::TTable table;
    OpenTable(table, folder.Path(), "PICK3.DBF");
    EXPECT_TRUE(table.OpenNotice().empty());
    std::vector<std::uint32_t> all(45);
    for (std::uint32_t i = 0; i < 45; ++i) {
        all[i] = i + 1;
    }
    EXPECT_EQ(Walk(table), all);
    EXPECT_NE(table.OpenNotice().find("PICK3.DBF"), std::string::npos) << table.OpenNotice();
    EXPECT_EQ(Walk(table), all);
    table.Close();
    EXPECT_EQ(ReadAll(folder.File("PICK3.DBF")), dbf) << "the table file was written";
    OpenTable(table, folder.Path(), "PICK3.DBF");
    EXPECT_EQ(Walk(table), all);
    EXPECT_TRUE(table.OpenNotice().empty()) << "the rebuilt index is the table's";
}

// A key past the count is what another opener's shared append shows between keying its record
// and counting it. While another opener has the table, neither the open nor the walk takes it
// for an index of another table; once the table is this opener's alone, the walk does.
TEST_F(IndexBelongs, AKeyPastTheCountIsLeftWhileAnotherOpenerHasTheTable) {
    MakeSet(Days(5));
    LeaveAKeyPastTheCount(kFirstDay + 15); // between the second and the third drawing

    tbl::TTable other;
    OpenTable(other, folder.Path(), "PICK3.DBF");
    tbl::TTable table;
    OpenTable(table, folder.Path(), "PICK3.DBF");
    const std::vector<std::uint32_t> counted{1, 2, 3, 4, 5};
    EXPECT_EQ(Walk(table), counted);
    EXPECT_TRUE(table.OpenNotice().empty());

    other.Close();
    EXPECT_EQ(Walk(table), counted);
    EXPECT_FALSE(table.OpenNotice().empty()) << "alone, the walk rebuilt the index";
    table.Close();
    OpenTable(table, folder.Path(), "PICK3.DBF");
    EXPECT_EQ(Walk(table), counted);
    EXPECT_TRUE(table.OpenNotice().empty());
}

// Another table's index: its first key is not the key of the record it points to, which the
// open finds before anything is walked.
TEST_F(IndexBelongs, AnotherTablesIndexIsRebuiltAtOpen) {
    MakeSet(Days(30, 7));
    const std::vector<std::uint8_t> own = ReadAll(folder.File("PICK3.NSX"));
    std::remove(folder.File("PICK3.NSX").c_str());
    MakeSet(Days(30, 11));
    WriteAll(folder.File("PICK3.NSX"), own);

    tbl::TTable table;
    OpenTable(table, folder.Path(), "PICK3.DBF");
    EXPECT_NE(table.OpenNotice().find("PICK3.DBF"), std::string::npos);
    tbl::TEngine engine(&table);
    engine.SetOrder(1);
    engine.GoBottom();
    EXPECT_EQ(engine.RecNo(), 30u);
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), xb::JulianToText(kFirstDay + 11 * 29));
}

} // namespace
