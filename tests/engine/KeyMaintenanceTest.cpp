// The engine's side of key maintenance, seen through a driver that only notes its calls.
#include "EngineTestSupport.h"

#include "engine/TblEngine.h"
#include "xbase/NsxAbi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

using enginetest::AppendDrawing;
using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::TempFolder;
using enginetest::WriteAll;

namespace {

// Must match the recording driver's record.
struct Call {
    // The tests see 'A' at open, 'W' for a write, 'R' for the pack's rebuild and 'C' at close.
    char kind;
    uint32_t recno;
    // Set to 1 for an append and 0 for a rewrite or a delete.
    uint16_t appended;
    uint16_t sharing;
    // saved is the image before the edit, current is the edited buffer, and inFile is what the
    // table file held when the call was made.
    uint8_t saved[64];
    uint8_t current[64];
    uint8_t inFile[64];
};

using CallsFn = int (*)(const void**, int);

// The two records are written through a separate table before K.NSX exists. The 1024 zero bytes
// then give the fixture's open an index file to hand to the recording driver.
class KeyMaintenance : public ::testing::Test {
protected:
    void SetUp() override {
        tbl::Env().DriverPath = SORTILAN_RECORDING_DRIVER;
        CreateDrawingTable(folder.File("K.DBF"));
        {
            tbl::TTable plain;
            OpenTable(plain, folder.Path(), "K.DBF");
            AppendDrawing(plain, "01/01/2003", {"01"});
            AppendDrawing(plain, "01/04/2003", {"02"});
        }
        WriteAll(folder.File("K.NSX"), std::vector<std::uint8_t>(1024, 0));
        OpenTable(table, folder.Path(), "K.DBF");
        // RTLD_NOLOAD returns a handle only if the driver is already loaded, so this also checks
        // that the open loaded it.
        library = ::dlopen(SORTILAN_RECORDING_DRIVER, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        callsFn = reinterpret_cast<CallsFn>(::dlsym(library, "RecordingDriverCalls"));
        ASSERT_NE(callsFn, nullptr);
    }
    void TearDown() override {
        table.Close();
        if (library != nullptr) {
            ::dlclose(library);
        }
        tbl::Env().DriverPath.clear();
    }

    // The calls since the last look.
    std::vector<Call> Calls() {
        const void* raw = nullptr;
        // The pointer refers to the driver's own storage, so its records are copied into the
        // vector.
        const int count = callsFn(&raw, 1);
        const auto* calls = static_cast<const Call*>(raw);
        return std::vector<Call>(calls, calls + count);
    }

    static std::string P1(const uint8_t* record) {
        return std::string(reinterpret_cast<const char*>(record) + 9, 2);
    }

    TempFolder folder;
    tbl::TTable table;
    tbl::TEngine engine{&table};
    void* library = nullptr;
    CallsFn callsFn = nullptr;
};

TEST_F(KeyMaintenance, OpeningATableWithItsIndexAddsTheProductionIndex) {
    // SetUp opened the table; its first call was the order list add.
    const void* raw = nullptr;
    const int count = callsFn(&raw, 0);
    ASSERT_GE(count, 1);
    EXPECT_EQ(static_cast<const Call*>(raw)[count - 1].kind, 'A');
}

TEST_F(KeyMaintenance, RewriteReportsTheOldImageAfterTheWrite) {
    // This first call drops the calls made during SetUp.
    Calls();
    engine.GoToRecord(1);
    table.EditRecord();
    engine.ReplaceField("P1", 1024, "99");
    table.PostEdit();
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'W');
    EXPECT_EQ(calls[0].recno, 1u);
    EXPECT_EQ(calls[0].appended, 0);
    EXPECT_EQ(P1(calls[0].saved), "01");
    EXPECT_EQ(P1(calls[0].current), "99");
    // The old image, 01, is still reported once the new one, 99, is in the file.
    EXPECT_EQ(P1(calls[0].inFile), "99"); // the record was in the file first
    // A post with no change writes nothing and reports nothing.
    table.EditRecord();
    table.PostEdit();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(KeyMaintenance, AppendAndDeleteAreReported) {
    Calls();
    AppendDrawing(table, "01/08/2003", {"03"});
    // A second engine over the same table moves the table's record, and the fixture's engine then
    // deletes record 2.
    tbl::TEngine(&table).GoToRecord(2);
    engine.DeleteRecord();
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, 'W');
    EXPECT_EQ(calls[0].recno, 3u);
    EXPECT_EQ(calls[0].appended, 1);
    EXPECT_EQ(P1(calls[0].current), "03");
    // A shared append is keyed before the table counts it, so a process killed in between
    // leaves it uncounted rather than counted without a key.
    EXPECT_EQ(P1(calls[0].inFile), std::string(2, '\0'));
    EXPECT_EQ(calls[1].kind, 'W');
    EXPECT_EQ(calls[1].recno, 2u);
    EXPECT_EQ(calls[1].appended, 0);
    // The deletion mark is reported: ' ' before the delete and '*' in the file.
    EXPECT_EQ(calls[1].saved[0], ' ');
    EXPECT_EQ(calls[1].inFile[0], '*');
}

TEST_F(KeyMaintenance, PackRebuildsTheOrdersWithTheTableToItself) {
    engine.GoToRecord(1);
    engine.DeleteRecord();
    Calls();
    // The table was opened shared, yet the rebuild is reported with exclusive sharing.
    EXPECT_TRUE(engine.Pack());
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'R');
    EXPECT_EQ(calls[0].sharing, NSX_SHARE_EXCLUSIVE);
    EXPECT_EQ(engine.Count(), 1);
    table.Close();
    const std::vector<Call> closing = Calls();
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].kind, 'C');
}

TEST_F(KeyMaintenance, AnEntryTheDriverLacksIsAClearError) {
    try {
        engine.SetOrder(1);
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), tbl::errDriverEntry);
        // The recording driver lacks dbfOrderListFocus. SetOrder fails with errDriverEntry, naming
        // the entry in its message.
        EXPECT_STREQ(error.what(), "9006 The index driver does not provide dbfOrderListFocus");
    }
}

} // namespace
