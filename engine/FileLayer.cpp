/*
 * Plain POSIX files and fcntl byte-range locks behind the engine's handle interface. Open and
 * Create take the presence lock through LockCommand, the one place that issues F_OFD_SETLK, and
 * TryLock, LockWait, Unlock and SetPresence use the same helper. Read and Write loop over pread
 * and pwrite until the count is done. Close drops the descriptor's shared views before closing it.
 * The rest words failures for users, runs renames through a replaceable function, and splits,
 * joins and finds paths.
 */
#include "engine/FileLayer.h"
#include "engine/FileViews.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace tbl::files {

namespace {

// Set only by SetRenameFunctionForTesting; while it is nullptr, Rename uses std::rename.
RenameFunction gRename = nullptr;

// A single non-blocking attempt that returns 0, or -1 with errno set (EAGAIN or EACCES when
// another holder conflicts). l_pid must be 0 for open-file-description locks, and an EINTR retries
// the call.
int LockCommand(int fd, short type, std::uint64_t offset, std::uint64_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    lock.l_pid = 0;
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

OpenResult Open(const std::string& path, OpenMode mode, std::int64_t* handle) {
    *handle = -1;
    // Shared and Exclusive both open read-write; only ReadOnly opens read-only.
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        return errno == ENOENT ? OpenResult::NotFound : OpenResult::Failed;
    }
    struct stat st {};
    // A folder or other non-regular file is closed again and reported with EISDIR, which
    // SystemCause words as "the file is a folder".
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return OpenResult::Failed;
    }
    // An exclusive opener takes a write lock on the presence byte, so it conflicts with any other
    // opener's read lock. errno is saved across close because close may change it.
    const short type = mode == OpenMode::Exclusive ? F_WRLCK : F_RDLCK;
    if (LockCommand(fd, type, kPresenceLockOffset, 1) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return (err == EAGAIN || err == EACCES) ? OpenResult::InUse : OpenResult::Failed;
    }
    *handle = fd;
    return OpenResult::Opened;
}

std::int64_t Create(const std::string& path, bool mustBeNew) {
    // mustBeNew makes an existing file an error; otherwise an existing file is cut to zero length.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (mustBeNew ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        return -1;
    }
    // A created file holds the read presence lock of a shared opener, as declared in the header.
    if (LockCommand(fd, F_RDLCK, kPresenceLockOffset, 1) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

int Close(std::int64_t handle) {
    if (handle < 0) {
        return -1;
    }
    // Views are released before the close, so a later open that gets the same descriptor number
    // never finds the old file's mapping.
    ReleaseViews(handle);
    return ::close(static_cast<int>(handle));
}

std::int64_t Read(std::int64_t handle, std::uint64_t offset, void* buffer, std::uint32_t bytes) {
    auto* out = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    // Short transfers continue from where they stopped. Reading 32 bytes at offset 10 of a 20-byte
    // file returns 10 when pread gives 0.
    while (done < bytes) {
        const ssize_t n = ::pread(static_cast<int>(handle), out + done, bytes - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::uint32_t>(n);
    }
    return done;
}

std::int64_t Write(std::int64_t handle, std::uint64_t offset, const void* buffer,
                   std::uint32_t bytes) {
    const auto* in = static_cast<const char*>(buffer);
    std::uint32_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pwrite(static_cast<int>(handle), in + done, bytes - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // A pwrite that writes nothing is reported as ENOSPC, which ends the loop instead of
        // retrying forever.
        if (n == 0) {
            errno = ENOSPC;
            return -1;
        }
        done += static_cast<std::uint32_t>(n);
    }
    return done;
}

std::int64_t Length(std::int64_t handle) {
    struct stat st {};
    if (fstat(static_cast<int>(handle), &st) != 0) {
        return -1;
    }
    return st.st_size;
}

int SetEnd(std::int64_t handle, std::uint64_t length) {
    return ::ftruncate(static_cast<int>(handle), static_cast<off_t>(length));
}

int Sync(std::int64_t handle) {
    return ::fsync(static_cast<int>(handle));
}

int TryLock(std::int64_t handle, std::uint64_t offset, std::uint64_t length, bool exclusive) {
    return LockCommand(static_cast<int>(handle), exclusive ? F_WRLCK : F_RDLCK, offset, length);
}

int LockWait(std::int64_t handle, std::uint64_t offset, std::uint64_t length, bool exclusive,
             const LockRules& rules) {
    using Clock = std::chrono::steady_clock;
    // With the defaults (prompt set, 2 retries, 3 seconds) there are 3 attempts, up to about 9
    // seconds. Without prompt there is 1 attempt, and a timeout of 0 still waits 1 second.
    const unsigned attempts = 1 + (rules.prompt ? rules.retries : 0);
    const auto slice = std::chrono::seconds(rules.timeoutSeconds < 1 ? 1 : rules.timeoutSeconds);
    for (unsigned attempt = 0; attempt < attempts; ++attempt) {
        const auto deadline = Clock::now() + slice;
        for (;;) {
            if (TryLock(handle, offset, length, exclusive) == 0) {
                return 0;
            }
            // Any error other than contention fails at once without waiting.
            if (errno != EAGAIN && errno != EACCES) {
                return -1;
            }
            if (Clock::now() >= deadline) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // After every attempt has timed out, errno is set to EAGAIN so the caller sees contention.
    errno = EAGAIN;
    return -1;
}

int Unlock(std::int64_t handle, std::uint64_t offset, std::uint64_t length) {
    return LockCommand(static_cast<int>(handle), F_UNLCK, offset, length);
}

int SetPresence(std::int64_t handle, bool exclusive) {
    // A new lock on the same byte through the same descriptor replaces the old one. Raising it to
    // a write lock fails while another opener holds its read lock.
    return LockCommand(static_cast<int>(handle), exclusive ? F_WRLCK : F_RDLCK, kPresenceLockOffset,
                       1);
}

int Rename(const std::string& from, const std::string& to) {
    if (gRename != nullptr) {
        return gRename(from.c_str(), to.c_str());
    }
    return std::rename(from.c_str(), to.c_str());
}

int Delete(const std::string& path) {
    return ::unlink(path.c_str());
}

void SetRenameFunctionForTesting(RenameFunction function) {
    gRename = function;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For example, "t.dbf" gives ".", "/t.dbf" gives "/" and "/d/t.dbf" gives "/d".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
    std::string joined = folder;
    // Trailing slashes are dropped, but a lone "/" is kept: Join("/", "a") is "/a", Join("d//",
    // "a") is "d/a" and Join("", "a") is "a".
    while (joined.size() > 1 && joined.back() == '/') {
        joined.pop_back();
    }
    if (joined.empty()) {
        return name;
    }
    return joined.back() == '/' ? joined + name : joined + "/" + name;
}

std::string SystemCause(int error) {
    switch (error) {
    case EISDIR:
        return "the file is a folder";
    case ENOENT:
        return "the file does not exist";
    default:
        return std::system_category().message(error);
    }
}

std::string ReadCause(std::int64_t handle, std::int64_t got) {
    if (got < 0) {
        // Relies on errno still holding the failed read's error, so this must run before any other
        // call changes it.
        return SystemCause(errno);
    }
    const std::int64_t length = Length(handle);
    if (length < 0) {
        return SystemCause(errno);
    }
    if (length == 0) {
        return "the file is empty";
    }
    // For example, a 20-byte file gives "the file ends early, after 20 bytes".
    return "the file ends early, after " + std::to_string(length) + " bytes";
}

std::string FindNoCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string found;
    // An exact match stops the scan. Otherwise the last match in directory order without regard to
    // case is kept.
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            if (found == name) {
                break;
            }
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace tbl::files
