/*
 * Stands in for the host engine behind the NSX index driver in unit tests: the file-scope
 * functions fill the driver's callback table, and each one reaches the engine that is current
 * through g_current. The engine's constructor makes itself current and loads the table, and its
 * destructor restores the engine that was current before. Files are POSIX descriptors used
 * directly as handles, with reads and writes at explicit offsets, open-file-description byte locks
 * and one read-only mapping per handle. Records live in the engine's vector and expressions are
 * compiled against its layout. Every error the driver raises is appended to errors, and the
 * counters and hooks let tests fail writes, slow locks, refuse views or act before reads.
 */
#include "tests/nsxindex/support/TestEngine.h"

#include "nsxindex/NsxInternal.h"
#include "xbase/Expression.h"
#include "xbase/XbError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace nsxtest {

namespace {

// The engine whose state every callback reads and updates; if it is null, any callback that
// touches engine state will dereference null.
TestEngine* g_current = nullptr;

// Keeps the compiled expression together with the value buffer that each evaluation fills, so the
// driver holds only one opaque pointer.
struct CompiledExpr {
    std::unique_ptr<xb::Expression> expr;
    xb::Value value;
};

int FindChar(const char* text, int ch) {
    return std::strchr(text, ch) != nullptr;
}

// Raises the key by one as a big-endian number: {0x41,0xFF} becomes {0x42,0x00}. A key made only
// of 0xFF bytes is left as it is. The trailing int is not used.
void SeekKeyAdjust(uint8_t* key, uint16_t length, int) {
    for (int i = length - 1; i >= 0; --i) {
        if (key[i] != 0xFF) {
            ++key[i];
            std::fill(key + i + 1, key + length, uint8_t(0));
            return;
        }
    }
}

// The reverse of SeekKeyAdjust: {0x42,0x00} becomes {0x41,0xFF}, and a key made only of zero bytes
// is left as it is.
void SeekKeyUndo(uint8_t* key, uint16_t length, int) {
    for (int i = length - 1; i >= 0; --i) {
        if (key[i] != 0x00) {
            --key[i];
            std::fill(key + i + 1, key + length, uint8_t(0xFF));
            return;
        }
    }
}

// Plain byte order over the whole length, folded to -1, 0 or 1; the three int arguments are
// ignored.
int16_t CompareKeys(const uint8_t* a, const uint8_t* b, uint16_t length, int, int, int) {
    const int c = std::memcmp(a, b, length);
    return int16_t(c < 0 ? -1 : c > 0 ? 1 : 0);
}

void* Alloc(size_t size) {
    // A zero size is turned into one byte, so a successful call gives a pointer even when zero
    // bytes are asked for; the memory is always zero-filled.
    return std::calloc(1, size ? size : 1);
}
void Free(void* memory) {
    std::free(memory);
}
NSXTASK* Task() {
    return &g_current->task;
}
void RaiseError(int error) {
    g_current->errors.push_back({error, ""});
}
void RaiseErrorText(int error, const char* text) {
    g_current->errors.push_back({error, text ? text : ""});
}

int64_t FileOpen(const char* path, int mode) {
    // Every mode other than NSX_FILE_READONLY opens the file read-write; the descriptor itself
    // becomes the driver's handle.
    const int fd = ::open(path, mode == NSX_FILE_READONLY ? O_RDONLY : O_RDWR);
    if (fd < 0) {
        RaiseErrorText(NSX_ERR_OPEN, path);
        return -1;
    }
    return fd;
}

int64_t FileCreate(const char* path, int exclusive) {
    // Truncates any existing file; with exclusive set, O_EXCL makes the call fail when the file
    // already exists, and that failure is raised as NSX_ERR_CREATE with the path.
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | (exclusive ? O_EXCL : 0), 0644);
    if (fd < 0) {
        RaiseErrorText(NSX_ERR_CREATE, path);
        return -1;
    }
    return fd;
}

/* The view of each handle that has one: it belongs to the handle, as the engine's does. */
struct HandleView {
    void* map;
    uint32_t bytes;
};
// Shared by all engines and keyed by handle, so a handle has at most one mapping, and FileClose
// removes it.
std::map<int64_t, HandleView> g_views;

// Unmaps first and lowers views, so views counts only the mappings whose handles are still open.
int FileClose(int64_t handle) {
    if (const auto view = g_views.find(handle); view != g_views.end()) {
        ::munmap(view->second.map, view->second.bytes);
        g_views.erase(view);
        --g_current->views;
    }
    return ::close(int(handle));
}
int FileDelete(const char* path) {
    return ::unlink(path);
}

int64_t FileRead(int64_t handle, uint64_t offset, void* buffer, uint32_t bytes) {
    TestEngine* e = g_current;
    // Every read is counted, and the hook runs before the bytes are taken, so a test can change
    // the file under the driver at a known offset.
    ++e->reads;
    if (e->beforeRead)
        e->beforeRead(offset);
    return ::pread(int(handle), buffer, bytes, off_t(offset));
}

int64_t FileWrite(int64_t handle, uint64_t offset, const void* buffer, uint32_t bytes) {
    TestEngine* e = g_current;
    // With failWritesAfter = 2, the first two writes go through and raise writes to 2; every later
    // write returns -1 and is not counted.
    if (e->failWritesAfter >= 0 && e->writes >= e->failWritesAfter)
        return -1;
    ++e->writes;
    return ::pwrite(int(handle), buffer, bytes, off_t(offset));
}

int64_t FileLength(int64_t handle) {
    struct stat st;
    return ::fstat(int(handle), &st) == 0 ? int64_t(st.st_size) : -1;
}

int FileSetEnd(int64_t handle, uint64_t length) {
    return ::ftruncate(int(handle), off_t(length));
}
int FileSync(int64_t handle) {
    return ::fsync(int(handle));
}

int LockRange(int64_t handle, uint64_t offset, uint64_t length, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(offset);
    lock.l_len = off_t(length);
    // F_OFD_SETLK does not wait: it fails at once on a conflict. OFD locks belong to the open file
    // description, so two handles on the same file in one process still conflict with each other.
    return ::fcntl(int(handle), F_OFD_SETLK, &lock);
}

// Retries every 5 ms until lockWaitMs has passed; with the default of 50 that is about ten tries.
// With 0 it tries once. On timeout it raises NSX_ERR_LOCK_WAIT and returns 1, and every call is
// counted, even one that fails.
int FileLock(int64_t handle, uint64_t offset, uint64_t length) {
    ++g_current->locks;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(g_current->lockWaitMs);
    while (LockRange(handle, offset, length, F_WRLCK) != 0) {
        if (std::chrono::steady_clock::now() >= until) {
            RaiseError(NSX_ERR_LOCK_WAIT);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

int FileUnlock(int64_t handle, uint64_t offset, uint64_t length) {
    return LockRange(handle, offset, length, F_UNLCK);
}

int FileRename(const char* from, const char* to) {
    return ::rename(from, to);
}

// A compile error (XbError) becomes a null result instead of an exception crossing the driver's C
// interface.
void* ExprCompile(WORKAREA*, const char* text) {
    try {
        auto compiled = std::make_unique<CompiledExpr>();
        compiled->expr = xb::Expression::Compile(text, g_current->layout);
        return compiled.release();
    } catch (const xb::XbError&) {
        return nullptr;
    }
}

int ExprEvaluate(WORKAREA* wa, void* expr, const uint8_t* record, uint32_t recno,
                 NSXEXPRVALUE* result) {
    auto* compiled = static_cast<CompiledExpr*>(expr);
    // A null record means the work area's current record buffer is used.
    if (!record)
        record = wa->record;
    // The text pointer comes from the expression itself and is passed on as it is; the number and
    // the logical are copied from the shared value buffer.
    const uint8_t* text = compiled->expr->EvaluateRaw(record, recno, compiled->value);
    result->type = compiled->expr->ResultType();
    result->length = compiled->expr->ResultLength();
    result->number = compiled->value.number;
    result->logical = compiled->value.logical ? 1 : 0;
    result->text = text;
    return 0;
}

int ExprFirstField(WORKAREA*, void* expr) {
    return static_cast<CompiledExpr*>(expr)->expr->FirstField();
}

void ExprFree(void* expr) {
    delete static_cast<CompiledExpr*>(expr);
}

int TableGoTo(WORKAREA* wa, uint32_t recno) {
    TestEngine* e = g_current;
    // Record numbers run from 1; 0, or a number past the end, returns 1 and leaves the work area
    // untouched.
    if (recno == 0 || recno > e->records.size())
        return 1;
    std::memcpy(wa->record, e->records[recno - 1].data(), wa->recordLength);
    wa->recno = recno;
    return 0;
}

int32_t TableReadBlock(WORKAREA* wa, uint32_t first, uint8_t* buffer, uint32_t bytes) {
    TestEngine* e = g_current;
    int32_t n = 0;
    // Copies only whole records that fit: with recordLength 100, bytes 250 and five records from
    // first = 1, it copies two and returns 2.
    for (uint32_t r = first; r <= e->records.size() && (n + 1u) * wa->recordLength <= bytes; ++r) {
        std::memcpy(buffer + n * wa->recordLength, e->records[r - 1].data(), wa->recordLength);
        ++n;
    }
    return n;
}

uint32_t TableRecordCount(WORKAREA*) {
    // Reads the live vector, so records appended after Open are counted here even though
    // wa->recordCount is not updated.
    return uint32_t(g_current->records.size());
}
// Table locking always succeeds, and the unlock below does nothing.
int TableLock(WORKAREA*) {
    return 0;
}
void TableUnlock(WORKAREA*) {}
void TableResetCaches(WORKAREA*) {
    ++g_current->resetCaches;
}
void TableClearQuery(WORKAREA* wa) {
    // Drops the driver's query bitmap from the work area; the bitmap memory is not freed here.
    wa->queryBitmap = nullptr;
    wa->queryBitmapBytes = 0;
}
void TableReread(WORKAREA*) {
    ++g_current->rereads;
}
int TableFlush(WORKAREA*) {
    return 0;
}
void Progress(void*, int) {}

int FileExists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 ? 1 : 0;
}

const void* FileMapView(int64_t handle, uint64_t offset, uint32_t bytes) {
    // Only whole-file views from offset 0 are given; refuseViews makes every request return null,
    // so the driver gets no mapping.
    if (g_current->refuseViews || offset != 0)
        return nullptr;
    // A second request on the same handle returns the first mapping, whatever size it asks for.
    if (const auto view = g_views.find(handle); view != g_views.end())
        return view->second.map;
    void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, int(handle), 0);
    if (map == MAP_FAILED)
        return nullptr;
    g_views[handle] = HandleView{map, bytes};
    ++g_current->views;
    return map;
}

} // namespace

// Saves the engine that was current so the destructor can restore it, then makes this one current
// before loading its callbacks.
TestEngine::TestEngine() : previous_(g_current) {
    g_current = this;
    // Aggregate initialisation: the functions must appear in the same order as the fields of
    // NSXCALLBACKS.
    callbacks = NSXCALLBACKS{NSX_ABI_VERSION,
                             sizeof(NSXCALLBACKS),
                             FindChar,
                             SeekKeyAdjust,
                             SeekKeyUndo,
                             CompareKeys,
                             Alloc,
                             Free,
                             Task,
                             RaiseError,
                             RaiseErrorText,
                             FileOpen,
                             FileCreate,
                             FileClose,
                             FileDelete,
                             FileRead,
                             FileWrite,
                             FileLength,
                             FileSetEnd,
                             FileSync,
                             FileLock,
                             FileUnlock,
                             FileRename,
                             ExprCompile,
                             ExprEvaluate,
                             ExprFirstField,
                             ExprFree,
                             TableGoTo,
                             TableReadBlock,
                             TableRecordCount,
                             TableLock,
                             TableUnlock,
                             TableResetCaches,
                             TableClearQuery,
                             TableReread,
                             TableFlush,
                             Progress,
                             FileExists,
                             FileMapView};
    task.lockTimeoutSeconds = 1;
    LoadFuncTable(&callbacks);
}

TestEngine::~TestEngine() {
    // Engines nest: this one serves its own work areas to the end, then the one that was
    // current before it takes over again.
    g_current = this;
    // The order lists are cleared through this engine's callbacks while the work areas and their
    // record buffers still exist, and only then are the areas freed.
    LoadFuncTable(&callbacks);
    for (auto& area : areas_)
        GetFuncTable()->dbfOrderListClear(&area->wa);
    areas_.clear();
    g_current = previous_;
    // Restores the earlier engine's callbacks as well as the pointer, because the driver calls
    // through the table that was loaded last.
    if (previous_)
        LoadFuncTable(&previous_->callbacks);
}

TestEngine* TestEngine::Current() {
    return g_current;
}

uint8_t* TestEngine::AppendRecord() {
    // Each record is layout.recordLength bytes blanked by the layout's rules, so the layout must
    // be set before the first append.
    records.emplace_back(layout.recordLength);
    xb::BlankRecord(records.back().data(), layout);
    return records.back().data();
}

WORKAREA* TestEngine::Open(const std::string& tablePath, int sharing, bool readOnly) {
    auto area = std::make_unique<TestWorkArea>();
    // The record and saved buffers start as spaces and are owned by the TestWorkArea; the WORKAREA
    // points into them.
    area->record.assign(layout.recordLength, ' ');
    area->saved.assign(layout.recordLength, ' ');
    WORKAREA& wa = area->wa;
    // The order number field points at storage inside the same WORKAREA, which the unique_ptr
    // keeps at a fixed address.
    wa.orderNumberField = &wa.orderNumberStore;
    wa.recordLength = layout.recordLength;
    wa.fieldCount = uint16_t(layout.fields.size());
    wa.record = area->record.data();
    wa.savedRecord = area->saved.data();
    // A snapshot taken at open time; GoTo refreshes it.
    wa.recordCount = uint32_t(records.size());
    wa.sharing = uint16_t(sharing);
    wa.readOnly = readOnly ? 1 : 0;
    // snprintf cuts a path that is too long to fit tablePath.
    std::snprintf(wa.tablePath, sizeof wa.tablePath, "%s", tablePath.c_str());
    areas_.push_back(std::move(area));
    return &areas_.back()->wa;
}

void TestEngine::Close(WORKAREA* wa) {
    // The driver releases its orders before the area and its buffers are destroyed.
    GetFuncTable()->dbfOrderListClear(wa);
    areas_.erase(
        std::remove_if(areas_.begin(), areas_.end(), [wa](const auto& a) { return &a->wa == wa; }),
        areas_.end());
}

void TestEngine::GoTo(WORKAREA* wa, uint32_t recno) {
    // Records may have been appended since Open, so the count is refreshed before moving.
    wa->recordCount = uint32_t(records.size());
    TableGoTo(wa, recno);
    // eof and bof are cleared even when TableGoTo refuses the record number.
    wa->eof = 0;
    wa->bof = 0;
}

bool TestEngine::HasError(int error) const {
    return std::any_of(errors.begin(), errors.end(),
                       [error](const RaisedError& e) { return e.error == error; });
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (fd < 0)
        return bytes;
    uint8_t buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    // Loops because write may store fewer bytes than asked; an error stops it without any report.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
}

TempDir::TempDir() {
    char name[] = "/tmp/nsxtest-XXXXXX";
    // mkdtemp replaces the XXXXXX in name; if it fails, path_ stays empty and the destructor does
    // nothing.
    if (::mkdtemp(name))
        path_ = name;
}

// Unlinks each entry except . and .., then removes the folder itself.
TempDir::~TempDir() {
    if (path_.empty())
        return;
    if (DIR* dir = ::opendir(path_.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, ".."))
                ::unlink((path_ + "/" + entry->d_name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(path_.c_str());
}

} // namespace nsxtest
