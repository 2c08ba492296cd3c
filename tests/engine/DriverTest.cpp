/*
 * Tests for the layer between the engine and the loaded index driver. They cover the callbacks the
 * driver receives for comparing and adjusting keys, allocating memory, per-thread settings, file
 * views and raising errors, then the message table and how the driver library is found and loaded.
 * Callbacks are reached through tbl::driver::Callbacks() and called as the driver would call them.
 * Settings in tbl::Env() are changed per test and put back afterwards, by a saved copy or by the
 * DriverPath guard, so one test's path or timeout does not leak into the next.
 */
#include "EngineTestSupport.h"

#include "engine/Driver.h"
#include "engine/FileLayer.h"
#include "engine/FileViews.h"
#include "engine/Messages.h"
#include "engine/TblEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <vector>

using enginetest::TempFolder;

namespace {

// The driver path for one test.
class DriverPath {
public:
    // Saves the current driver path and sets the one for this test. The destructor restores the
    // saved path, also when a failed assertion returns from the test early.
    explicit DriverPath(const std::string& path) : saved_(tbl::Env().DriverPath) {
        tbl::Env().DriverPath = path;
    }
    ~DriverPath() { tbl::Env().DriverPath = saved_; }

private:
    std::string saved_;
};

TEST(EngineCallbacks, CompareKeysIsUnsignedBytesOverTheLength) {
    struct Case {
        const char* a;
        const char* b;
        std::uint16_t length;
        int sign;
    };
    // The cases show plain unsigned byte order over exactly length bytes: 'a' (0x61) sorts after
    // 'B' (0x42), 0xE9 sorts after 'z', a blank sorts after 0x01 with no trailing-blank trimming,
    // and a length of 2 ignores the differing third byte.
    const Case cases[] = {
        {"ABC", "ABD", 3, -1}, {"ABD", "ABC", 3, 1},    {"ABC", "ABD", 2, 0}, {"a", "B", 1, 1},
        {"\xE9", "z", 1, 1},   {"AB ", "AB\x01", 3, 1}, {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        // Character and non-character keys must compare the same way.
        for (int isChar : {0, 1}) {
            const int result = tbl::driver::EngineCompareKeys(
                reinterpret_cast<const std::uint8_t*>(c.a),
                reinterpret_cast<const std::uint8_t*>(c.b), c.length, 0, isChar, 0);
            EXPECT_EQ(result, c.sign) << c.a << " " << c.b;
        }
    }
}

TEST(EngineCallbacks, SeekKeyAdjustSortsJustAfterThePrefixAndUndoRestores) {
    struct Case {
        std::vector<std::uint8_t> key;
        int isChar;
        std::vector<std::uint8_t> adjusted;
    };
    // The key is raised by one as a big-endian number with carry, so 'A' 0xFF becomes 'B' 0x00.
    // For character keys, trailing zero bytes are passed over before adding; when the bytes before
    // them are all 0xFF, the zeros become 0xFF instead. Non-character keys add one across all four
    // bytes, so 0x3FFFFFFF becomes 0x40000000.
    const Case cases[] = {
        {{'A', 'B'}, 1, {'A', 'C'}},
        {{'A', 0xFF}, 1, {'B', 0x00}},
        {{'A', 'B', 0, 0}, 1, {'A', 'C', 0, 0}},
        {{0xFF, 0, 0}, 1, {0xFF, 0xFF, 0xFF}},
        {{0x80, 0x00, 0x00, 0x01}, 0, {0x80, 0x00, 0x00, 0x02}},
        {{0x3F, 0xFF, 0xFF, 0xFF}, 0, {0x40, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> key = c.key;
        const auto length = static_cast<std::uint16_t>(key.size());
        tbl::driver::EngineSeekKeyAdjust(key.data(), length, c.isChar);
        EXPECT_EQ(key, c.adjusted);
        // Every key that begins with the original sorts before the adjusted key.
        std::vector<std::uint8_t> longest = c.key;
        // For a character key, the largest key with the same prefix has its trailing zeros set to
        // 0xFF. It must not sort after the adjusted key, and for {0xFF, 0, 0} the two are equal.
        for (auto it = longest.rbegin(); it != longest.rend() && *it == 0 && c.isChar; ++it) {
            *it = 0xFF;
        }
        EXPECT_LE(
            tbl::driver::EngineCompareKeys(longest.data(), key.data(), length, 0, c.isChar, 0), 0);
        // Undo must give back the exact original bytes, so a key can be adjusted in place and
        // restored.
        tbl::driver::EngineSeekKeyUndo(key.data(), length, c.isChar);
        EXPECT_EQ(key, c.key);
    }
}

TEST(EngineCallbacks, AllocIsZeroFilledAndTaskCarriesTheSettings) {
    const NSXCALLBACKS& cb = tbl::driver::Callbacks();
    // The table carries its ABI version and its own size, which lets the driver check the layout
    // it was given.
    EXPECT_EQ(cb.version, NSX_ABI_VERSION);
    EXPECT_EQ(cb.size, sizeof(NSXCALLBACKS));
    auto* memory = static_cast<std::uint8_t*>(cb.Alloc(4096));
    ASSERT_NE(memory, nullptr);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_EQ(memory[i], 0);
    }
    cb.Free(memory);
    // The whole environment is copied so the two settings changed here can be put back.
    const tbl::TEngineEnv saved = tbl::Env();
    tbl::Env().LockTimeoutSeconds = 0;
    tbl::Env().TempDir = "/var/tmp";
    // The record handed to the driver must reflect the timeout and temporary folder just set.
    NSXTASK* task = cb.Task();
    EXPECT_EQ(task, cb.Task());             // one record per thread
    EXPECT_EQ(task->lockTimeoutSeconds, 1); // at least one second
    EXPECT_STREQ(task->tempDir, "/var/tmp");
    tbl::Env() = saved;
    EXPECT_EQ(cb.FindChar("C:\\X", ':'), 1);
    EXPECT_EQ(cb.FindChar("NAME", '\\'), 0);
}

// The header view the driver reads shared index files through: a view of a file shows what
// another descriptor (as another process) writes, at once; it belongs to its descriptor and is
// gone when that closes. A file cut short under the view reads as zeros, never a bus error, and
// the view is made anew once the file is whole again.
TEST(EngineCallbacks, FileViewBelongsToItsHandleAndSurvivesTheFileBeingCut) {
    enginetest::TempFolder folder;
    // The writer creates the file and a second descriptor opens it shared, as another process
    // would. Views are always taken through the reader.
    const std::string path = folder.File("VIEW.NSX");
    const NSXCALLBACKS& cb = tbl::driver::Callbacks();
    const std::int64_t writer = tbl::files::Create(path, true);
    ASSERT_GE(writer, 0);
    std::vector<std::uint8_t> page(1024, 0);
    page[10] = 0x07;
    ASSERT_EQ(tbl::files::Write(writer, 0, page.data(), 1024), 1024);
    std::int64_t reader = -1;
    ASSERT_EQ(tbl::files::Open(path, tbl::files::OpenMode::Shared, &reader),
              tbl::files::OpenResult::Opened);
    // Where the file system gives no trusted views, the callback must return no view, and the rest
    // of the test cannot run.
    if (!tbl::files::SharedViewTrusted(reader)) {
        EXPECT_EQ(cb.FileMapView(reader, 0, 1024), nullptr);
        tbl::files::Close(reader);
        tbl::files::Close(writer);
        GTEST_SKIP() << "the temporary folder's file system gives no trusted views";
    }
    const std::size_t before = tbl::files::LiveViews();
    // volatile makes each read a real load from the mapping, so writes made through the writer
    // show up when the view is read again.
    const auto* view = static_cast<const volatile std::uint8_t*>(cb.FileMapView(reader, 0, 1024));
    ASSERT_NE(view, nullptr);
    // A second request for the same range gives the same pointer and adds no view, which the count
    // of two new views below confirms.
    EXPECT_EQ(cb.FileMapView(reader, 0, 1024), const_cast<const std::uint8_t*>(view))
        << "asked again, the same view";
    EXPECT_EQ(view[4], 0);
    const std::uint8_t counter[2] = {0x35, 0x12};
    ASSERT_EQ(tbl::files::Write(writer, 4, counter, 2), 2);
    EXPECT_EQ(view[4], 0x35);
    EXPECT_EQ(view[5], 0x12);
    // A view inside a page of the system is placed at its offset within that page.
    const auto* inner = static_cast<const volatile std::uint8_t*>(cb.FileMapView(reader, 4, 2));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner[0], 0x35);
    EXPECT_EQ(tbl::files::LiveViews(), before + 2);

    // Cut to nothing under the view: its bytes read as zeros, and no view is given while the
    // file is short.
    ASSERT_EQ(::ftruncate(static_cast<int>(writer), 0), 0);
    EXPECT_EQ(view[4], 0);
    EXPECT_EQ(view[10], 0);
    // While the file is shorter than the range asked for, no view is handed out.
    EXPECT_EQ(cb.FileMapView(reader, 0, 1024), nullptr);
    // Whole again: the view asked for anew shows the file.
    ASSERT_EQ(tbl::files::Write(writer, 0, page.data(), 1024), 1024);
    const auto* again = static_cast<const volatile std::uint8_t*>(cb.FileMapView(reader, 0, 1024));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[10], 0x07);

    // Closing the reader releases both of its views, bringing the live count back to its value
    // before the test.
    tbl::files::Close(reader);
    EXPECT_EQ(tbl::files::LiveViews(), before) << "the close released every view of the handle";
    // The next open may get the same number; its view is of its own file.
    const std::string other = folder.File("OTHER.NSX");
    const std::int64_t otherWriter = tbl::files::Create(other, true);
    ASSERT_GE(otherWriter, 0);
    page[10] = 0x2A;
    ASSERT_EQ(tbl::files::Write(otherWriter, 0, page.data(), 1024), 1024);
    std::int64_t reopened = -1;
    ASSERT_EQ(tbl::files::Open(other, tbl::files::OpenMode::Shared, &reopened),
              tbl::files::OpenResult::Opened);
    const auto* fresh =
        static_cast<const volatile std::uint8_t*>(cb.FileMapView(reopened, 0, 1024));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh[10], 0x2A);
    tbl::files::Close(reopened);
    tbl::files::Close(otherWriter);
    tbl::files::Close(writer);
}

// A file system that is not known to keep shared mappings current gives no view: the driver
// then locks for every read.
TEST(EngineCallbacks, FileViewIsRefusedOnAnUntrustedFileSystem) {
    // /proc/self/status lies on a file system the file layer must not trust for shared views.
    std::int64_t handle = -1;
    ASSERT_EQ(tbl::files::Open("/proc/self/status", tbl::files::OpenMode::ReadOnly, &handle),
              tbl::files::OpenResult::Opened);
    EXPECT_FALSE(tbl::files::SharedViewTrusted(handle));
    EXPECT_EQ(tbl::driver::Callbacks().FileMapView(handle, 0, 1024), nullptr);
    tbl::files::Close(handle);
}

TEST(EngineCallbacks, RaisedErrorsBecomeTheEngineException) {
    const NSXCALLBACKS& cb = tbl::driver::Callbacks();
    // Clears errors left pending by earlier tests, so only the ones raised here are seen.
    tbl::ClearRaisedErrors();
    cb.RaiseErrorText(1800, "/data/X.NSX");
    cb.RaiseError(2100); // only the first error of an operation is reported
    try {
        // A failed entry reports the first raised error with its text: the file name follows the
        // message and a period ends it.
        tbl::driver::CheckResult(0, "dbfOrderListAdd");
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), 1800);
        EXPECT_STREQ(error.what(), "1800 File open error : /data/X.NSX.");
    }
    // An error raised by an entry that claims success still reaches the caller.
    cb.RaiseError(800);
    try {
        tbl::driver::CheckResult(1, "dbfSkip");
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), 800);
    }
    // Throwing consumed the pending error, so a successful result now passes and a failed one has
    // nothing raised to report.
    EXPECT_FALSE(tbl::HasRaisedError());
    EXPECT_NO_THROW(tbl::driver::CheckResult(1, "dbfSkip"));
    try {
        // A failure with no raised error becomes errDriverFailed and names the entry that failed.
        tbl::driver::CheckResult(0, "dbfSkip");
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), tbl::errDriverFailed);
        EXPECT_NE(std::string(error.what()).find("dbfSkip"), std::string::npos);
    }
}

TEST(EngineMessages, EveryQuotedErrorHasItsMessage) {
    struct Row {
        int code;
        const char* message;
    };
    // EngineMessage puts its second argument where a message takes a name, here "T". Some messages
    // end with a period after it, and some take no name at all.
    const Row rows[] = {
        {750, "DBF must be opened for EXCLUSIVE use"},
        {800, "INDEX RDE index format error"},
        {1600, "File creation error : T."},
        {1800, "File open error : T."},
        {2100, "File read error"},
        {2101, "File read error, index header : T"},
        {2500, "File write error"},
        {4000, "Memory allocation error (Engine)"},
        {4300, "Order close error"},
        {4650, "Order key delete failure"},
        {4750, "Order key insert failure"},
        {4900, "Order key pointer invalid"},
        {5050, "Order key zero length : T"},
        {5700, "Order select area invalid"},
        {5800, "Order sort out of memory"},
        {6240, "Waiting for lock. Press ENTER to retry."},
        {6800, "XBase expression evaluation error"},
        {7800, "XBase expression type must evaluate as LOGICAL (FOR conditions)"},
        {tbl::errFieldNotFound, "Field 'T' not found"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(tbl::HasEngineMessage(row.code)) << row.code;
        EXPECT_EQ(tbl::EngineMessage(row.code, "T"), row.message);
    }
    // A code with no message of its own gives the generic text with the number.
    EXPECT_EQ(tbl::EngineMessage(1234), "Engine error 1234");
}

TEST(DriverLoading, MissingLibraryIsAClearErrorNamingTheFile) {
    TempFolder folder;
    // Points the driver path at a file that does not exist in the temporary folder.
    DriverPath path(folder.File("libnsxdrv.so"));
    try {
        tbl::driver::Entries();
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), tbl::errDriverLoad);
        EXPECT_NE(std::string(error.what()).find(folder.File("libnsxdrv.so")), std::string::npos);
    }
}

TEST(DriverLoading, AnotherAbiVersionIsRefusedByName) {
    // SORTILAN_WRONG_DRIVER names a driver library with a different ABI version. Loading it must
    // fail with a message naming the file and "version 2".
    DriverPath path(SORTILAN_WRONG_DRIVER);
    try {
        tbl::driver::Entries();
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), tbl::errDriverLoad);
        const std::string message = error.what();
        EXPECT_NE(message.find(SORTILAN_WRONG_DRIVER), std::string::npos) << message;
        EXPECT_NE(message.find("version 2"), std::string::npos) << message;
    }
}

TEST(DriverLoading, DefaultIsBesideTheExecutable) {
    // An empty driver path falls back to libnsxdrv.so in the executable's folder.
    DriverPath path("");
    char self[4096] = {};
    // readlink adds no terminating NUL, so one byte is held back and the zeroed array ends the
    // string.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string exe = self;
    EXPECT_EQ(tbl::driver::DriverFile(), exe.substr(0, exe.rfind('/')) + "/libnsxdrv.so");
}

TEST(DriverLoading, ATableWithAnIndexNeedsTheDriver) {
    TempFolder folder;
    enginetest::CreateDrawingTable(folder.File("D.DBF"));
    // An index file beside the table makes the open load the driver.
    enginetest::WriteAll(folder.File("d.nsx"), std::vector<std::uint8_t>(1024, 0));
    DriverPath path(folder.File("missing.so"));
    tbl::TTable table;
    try {
        enginetest::OpenTable(table, folder.Path(), "D.DBF");
        FAIL();
    } catch (const tbl::EEngineError& error) {
        EXPECT_EQ(error.Code(), tbl::errDriverLoad);
    }
    // The failed open leaves the table closed.
    EXPECT_FALSE(table.Active());
    // Without its index the same table needs no driver.
    ::unlink(folder.File("d.nsx").c_str());
    // With the index gone, the same open succeeds even though the driver path still points at a
    // missing file.
    EXPECT_NO_THROW(enginetest::OpenTable(table, folder.Path(), "D.DBF"));
}

} // namespace
