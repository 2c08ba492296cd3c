#include "engine/Driver.h"

#include "engine/FileLayer.h"
#include "engine/Messages.h"
#include "engine/OpenTable.h"
#include "engine/TblEngine.h"
#include "xbase/Expression.h"
#include "xbase/XbError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace tbl::driver {

namespace {

detail::OpenTable& TableOf(WORKAREA* wa) {
    return *static_cast<detail::OpenTable*>(wa->engineTable);
}

// A compiled expression with the value it is evaluated into.
struct CompiledExpr {
    std::unique_ptr<xb::Expression> expression;
    xb::Value value;
};

// Bytes changed by SeekKeyAdjust, per buffer, so that SeekKeyUndo restores them exactly.
struct AdjustMemo {
    const std::uint8_t* key;
    std::vector<std::uint8_t> original;
};
thread_local std::vector<AdjustMemo> tAdjustMemos;
constexpr std::size_t kMaxAdjustMemos = 16;

files::LockRules TaskRules() {
    const NSXTASK* task = Task();
    files::LockRules rules;
    rules.timeoutSeconds = task->lockTimeoutSeconds;
    rules.prompt = task->lockPrompt != 0;
    rules.retries = task->lockRetries;
    return rules;
}

int CbFindChar(const char* text, int ch) {
    return text != nullptr && std::strchr(text, ch) != nullptr ? 1 : 0;
}

void* EngineAlloc(size_t size) {
    return std::calloc(1, size == 0 ? 1 : size);
}

void EngineFree(void* memory) {
    std::free(memory);
}

// The driver raises a number, with a text for some; the engine words the message when the
// entry returns (CheckResult), naming the file the error concerns.
void EngineRaiseError(int error) {
    RecordDriverError(error, std::string());
}

void EngineRaiseErrorText(int error, const char* text) {
    RecordDriverError(error, text != nullptr ? text : "");
}

// The path of every file the driver has open, by handle, so that a failed read or write
// can be told with the file's name. Never destroyed: tables may close during the program's
// exit, after this unit's statics are gone.
struct HandlePaths {
    std::mutex mutex;
    std::unordered_map<std::int64_t, std::string> paths;
};

HandlePaths& Handles() {
    static auto* handles = new HandlePaths;
    return *handles;
}

void RememberHandle(std::int64_t handle, const std::string& path) {
    const std::lock_guard<std::mutex> guard(Handles().mutex);
    Handles().paths[handle] = path;
}

std::string PathOfHandle(std::int64_t handle) {
    const std::lock_guard<std::mutex> guard(Handles().mutex);
    const auto found = Handles().paths.find(handle);
    return found != Handles().paths.end() ? found->second : std::string();
}

void ForgetHandle(std::int64_t handle) {
    const std::lock_guard<std::mutex> guard(Handles().mutex);
    Handles().paths.erase(handle);
}

// Keeps the file and the system's reason of a failed write, for the error the driver raises.
void NoteFailure(std::int64_t handle, int error) {
    RecordFileFailure(PathOfHandle(handle), files::SystemCause(error));
}

int64_t CbFileOpen(const char* path, int mode) {
    const files::OpenMode openMode = mode == NSX_FILE_READONLY ? files::OpenMode::ReadOnly
                                     : mode == NSX_FILE_SHARED ? files::OpenMode::Shared
                                                               : files::OpenMode::Exclusive;
    std::int64_t handle = -1;
    std::string opened = path;
    files::OpenResult result = files::Open(opened, openMode, &handle);
    if (result == files::OpenResult::NotFound) {
        // File names match without regard to case, as on the platform the tables come from.
        const std::string folder = files::FolderOf(path);
        const std::string found = files::FindNoCase(folder, files::NameOf(path));
        if (!found.empty()) {
            opened = files::Join(folder, found);
            result = files::Open(opened, openMode, &handle);
        }
    }
    if (result == files::OpenResult::InUse) {
        RecordRaisedError(errFileOpen, EngineErrorText(errFileOpen, opened,
                                                       "another program has the file to itself"));
        return -1;
    }
    if (result != files::OpenResult::Opened) {
        const int error = errno;
        RecordRaisedError(errFileOpen,
                          EngineErrorText(errFileOpen, opened, files::SystemCause(error)));
        return -1;
    }
    RememberHandle(handle, opened);
    return handle;
}

int64_t CbFileCreate(const char* path, int exclusive) {
    const std::int64_t handle = files::Create(path, exclusive != 0);
    // A name already taken is an answer, not a failure, to a caller that asked for a new
    // file: it tries another name or raises its own error.
    if (handle < 0 && !(exclusive != 0 && errno == EEXIST)) {
        const int error = errno;
        RecordRaisedError(errFileCreate,
                          EngineErrorText(errFileCreate, path, files::SystemCause(error)));
    }
    if (handle >= 0) {
        RememberHandle(handle, path);
    }
    return handle;
}

int CbFileClose(int64_t handle) {
    ForgetHandle(handle);
    return files::Close(handle);
}
int CbFileDelete(const char* path) {
    return files::Delete(path);
}

int64_t CbFileRead(int64_t handle, uint64_t offset, void* buffer, uint32_t bytes) {
    const std::int64_t got = files::Read(handle, offset, buffer, bytes);
    if (got != static_cast<std::int64_t>(bytes)) {
        const std::string cause = files::ReadCause(handle, got);
        RecordFileFailure(PathOfHandle(handle), cause);
    }
    return got;
}

int64_t CbFileWrite(int64_t handle, uint64_t offset, const void* buffer, uint32_t bytes) {
    const std::int64_t done = files::Write(handle, offset, buffer, bytes);
    if (done != static_cast<std::int64_t>(bytes)) {
        NoteFailure(handle, errno);
    }
    return done;
}

int64_t CbFileLength(int64_t handle) {
    return files::Length(handle);
}
int CbFileSetEnd(int64_t handle, uint64_t length) {
    const int result = files::SetEnd(handle, length);
    if (result != 0) {
        NoteFailure(handle, errno);
    }
    return result;
}
int CbFileSync(int64_t handle) {
    const int result = files::Sync(handle);
    if (result != 0) {
        NoteFailure(handle, errno);
    }
    return result;
}

int CbFileLock(int64_t handle, uint64_t offset, uint64_t length) {
    if (files::LockWait(handle, offset, length, true, TaskRules()) != 0) {
        EngineRaiseError(errLockWait);
        return 1;
    }
    return 0;
}

int CbFileUnlock(int64_t handle, uint64_t offset, uint64_t length) {
    return files::Unlock(handle, offset, length);
}

int CbFileRename(const char* from, const char* to) {
    const int result = files::Rename(from, to);
    if (result == 0) {
        // A file renamed while open (an index built under a temporary name) keeps its handle.
        const std::lock_guard<std::mutex> guard(Handles().mutex);
        for (auto& [handle, path] : Handles().paths) {
            if (path == from) {
                path = to;
            }
        }
    }
    return result;
}

void* CbExprCompile(WORKAREA* wa, const char* text) {
    if (wa == nullptr || text == nullptr) {
        return nullptr;
    }
    try {
        auto compiled = std::make_unique<CompiledExpr>();
        compiled->expression = xb::Expression::Compile(text, TableOf(wa).file.Layout());
        return compiled.release();
    } catch (const xb::XbError&) {
        return nullptr;
    }
}

int CbExprEvaluate(WORKAREA* wa, void* expr, const uint8_t* record, uint32_t recno,
                   NSXEXPRVALUE* result) {
    if (wa == nullptr || expr == nullptr || result == nullptr) {
        return 1;
    }
    auto* compiled = static_cast<CompiledExpr*>(expr);
    const std::uint8_t* image = record != nullptr ? record : wa->record;
    const std::uint8_t* text = compiled->expression->EvaluateRaw(image, recno, compiled->value);
    *result = NSXEXPRVALUE{};
    result->type = compiled->expression->ResultType();
    result->length = compiled->expression->ResultLength();
    result->number = compiled->value.number;
    result->logical = compiled->value.logical ? 1 : 0;
    result->text = text;
    return 0;
}

int CbExprFirstField(WORKAREA*, void* expr) {
    return expr == nullptr ? 0 : static_cast<CompiledExpr*>(expr)->expression->FirstField();
}

void CbExprFree(void* expr) {
    delete static_cast<CompiledExpr*>(expr);
}

int CbTableGoTo(WORKAREA* wa, uint32_t recno) {
    try {
        return TableOf(wa).Load(recno);
    } catch (const EEngineError& error) {
        RecordRaisedError(error.Code(), error.what());
        return -1;
    }
}

int32_t CbTableReadBlock(WORKAREA* wa, uint32_t first, uint8_t* buffer, uint32_t bytes) {
    try {
        return static_cast<int32_t>(TableOf(wa).file.ReadBlock(first, buffer, bytes));
    } catch (const EEngineError& error) {
        RecordRaisedError(error.Code(), error.what());
        return -1;
    }
}

uint32_t CbTableRecordCount(WORKAREA* wa) {
    try {
        return TableOf(wa).Count();
    } catch (const EEngineError& error) {
        RecordRaisedError(error.Code(), error.what());
        return wa->recordCount;
    }
}

int CbTableLock(WORKAREA* wa) {
    if (TableOf(wa).file.LockTable() != 0) {
        EngineRaiseError(errLockWait);
        return 1;
    }
    return 0;
}

void CbTableUnlock(WORKAREA* wa) {
    TableOf(wa).file.UnlockTable();
}

void CbTableResetCaches(WORKAREA*) {}

void CbTableClearQuery(WORKAREA* wa) {
    wa->queryBitmap = nullptr;
    wa->queryBitmapBytes = 0;
}

void CbTableReread(WORKAREA* wa) {
    detail::OpenTable& table = TableOf(wa);
    // Another process changed the files: nothing read before may be kept.
    table.file.BeginOperation();
    // The record of a shared append being keyed is not counted yet: its image stays.
    if (!table.keying && table.state == TDataSetState::dsBrowse && wa->recno != 0 && wa->eof == 0) {
        CbTableGoTo(wa, wa->recno);
    }
}

// Records appended to an exclusive table wait in the write-behind buffer; the driver's
// entries that read the table or rebuild its indexes have them written first.
int CbTableFlush(WORKAREA* wa) {
    try {
        TableOf(wa).file.Flush();
        return 0;
    } catch (const EEngineError& error) {
        RecordRaisedError(error.Code(), error.what());
        return 1;
    }
}

int CbFileExists(const char* path) {
    if (path == nullptr) {
        return 0;
    }
    struct stat st;
    if (::stat(path, &st) == 0) {
        return 1;
    }
    return files::FindNoCase(files::FolderOf(path), files::NameOf(path)).empty() ? 0 : 1;
}

void CbProgress(void*, int percent) {
    if (Env().ProgressHandler) {
        Env().ProgressHandler(percent);
    }
}

const void* CbFileMapView(int64_t handle, uint64_t offset, uint32_t bytes) {
    return files::MapView(handle, offset, bytes);
}

NSXTASK* EngineTask() {
    return Task();
}

const NSXCALLBACKS kCallbacks = {
    NSX_ABI_VERSION,    sizeof(NSXCALLBACKS), CbFindChar,           EngineSeekKeyAdjust,
    EngineSeekKeyUndo,  EngineCompareKeys,    EngineAlloc,          EngineFree,
    EngineTask,         EngineRaiseError,     EngineRaiseErrorText, CbFileOpen,
    CbFileCreate,       CbFileClose,          CbFileDelete,         CbFileRead,
    CbFileWrite,        CbFileLength,         CbFileSetEnd,         CbFileSync,
    CbFileLock,         CbFileUnlock,         CbFileRename,         CbExprCompile,
    CbExprEvaluate,     CbExprFirstField,     CbExprFree,           CbTableGoTo,
    CbTableReadBlock,   CbTableRecordCount,   CbTableLock,          CbTableUnlock,
    CbTableResetCaches, CbTableClearQuery,    CbTableReread,        CbTableFlush,
    CbProgress,         CbFileExists,         CbFileMapView,
};

struct LoadedDriver {
    void* library = nullptr;
    const NSXENTRIES* entries = nullptr;
};

std::mutex gLoadMutex;
std::map<std::string, LoadedDriver> gLoaded;

// The index file of a work area: the production index beside its table (in whatever letter
// case it has), or the name it would have.
std::string IndexPathOf(const WORKAREA& wa) {
    const std::string table = wa.tablePath;
    std::string name = detail::ProductionIndexName(table);
    if (name.empty()) {
        name = files::NameOf(table);
        name = name.substr(0, name.rfind('.')) + ".NSX";
    }
    return files::Join(files::FolderOf(table), name);
}

// Words an error the driver raised as a bare number: the file it concerns (the driver's text
// when it gave one, else the file of the read or write that failed, else the work area's
// index file) and the cause the engine can tell.
std::string DriverErrorText(const RaisedError& error, const WORKAREA* wa) {
    std::string subject = error.text;
    std::string cause;
    const FileFailure& failure = LastFileFailure();
    switch (error.code) {
    case 800:
        cause = "the index file is damaged";
        break;
    case errFileRead:
    case 2101:
    case errFileWrite:
        if (!failure.path.empty() && (subject.empty() || subject == failure.path)) {
            subject = failure.path;
            cause = failure.cause;
        }
        break;
    case 5700:
        if (wa != nullptr && subject.empty()) {
            // A table without orders has no index to choose from.
            if (wa->orderCount == 0) {
                subject = wa->tablePath;
                const std::string index = files::NameOf(IndexPathOf(*wa));
                cause = detail::ProductionIndexName(wa->tablePath).empty()
                            ? "there is no index file " + index + " beside the table"
                            : "the table was opened without its index file " + index;
            } else {
                subject = IndexPathOf(*wa);
                cause = "the order asked for is not in the index file";
            }
        }
        break;
    default:
        break;
    }
    if (subject.empty() && wa != nullptr && IsFileError(error.code)) {
        subject = IndexPathOf(*wa);
    }
    return EngineErrorText(error.code, subject, cause);
}

[[noreturn]] void LoadFailure(const std::string& file, const std::string& why) {
    ThrowEngineError(errDriverLoad, file + " (" + why + ")");
}

const NSXENTRIES* Load(const std::string& file) {
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        LoadFailure(file, why != nullptr ? why : "cannot be loaded");
    }
    auto load = reinterpret_cast<NsxLoadFuncTableFn>(::dlsym(library, "LoadFuncTable"));
    auto get = reinterpret_cast<NsxGetFuncTableFn>(::dlsym(library, "GetFuncTable"));
    if (load == nullptr || get == nullptr) {
        ::dlclose(library);
        LoadFailure(file, "LoadFuncTable or GetFuncTable missing");
    }
    if (load(&kCallbacks) == 0) {
        ::dlclose(library);
        LoadFailure(file, "the driver refused the engine's callbacks");
    }
    const NSXENTRIES* entries = get();
    if (entries == nullptr || entries->version != NSX_ABI_VERSION ||
        entries->size != sizeof(NSXENTRIES)) {
        // The message is made while the library's table is still mapped.
        const std::string why =
            "ABI version " + std::to_string(entries != nullptr ? entries->version : 0) + ", size " +
            std::to_string(entries != nullptr ? entries->size : 0) + "; the engine needs version " +
            std::to_string(NSX_ABI_VERSION) + ", size " + std::to_string(sizeof(NSXENTRIES));
        ::dlclose(library);
        LoadFailure(file, why);
    }
    gLoaded[file] = LoadedDriver{library, entries};
    return entries;
}

} // namespace

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return ".";
    }
    return files::FolderOf(std::string(buffer, static_cast<std::size_t>(n)));
}

std::string DriverFile() {
    return Env().DriverPath.empty() ? ExecutableFolder() + "/libnsxdrv.so" : Env().DriverPath;
}

const NSXENTRIES& Entries() {
    // Every record write asks for the driver: the one found last is kept with the setting it
    // was found for (loaded drivers stay loaded), so that no path is made and no link read.
    thread_local std::string lastSetting;
    thread_local const NSXENTRIES* lastEntries = nullptr;
    const std::string& setting = Env().DriverPath;
    if (lastEntries != nullptr && setting == lastSetting) {
        return *lastEntries;
    }
    const std::string file = DriverFile();
    const NSXENTRIES* entries = nullptr;
    {
        std::lock_guard<std::mutex> guard(gLoadMutex);
        const auto found = gLoaded.find(file);
        entries = found != gLoaded.end() ? found->second.entries : Load(file);
    }
    lastSetting = setting;
    lastEntries = entries;
    return *entries;
}

const NSXCALLBACKS& Callbacks() {
    return kCallbacks;
}

NSXTASK* Task() {
    thread_local NSXTASK task{};
    const TEngineEnv& env = Env();
    task.lockTimeoutSeconds = env.LockTimeoutSeconds < 1 ? 1 : env.LockTimeoutSeconds;
    task.lockPrompt = env.LockPrompt ? 1 : 0;
    task.lockRetries = env.LockRetries;
    // The driver reports progress only to a window; the engine's handler stands for it.
    task.progressWindow = env.ProgressHandler ? static_cast<void*>(&Env()) : nullptr;
    // The driver asks for its task record many times per key; the folder text is copied
    // only when it changed.
    const std::string temp = env.EffectiveTempDir();
    if (std::strncmp(task.tempDir, temp.c_str(), sizeof task.tempDir) != 0) {
        std::snprintf(task.tempDir, sizeof task.tempDir, "%s", temp.c_str());
    }
    return &task;
}

void RequireEntry(const void* entry, const char* name) {
    if (entry == nullptr) {
        ThrowEngineError(errDriverEntry, name);
    }
}

void CheckResult(std::uint16_t result, const char* what, const WORKAREA* wa) {
    // An error raised on the way is reported even when the entry claimed success: a damaged
    // page must never pass for the end of a table.
    if (HasRaisedError()) {
        RaisedError error = TakeRaisedError();
        if (error.message.empty()) {
            error.message = DriverErrorText(error, wa);
        }
        throw EEngineError(error.code, error.message);
    }
    if (result != 0) {
        return;
    }
    ThrowEngineError(errDriverFailed, what);
}

std::int16_t EngineCompareKeys(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t length,
                               int, int, int) {
    const int c = std::memcmp(a, b, length);
    return static_cast<std::int16_t>(c < 0 ? -1 : (c > 0 ? 1 : 0));
}

void EngineSeekKeyAdjust(std::uint8_t* key, std::uint16_t length, int isChar) {
    std::uint16_t significant = length;
    if (isChar != 0) {
        while (significant > 0 && key[significant - 1] == 0) {
            --significant;
        }
    }
    std::erase_if(tAdjustMemos, [key](const AdjustMemo& memo) { return memo.key == key; });
    if (tAdjustMemos.size() >= kMaxAdjustMemos) {
        tAdjustMemos.erase(tAdjustMemos.begin());
    }
    tAdjustMemos.push_back(AdjustMemo{key, std::vector<std::uint8_t>(key, key + length)});
    bool saturated = true;
    for (std::uint16_t i = 0; i < significant; ++i) {
        if (key[i] != 0xFF) {
            saturated = false;
            break;
        }
    }
    if (saturated) {
        std::memset(key + significant, 0xFF, length - significant);
        return;
    }
    for (int i = significant - 1; i >= 0; --i) {
        if (key[i] != 0xFF) {
            ++key[i];
            break;
        }
        key[i] = 0x00;
    }
}

void EngineSeekKeyUndo(std::uint8_t* key, std::uint16_t length, int) {
    for (auto it = tAdjustMemos.begin(); it != tAdjustMemos.end(); ++it) {
        if (it->key == key) {
            std::memcpy(key, it->original.data(),
                        std::min<std::size_t>(length, it->original.size()));
            tAdjustMemos.erase(it);
            return;
        }
    }
}

} // namespace tbl::driver
