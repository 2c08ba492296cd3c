// An index file changed under a table opened shared, as a backup copied over it or a sync tool
// rewriting it would change it: cut to nothing, cut short, or replaced by a smaller index. The
// reads that go without the index lock (go top, go bottom, seek) each end in an engine error
// naming the index, in a process that never dies by a signal; once the file is whole again,
// they read it right.
#include "EngineTestSupport.h"

#include "engine/Driver.h"
#include "engine/Messages.h"
#include "engine/OpenTable.h"
#include "engine/TblEngine.h"
#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;
using enginetest::WriteAll;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::int32_t kFirstDay = 2451545; // 1 January 2000
constexpr int kDrawings = 700;              // a root branch over several leaves

// A drawing table in `folder` with `count` drawings on days first, first + 3, ..., indexed by
// date as the program indexes it.
void MakeIndexedSet(const TempFolder& folder, const std::string& file, int count,
                    std::int32_t first) {
    CreateDrawingTable(folder.File(file), 3);
    tbl::TTable table;
    tbl::TEngine engine(&table);
    OpenTable(table, folder.Path(), file, true);
    for (int i = 0; i < count; ++i) {
        enginetest::AppendDrawing(table, xb::JulianToText(first + 3 * i), {"1", "2", "3"});
    }
    ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
    table.Close();
}

// Runs `work` in another process and waits for it.
void InAnotherProcess(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// What one read in key order gave: the record it reached, or the engine error it raised.
struct Outcome {
    std::uint32_t recno = 0;
    std::string error;
};

// Go top (or go bottom) in the table's order.
Outcome GoEnd(tbl::TTable& table, bool top) {
    try {
        tbl::TEngine engine(&table);
        top ? engine.GoTop() : engine.GoBottom();
        return {engine.RecNo(), {}};
    } catch (const tbl::EEngineError& error) {
        return {0, error.what()};
    }
}

Outcome GoTop(tbl::TTable& table) {
    return GoEnd(table, true);
}

Outcome GoBottom(tbl::TTable& table) {
    return GoEnd(table, false);
}

// An exact seek of the day through the driver, as the engine calls it.
Outcome Seek(tbl::TTable& table, std::int32_t day) {
    WORKAREA& wa = table.Impl().wa;
    const std::string text = xb::JulianToDtos(day);
    const NSXVALUE value{text.c_str(), static_cast<std::uint16_t>(text.size())};
    try {
        tbl::ClearRaisedErrors();
        const std::uint16_t result = tbl::driver::Entries().dbfSeek(&wa, 0, &value);
        tbl::driver::CheckResult(result, "dbfSeek", &wa);
        return {wa.eof != 0 ? 0 : wa.recno, {}};
    } catch (const tbl::EEngineError& error) {
        return {0, error.what()};
    }
}

class ChangedIndex : public ::testing::Test {
protected:
    void SetUp() override {
        if (*enginetest::TestIndexDriver() == '\0') {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        tbl::Env().DriverPath = enginetest::TestIndexDriver();
        ASSERT_NO_FATAL_FAILURE(MakeIndexedSet(folder, "PICK3.DBF", kDrawings, kFirstDay));
        ASSERT_NO_FATAL_FAILURE(MakeIndexedSet(folder, "SMALL.DBF", 5, kFirstDay + 1));
        original = ReadAll(index);
        smaller = ReadAll(folder.File("SMALL.NSX"));
        ASSERT_LT(smaller.size(), original.size());
    }
    void TearDown() override { tbl::Env().DriverPath.clear(); }

    // Runs `reads` in a child process that has PICK3.DBF open shared in date order, after a
    // go top and a seek (so that the header view is in use), and expects the child to end by
    // itself with no finding. `reads` returns the number of its findings, which it prints.
    void InReader(const std::function<int(tbl::TTable&)>& reads) {
        std::fflush(nullptr);
        const pid_t reader = ::fork();
        if (reader == 0) {
            int findings = 0;
            try {
                tbl::TTable table;
                tbl::TEngine engine(&table);
                OpenTable(table, folder.Path(), "PICK3.DBF");
                engine.SetOrder(1);
                findings += Reaches("go top before the change", GoTop(table), 1);
                findings += Reaches("seek before the change", Seek(table, kSought), 351);
                findings += reads(table);
                table.Close();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s\n", error.what());
                ++findings;
            }
            std::fflush(nullptr);
            ::_exit(findings == 0 ? 0 : 1);
        }
        ASSERT_GT(reader, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(reader, &status, 0), reader);
        ASSERT_FALSE(WIFSIGNALED(status)) << "the reader died by signal " << WTERMSIG(status);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the reader's findings are above";
    }

    // 1 (a finding, printed) unless the read reached the record.
    static int Reaches(const std::string& what, const Outcome& got, std::uint32_t recno) {
        if (got.error.empty() && got.recno == recno) {
            return 0;
        }
        std::fprintf(stderr, "%s: record %u, error \"%s\"\n", what.c_str(), got.recno,
                     got.error.c_str());
        return 1;
    }
    // 1 (a finding, printed) unless the read raised an engine error naming the index.
    int NamesTheIndex(const std::string& what, const Outcome& got) const {
        if (got.error.find(index) != std::string::npos) {
            return 0;
        }
        std::fprintf(stderr, "%s: record %u, error \"%s\"\n", what.c_str(), got.recno,
                     got.error.c_str());
        return 1;
    }
    // The three reads that go without the lock, each expected to name the index.
    int EachNamesTheIndex(tbl::TTable& table, const std::string& stage) const {
        return NamesTheIndex(stage + ": go top", GoTop(table)) +
               NamesTheIndex(stage + ": go bottom", GoBottom(table)) +
               NamesTheIndex(stage + ": seek", Seek(table, kSought));
    }
    // The three reads on the sound index.
    static int EachReadsRight(tbl::TTable& table, const std::string& stage) {
        return Reaches(stage + ": go top", GoTop(table), 1) +
               Reaches(stage + ": go bottom", GoBottom(table), kDrawings) +
               Reaches(stage + ": seek", Seek(table, kSought), 351);
    }

    static constexpr std::int32_t kSought = kFirstDay + 3 * 350; // record 351
    TempFolder folder;
    const std::string index = folder.File("PICK3.NSX");
    Bytes original;
    Bytes smaller;
};

// Another process cuts the index to nothing, then makes it a shorter file (of zeros), then
// copies a smaller index over it as cp does (truncating first), then puts the whole file back.
TEST_F(ChangedIndex, ReadsWithoutTheLockNameTheIndexAndNeverDieBySignal) {
    InReader([&](tbl::TTable& table) {
        int findings = 0;
        InAnotherProcess([&] { ::truncate(index.c_str(), 0); });
        findings += EachNamesTheIndex(table, "cut to nothing");
        InAnotherProcess([&] { ::truncate(index.c_str(), 1500); });
        findings += EachNamesTheIndex(table, "a shorter file");
        InAnotherProcess([&] { WriteAll(index, smaller); });
        findings += EachNamesTheIndex(table, "a smaller index copied over it");
        InAnotherProcess([&] { WriteAll(index, original); });
        findings += EachReadsRight(table, "whole again");
        return findings;
    });
}

// Cut short behind a header that stays as it was: what the reader holds of the file is still
// the file it last saw, so a read gives the right record or, where it needs a page that is gone,
// names the index.
TEST_F(ChangedIndex, CutShortBehindItsHeaderReadsRightOrNamesTheIndex) {
    for (const std::uint64_t length : {1024u, 1500u, 3000u}) {
        InReader([&](tbl::TTable& table) {
            InAnotherProcess([&] { ::truncate(index.c_str(), static_cast<off_t>(length)); });
            const std::string stage = "cut to " + std::to_string(length) + " bytes";
            int findings = 0;
            for (const auto& [what, got, recno] :
                 {std::tuple{": go top", GoTop(table), 1u},
                  std::tuple{": go bottom", GoBottom(table), std::uint32_t(kDrawings)},
                  std::tuple{": seek", Seek(table, kSought), 351u}}) {
                if (!got.error.empty()) {
                    findings += NamesTheIndex(stage + what, got);
                } else {
                    findings += Reaches(stage + what, got, recno);
                }
            }
            return findings;
        });
        WriteAll(index, original);
    }
}

} // namespace
