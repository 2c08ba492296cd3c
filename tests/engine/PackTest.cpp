// Pack of a table larger than the buffer it copies through, with its date index: the packed
// table holds exactly the live records in their order, and a write that fails part-way leaves
// the old table and its index as they were.
#include "EngineTestSupport.h"

#include "engine/TblEngine.h"
#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;
using enginetest::WriteAll;

namespace {

constexpr std::int32_t kFirstDay = 2451545; // 01/01/2000
// 4,000 records of 249 bytes: about a megabyte, several times the copy buffer.
constexpr std::uint32_t kRecords = 4000;
constexpr std::size_t kNoteWidth = 240;

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (std::uint32_t(bytes[at + 3]) << 24);
}

// The note of record `recno` as the table stores it: its number, blank-padded.
std::string NoteOf(std::uint32_t recno) {
    std::string note = "record " + std::to_string(recno);
    note.resize(kNoteWidth, ' ');
    return note;
}

class LargePack : public ::testing::TestWithParam<bool /* exclusive */> {
protected:
    void SetUp() override {
        if (*enginetest::TestIndexDriver() == '\0') {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        tbl::Env().DriverPath = enginetest::TestIndexDriver();
        ASSERT_NO_FATAL_FAILURE(MakeTable());
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "WIDE.DBF", true);
        ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
        table.Close();
    }
    void TearDown() override { tbl::Env().DriverPath.clear(); }

    // DRAWDATE and a wide NOTE; the records hold distinct days in a shuffled order, so that
    // the date order differs from the natural one. Written straight into the file.
    void MakeTable() {
        tbl::TEngine maker;
        ASSERT_TRUE(maker.CreateNew(folder.File("WIDE.DBF"), 3, 2));
        ASSERT_TRUE(maker.CreateField("DRAWDATE", "D", 8, 0));
        ASSERT_TRUE(maker.CreateField("NOTE", "C", int(kNoteWidth), 0));
        ASSERT_TRUE(maker.CreateExec());
        std::vector<std::uint8_t> file = ReadAll(folder.File("WIDE.DBF"));
        ASSERT_EQ(file.back(), 0x1A);
        file.pop_back();
        std::vector<std::int32_t> days(kRecords);
        for (std::uint32_t i = 0; i < kRecords; ++i) {
            days[i] = kFirstDay + std::int32_t(i);
        }
        std::shuffle(days.begin(), days.end(), std::mt19937(11));
        for (std::uint32_t recno = 1; recno <= kRecords; ++recno) {
            const std::string record = " " + xb::JulianToDtos(days[recno - 1]) + NoteOf(recno);
            file.insert(file.end(), record.begin(), record.end());
            dayOf[recno] = days[recno - 1];
        }
        file.push_back(0x1A);
        for (int i = 0; i < 4; ++i) {
            file[4 + std::size_t(i)] = std::uint8_t(kRecords >> (8 * i));
        }
        WriteAll(folder.File("WIDE.DBF"), file);
    }

    // Marks records deleted in the file (the table is closed): the first and the last, runs
    // longer than the copy buffer holds, and a scattered third of the rest.
    void DeleteInTheFile() {
        std::vector<std::uint8_t> file = ReadAll(folder.File("WIDE.DBF"));
        const std::size_t header = file[8] | (file[9] << 8);
        const std::size_t length = file[10] | (file[11] << 8);
        std::mt19937 random(3);
        for (std::uint32_t recno = 1; recno <= kRecords; ++recno) {
            const bool run = (recno >= 1500 && recno < 2800) || recno > kRecords - 300;
            if (recno == 1 || run || random() % 3 == 0) {
                file[header + (recno - 1) * length] = '*';
            } else {
                live.push_back(recno);
            }
        }
        WriteAll(folder.File("WIDE.DBF"), file);
    }

    // The notes of the records shown in date order, and whether the open rebuilt the index.
    std::vector<std::string> NotesInDateOrder(bool* rebuilt = nullptr) {
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "WIDE.DBF");
        EXPECT_TRUE(engine.SetOrder(1));
        if (rebuilt != nullptr) {
            *rebuilt = !table.OpenNotice().empty();
        }
        std::vector<std::string> notes;
        for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
            notes.push_back(engine.FieldText("NOTE"));
        }
        return notes;
    }

    // The notes of the live records in the order of their dates.
    std::vector<std::string> LiveNotesByDate() const {
        std::map<std::int32_t, std::string> byDay;
        for (const std::uint32_t recno : live) {
            byDay[dayOf.at(recno)] = NoteOf(recno);
        }
        std::vector<std::string> notes;
        for (const auto& [day, note] : byDay) {
            notes.push_back(note);
        }
        return notes;
    }

    int FilesIn() const {
        int files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(folder.Path())) {
            ++files;
        }
        return files;
    }

    TempFolder folder;
    std::map<std::uint32_t, std::int32_t> dayOf; // the day of each record
    std::vector<std::uint32_t> live;             // the records not deleted, in natural order
};

TEST_P(LargePack, KeepsExactlyTheLiveRecordsInTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(DeleteInTheFile());
    const std::vector<std::uint8_t> before = ReadAll(folder.File("WIDE.DBF"));
    const std::size_t header = before[8] | (before[9] << 8);
    const std::size_t length = before[10] | (before[11] << 8);
    {
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "WIDE.DBF", GetParam());
        ASSERT_TRUE(engine.SetOrder(1));
        ASSERT_TRUE(engine.Pack());
        EXPECT_EQ(engine.Count(), std::int32_t(live.size()));
    }
    // Byte for byte: the header with the new count, the live records as they were, in
    // their natural order, and the end mark.
    const std::vector<std::uint8_t> after = ReadAll(folder.File("WIDE.DBF"));
    ASSERT_EQ(after.size(), header + live.size() * length + 1);
    EXPECT_EQ(Le32(after, 4), live.size());
    EXPECT_TRUE(
        std::equal(before.begin() + 8, before.begin() + std::ptrdiff_t(header), after.begin() + 8));
    for (std::size_t i = 0; i < live.size(); ++i) {
        const auto was = before.begin() + std::ptrdiff_t(header + (live[i] - 1) * length);
        const auto now = after.begin() + std::ptrdiff_t(header + i * length);
        ASSERT_TRUE(std::equal(was, was + std::ptrdiff_t(length), now))
            << "record " << i + 1 << " of the packed table is not record " << live[i];
    }
    EXPECT_EQ(after.back(), 0x1A);
    // The rebuilt index agrees: the next open trusts it and shows the live records by date.
    bool rebuilt = true;
    EXPECT_EQ(NotesInDateOrder(&rebuilt), LiveNotesByDate());
    EXPECT_FALSE(rebuilt);
    EXPECT_EQ(FilesIn(), 2);
}

// A write of the copy that fails (here at the file size limit, as on a full disk) once a
// block is in the new file: the pack reports it and the old table and its index stay as they
// were, in agreement, with nothing left beside them.
TEST_P(LargePack, AWriteFailingPartWayLeavesTheOldTableAndItsIndex) {
    ASSERT_NO_FATAL_FAILURE(DeleteInTheFile());
    const std::vector<std::uint8_t> table = ReadAll(folder.File("WIDE.DBF"));
    const std::vector<std::uint8_t> index = ReadAll(folder.File("WIDE.NSX"));
    {
        tbl::TTable opened;
        tbl::TEngine engine(&opened);
        OpenTable(opened, folder.Path(), "WIDE.DBF", GetParam());
        ASSERT_TRUE(engine.SetOrder(1));
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = table.size() / 5; // within the copy's second block
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        std::string failure;
        try {
            engine.Pack();
        } catch (const tbl::EEngineError& error) {
            failure = error.what();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_NE(failure.find("WIDE.DBF"), std::string::npos) << failure;
        EXPECT_EQ(engine.Count(), std::int32_t(kRecords));
    }
    EXPECT_EQ(ReadAll(folder.File("WIDE.DBF")), table);
    EXPECT_EQ(ReadAll(folder.File("WIDE.NSX")), index);
    EXPECT_EQ(FilesIn(), 2);
    bool rebuilt = true;
    EXPECT_EQ(NotesInDateOrder(&rebuilt), LiveNotesByDate());
    EXPECT_FALSE(rebuilt);
}

INSTANTIATE_TEST_SUITE_P(Modes, LargePack, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

} // namespace
