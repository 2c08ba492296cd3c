// Files and byte-range locks of the engine.
//
// Handles are file descriptors. Locks are open-file-description locks (F_OFD_SETLK), so they
// belong to the descriptor that took them: closing another descriptor of the same file never
// drops them, and two descriptors of one process exclude each other like two processes.
//
// Every opener of a file holds a lock on the presence byte, far beyond any data: a read lock
// when the file is opened shared or read-only, a write lock when it is opened exclusive. An
// exclusive open therefore fails while anybody has the file open, and any open fails while
// somebody has it exclusive.
#ifndef SORTILAN_ENGINE_FILELAYER_H
#define SORTILAN_ENGINE_FILELAYER_H

#include <cstdint>
#include <string>

namespace tbl::files {

constexpr std::uint64_t kPresenceLockOffset = std::uint64_t{1} << 40;
// Taken around appends and header updates of a shared table.
constexpr std::uint64_t kHeaderLockOffset = kPresenceLockOffset + 1;

enum class OpenMode { ReadOnly, Shared, Exclusive };

// How long a lock is waited for: attempts of `timeoutSeconds` each, the first plus
// `retries` more when `prompt` is set.
struct LockRules {
    unsigned timeoutSeconds = 3;
    bool prompt = true;
    unsigned retries = 2;
};

enum class OpenResult { Opened, NotFound, InUse, Failed };

// Opens and takes the presence lock. On anything but Opened, *handle is -1 and errno says why.
OpenResult Open(const std::string& path, OpenMode mode, std::int64_t* handle);
// Creates (truncating unless `mustBeNew`) and takes the presence lock of a shared opener;
// -1 on failure. Who may use the file is settled by the lock of the table it belongs to.
std::int64_t Create(const std::string& path, bool mustBeNew);
int Close(std::int64_t handle);

// Positioned read and write; the number of bytes done, -1 on failure. A read stops short
// only at the end of the file.
std::int64_t Read(std::int64_t handle, std::uint64_t offset, void* buffer, std::uint32_t bytes);
std::int64_t Write(std::int64_t handle, std::uint64_t offset, const void* buffer,
                   std::uint32_t bytes);
std::int64_t Length(std::int64_t handle);
int SetEnd(std::int64_t handle, std::uint64_t length);
int Sync(std::int64_t handle);

// One attempt; 0 locked.
int TryLock(std::int64_t handle, std::uint64_t offset, std::uint64_t length, bool exclusive);
// Waits by the rules; 0 locked, non-zero when every attempt timed out.
int LockWait(std::int64_t handle, std::uint64_t offset, std::uint64_t length, bool exclusive,
             const LockRules& rules);
int Unlock(std::int64_t handle, std::uint64_t offset, std::uint64_t length);

// True when the file lies on a local file system whose shared mappings show the writes of
// other processes at once (ext4, xfs, btrfs, tmpfs, f2fs, zfs); false for network, overlay and
// unknown file systems.
bool SharedViewTrusted(std::int64_t handle);
// A read-only shared mapping of `bytes` bytes at `offset` of the open file, or nullptr when
// the file system is not trusted for it, the file does not reach that far, or the map fails.
// The view belongs to the handle: asked again for the same range it is the same view, and
// Close releases it, so that a view always shows the file its handle has open, whatever
// number a later open is given. Reading it never raises a signal: when the file is cut
// short under the program, the pages past its end read as zeros until the view is asked
// for again, which maps it anew once the file reaches that far again.
const void* MapView(std::int64_t handle, std::uint64_t offset, std::uint32_t bytes);

// Changes the presence lock between read (shared) and write (exclusive); 0 done.
int SetPresence(std::int64_t handle, bool exclusive);

int Rename(const std::string& from, const std::string& to);
int Delete(const std::string& path);

// Why a file operation failed, in words a user can act on: the system's reason for the error
// number (a folder and a missing file said plainly).
std::string SystemCause(int error);
// Why a read of `wanted` bytes got only `got` (-1: failed, with errno set): the system's
// reason, or that the file is empty or ends early.
std::string ReadCause(std::int64_t handle, std::int64_t got);

// Tests replace the rename used by Rename (nullptr restores rename(2)).
using RenameFunction = int (*)(const char*, const char*);
void SetRenameFunctionForTesting(RenameFunction function);

// The folder part and the name part of a path ("/" separated).
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);
// `name` in `folder`, with exactly one "/" between them.
std::string Join(const std::string& folder, const std::string& name);
// The entry of `folder` whose name equals `name` without regard to case, or "" when none.
std::string FindNoCase(const std::string& folder, const std::string& name);

} // namespace tbl::files

#endif
