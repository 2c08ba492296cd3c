/*
 * Exercises the engine facade over a drawing table: walking and end flags, reading and writing
 * fields by numeric replace codes, how moves post or drop a pending edit, deletion and pack,
 * closing and reopening, read-only refusal, and bookmarks, binders and notices. Most tests use the
 * Facade fixture, which builds FL649.DBF with three drawings and leaves an engine over the shared
 * open table on the first record. The engine and the table share one cursor and edit state, so an
 * edit begun on the table is seen, posted or dropped by engine moves. The remaining tests make an
 * empty table or their own definition to check creation rules.
 */
#include "EngineTestSupport.h"

#include "engine/TblEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using enginetest::AppendDrawing;
using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::TempFolder;

namespace {

// A drawing table with three drawings, open shared.
class Facade : public ::testing::Test {
protected:
    void SetUp() override {
        // The file is created under an upper-case name and opened under a lower-case one, so every
        // fixture test relies on the open finding it by that name.
        CreateDrawingTable(folder.File("FL649.DBF"));
        OpenTable(table, folder.Path(), "fl649.dbf");
        AppendDrawing(table, "01/01/2003", {"01", "02", "03", "04", "05", "06"});
        AppendDrawing(table, "01/04/2003", {"11", "12", "13", "14", "15", "16"});
        AppendDrawing(table, "01/08/2003", {"21", "22", "23", "24", "25", "26"});
        // Each test starts on the first drawing rather than on the record the last append left
        // current.
        engine.GoTop();
    }

    // Walks top to Eof collecting P1, so it lists the visible records in order, leaving deleted
    // ones out, and leaves the cursor at Eof.
    std::vector<std::string> FirstNumbers() {
        std::vector<std::string> seen;
        engine.GoTop();
        while (!engine.Eof()) {
            seen.push_back(engine.FieldText("P1"));
            engine.Skip(1);
        }
        return seen;
    }

    TempFolder folder;
    tbl::TTable table;
    // Declared after table, so the table is built before the engine that points at it and outlives
    // it.
    tbl::TEngine engine{&table};
};

TEST_F(Facade, WalksAndEndFlags) {
    EXPECT_EQ(engine.Count(), 3);
    EXPECT_EQ(FirstNumbers(), (std::vector<std::string>{"01", "11", "21"}));
    // Skip stops at the ends and says how far it went.
    engine.GoTop();
    // From record 1 of 3 only two steps are possible, so Skip(5) returns 2; Eof is set, yet record
    // 3 stays current and readable.
    EXPECT_EQ(engine.Skip(5), 2);
    EXPECT_TRUE(engine.Eof());
    EXPECT_EQ(engine.RecNo(), 3u);
    EXPECT_EQ(engine.FieldText("P1"), "21");
    EXPECT_EQ(engine.Skip(-5), -2);
    EXPECT_TRUE(engine.Bof());
    EXPECT_EQ(engine.RecNo(), 1u);
    engine.GoBottom();
    EXPECT_FALSE(engine.Eof());
    // The position within the current order, 3 for the last of three drawings.
    EXPECT_EQ(engine.OrderRecNo(), 3);
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), "01/08/2003");
}

TEST_F(Facade, FieldTextIsBlankPaddedAndFieldErrorsNameTheField) {
    table.EditRecord();
    engine.ReplaceField("P1", tbl::TEngine::rfText, "7");
    table.PostEdit();
    // "7" written into a C field of width 2 reads back padded with one blank.
    EXPECT_EQ(engine.FieldText("P1"), "7 ");
    EXPECT_EQ(engine.FieldWidth("P1"), 2);
    EXPECT_EQ(engine.FieldWidth("DRAWDATE"), 8);
    // The stored text "02" reads as the integer 2.
    EXPECT_EQ(engine.FieldInteger("P2"), 2);
    try {
        table.FieldNamed("P7");
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_STREQ(error.what(), "9002 Field 'P7' not found");
        EXPECT_EQ(error.Code(), tbl::errFieldNotFound);
    }
    EXPECT_THROW(engine.FieldText("NOPE"), tbl::EEngineError);
}

TEST_F(Facade, ReplaceFieldCodes) {
    tbl::TEngine chart(&table);
    table.EditRecord();
    chart.ReplaceField("P1", 1, 42);
    chart.ReplaceField("P2", 1024, "x");
    // Codes are passed as plain ints here: 1 writes a number, 1024 text and 1056 date text, as the
    // read-backs below show; "2/9/2004" is normalized to "02/09/2004".
    chart.ReplaceField("DRAWDATE", 1056, "2/9/2004");
    table.PostEdit();
    EXPECT_EQ(chart.FieldText("P1"), "42");
    EXPECT_EQ(chart.FieldText("P2"), "x ");
    EXPECT_EQ(chart.FieldDateText("DRAWDATE"), "02/09/2004");
    // Two-digit years follow the epoch 1960.
    chart.ReplaceField("DRAWDATE", 1056, "02/09/59");
    // With the epoch 1960 a two-digit year maps into 1960..2059, so 59 becomes 2059.
    EXPECT_EQ(chart.FieldDateText("DRAWDATE"), "02/09/2059");
    // The replace above had no EditRecord before it, yet CancelEdit still returns the date posted
    // earlier.
    table.CancelEdit();
    EXPECT_EQ(chart.FieldDateText("DRAWDATE"), "02/09/2004");
    // Bad values and codes are refused and leave the record alone.
    struct Bad {
        const char* field;
        int code;
        const char* value;
    };
    // A day that does not exist, text that is no date, the date code on a character field, letters
    // under the number code, and an unknown code 7.
    for (const Bad& bad : {Bad{"DRAWDATE", 1056, "02/30/2004"}, Bad{"DRAWDATE", 1056, "soon"},
                           Bad{"P1", 1056, "01/01/2001"}, Bad{"P1", 1, "abc"}, Bad{"P1", 7, "1"}}) {
        EXPECT_THROW(chart.ReplaceField(bad.field, bad.code, bad.value), tbl::EEngineError)
            << bad.field << " " << bad.value;
    }
    // 12345 needs five characters and P1 holds two.
    EXPECT_THROW(chart.ReplaceField("P1", 1, 12345), tbl::EEngineError);
    table.CancelEdit();
    EXPECT_EQ(chart.FieldText("P1"), "42");
    EXPECT_EQ(chart.FieldDateText("DRAWDATE"), "02/09/2004");
}

TEST_F(Facade, MovesPostAPendingChange) {
    using Move = void (*)(tbl::TEngine&);
    const Move moves[] = {[](tbl::TEngine& e) { e.GoTop(); }, [](tbl::TEngine& e) { e.GoBottom(); },
                          [](tbl::TEngine& e) { e.GoToRecord(3); }};
    // After each move the value is set back to 13, record 2's own P3, so every round posts a real
    // change.
    for (const Move move : moves) {
        engine.GoToRecord(2);
        table.EditRecord();
        engine.ReplaceField("P3", 1024, "99");
        move(engine);
        EXPECT_EQ(table.State(), tbl::TDataSetState::dsBrowse);
        engine.GoToRecord(2);
        EXPECT_EQ(engine.FieldText("P3"), "99");
        table.EditRecord();
        engine.ReplaceField("P3", 1024, "13");
        table.PostEdit();
    }
}

TEST_F(Facade, MovesDropAPendingRecordWithoutChange) {
    table.AppendBlankRecord();
    EXPECT_EQ(table.State(), tbl::TDataSetState::dsInsert);
    engine.GoBottom();
    // The blank appended record had no value set, so the move dropped it and the count stays 3.
    EXPECT_EQ(engine.Count(), 3);
    table.AppendBlankRecord();
    engine.GoToRecord(1);
    EXPECT_EQ(engine.Count(), 3);
    // A new record with a value is written by the move.
    table.AppendBlankRecord();
    engine.ReplaceField("P1", 1024, "44");
    engine.GoTop();
    EXPECT_EQ(engine.Count(), 4);
    engine.GoBottom();
    EXPECT_EQ(engine.FieldText("P1"), "44");
}

TEST_F(Facade, CancelEditRestoresTheRecord) {
    engine.GoToRecord(2);
    table.EditRecord();
    engine.ReplaceField("P1", 1024, "77");
    table.CancelEdit();
    EXPECT_EQ(engine.FieldText("P1"), "11");
    table.AppendBlankRecord();
    // Cancelling an append returns to the record current before it.
    table.CancelEdit();
    EXPECT_EQ(engine.RecNo(), 2u);
    EXPECT_EQ(engine.Count(), 3);
}

TEST(FacadeEmpty, EditRecordOnAnEmptyTableGetsANewRecord) {
    TempFolder folder;
    CreateDrawingTable(folder.File("E.DBF"));
    tbl::TTable table;
    OpenTable(table, folder.Path(), "E.DBF");
    tbl::TEngine engine(&table);
    // An empty table is at both ends at once, and Skip reports no movement.
    EXPECT_TRUE(engine.Eof());
    EXPECT_TRUE(engine.Bof());
    EXPECT_EQ(engine.Skip(1), 0);
    // With no record to edit, EditRecord starts an insert instead.
    table.EditRecord();
    EXPECT_EQ(table.State(), tbl::TDataSetState::dsInsert);
    engine.ReplaceField("DRAWDATE", 1056, "03/04/2005");
    engine.PostIfEditing();
    EXPECT_EQ(engine.Count(), 1);
    EXPECT_EQ(engine.RecNo(), 1u);
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), "03/04/2005");
    // A field never set reads as blanks of its full width.
    EXPECT_EQ(engine.FieldText("P1"), "  ");
}

TEST_F(Facade, DeletedRecordsAreHiddenAtOnceAndPackRemovesThem) {
    engine.GoToRecord(2);
    engine.DeleteRecord();
    EXPECT_EQ(engine.RecNo(), 3u); // the next record is current
    EXPECT_EQ(FirstNumbers(), (std::vector<std::string>{"01", "21"}));
    // Count still includes the deleted record until Pack removes it.
    EXPECT_EQ(engine.Count(), 3);
    engine.GoBottom();
    engine.DeleteRecord(); // the last: the one before becomes current
    EXPECT_EQ(engine.RecNo(), 1u);
    // Pack drops records 2 and 3, leaving only the first drawing.
    EXPECT_TRUE(engine.Pack());
    EXPECT_EQ(engine.Count(), 1);
    EXPECT_EQ(FirstNumbers(), (std::vector<std::string>{"01"}));
    engine.DeleteRecord();
    EXPECT_TRUE(engine.Eof());
    EXPECT_EQ(table.VisibleRecords().size(), 0u);
    EXPECT_TRUE(engine.Pack());
    EXPECT_EQ(engine.Count(), 0);
}

TEST_F(Facade, RewriteKeepsOtherRecordsAndReopens) {
    engine.GoToRecord(2);
    table.EditRecord();
    engine.ReplaceField("P6", 1024, "49");
    table.PostEdit();
    table.Close();
    EXPECT_THROW(engine.GoTop(), tbl::EEngineError);
    // The reopen reuses the folder and name kept from the first open.
    table.Open();
    EXPECT_EQ(FirstNumbers(), (std::vector<std::string>{"01", "11", "21"}));
    engine.GoToRecord(2);
    EXPECT_EQ(engine.FieldText("P6"), "49");
    // Reads field 0 (DRAWDATE) of record 3 without moving, showing the rewrite of record 2 left
    // record 3 intact.
    EXPECT_EQ(table.RecordFieldText(3, 0), "01/08/2003");
}

TEST_F(Facade, ReadOnlyTableRefusesChangesAndWritesNothing) {
    table.Close();
    // Byte snapshot taken before the read-only open, so the final comparison catches any write,
    // even one made only on close.
    const std::vector<std::uint8_t> before = enginetest::ReadAll(folder.File("FL649.DBF"));
    table.ReadOnly = true;
    table.Open();
    EXPECT_THROW(table.EditRecord(), tbl::EEngineError);
    EXPECT_THROW(table.AppendBlankRecord(), tbl::EEngineError);
    EXPECT_THROW(engine.ReplaceField("P1", 1024, "99"), tbl::EEngineError);
    EXPECT_THROW(engine.DeleteRecord(), tbl::EEngineError);
    EXPECT_THROW(engine.Pack(), tbl::EEngineError);
    EXPECT_EQ(FirstNumbers(), (std::vector<std::string>{"01", "11", "21"}));
    table.Close();
    EXPECT_EQ(enginetest::ReadAll(folder.File("FL649.DBF")), before);
}

TEST_F(Facade, ClosedDataSetError) {
    table.Close();
    try {
        engine.Count();
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_STREQ(error.what(), "9003 Cannot perform this operation on a closed dataset");
    }
}

TEST_F(Facade, BookmarksBindersAndNotifications) {
    std::vector<tbl::TDataEvent> events;
    table.AddObserver([&](tbl::TDataEvent event) { events.push_back(event); });
    std::string boxText = "33";
    table.AddBinder([&](tbl::TTable& t) { t.FieldNamed("P1").SetTextValue(boxText); });
    engine.GoToRecord(2);
    const tbl::TBookmark mark = table.TakeBookmark();
    // Observers stay silent while controls are suspended, so the walk below raises no event.
    table.SuspendControls();
    events.clear();
    table.FirstRecord();
    while (!table.Eof()) {
        table.NextRecord();
    }
    EXPECT_TRUE(events.empty());
    table.ReturnToBookmark(mark);
    table.ReleaseBookmark(mark);
    table.ResumeControls();
    // Resuming reports the whole suspended stretch as one data-changed event.
    EXPECT_EQ(events, std::vector<tbl::TDataEvent>{tbl::TDataEvent::deDataChanged});
    EXPECT_EQ(engine.RecNo(), 2u);
    table.EditRecord();
    // The binder copies boxText into P1, which the post then stores.
    table.UpdateFromControls();
    table.PostEdit();
    EXPECT_EQ(engine.FieldText("P1"), "33");
}

TEST(FacadeCreate, DefinitionErrorsAreRefused) {
    TempFolder folder;
    tbl::TEngine engine;
    EXPECT_FALSE(engine.CreateNew(folder.File("X.DBF"), 2, 1)); // not the NSX driver
    ASSERT_TRUE(engine.CreateNew(folder.File("X.DBF"), 3, 2));
    // A name with a space, the M type and a date width other than 8 are refused; refused fields do
    // not count toward the declared two.
    EXPECT_FALSE(engine.CreateField("BAD NAME", "C", 2, 0));
    EXPECT_FALSE(engine.CreateField("M", "M", 10, 0));
    EXPECT_FALSE(engine.CreateField("D", "D", 9, 0));
    ASSERT_TRUE(engine.CreateField("A", "C", 2, 0));
    EXPECT_FALSE(engine.CreateExec()); // one field short
    ASSERT_TRUE(engine.CreateField("B", "L", 1, 0));
    EXPECT_FALSE(engine.CreateField("C", "C", 1, 0)); // more than declared
    EXPECT_TRUE(engine.CreateExec());
}

// A table named without an extension is made like any other (its stale-index check once
// failed on the missing dot).
TEST(FacadeCreate, NameWithoutExtension) {
    TempFolder folder;
    tbl::TEngine engine;
    // The path has no dot, so creation must not depend on finding an extension.
    ASSERT_TRUE(engine.CreateNew(folder.File("WINNINGS"), 3, 1));
    ASSERT_TRUE(engine.CreateField("A", "C", 2, 0));
    EXPECT_TRUE(engine.CreateExec());
}

} // namespace
