// The engine with the real index driver: tags, orders and key maintenance reach the driver's
// entry table.
#include "EngineTestSupport.h"

#include "engine/Driver.h"
#include "engine/FileLayer.h"
#include "engine/TblEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using enginetest::AppendDrawing;
using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;

namespace {

#ifdef SORTILAN_TEST_DRIVER
// The driver path comes from the build; when the macro is not defined it is empty, and SetUp then
// skips every test of this fixture.
constexpr const char* kDriver = SORTILAN_TEST_DRIVER;
#else
constexpr const char* kDriver = "";
#endif

// Each test starts from a shared table of three drawings appended out of date order: records 1, 2
// and 3 hold P1 03, 01 and 02. The natural order is therefore 03 01 02, while the date order is 01
// 02 03.
class IndexedTable : public ::testing::Test {
protected:
    void SetUp() override {
        if (*kDriver == '\0') {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        // The path must be set before Entries() is called, because Entries() is what loads the
        // driver. A load failure is thrown as EEngineError and caught below as a skip.
        tbl::Env().DriverPath = kDriver;
        try {
            const NSXENTRIES& e = tbl::driver::Entries();
            std::string missing;
            // These are the entries the tests of this fixture call. Any that is null is collected
            // by name, so one skip message lists every missing entry.
            const std::pair<const void*, const char*> needed[] = {
                {reinterpret_cast<const void*>(e.dbfOrderCreate), "dbfOrderCreate"},
                {reinterpret_cast<const void*>(e.dbfOrderListAdd), "dbfOrderListAdd"},
                {reinterpret_cast<const void*>(e.dbfOrderListFocus), "dbfOrderListFocus"},
                {reinterpret_cast<const void*>(e.dbfOrderListRebuild), "dbfOrderListRebuild"},
                {reinterpret_cast<const void*>(e.dbfOrderInfo), "dbfOrderInfo"},
                {reinterpret_cast<const void*>(e.dbfGoTop), "dbfGoTop"},
                {reinterpret_cast<const void*>(e.dbfGoBottom), "dbfGoBottom"},
                {reinterpret_cast<const void*>(e.dbfSkip), "dbfSkip"},
                {reinterpret_cast<const void*>(e.dbfGoToRecordKey), "dbfGoToRecordKey"},
            };
            for (const auto& [entry, name] : needed) {
                if (entry == nullptr) {
                    // Each name gets a leading space, so the message reads like "yet: dbfSkip
                    // dbfGoTop".
                    missing += std::string(" ") + name;
                }
            }
            if (!missing.empty()) {
                GTEST_SKIP() << "the driver does not provide yet:" << missing;
            }
        } catch (const tbl::EEngineError& error) {
            GTEST_SKIP() << "the index driver cannot be loaded: " << error.what();
        }
        // The table is created and opened before the appends; the three drawings become records 1
        // to 3 in this order.
        CreateDrawingTable(folder.File("FL649.DBF"));
        OpenTable(table, folder.Path(), "FL649.DBF");
        AppendDrawing(table, "01/08/2003", {"03"});
        AppendDrawing(table, "01/01/2003", {"01"});
        AppendDrawing(table, "01/04/2003", {"02"});
    }
    void TearDown() override {
        table.Close();
        // Clearing the path leaves the shared Env without a driver for the next test.
        tbl::Env().DriverPath.clear();
    }

    // Tests that write records once a tag exists need the key maintenance entry.
    bool KeyMaintenanceMissing() { return tbl::driver::Entries().dbfRecordWritten == nullptr; }

    // As the program does: the tag is made on the table opened exclusive, then the table is
    // used shared in date order.
    void MakeDateTag() {
        table.Close();
        table.Exclusive = true;
        table.Open();
        // The tag is keyed on DRAWDATE with false as its fifth argument; the grid test passes true
        // for its descending tag. SetOrder(1) then selects this first tag, and order 0 is the
        // natural record order.
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        table.Close();
        table.Exclusive = false;
        table.Open();
        ASSERT_TRUE(engine.SetOrder(1));
    }

    // The P1 values in the controlling order, with the positions OrderRecNo gives.
    std::string Walk() {
        // Every value is followed by a space, so the expected strings end in a space.
        std::string seen;
        engine.GoTop();
        int position = 1;
        while (!engine.Eof()) {
            // The walk also checks that OrderRecNo is the 1-based position in the order at each
            // step.
            EXPECT_EQ(engine.OrderRecNo(), position++);
            seen += engine.FieldText("P1") + " ";
            engine.Skip(1);
        }
        return seen;
    }

    TempFolder folder;
    tbl::TTable table;
    tbl::TEngine engine{&table};
};

TEST_F(IndexedTable, DateTagOrdersTheWalkAndMarksTheProductionIndex) {
    std::vector<int> progress;
    // The handler captures the local vector by reference. It is cleared right after MakeDateTag,
    // so it never outlives the vector.
    tbl::Env().ProgressHandler = [&](int percent) { progress.push_back(percent); };
    MakeDateTag();
    tbl::Env().ProgressHandler = nullptr;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::filesystem::exists(folder.File("FL649.NSX")));
    // The test expects header byte 28 of the table file to read 1 once the tag exists.
    EXPECT_EQ(ReadAll(folder.File("FL649.DBF"))[28], 0x01);
    // Dates 01/01, 01/04 and 01/08 give P1 01, 02 and 03.
    EXPECT_EQ(Walk(), "01 02 03 ");
    engine.GoBottom();
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), "01/08/2003");
    EXPECT_EQ(engine.OrderRecNo(), 3);
    // From order position 3, Skip(-1) reports one step back and lands on 01/04, which is P1 02.
    EXPECT_EQ(engine.Skip(-1), -1);
    EXPECT_EQ(engine.FieldText("P1"), "02");
    EXPECT_TRUE(engine.SetOrder(0));
    // Order 0 walks records 1, 2, 3, so the drawings show in their append order.
    EXPECT_EQ(Walk(), "03 01 02 ");
}

TEST_F(IndexedTable, AppendsAndRewritesKeepTheKeys) {
    if (KeyMaintenanceMissing()) {
        GTEST_SKIP() << "the driver does not provide dbfRecordWritten yet";
    }
    MakeDateTag();
    AppendDrawing(table, "01/06/2003", {"2b"});
    AppendDrawing(table, "12/30/2002", {"00"});
    // 12/30/2002 is the earliest date, so 00 comes first. 01/06 falls between 01/04 and 01/08, so
    // 2b sits between 02 and 03.
    EXPECT_EQ(Walk(), "00 01 02 2b 03 ");
    // Move the earliest drawing to the end.
    engine.GoTop();
    table.EditRecord();
    // GoTop left the cursor on 00, the earliest. Its new date, 02/01/2003, is later than every
    // other, so after the post it moves to the end.
    engine.ReplaceField("DRAWDATE", 1056, "02/01/2003");
    table.PostEdit();
    EXPECT_EQ(Walk(), "01 02 2b 03 00 ");
}

TEST_F(IndexedTable, OrderRecNoLeavesAPendingChangeAlone) {
    if (KeyMaintenanceMissing()) {
        GTEST_SKIP() << "the driver does not provide dbfRecordWritten yet";
    }
    MakeDateTag();
    engine.GoTop();
    // One step from the top lands on 01/04 (P1 02, record 3).
    engine.Skip(1);
    table.EditRecord();
    engine.ReplaceField("DRAWDATE", 1056, "02/01/2003");
    engine.ReplaceField("P1", 1024, "zz");
    // Before PostEdit the key in the index is unchanged, while field reads return the edited
    // buffer.
    EXPECT_EQ(engine.OrderRecNo(), 2); // still where the stored key is
    EXPECT_EQ(engine.FieldText("P1"), "zz");
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), "02/01/2003");
    table.PostEdit();
    // After the post, record 3 is keyed on 02/01/2003, so it follows 01/08 (P1 03).
    EXPECT_EQ(Walk(), "01 03 zz ");
}

TEST_F(IndexedTable, ReopeningOpensTheProductionIndex) {
    MakeDateTag();
    table.Close();
    // Renaming to lower case checks that reopening still finds the production index under a
    // differently cased name.
    std::filesystem::rename(folder.File("FL649.NSX"), folder.File("fl649.nsx"));
    table.Open();
    EXPECT_TRUE(engine.SetOrder(1));
    EXPECT_EQ(Walk(), "01 02 03 ");
    if (!KeyMaintenanceMissing()) {
        AppendDrawing(table, "01/02/2003", {"1b"});
        // 01/02/2003 falls between 01/01 and 01/04.
        EXPECT_EQ(Walk(), "01 1b 02 03 ");
    }
}

TEST_F(IndexedTable, DeletedRecordsAreSkippedAndPackRebuilds) {
    if (KeyMaintenanceMissing()) {
        GTEST_SKIP() << "the driver does not provide dbfRecordWritten yet";
    }
    MakeDateTag();
    engine.GoTop();
    engine.Skip(1);
    EXPECT_EQ(engine.FieldText("P1"), "02");
    // Deleting the current record leaves the cursor on the next shown record in the order.
    engine.DeleteRecord();
    EXPECT_EQ(engine.FieldText("P1"), "03");
    std::string seen;
    engine.GoTop();
    // This walk does not check OrderRecNo: the deleted record still holds its key until the pack,
    // so positions would count it.
    while (!engine.Eof()) {
        seen += engine.FieldText("P1") + " ";
        engine.Skip(1);
    }
    EXPECT_EQ(seen, "01 03 ");
    EXPECT_TRUE(engine.Pack());
    EXPECT_EQ(engine.Count(), 2);
    // After the pack, Walk checks positions again: the two remaining records are 1 and 2 in the
    // order.
    EXPECT_EQ(Walk(), "01 03 ");
    AppendDrawing(table, "01/02/2003", {"1b"});
    EXPECT_EQ(Walk(), "01 1b 03 ");
}

// The file layer's rename, failing at one chosen call: 1 is the packed table's, 2 the
// rebuilt index's.
int gRenameCalls = 0;
// A value of 0 never fails, because the counter is at least 1 once it has been incremented.
int gFailingRename = 0;
// Only the chosen call fails, with EACCES and no file touched; every other call is passed to
// std::rename.
int RenameFailingOnce(const char* from, const char* to) {
    if (++gRenameCalls == gFailingRename) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

// The parameter chooses whether the pack runs on the table opened exclusive or shared.
class FailedPack : public IndexedTable, public ::testing::WithParamInterface<bool /* exclusive */> {
protected:
    // Deletes the drawing of 01/04/2003 and packs with the chosen rename failing: the pack
    // reports the failure.
    void DeleteAndPackFailingAt(int rename) {
        MakeDateTag();
        if (GetParam()) {
            // Close drops the controlling order, so it is selected again after the exclusive open.
            table.Close();
            table.Exclusive = true;
            table.Open();
            ASSERT_TRUE(engine.SetOrder(1));
        }
        engine.GoTop();
        engine.Skip(1);
        ASSERT_EQ(engine.FieldText("P1"), "02");
        engine.DeleteRecord();
        // The counters are reset just before the hook is installed, so the counts cover only the
        // pack's renames.
        gRenameCalls = 0;
        gFailingRename = rename;
        tbl::files::SetRenameFunctionForTesting(RenameFailingOnce);
        EXPECT_THROW(engine.Pack(), tbl::EEngineError);
        // Removing the hook restores the normal rename for the rest of the test.
        tbl::files::SetRenameFunctionForTesting(nullptr);
    }
    // The P1 values in the controlling order (a deleted record keeps its key until the pack
    // removes it: positions are not checked).
    std::string Shown() {
        std::string seen;
        for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
            seen += engine.FieldText("P1") + " ";
        }
        return seen;
    }
    // Opens the table again as the program does; whether the open rebuilt the index.
    bool Reopen() {
        table.Close();
        table.Exclusive = false;
        table.Open();
        EXPECT_TRUE(engine.SetOrder(1));
        // Reopen returns true when the open left a notice, which the tests read as the index
        // having been rebuilt.
        return !table.OpenNotice().empty();
    }
};

TEST_P(FailedPack, WhenTheTableCannotBeReplacedKeepsTheOldTableAndAWholeIndex) {
    if (KeyMaintenanceMissing()) {
        GTEST_SKIP() << "the driver does not provide dbfRecordWritten yet";
    }
    ASSERT_NO_FATAL_FAILURE(DeleteAndPackFailingAt(1));
    // The first rename failed, so the unpacked table with all three records is still in place.
    EXPECT_EQ(engine.Count(), 3) << "the deleted record is still in the table";
    EXPECT_EQ(Shown(), "01 03 ");
    AppendDrawing(table, "01/02/2003", {"1b"});
    EXPECT_EQ(Shown(), "01 1b 03 ");
    // False means the open needed no rebuild, because the failed pack had left the index agreeing
    // with the old table.
    EXPECT_FALSE(Reopen()) << "the index was made whole again at once";
    EXPECT_EQ(Shown(), "01 1b 03 ");
}

TEST_P(FailedPack, WhenTheIndexCannotBeReplacedLeavesItForTheNextOpenToRebuild) {
    if (KeyMaintenanceMissing()) {
        GTEST_SKIP() << "the driver does not provide dbfRecordWritten yet";
    }
    ASSERT_NO_FATAL_FAILURE(DeleteAndPackFailingAt(2));
    // Here only the index rename failed. The table file is the packed one.
    EXPECT_EQ(engine.Count(), 2) << "the table is the packed one";
    // The old index does not agree with the packed table: the table goes on without it, in
    // its natural order, and nothing shows the old keys.
    EXPECT_EQ(Walk(), "03 01 ");
    // The first reopen rebuilds the index, and the second finds nothing left to rebuild.
    EXPECT_TRUE(Reopen());
    EXPECT_EQ(Walk(), "01 03 ");
    EXPECT_FALSE(Reopen());
}

// The parameter values are named Shared and Exclusive in the test names.
INSTANTIATE_TEST_SUITE_P(Modes, FailedPack, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

TEST_F(IndexedTable, AnotherProcessesAppendsAppearInOrder) {
    if (KeyMaintenanceMissing()) {
        GTEST_SKIP() << "the driver does not provide dbfRecordWritten yet";
    }
    MakeDateTag();
    EXPECT_EQ(Walk(), "01 02 03 ");
    // The child opens its own table and engine on the same files and appends while the parent's
    // table stays open.
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 1;
        // Exit status 0 means both appends were made, and 2 means something threw. ::_exit ends
        // the child without running the test framework's exit code in a second process.
        try {
            tbl::TTable other;
            OpenTable(other, folder.Path(), "FL649.DBF");
            tbl::TEngine(&other).SetOrder(1);
            AppendDrawing(other, "01/02/2003", {"1b"});
            AppendDrawing(other, "01/09/2003", {"04"});
            status = 0;
        } catch (...) {
            status = 2;
        }
        ::_exit(status);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(engine.Count(), 5);
    // The child's 01/02 lands after 01, and its 01/09 is the latest date, so it comes last.
    EXPECT_EQ(Walk(), "01 1b 02 03 04 ");
    AppendDrawing(table, "01/03/2003", {"1c"});
    // 01/03 falls between 1b (01/02) and 02 (01/04).
    EXPECT_EQ(Walk(), "01 1b 1c 02 03 04 ");
}

TEST_F(IndexedTable, ConcurrentAppendsKeepOneKeyPerRecord) {
    if (KeyMaintenanceMissing()) {
        GTEST_SKIP() << "the driver does not provide dbfRecordWritten yet";
    }
    MakeDateTag();
    constexpr int kEach = 20;
    // The pipe holds both children in their read until the parent writes one byte for each, so
    // their appends start together. A failed read sets status 3.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* month : {"02", "03"}) {
        const pid_t child = ::fork();
        if (child == 0) {
            int status = 1;
            try {
                tbl::TTable other;
                OpenTable(other, folder.Path(), "FL649.DBF");
                tbl::TEngine(&other).SetOrder(1);
                char c = 0;
                status = ::read(go[0], &c, 1) == 1 ? 0 : 3;
                for (int day = 1; day <= kEach && status == 0; ++day) {
                    // Days below 10 are zero-padded, so day 5 gives "05".
                    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
                    AppendDrawing(other, std::string(month) + "/" + dd + "/2003", {month});
                }
            } catch (...) {
                status = 2;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    ASSERT_EQ(::write(go[1], "xx", 2), 2);
    for (const pid_t child : children) {
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ::close(go[0]);
    ::close(go[1]);
    // 3 initial records plus 20 from each of the 2 children makes 43.
    EXPECT_EQ(engine.Count(), 3 + 2 * kEach);
    std::vector<std::int32_t> dates;
    engine.GoTop();
    while (!engine.Eof()) {
        dates.push_back(engine.FieldInteger("DRAWDATE"));
        engine.Skip(1);
    }
    ASSERT_EQ(dates.size(), static_cast<std::size_t>(3 + 2 * kEach));
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
    // All 43 dates are distinct: February and March days 1 to 20, plus the January ones. Any equal
    // neighbours would mean a record was keyed twice.
    EXPECT_EQ(std::adjacent_find(dates.begin(), dates.end()), dates.end());
}

TEST_F(IndexedTable, OrderOutOfRangeIsTheDriversError) {
    MakeDateTag();
    try {
        // Only one tag exists, so order 3 is out of range; FAIL runs only if nothing was thrown.
        engine.SetOrder(3);
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), 5700);
        EXPECT_EQ(std::string(error.what()),
                  "5700 Order select area invalid : " + folder.File("FL649.NSX") +
                      " (the order asked for is not in the index file)");
    }
    // The failed SetOrder left the date order in control.
    EXPECT_EQ(Walk(), "01 02 03 ");
}

} // namespace

namespace {

// The grid's rows follow the order exactly as a walk does: descending, with a deleted
// record hidden.
TEST_F(IndexedTable, GridRowsAreTheWalkOfTheOrder) {
    table.Close();
    table.Exclusive = true;
    table.Open();
    // The tag is made while the table is open exclusive, and the appends follow while it still is.
    ASSERT_TRUE(engine.IndexTag("", "NEWEST", "DRAWDATE", 0, true, ""));
    for (int day = 10; day < 40; ++day) {
        // day % 28 + 1 runs from 11 to 28 and then from 1 to 12, so days 11 and 12 occur twice.
        // The day is not padded: day 28 gives "02/1/2003".
        AppendDrawing(table, "02/" + std::to_string(day % 28 + 1) + "/2003", {"09"});
    }
    engine.GoToRecord(5);
    engine.DeleteRecord();
    table.Close();
    table.Exclusive = false;
    table.Open();
    ASSERT_TRUE(engine.SetOrder(1));
    std::vector<std::uint32_t> walked;
    for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
        walked.push_back(engine.RecNo());
    }
    // 3 + 30 records, less the one deleted, makes 32.
    EXPECT_EQ(walked.size(), 32u);
    // The grid's list of visible records must match the walk record for record, order included.
    EXPECT_EQ(table.VisibleRecords(), walked);
}

} // namespace
