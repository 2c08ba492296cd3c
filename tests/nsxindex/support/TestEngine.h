// A small engine for the driver's unit tests (one current at a time; a newer one serves
// until it is destroyed, then the older one again): the callback table over calloc/free, POSIX
// files with open-file-description locks, a table held in memory with a record layout and
// compiled expressions, and a record of every error the driver raised.
#ifndef SORTILAN_TESTS_NSXINDEX_TESTENGINE_H
#define SORTILAN_TESTS_NSXINDEX_TESTENGINE_H

#include "xbase/NsxAbi.h"
#include "xbase/RecordLayout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nsxtest {

struct RaisedError {
    int error;
    std::string text;
};

// One open table of the test engine: the work area and its record buffers.
struct TestWorkArea {
    WORKAREA wa{};
    std::vector<uint8_t> record;
    std::vector<uint8_t> saved;
};

class TestEngine {
public:
    TestEngine();
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // The table: its layout and records (record images of layout.recordLength bytes).
    xb::RecordLayout layout;
    std::vector<std::vector<uint8_t>> records;
    // Appends a blank record and returns it for filling.
    uint8_t* AppendRecord();

    // A work area on a table file path (the path names the table; its records are the
    // engine's). Closed (every order cleared) by the engine's destructor.
    WORKAREA* Open(const std::string& tablePath, int sharing = NSX_SHARE_EXCLUSIVE,
                   bool readOnly = false);
    void Close(WORKAREA* wa);
    // Makes record recno current in the work area.
    void GoTo(WORKAREA* wa, uint32_t recno);

    NSXCALLBACKS callbacks{};
    NSXTASK task{};
    std::vector<RaisedError> errors;
    bool HasError(int error) const;

    // Fault injection and observation.
    int failWritesAfter = -1; // writes after this many succeed fail (-1: never)
    int writes = 0;
    int lockWaitMs = 50; // how long a lock is retried before it fails
    int resetCaches = 0; // TableResetCaches calls
    int rereads = 0;     // TableReread calls
    int reads = 0;       // file reads
    int locks = 0;       // byte-range lock calls
    int views = 0;       // file views mapped, until their handle closes
    bool refuseViews = false; // the file layer gives no views (as on a network file system)
    // Runs inside every file read, before the bytes are read (offset of the read).
    std::function<void(uint64_t)> beforeRead;

    static TestEngine* Current();

private:
    TestEngine* previous_;
    std::vector<std::unique_ptr<TestWorkArea>> areas_;
};

// The whole file as bytes, and writing bytes as a whole file.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A temporary folder removed with its files at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace nsxtest

#endif
