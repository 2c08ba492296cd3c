/*
 * Tests for the dBASE table file layer: the exact bytes written on create, append and edit, the
 * round trip of each field type, and the refusal of damaged files. Tables are built with the
 * shared helpers, read back whole with ReadAll, patched as byte vectors and written back with
 * WriteAll before reopening. The drawing table used throughout has a 257-byte header and 21-byte
 * records, and the offsets below are worked out from those two sizes. Rename failures and rename
 * timing are probed by swapping the file layer's rename function through its testing hook and
 * clearing it afterwards.
 */
#include "EngineTestSupport.h"

#include "engine/DbfFile.h"
#include "engine/FileLayer.h"
#include "engine/TblEngine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <utility>

using enginetest::AppendDrawing;
using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;
using enginetest::WriteAll;

namespace {

// Reads a little-endian 32-bit value starting at byte at. The top byte is widened to uint32 before
// the shift, so a byte of 0x80 or more is not shifted into the sign bit of an int.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Reads a little-endian 16-bit value; for example, bytes 0x01 0x01 at offsets 8 and 9 give 257.
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(DbfFile, NewDrawingTableHasThePublishedHeader) {
    TempFolder folder;
    CreateDrawingTable(folder.File("FL649.DBF"));
    const std::vector<std::uint8_t> bytes = ReadAll(folder.File("FL649.DBF"));
    // The 257 bytes are a 32-byte table header, seven 32-byte field descriptors (DRAWDATE and
    // P1..P6) and the 0x0D terminator at offset 256; the 0x1A mark follows at once because there
    // are no records yet.
    ASSERT_EQ(bytes.size(), 258u); // header 257 and the end mark
    EXPECT_EQ(bytes[0], 0x03);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The update date is stored as years since 1900, month 1..12 and day, as std::tm keeps them,
    // so a table stamped in 2003 holds 103 in byte 1.
    EXPECT_EQ(bytes[1], local.tm_year);
    EXPECT_EQ(bytes[2], local.tm_mon + 1);
    EXPECT_EQ(bytes[3], local.tm_mday);
    // The record count at offset 4 is zero, and the header length at 8 is 257. The record length
    // at 10 is 21: one deletion-flag byte, eight date bytes and two bytes for each of the six P
    // fields.
    EXPECT_EQ(Le32(bytes, 4), 0u);
    EXPECT_EQ(Le16(bytes, 8), 257);
    EXPECT_EQ(Le16(bytes, 10), 21);
    EXPECT_EQ(bytes[28], 0x00);
    // DRAWDATE D 8, then P1..P6 C 2, names NUL-padded.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[32])), "DRAWDATE");
    // Each descriptor keeps the name in its first eleven bytes, the type at +11, the width at +16
    // and the decimals at +17. Byte +8 ends the eight-letter name, and +10 must also be NUL.
    EXPECT_EQ(bytes[32 + 8], 0);
    EXPECT_EQ(bytes[32 + 10], 0);
    EXPECT_EQ(bytes[32 + 11], 'D');
    EXPECT_EQ(bytes[32 + 16], 8);
    EXPECT_EQ(bytes[32 + 17], 0);
    for (int i = 1; i <= 6; ++i) {
        // Descriptor i starts 32 bytes after the previous one, so P1 is at 64 and P6 at 224,
        // ending just before the terminator at 256.
        const std::size_t at = 32 + 32 * static_cast<std::size_t>(i);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at])), "P" + std::to_string(i));
        EXPECT_EQ(bytes[at + 11], 'C');
        EXPECT_EQ(bytes[at + 16], 2);
        // The four bytes between the type and the width must be written as zeros.
        for (std::size_t r = at + 12; r < at + 16; ++r) {
            EXPECT_EQ(bytes[r], 0);
        }
    }
    EXPECT_EQ(bytes[256], 0x0D);
    EXPECT_EQ(bytes[257], 0x1A);
}

TEST(DbfFile, AppendedRecordsAreLaidOutAsPublished) {
    TempFolder folder;
    CreateDrawingTable(folder.File("T.DBF"));
    {
        tbl::TTable table;
        OpenTable(table, folder.Path(), "T.DBF");
        // Dates are given as month/day/year and stored as YYYYMMDD. The appends run inside a scope
        // so the table is destroyed, and its file closed, before the bytes are read.
        AppendDrawing(table, "02/05/2003", {"01", "07", "12", "33", "40", "49"});
        AppendDrawing(table, "02/08/2003", {"02", "08", "13", "34", "41", "48"});
    }
    const std::vector<std::uint8_t> bytes = ReadAll(folder.File("T.DBF"));
    // Two 21-byte records sit between the 257-byte header and the single end mark, 300 bytes in
    // all.
    ASSERT_EQ(bytes.size(), 257u + 2 * 21 + 1);
    EXPECT_EQ(Le32(bytes, 4), 2u);
    // A record is a blank deletion flag, the date 20030205 and then the six two-character numbers
    // in field order, 21 bytes starting at offset 257.
    EXPECT_EQ(std::string(bytes.begin() + 257, bytes.begin() + 278), " 20030205010712334049");
    EXPECT_EQ(std::string(bytes.begin() + 278, bytes.begin() + 299), " 20030208020813344148");
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST(DbfFile, RewriteStampsTheLastUpdateDate) {
    TempFolder folder;
    CreateDrawingTable(folder.File("T.DBF"));
    {
        tbl::TTable table;
        OpenTable(table, folder.Path(), "T.DBF");
        AppendDrawing(table, "02/05/2003", {"01"});
    }
    std::vector<std::uint8_t> bytes = ReadAll(folder.File("T.DBF"));
    const std::vector<std::uint8_t> today(bytes.begin() + 1, bytes.begin() + 4);
    // Plants a header date of year 99, January 1, so a rewrite that left the date alone would fail
    // the comparison with today's date.
    bytes[1] = 99;
    bytes[2] = 1;
    bytes[3] = 1;
    WriteAll(folder.File("T.DBF"), bytes);
    tbl::TTable table;
    OpenTable(table, folder.Path(), "T.DBF");
    table.EditRecord();
    tbl::TEngine(&table).ReplaceField("P1", 1024, "02");
    table.PostEdit();
    table.Close();
    bytes = ReadAll(folder.File("T.DBF"));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1, bytes.begin() + 4), today);
    // P1 of the first record starts at 257 + 9, after the deletion flag and the eight date bytes.
    EXPECT_EQ(bytes[257 + 9], '0');
    EXPECT_EQ(bytes[257 + 10], '2');
}

TEST(DbfFile, FieldTypesRoundTrip) {
    TempFolder folder;
    tbl::TEngine engine;
    ASSERT_TRUE(engine.CreateNew(folder.File("WIN.DBF"), 3, 4));
    ASSERT_TRUE(engine.CreateField("ENTRYDATE", "D", 8, 0));
    ASSERT_TRUE(engine.CreateField("COMMENT", "C", 20, 0));
    ASSERT_TRUE(engine.CreateField("WON", "N", 10, 2));
    ASSERT_TRUE(engine.CreateField("PAID", "L", 1, 0));
    ASSERT_TRUE(engine.CreateExec());
    tbl::TTable table;
    // The table is opened under a lowercase name although it was created as WIN.DBF, so the name
    // must be matched regardless of case.
    OpenTable(table, folder.Path(), "win.dbf");
    table.AppendBlankRecord();
    table.FieldNamed("ENTRYDATE").SetTextValue("12/31/1999");
    table.FieldNamed("COMMENT").SetTextValue("Café");
    table.FieldNamed("WON").SetFloatValue(12.345);
    table.FieldNamed("PAID").SetTextValue("T");
    table.PostEdit();
    table.Close();
    const std::vector<std::uint8_t> bytes = ReadAll(folder.File("WIN.DBF"));
    // The first record starts after the 32-byte header, the four 32-byte descriptors and the
    // terminator byte: 32 * 5 + 1 = 161.
    const std::size_t at = 32 * 5 + 1;
    EXPECT_EQ(std::string(bytes.begin() + at + 1, bytes.begin() + at + 9), "19991231");
    // COMMENT starts at at + 9, and "Caf" fills three bytes, so the é is the fourth byte and takes
    // one byte, not two.
    EXPECT_EQ(bytes[at + 9 + 3], 0xE9); // é in Windows-1252
    // WON begins at at + 29 (flag, 8 date bytes, 20 comment bytes). Its 10 bytes hold 12.345
    // rounded to two decimals and padded on the left with spaces.
    EXPECT_EQ(std::string(bytes.begin() + at + 29, bytes.begin() + at + 39), "     12.35");
    // Reopening reads the values back from the file, so WON now reads as the stored 12.35 and the
    // date returns in month/day/year form.
    table.Open();
    EXPECT_EQ(table.FieldNamed("ENTRYDATE").TextValue(), "12/31/1999");
    EXPECT_EQ(table.FieldNamed("COMMENT").TextValue(), "Café");
    EXPECT_DOUBLE_EQ(table.FieldNamed("WON").FloatValue(), 12.35);
    EXPECT_EQ(table.FieldNamed("PAID").TextValue(), "T");
}

// Damaged tables: each case changes a sound two-record table and must be refused with a
// message naming the file, leaving the file as it was.
struct DamageCase {
    // Shows the case in test output and, with non-alphanumerics replaced, in the generated test
    // name.
    const char* name;
    // Changes the bytes of the sound table in place before they are written back.
    void (*damage)(std::vector<std::uint8_t>&);
    // Text that must appear in the message. An empty string is found in any message, so for that
    // case only the code and the file name are checked.
    const char* problem;
};

// Offsets refer to the two-record drawing table: header 257 bytes, records at 257 and 278, end
// mark at 299. Zeroing the last 22 bytes covers the whole second record and the end mark.
const DamageCase kDamage[] = {
    {"truncated", [](std::vector<std::uint8_t>& b) { b.erase(b.end() - 10, b.end()); },
     "shorter than its records"},
    {"tiny", [](std::vector<std::uint8_t>& b) { b.resize(20); }, "shorter than a table header"},
    {"count too large", [](std::vector<std::uint8_t>& b) { b[4] = 200; },
     "shorter than its records"},
    {"record length", [](std::vector<std::uint8_t>& b) { b[10] = 22; },
     "record length does not match"},
    {"unknown type", [](std::vector<std::uint8_t>& b) { b[64 + 11] = 'M'; },
     "unknown field type 'M'"},
    {"header length short",
     [](std::vector<std::uint8_t>& b) {
         // A header length of 200 ends before the seven descriptors and the terminator are
         // through.
         b[8] = 200;
         b[9] = 0;
     },
     "header length"},
    {"header length long",
     [](std::vector<std::uint8_t>& b) {
         // A header length of 0x0400 = 1024 runs past the 300 bytes of the whole file.
         b[8] = 0x00;
         b[9] = 0x04;
     },
     "header length"},
    {"no terminator", [](std::vector<std::uint8_t>& b) { b[256] = 'X'; }, ""},
    {"version", [](std::vector<std::uint8_t>& b) { b[0] = 0x8B; }, "not a dBASE III table"},
    {"bad width", [](std::vector<std::uint8_t>& b) { b[32 + 16] = 9; }, "invalid name or size"},
    {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }, "(the file is empty)"},
    // A power cut after appends: the blocks of the last record never reached the disk.
    {"zero-filled tail", [](std::vector<std::uint8_t>& b) { std::fill(b.end() - 22, b.end(), 0); },
     "(record 2 of 2 has the deletion flag 0x00 where a blank or \"*\" belongs)"},
    {"unknown deletion flag", [](std::vector<std::uint8_t>& b) { b[257] = 'X'; },
     "(record 1 of 2 has the deletion flag 0x58 where a blank or \"*\" belongs)"},
};

// gtest calls this to print a DamageCase in its messages, so a failure shows the case name rather
// than raw bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

// Each entry of kDamage becomes one run of the test below.
class DamagedTable : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedTable, IsRefusedWithItsNameAndLeftAlone) {
    TempFolder folder;
    const std::string path = folder.File("BAD.DBF");
    CreateDrawingTable(path);
    {
        tbl::TTable table;
        OpenTable(table, folder.Path(), "BAD.DBF");
        AppendDrawing(table, "01/01/2001", {"01", "02", "03", "04", "05", "06"});
        AppendDrawing(table, "01/04/2001", {"11", "12", "13", "14", "15", "16"});
    }
    std::vector<std::uint8_t> bytes = ReadAll(path);
    // The file is damaged while no table has it open, so the open below is the first to see the
    // damage.
    GetParam().damage(bytes);
    WriteAll(path, bytes);
    tbl::TTable table;
    try {
        OpenTable(table, folder.Path(), "BAD.DBF");
        FAIL() << "a damaged table was opened";
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), tbl::errTableDamaged);
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().problem), std::string::npos)
            << error.what();
    }
    // After the refusal the table must be inactive and the file must still match the damaged bytes
    // exactly, so opening never repairs or rewrites it.
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(ReadAll(path), bytes);
}

// gtest names may hold only letters, digits and underscores, so "count too large" becomes
// count_too_large.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedTable, ::testing::ValuesIn(kDamage), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
});

// A record damaged after the table was opened (another program wrote it) raises the damage
// error naming file and record on every way to it, never a blank drawing.
TEST(DbfFile, ARecordDamagedWhileOpenIsRaisedNeverReadAsBlank) {
    TempFolder folder;
    const std::string path = folder.File("T.DBF");
    CreateDrawingTable(path);
    tbl::TTable table;
    tbl::TEngine engine(&table);
    OpenTable(table, folder.Path(), "T.DBF");
    for (const char* date : {"01/01/2001", "01/04/2001", "01/08/2001"}) {
        AppendDrawing(table, date, {"01", "02", "03", "04", "05", "06"});
    }
    {
        // The write goes through its own stream, which flushes when it closes at the end of the
        // scope, while the table stays open.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // The third record starts at 257 + 2 * 21 = 299, and its deletion flag becomes 0x00.
        file.seekp(257 + 2 * 21);
        file.put('\0');
    }
    const std::vector<std::uint8_t> damaged = ReadAll(path);
    const std::string expected = "Table file is damaged : " + path +
                                 " (record 3 of 3 has the deletion flag 0x00 where a blank or "
                                 "\"*\" belongs)";
    // Each way reaches record 3 by a different route: direct positioning, the last record, a full
    // walk from the top, the list of visible records and a single field read.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"go to", [&] { engine.GoToRecord(3); }},
        {"go bottom", [&] { engine.GoBottom(); }},
        {"walk",
         [&] {
             for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
             }
         }},
        {"records shown", [&] { table.VisibleRecords(); }},
        {"field of a record", [&] { table.RecordFieldText(3, 0); }},
    };
    // Every way must throw the same damage error with the exact message naming the file and the
    // record. SCOPED_TRACE marks which way failed.
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        try {
            way();
            ADD_FAILURE() << "the damaged record was read";
        } catch (const tbl::EEngineError& error) {
            EXPECT_EQ(error.Code(), tbl::errTableDamaged);
            EXPECT_EQ(error.what(), expected);
        }
    }
    // Closing must not rewrite the file, so it still holds the damaged bytes.
    table.Close();
    EXPECT_EQ(ReadAll(path), damaged);
}

TEST(DbfFile, ExtraBytesAfterTheRecordsAreIgnored) {
    // An append that stopped before the count was written leaves a longer file.
    TempFolder folder;
    CreateDrawingTable(folder.File("T.DBF"));
    std::vector<std::uint8_t> bytes = ReadAll(folder.File("T.DBF"));
    bytes.insert(bytes.end(), 21, ' ');
    WriteAll(folder.File("T.DBF"), bytes);
    tbl::TTable table;
    OpenTable(table, folder.Path(), "T.DBF");
    // The record count comes from the header, not the file size, so the 21 trailing bytes do not
    // show up as a record.
    EXPECT_EQ(table.RecordCount(), 0u);
}

TEST(DbfFile, MissingTableNamesTheFile) {
    TempFolder folder;
    tbl::TTable table;
    try {
        OpenTable(table, folder.Path(), "NONE.DBF");
        FAIL();
    } catch (const tbl::EEngineError& error) {
        // 1800 is the code whose message is "File open error", with the file name appended.
        EXPECT_EQ(error.Code(), 1800);
        EXPECT_NE(std::string(error.what()).find("NONE.DBF"), std::string::npos);
    }
}

TEST(DbfFile, TableUnderAnotherExtensionWithoutIndexWorks) {
    TempFolder folder;
    tbl::TEngine engine;
    ASSERT_TRUE(engine.CreateNew(folder.File("TEMP.DBT"), 3, 2));
    ASSERT_TRUE(engine.CreateField("NUMBER", "C", 3, 0));
    ASSERT_TRUE(engine.CreateField("HOT", "N", 3, 0));
    ASSERT_TRUE(engine.CreateExec());
    tbl::TTable table;
    OpenTable(table, folder.Path(), "temp.dbt");
    tbl::TEngine chart(&table);
    for (int n = 1; n <= 3; ++n) {
        table.AppendBlankRecord();
        chart.ReplaceField("NUMBER", 1024, std::to_string(n));
        chart.ReplaceField("HOT", 1, n * 10);
        table.PostEdit();
    }
    chart.GoTop();
    EXPECT_EQ(chart.FieldInteger("HOT"), 10);
    // NUMBER is three characters wide, so "1" reads back padded with two trailing spaces.
    EXPECT_EQ(chart.FieldText("NUMBER"), "1  ");
    chart.GoBottom();
    EXPECT_EQ(chart.FieldInteger("HOT"), 30);
    EXPECT_EQ(chart.Count(), 3);
}

TEST(DbfFile, RecreatingATableReplacesItAndItsStaleIndex) {
    TempFolder folder;
    CreateDrawingTable(folder.File("A.DBF"));
    {
        tbl::TTable table;
        OpenTable(table, folder.Path(), "A.DBF");
        AppendDrawing(table, "01/01/2001", {"01", "02", "03", "04", "05", "06"});
    }
    // The index name is lowercase while the table name is uppercase, and recreating the table must
    // remove the index all the same.
    WriteAll(folder.File("a.nsx"), std::vector<std::uint8_t>(1024, 0));
    CreateDrawingTable(folder.File("A.DBF"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.nsx")));
    tbl::TTable table;
    OpenTable(table, folder.Path(), "A.DBF");
    EXPECT_EQ(table.RecordCount(), 0u);
}

// At the rename that puts a recreated table in place: whether the old index was still there.
bool gIndexAtRename = false;
std::string gIndexPath;
// Installed as the file layer's rename. It records whether the index still exists at the moment
// the new table is renamed into place, then renames as usual.
int RenameNotingTheIndex(const char* from, const char* to) {
    gIndexAtRename = std::filesystem::exists(gIndexPath);
    return std::rename(from, to);
}

TEST(DbfFile, RecreatingATableRemovesItsStaleIndexBeforeTheNewTableIsInPlace) {
    TempFolder folder;
    CreateDrawingTable(folder.File("A.DBF"));
    gIndexPath = folder.File("A.NSX");
    WriteAll(gIndexPath, std::vector<std::uint8_t>(1024, 0));
    tbl::files::SetRenameFunctionForTesting(RenameNotingTheIndex);
    // Starts true, so a recreation that never renames through the hook leaves it true and fails
    // the check.
    gIndexAtRename = true;
    CreateDrawingTable(folder.File("A.DBF"));
    // Clears the hook so later tests use the file layer's own rename.
    tbl::files::SetRenameFunctionForTesting(nullptr);
    EXPECT_FALSE(gIndexAtRename) << "a process killed at the rename leaves both together";
    EXPECT_FALSE(std::filesystem::exists(gIndexPath));
}

// Fails the way std::rename does, returning -1 and setting errno, here to EACCES.
int FailingRename(const char*, const char*) {
    errno = EACCES;
    return -1;
}

TEST(DbfFile, PackWhoseRenameFailsLeavesTheOldTable) {
    TempFolder folder;
    const std::string path = folder.File("P.DBF");
    CreateDrawingTable(path);
    tbl::TTable table;
    OpenTable(table, folder.Path(), "P.DBF");
    AppendDrawing(table, "01/01/2001", {"01", "02", "03", "04", "05", "06"});
    AppendDrawing(table, "01/04/2001", {"11", "12", "13", "14", "15", "16"});
    tbl::TEngine engine(&table);
    engine.GoTop();
    // Marks the first record deleted so Pack has a record to drop and must write a new file.
    engine.DeleteRecord();
    const std::vector<std::uint8_t> before = ReadAll(path);
    tbl::files::SetRenameFunctionForTesting(FailingRename);
    // The pack fails at the rename that would put the packed file in place and raises the engine
    // error.
    EXPECT_THROW(engine.Pack(), tbl::EEngineError);
    tbl::files::SetRenameFunctionForTesting(nullptr);
    EXPECT_EQ(ReadAll(path), before);
    // No temporary file is left behind, and the table still works.
    int entries = 0;
    // The folder must hold only P.DBF, with no temporary file left by the failed pack.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    // GoTop lands on the second drawing, so the deleted first record is passed over.
    engine.GoTop();
    EXPECT_EQ(engine.FieldText("P1"), "11");
    EXPECT_TRUE(engine.Pack());
    EXPECT_EQ(engine.Count(), 1);
    // After a successful pack, one 21-byte record remains between the header and the end mark: 257
    // + 21 + 1 = 279 bytes.
    EXPECT_EQ(ReadAll(path).size(), 257u + 21 + 1);
}

} // namespace
