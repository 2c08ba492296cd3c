/*
 * Checks how the table engine shares one table between processes. Forked children open the table
 * while the test process holds an open or a lock, and each child's exit status carries its result
 * back. Shared opens live side by side. An exclusive open refuses and is refused by any other
 * open, and a lock outlives the closing of a second handle. Pipes order the steps across
 * processes: a child holds a table or lock until the parent writes a byte. Each test starts from a
 * fresh folder whose S.DBF holds one record.
 */
#include "EngineTestSupport.h"

#include "engine/FileLayer.h"
#include "engine/TblEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using enginetest::AppendDrawing;
using enginetest::CreateDrawingTable;
using enginetest::OpenTable;
using enginetest::TempFolder;

namespace {

// Runs `body` in a child process; its result (or 99 when it throws) is the exit status.
pid_t StartChild(const std::function<int()>& body) {
    // In the child the body runs and _exit ends the process at once, without running static
    // destructors or atexit handlers on the state copied from the parent; only the parent gets the
    // pid back.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 99;
        try {
            status = body();
        } catch (...) {
            status = 99;
        }
        ::_exit(status);
    }
    return pid;
}

int WaitChild(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that did not exit normally, for example one killed by a signal, gives -1, which no
    // test expects, so a crash fails the check.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the child and blocks until it ends, for checks that need no handshake with the parent.
int RunChild(const std::function<int()>& body) {
    return WaitChild(StartChild(body));
}

// The engine error number of opening the table, 0 when it opened.
int OpenError(const std::string& folder, const std::string& file, bool exclusive) {
    // Only engine errors become a code; any other exception propagates, and inside a child
    // StartChild turns it into 99.
    try {
        tbl::TTable table;
        OpenTable(table, folder, file, exclusive);
        return 0;
    } catch (const tbl::EEngineError& error) {
        return error.Code();
    }
}

// 0 when opening the table is refused because another opener holds it.
int RefusedAsInUse(const std::string& folder, const std::string& file, bool exclusive) {
    // Inverted so a child can return it as its exit status: 0 passes, and 1 means the open
    // succeeded or failed for another reason.
    return OpenError(folder, file, exclusive) == tbl::errLockedElsewhere ? 0 : 1;
}

// Lock settings for one test.
class LockSettings {
public:
    // Copies the whole environment first so the destructor restores every setting, not just the
    // three changed here.
    LockSettings(std::uint16_t timeout, std::uint16_t retries) : saved_(tbl::Env()) {
        tbl::Env().LockTimeoutSeconds = timeout;
        tbl::Env().LockRetries = retries;
        tbl::Env().LockPrompt = true;
    }
    ~LockSettings() { tbl::Env() = saved_; }

private:
    tbl::TEngineEnv saved_;
};

class Sharing : public ::testing::Test {
protected:
    // The local table goes out of scope before the test body runs, so every test begins with one
    // record and only the opens it makes itself.
    void SetUp() override {
        CreateDrawingTable(folder.File("S.DBF"));
        tbl::TTable table;
        OpenTable(table, folder.Path(), "S.DBF");
        AppendDrawing(table, "01/01/2003", {"01", "02", "03", "04", "05", "06"});
    }
    TempFolder folder;
};

TEST_F(Sharing, TwoProcessesShareAndAnExclusiveOpenIsRefused) {
    tbl::TTable table;
    OpenTable(table, folder.Path(), "S.DBF");
    // The child counts the record SetUp appended, so 1 shows it opened the same file while the
    // parent holds it shared.
    EXPECT_EQ(RunChild([&] {
                  tbl::TTable other;
                  OpenTable(other, folder.Path(), "S.DBF");
                  return static_cast<int>(other.RecordCount());
              }),
              1);
    // While the parent still holds its shared open, an exclusive open in another process must fail
    // with errLockedElsewhere.
    EXPECT_EQ(RunChild([&] { return RefusedAsInUse(folder.Path(), "S.DBF", true); }), 0);
    table.Close();
    // Once the parent closes, the same exclusive open succeeds, so the refusal came from the
    // parent's open.
    EXPECT_EQ(RunChild([&] { return OpenError(folder.Path(), "S.DBF", true); }), 0);
}

TEST_F(Sharing, ExclusiveTableRefusesEveryOtherOpenWithAClearMessage) {
    tbl::TTable table;
    OpenTable(table, folder.Path(), "S.DBF", true);
    EXPECT_EQ(RunChild([&] {
                  try {
                      tbl::TTable other;
                      OpenTable(other, folder.Path(), "S.DBF");
                      return 1;
                  } catch (const tbl::EEngineError& error) {
                      const std::string expected =
                          "Table is in use by another program : " + folder.File("S.DBF");
                      // Returns 2 rather than 1 so a wrong message is told apart from an open that
                      // wrongly succeeded.
                      return error.what() == expected ? 0 : 2;
                  }
              }),
              0);
    // The same holds inside this process: the lock belongs to the open, not the process.
    EXPECT_EQ(OpenError(folder.Path(), "S.DBF", false), tbl::errLockedElsewhere);
}

TEST_F(Sharing, ClosingOneDescriptorKeepsAnotherOnesLock) {
    const std::string path = folder.File("S.DBF");
    std::int64_t first = -1;
    std::int64_t second = -1;
    ASSERT_EQ(tbl::files::Open(path, tbl::files::OpenMode::Shared, &first),
              tbl::files::OpenResult::Opened);
    ASSERT_EQ(tbl::files::Open(path, tbl::files::OpenMode::Shared, &second),
              tbl::files::OpenResult::Opened);
    // Only the second handle is closed; the first must still hold its lock, so the child's
    // exclusive open is refused.
    tbl::files::Close(second);
    EXPECT_EQ(RunChild([&] { return RefusedAsInUse(folder.Path(), "S.DBF", true); }), 0);
    tbl::files::Close(first);
}

TEST_F(Sharing, ConcurrentAppendsEachGetTheirOwnRecord) {
    constexpr int kEach = 40;
    // The pipe is a start gate: each child blocks in read until the parent writes two bytes, one
    // each, so the two children's appends overlap instead of running one after the other.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const auto appender = [&](const std::string& mark) {
        // mark is copied because the outer lambda's parameter ends when appender returns;
        // everything else is reached by reference.
        return [&, mark] {
            tbl::TTable table;
            OpenTable(table, folder.Path(), "S.DBF");
            char go = 0;
            // A failed read of the gate returns 3, told apart from an engine error, which returns
            // 4.
            if (::read(ready[0], &go, 1) != 1) {
                return 3;
            }
            try {
                for (int i = 0; i < kEach; ++i) {
                    AppendDrawing(table, "02/01/2003", {mark, std::to_string(10 + i)});
                }
            } catch (const tbl::EEngineError& error) {
                std::fprintf(stderr, "%s\n", error.what());
                return 4;
            }
            return 0;
        };
    };
    const pid_t a = StartChild(appender("AA"));
    const pid_t b = StartChild(appender("BB"));
    ASSERT_EQ(::write(ready[1], "xx", 2), 2);
    EXPECT_EQ(WaitChild(a), 0);
    EXPECT_EQ(WaitChild(b), 0);
    ::close(ready[0]);
    ::close(ready[1]);

    tbl::TTable table;
    OpenTable(table, folder.Path(), "S.DBF");
    tbl::TEngine engine(&table);
    // One SetUp record plus 40 from each child: 1 + 2 * 40 = 81.
    EXPECT_EQ(engine.Count(), 1 + 2 * kEach);
    std::map<std::string, int> seen;
    engine.GoTop();
    // Skips the SetUp record, which carries no mark from either child.
    engine.Skip(1);
    while (!engine.Eof()) {
        // The key joins a child's mark with its number; a count above 1 or fewer than 80 keys
        // means two appends landed on the same record.
        ++seen[engine.FieldText("P1") + engine.FieldText("P2")];
        engine.Skip(1);
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(2 * kEach));
    for (const auto& [key, count] : seen) {
        EXPECT_EQ(count, 1) << key;
    }
    const std::vector<std::uint8_t> bytes = enginetest::ReadAll(folder.File("S.DBF"));
    // A fixed 257 bytes plus 21 per record plus one final byte: 257 + 21 * 81 + 1 = 1959.
    EXPECT_EQ(bytes.size(), 257u + 21u * (1 + 2 * kEach) + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
}

TEST_F(Sharing, LockWaitsAreBoundedAndEndInTheLockError) {
    LockSettings settings(1, 1);
    int held[2];
    int done[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = StartChild([&] {
        std::int64_t handle = -1;
        tbl::files::Open(folder.File("S.DBF"), tbl::files::OpenMode::Shared, &handle);
        // A nonzero result means the child could not take the lock; it exits 1 and the parent's
        // read of held fails.
        if (tbl::files::TryLock(handle, tbl::files::kHeaderLockOffset, 1, true) != 0) {
            return 1;
        }
        char c = 1;
        // Tells the parent the lock is held, then keeps it until the parent writes to done.
        if (::write(held[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1) {
            return 2;
        }
        return 0;
    });
    char c = 0;
    // Blocks until the holder has the lock, so the append cannot run before it.
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    tbl::TTable table;
    OpenTable(table, folder.Path(), "S.DBF");
    const auto start = std::chrono::steady_clock::now();
    try {
        AppendDrawing(table, "03/01/2003", {"09"});
        ADD_FAILURE() << "the append did not wait for the lock";
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), 6240);
        EXPECT_STREQ(error.what(), "6240 Waiting for lock. Press ENTER to retry.");
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 1.9); // one wait and one retry of a second each
    // The upper bound fails a wait that ignores the one-second settings.
    EXPECT_LT(seconds, 6.0);
    ASSERT_EQ(::write(done[1], &c, 1), 1);
    EXPECT_EQ(WaitChild(holder), 0);
    // Nothing was written; once the lock is free the append goes through.
    table.CancelEdit();
    tbl::TEngine engine(&table);
    EXPECT_EQ(engine.Count(), 1);
    AppendDrawing(table, "03/01/2003", {"09"});
    EXPECT_EQ(engine.Count(), 2);
    for (int fd : {held[0], held[1], done[0], done[1]}) {
        ::close(fd);
    }
}

TEST_F(Sharing, PackNeedsTheTableToItself) {
    tbl::TTable table;
    OpenTable(table, folder.Path(), "S.DBF");
    tbl::TEngine engine(&table);
    // Marks the SetUp record deleted, so the pack that later succeeds takes the count from 1 to 0.
    engine.DeleteRecord();
    int opened[2];
    int done[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = StartChild([&] {
        tbl::TTable mine;
        OpenTable(mine, folder.Path(), "S.DBF");
        char c = 1;
        if (::write(opened[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1) {
            return 2;
        }
        return 0;
    });
    char c = 0;
    // Packs only once the child has the table open.
    ASSERT_EQ(::read(opened[0], &c, 1), 1);
    try {
        engine.Pack();
        ADD_FAILURE() << "packed a table another process has open";
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), 750);
        EXPECT_STREQ(error.what(), "750 DBF must be opened for EXCLUSIVE use");
    }
    ASSERT_EQ(::write(done[1], &c, 1), 1);
    EXPECT_EQ(WaitChild(other), 0);
    // The refused pack removed nothing.
    EXPECT_EQ(engine.Count(), 1);
    EXPECT_TRUE(engine.Pack());
    EXPECT_EQ(engine.Count(), 0);
    // After the pack the table is shared again.
    EXPECT_EQ(RunChild([&] { return OpenError(folder.Path(), "S.DBF", false); }), 0);
    for (int fd : {opened[0], opened[1], done[0], done[1]}) {
        ::close(fd);
    }
}

} // namespace
