// Processes killed while they write a table and its index, shared and exclusive: appenders at
// random moments and at a chosen one, and Delete + Pack at random moments and at each step of
// the pack. After each kill the table opens as the program opens it, and its date order shows
// every counted drawing that is not deleted exactly once, in order; a pack never loses a
// drawing it was not asked to delete.
#include "EngineTestSupport.h"

#include "engine/Driver.h"
#include "engine/FileLayer.h"
#include "engine/TblEngine.h"

#include "xbase/XbDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::ReadAll;
using enginetest::TempFolder;
using enginetest::WriteAll;

namespace {

#ifdef SORTILAN_TEST_DRIVER
constexpr const char* kIndexDriver = SORTILAN_TEST_DRIVER;
#else
constexpr const char* kIndexDriver = "";
#endif

constexpr std::int32_t kFirstDay = 2451545; // 1 January 2000

// A forked child that tells its parent how far it got, one word at a time, through a pipe.
class Child {
public:
    // Runs `body(child)` in a new process, which ends when `body` returns or throws (it is
    // meant to be killed before).
    template <typename Body> explicit Child(Body body) {
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            out_ = fds[1];
            int code = 0;
            try {
                body(*this);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "child: %s\n", error.what());
                code = 1;
            }
            ::_exit(code);
        }
        ::close(fds[1]);
        in_ = fds[0];
        if (pid_ < 0) {
            ADD_FAILURE() << "no fork";
        }
    }
    ~Child() {
        Kill();
        if (in_ >= 0) {
            ::close(in_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // In the child: tells the parent a word (no blanks).
    void Tell(const std::string& word) const {
        const std::string line = word + " ";
        if (::write(out_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            ::_exit(3);
        }
    }
    // In the parent: the next word the child told, "" when it ended first.
    std::string Hear() {
        std::string word;
        char c = 0;
        while (::read(in_, &c, 1) == 1) {
            if (c == ' ') {
                return word;
            }
            word += c;
        }
        return {};
    }
    // Kills the child and waits for it; true when the kill ended it (it had not ended by
    // itself before).
    bool Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
        }
        return Killed();
    }
    // Waits for the child to end; true when it was killed.
    bool Killed() {
        if (pid_ <= 0) {
            return false;
        }
        int status = 0;
        const bool reaped = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = 0;
        return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = 0;
    int in_ = -1;
    int out_ = -1;
};

// What the date order of a table showed.
struct Shown {
    bool rebuilt = false;           // the open rebuilt the index and said so
    std::uint32_t count = 0;        // records the table counts, deleted ones included
    std::vector<std::string> dates; // the drawings in date order (yyyymmdd)
};

// Opens the table as the program opens it (shared, order 1) and walks it in date order:
// every key points at a counted record, no record is shown twice, the dates rise, and the
// drawings shown are exactly those of the table that are not deleted (its natural order).
void WalkAsTheProgramOpensIt(const TempFolder& folder, const std::string& file, Shown& shown) {
    shown = Shown{};
    tbl::TTable table;
    tbl::TEngine engine(&table);
    try {
        OpenTable(table, folder.Path(), file);
        ASSERT_TRUE(engine.SetOrder(1));
        shown.rebuilt = !table.OpenNotice().empty();
        shown.count = static_cast<std::uint32_t>(engine.Count());
        std::vector<bool> seen(shown.count + 1, false);
        std::string previous;
        for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
            const std::uint32_t recno = engine.RecNo();
            ASSERT_GE(recno, 1u);
            ASSERT_LE(recno, shown.count) << "a record past the count is shown";
            ASSERT_FALSE(seen[recno]) << "record " << recno << " is keyed twice";
            seen[recno] = true;
            const std::string date = engine.FieldText("DRAWDATE");
            ASSERT_LE(previous, date) << "record " << recno << " is out of date order";
            previous = date;
            shown.dates.push_back(date);
            ASSERT_LE(shown.dates.size(), shown.count);
        }
        ASSERT_TRUE(engine.SetOrder(0));
        std::size_t natural = 0;
        for (engine.GoTop(); !engine.Eof(); engine.Skip(1)) {
            ASSERT_TRUE(seen[engine.RecNo()]) << "record " << engine.RecNo() << " has no key";
            ++natural;
        }
        EXPECT_EQ(natural, shown.dates.size());
    } catch (const tbl::EEngineError& error) {
        FAIL() << error.what();
    }
}

int FilesIn(const TempFolder& folder) {
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++files;
    }
    return files;
}

std::string ModeName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Exclusive" : "Shared";
}

// Points the engine at the index driver; false when this build has none.
bool UseDriver() {
    if (*kIndexDriver == '\0') {
        return false;
    }
    tbl::Env().DriverPath = kIndexDriver;
    return true;
}

// Makes the date tag as the program does, on the table opened exclusive.
void IndexByDate(const TempFolder& folder, const std::string& file) {
    tbl::TTable table;
    tbl::TEngine engine(&table);
    OpenTable(table, folder.Path(), file, true);
    ASSERT_TRUE(engine.IndexTag("", "DATETAG", "DRAWDATE", 0, false, ""));
    table.Close();
}

int gRenames = 0;
int gKillAtRename = 0;
bool gKillAfterRename = false;

// The file layer's rename in a child: kills the process at the chosen rename.
int RenameOrDie(const char* from, const char* to) {
    ++gRenames;
    if (gRenames == gKillAtRename && !gKillAfterRename) {
        ::raise(SIGKILL);
    }
    const int result = std::rename(from, to);
    if (gRenames == gKillAtRename) {
        ::raise(SIGKILL);
    }
    return result;
}

// In a child: the `n`th rename from now on (the step that puts a new file in place) kills
// the process, before the rename or, with `after`, once it is done.
void DieAtRename(int n, bool after) {
    gRenames = 0;
    gKillAtRename = n;
    gKillAfterRename = after;
    tbl::files::SetRenameFunctionForTesting(RenameOrDie);
}

// PICK3.DBF with `count` drawings appended as the program appends them, not yet indexed.
void MakePick3(const TempFolder& folder, int count) {
    CreateDrawingTable(folder.File("PICK3.DBF"), 3);
    tbl::TTable table;
    OpenTable(table, folder.Path(), "PICK3.DBF", true);
    for (int i = 0; i < count; ++i) {
        enginetest::AppendDrawing(table, xb::JulianToText(kFirstDay + (i * 37) % 1000),
                                  {"1", "2", "3"});
    }
}

// ---------------------------------------------------------------------------------------
// Appenders

class KilledAppender : public ::testing::TestWithParam<bool /* exclusive */> {
protected:
    static constexpr int kKills = 24;

    void SetUp() override {
        if (!UseDriver()) {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        CreateDrawingTable(folder.File("PICK3.DBF"), 3);
        IndexByDate(folder, "PICK3.DBF");
    }
    void TearDown() override { tbl::Env().DriverPath.clear(); }

    // The child: sessions of a few dozen appends on random days, each opened and closed as
    // the program does, until it is killed (in an append, an open or a close). It tells
    // "open" when a session has opened the table and "closed" when it has closed it.
    static void AppendUntilKilled(const Child& self, const TempFolder& folder, bool exclusive,
                                  unsigned seed) {
        std::mt19937 random(seed);
        for (;;) {
            tbl::TTable table;
            tbl::TEngine engine(&table);
            OpenTable(table, folder.Path(), "PICK3.DBF", exclusive);
            engine.SetOrder(1);
            self.Tell("open");
            for (unsigned n = 10 + random() % 90; n > 0; --n) {
                const auto day = kFirstDay + std::int32_t(random() % 4000);
                enginetest::AppendDrawing(table, xb::JulianToText(day), {"1", "2", "3"});
            }
            table.Close();
            self.Tell("closed");
        }
    }

    TempFolder folder;
};

// Random kills check agreement only: where they land depends on the machine. Every other
// kill waits until a session has closed the table, so that drawings are in the table
// however slow the machine is.
TEST_P(KilledAppender, LeavesEveryCountedDrawingKeyedOnceInOrder) {
    const bool exclusive = GetParam();
    std::mt19937 random(exclusive ? 11 : 7);
    Shown shown;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("after kill " + std::to_string(kill));
        const unsigned seed = random();
        Child child([&](const Child& self) { AppendUntilKilled(self, folder, exclusive, seed); });
        ASSERT_EQ(child.Hear(), "open");
        if (kill % 2 == 1) {
            std::string word;
            do {
                word = child.Hear();
            } while (word == "open");
            ASSERT_EQ(word, "closed");
        }
        const unsigned span = 15000 + 1000 * unsigned(kill);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
        ASSERT_TRUE(child.Kill()) << "the appender stopped by itself";
        ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "PICK3.DBF", shown));
    }
    EXPECT_GT(shown.count, 0u) << "the appender appended nothing";
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledAppender, ::testing::Values(false, true), ModeName);

// An exclusive appender keeps its index pages in memory until it closes the table, and marks
// the index as under change on disk at its first change: killed after an append, it leaves an
// index that the next open rebuilds, and says so.
TEST(KilledExclusiveAppender, LeavesAnIndexThatTheNextOpenRebuildsWithANotice) {
    if (!UseDriver()) {
        GTEST_SKIP() << "the index driver is not part of this build";
    }
    TempFolder folder;
    MakePick3(folder, 300);
    ASSERT_NO_FATAL_FAILURE(IndexByDate(folder, "PICK3.DBF"));
    Child child([&](const Child& self) {
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "PICK3.DBF", true);
        engine.SetOrder(1);
        enginetest::AppendDrawing(table, xb::JulianToText(kFirstDay - 1), {"4", "5", "6"});
        self.Tell("appended");
        for (;;) {
            ::pause();
        }
    });
    ASSERT_EQ(child.Hear(), "appended");
    ASSERT_TRUE(child.Kill());
    Shown shown;
    ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "PICK3.DBF", shown));
    EXPECT_TRUE(shown.rebuilt);
    EXPECT_EQ(shown.dates.size(), 300u) << "the append had not reached the table";
    // Rebuilt once: the next open finds the index whole.
    ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "PICK3.DBF", shown));
    EXPECT_FALSE(shown.rebuilt);
    tbl::Env().DriverPath.clear();
}

// ---------------------------------------------------------------------------------------
// Delete + Pack

// Where a pack is killed on purpose: at a rename, the step that puts a new file in place.
enum class KillPoint {
    Random,      // at a random moment
    BeforeTable, // the packed table is written beside; the index is marked
    BeforeIndex, // the packed table is in place; the rebuilt index is written beside
    AfterIndex,  // both are in place; the table is not closed yet
};

class KilledPack : public ::testing::TestWithParam<bool /* exclusive */> {
protected:
    // Large enough that a pack takes a while; small enough for the test to take seconds.
    static constexpr int kDrawings = 5000;
    static constexpr int kRandomKills = 16;

    void SetUp() override {
        if (!UseDriver()) {
            GTEST_SKIP() << "the index driver is not part of this build";
        }
        MakeDrawings();
        IndexByDate(folder, "DRAW.DBF");
        Shown shown;
        ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "DRAW.DBF", shown));
        ASSERT_EQ(shown.dates.size(), std::size_t{kDrawings});
        undeleted.insert(shown.dates.begin(), shown.dates.end());
    }
    void TearDown() override { tbl::Env().DriverPath.clear(); }

    // The table: kDrawings drawings on distinct days, stored in a shuffled order so that the
    // date order differs from the natural one. Written straight into the file.
    void MakeDrawings() {
        CreateDrawingTable(folder.File("DRAW.DBF"), 3);
        std::vector<std::uint8_t> file = ReadAll(folder.File("DRAW.DBF"));
        ASSERT_EQ(file.back(), 0x1A);
        file.pop_back();
        std::vector<std::int32_t> days(kDrawings);
        for (int i = 0; i < kDrawings; ++i) {
            days[std::size_t(i)] = kFirstDay + i;
        }
        std::shuffle(days.begin(), days.end(), std::mt19937(5));
        for (const std::int32_t day : days) {
            const std::string record = " " + xb::JulianToDtos(day) + "010203";
            file.insert(file.end(), record.begin(), record.end());
        }
        file.push_back(0x1A);
        for (int i = 0; i < 4; ++i) {
            file[4 + std::size_t(i)] = std::uint8_t(std::uint32_t(kDrawings) >> (8 * i));
        }
        WriteAll(folder.File("DRAW.DBF"), file);
    }

    // The child, as the drawing editor's Delete runs: opens the table, deletes a drawing
    // picked at random and packs at once. It tells the drawing's date before it deletes it
    // and "packed" once the pack has returned, then waits to be killed.
    static void DeleteAndPack(const Child& self, const TempFolder& folder, bool exclusive,
                              unsigned seed, KillPoint point) {
        if (point != KillPoint::Random) {
            DieAtRename(point == KillPoint::BeforeTable ? 1 : 2, point == KillPoint::AfterIndex);
        }
        tbl::TTable table;
        tbl::TEngine engine(&table);
        OpenTable(table, folder.Path(), "DRAW.DBF", exclusive);
        engine.SetOrder(1);
        const std::vector<std::uint32_t> visible = table.VisibleRecords();
        engine.GoToRecord(visible.at(std::mt19937(seed)() % visible.size()));
        self.Tell(engine.FieldText("DRAWDATE"));
        engine.DeleteRecord();
        engine.Pack();
        self.Tell("packed");
        for (;;) {
            ::pause();
        }
    }

    // Once the child has told the drawing it deletes, kills it after `waitFor` (or, without
    // it, waits for it to kill itself), and checks the table: the drawings shown are the
    // ones before, less the deleted one once its deletion reached the table (always, once
    // the pack returned).
    void KillAndCheck(Child& child, std::optional<std::chrono::microseconds> waitFor, Shown& shown,
                      bool* packed = nullptr) {
        const std::string deleted = child.Hear();
        ASSERT_EQ(deleted.size(), 8u) << "the child told no drawing";
        if (waitFor) {
            std::this_thread::sleep_for(*waitFor);
            ASSERT_TRUE(child.Kill()) << "the child stopped by itself";
        } else {
            ASSERT_TRUE(child.Killed()) << "the child stopped by itself";
        }
        const bool done = child.Hear() == "packed";
        if (packed != nullptr) {
            *packed = done;
        }
        ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "DRAW.DBF", shown));
        const std::set<std::string> after(shown.dates.begin(), shown.dates.end());
        ASSERT_EQ(after.size(), shown.dates.size()) << "a drawing is shown twice";
        std::set<std::string> less = undeleted;
        less.erase(deleted);
        if (done) {
            ASSERT_EQ(after, less) << "the pack returned, yet its table is not the packed one";
            EXPECT_EQ(shown.count, after.size()) << "the packed table keeps a deleted record";
        } else {
            ASSERT_TRUE(after == undeleted || after == less)
                << "a drawing that was not deleted was lost, or a deleted one came back";
        }
        undeleted = after;
    }

    TempFolder folder;
    std::set<std::string> undeleted; // the drawings the table shows
};

// Killed at each step that puts a new file in place: the next open finds the old table or
// the packed one, with an index it rebuilds (and says so) until both new files are in place.
TEST_P(KilledPack, AtEachRenameLeavesAPairTheNextOpenTrustsOrRebuilds) {
    const bool exclusive = GetParam();
    const struct {
        KillPoint point;
        bool rebuilt;
        bool packed; // the table in place is the packed one
    } cases[] = {
        {KillPoint::BeforeTable, true, false},
        {KillPoint::BeforeIndex, true, true},
        {KillPoint::AfterIndex, false, true},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE("killed at rename point " + std::to_string(int(c.point)));
        const std::uint32_t before = static_cast<std::uint32_t>(undeleted.size());
        const unsigned childSeed = seed++;
        Child child(
            [&](const Child& self) { DeleteAndPack(self, folder, exclusive, childSeed, c.point); });
        Shown shown;
        ASSERT_NO_FATAL_FAILURE(KillAndCheck(child, std::nullopt, shown));
        // The deletion was written before the pack began, whatever the pack left.
        EXPECT_EQ(undeleted.size(), before - 1);
        EXPECT_EQ(shown.rebuilt, c.rebuilt);
        EXPECT_EQ(shown.count, c.packed ? before - 1 : before);
        // Rebuilt once: the next open trusts the index.
        ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "DRAW.DBF", shown));
        EXPECT_FALSE(shown.rebuilt);
    }
    // What the kills left beside the table and its index was made anew by the next pack or
    // rebuild and put in place.
    EXPECT_EQ(FilesIn(folder), 2);
}

// An open that finds the index under change rebuilds it beside and renames it into place:
// killed before the rename, it leaves the index for the next open to rebuild.
TEST_P(KilledPack, ThenKilledWhileTheOpenRebuildsLeavesTheIndexToTheNextOpen) {
    const bool exclusive = GetParam();
    Child packer([&](const Child& self) {
        DeleteAndPack(self, folder, exclusive, 1, KillPoint::BeforeIndex);
    });
    const std::string deleted = packer.Hear();
    ASSERT_TRUE(packer.Killed());
    Child opener([&](const Child&) {
        DieAtRename(1, false);
        tbl::TTable table;
        OpenTable(table, folder.Path(), "DRAW.DBF");
    });
    ASSERT_TRUE(opener.Killed()) << "the open did not rebuild the index";
    Shown shown;
    ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "DRAW.DBF", shown));
    EXPECT_TRUE(shown.rebuilt);
    undeleted.erase(deleted);
    EXPECT_EQ(std::set<std::string>(shown.dates.begin(), shown.dates.end()), undeleted);
    EXPECT_EQ(FilesIn(folder), 2);
}

// Killed at random moments of Delete + Pack. The kills are spread over the time a whole
// Delete + Pack took in the first round; where they land depends on the machine, what they
// leave never does.
TEST_P(KilledPack, AtRandomMomentsNeverLosesADrawingItWasNotAskedToDelete) {
    const bool exclusive = GetParam();
    std::mt19937 random(exclusive ? 23 : 29);
    std::chrono::microseconds span{0};
    int packsDone = 0;
    for (int kill = 0; kill <= kRandomKills; ++kill) {
        SCOPED_TRACE("after kill " + std::to_string(kill));
        const unsigned seed = random();
        Child child([&](const Child& self) {
            DeleteAndPack(self, folder, exclusive, seed, KillPoint::Random);
        });
        Shown shown;
        if (kill == 0) {
            // The measuring round: killed once the pack has returned.
            const auto start = std::chrono::steady_clock::now();
            const std::string deleted = child.Hear();
            ASSERT_EQ(child.Hear(), "packed");
            span = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            ASSERT_TRUE(child.Kill());
            undeleted.erase(deleted);
            ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "DRAW.DBF", shown));
            EXPECT_EQ(std::set<std::string>(shown.dates.begin(), shown.dates.end()), undeleted);
            continue;
        }
        const auto wait = std::chrono::microseconds(random() % (span.count() * 5 / 4 + 1));
        bool packed = false;
        ASSERT_NO_FATAL_FAILURE(KillAndCheck(child, wait, shown, &packed));
        packsDone += packed ? 1 : 0;
    }
    RecordProperty("packs_done", packsDone);
    // Whatever the kills left beside the table was made anew by the next pack or rebuild,
    // never left to pile up.
    EXPECT_LE(FilesIn(folder), 4) << "the table, its index and at most one file beside each";
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledPack, ::testing::Values(false, true), ModeName);

// A new index, and a tag made again as the only one of its index, are built beside the table
// and renamed into place: killed before the rename, the table keeps what it had (no index
// file, never a half-built one; or its old index, whole), and the next create makes it anew.
TEST(KilledIndexCreate, LeavesWhatTheTableHadAndTheNextCreateMakesItAnew) {
    if (!UseDriver()) {
        GTEST_SKIP() << "the index driver is not part of this build";
    }
    TempFolder folder;
    MakePick3(folder, 300);
    for (const bool hadIndex : {false, true}) {
        SCOPED_TRACE(hadIndex ? "over the old index" : "a new index");
        Child child([&](const Child&) {
            DieAtRename(1, false);
            IndexByDate(folder, "PICK3.DBF");
        });
        ASSERT_TRUE(child.Killed());
        EXPECT_EQ(std::filesystem::exists(folder.File("PICK3.NSX")), hadIndex);
        Shown shown;
        if (hadIndex) {
            ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "PICK3.DBF", shown));
            EXPECT_FALSE(shown.rebuilt);
            EXPECT_EQ(shown.dates.size(), 300u);
        }
        ASSERT_NO_FATAL_FAILURE(IndexByDate(folder, "PICK3.DBF"));
        ASSERT_NO_FATAL_FAILURE(WalkAsTheProgramOpensIt(folder, "PICK3.DBF", shown));
        EXPECT_EQ(shown.dates.size(), 300u);
        EXPECT_EQ(FilesIn(folder), 2);
    }
    tbl::Env().DriverPath.clear();
}

} // namespace

namespace {

// The moment a shared append can be killed between its two steps: its keys committed, the
// table's count not yet raised. Its record is hidden, and the next append, which takes its
// place, removes its key first.
TEST(KilledBetweenKeysAndCount, HidesTheRecordAndTheNextAppendTakesItsPlace) {
    if (!UseDriver()) {
        GTEST_SKIP() << "the index driver is not part of this build";
    }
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
