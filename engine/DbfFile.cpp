#include "engine/DbfFile.h"

#include "engine/Messages.h"
#include "engine/TblEngine.h"
#include "xbase/Coding.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tbl {

namespace {

// Some writers leave room after the terminator (up to the 263-byte backlink of later
// versions); a longer gap is not a header.
constexpr std::size_t kMaxHeaderSlack = 264;
// Appends of an exclusive table are gathered up to this many bytes before they are written.
constexpr std::size_t kWriteBehindBytes = 64 * 1024;
// Sequential reads fetch this many bytes of records at once.
constexpr std::size_t kReadAheadBytes = 64 * 1024;
// The check of the deletion flags at open reads this many bytes of records at once.
constexpr std::size_t kFlagScanBytes = 256 * 1024;
// Pack copies the records through a buffer of this many bytes: the 16,361 drawings of a daily
// Pick 3 set (344 KB) take two reads and two writes, where one write per record took 16,361.
constexpr std::size_t kPackBlockBytes = 256 * 1024;

using xb::Get16;
using xb::Get32;
using xb::Put16;
using xb::Put32;

void PutToday(std::uint8_t* p) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    p[0] = static_cast<std::uint8_t>(local.tm_year); // years since 1900
    p[1] = static_cast<std::uint8_t>(local.tm_mon + 1);
    p[2] = static_cast<std::uint8_t>(local.tm_mday);
}

[[noreturn]] void Damaged(const std::string& path, const std::string& problem) {
    ThrowEngineError(errTableDamaged, path, problem);
}

// A read of the table that failed (-1) or stopped short of what the header promises.
[[noreturn]] void ReadFailed(const std::string& path, std::int64_t handle, std::int64_t got) {
    ThrowEngineError(errFileRead, path, files::ReadCause(handle, got));
}

// A write that failed with the system's error `error`.
[[noreturn]] void WriteFailed(const std::string& path, int error) {
    ThrowEngineError(errFileWrite, path, files::SystemCause(error));
}

// Checks the deletion flags of `records` records read into `block`, the first of them record
// `first` of `count`. A flag is a blank or "*"; anything else is not a record (most often the
// zero bytes that a power cut leaves where appends had not reached the disk) and raises the
// damage error naming the first such record.
void CheckFlags(const std::string& path, const std::uint8_t* block, std::uint32_t records,
                std::size_t length, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < records; ++i) {
        const std::uint8_t flag = block[i * length];
        if (flag != xb::kRecordPresent && flag != xb::kRecordDeleted) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", flag);
            Damaged(path, "record " + std::to_string(first + i) + " of " + std::to_string(count) +
                              " has the deletion flag " + hex + " where a blank or \"*\" belongs");
        }
    }
}

void SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Where a new table is written before it takes the place of `path`.
enum class AsideName {
    Fresh, // a new temporary name: nothing says that no other process is making one too
    Fixed, // ".<name>.pack~": the caller has the table to itself, so a file of that name is
           // what a process killed while writing it left behind, and is made anew
};

// Creates the file beside `path` that a new table is written to; its name in `aside`.
int CreateAside(const std::string& path, AsideName naming, mode_t permissions, std::string& aside) {
    const std::string stem = files::FolderOf(path) + "/." + files::NameOf(path);
    if (naming == AsideName::Fresh) {
        aside = stem + ".XXXXXX";
        const int fd = ::mkstemp(aside.data());
        if (fd >= 0) {
            ::fchmod(fd, permissions);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        return fd;
    }
    aside = stem + ".pack~";
    files::Delete(aside);
    const int fd = ::open(aside.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
    if (fd >= 0) {
        ::fchmod(fd, permissions);
    }
    return fd;
}

// Writes a whole new file beside `path`, syncs it, runs `beforeRename` (what must be done,
// and on disk, before the new file takes the old one's place) and renames the file over
// `path`, syncing the folder after, so that the new file is in place on disk before anything
// that follows is. On failure, in `beforeRename` too, the file beside is removed and `path`
// is untouched. The new file's handle (holding the presence write lock) is returned open.
std::int64_t ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& head,
                         const std::function<bool(std::int64_t, std::uint64_t)>& writeBody,
                         mode_t permissions, AsideName naming,
                         const std::function<void()>& beforeRename) {
    std::string aside;
    const int fd = CreateAside(path, naming, permissions, aside);
    if (fd < 0) {
        ThrowEngineError(errFileCreate, path);
    }
    const std::int64_t handle = fd;
    const auto discard = [&] {
        files::Close(handle);
        files::Delete(aside);
    };
    // A body that raises (a damaged record met while copying) leaves no file aside either.
    bool written = false;
    try {
        written = files::TryLock(handle, files::kPresenceLockOffset, 1, true) == 0 &&
                  files::Write(handle, 0, head.data(), static_cast<std::uint32_t>(head.size())) ==
                      static_cast<std::int64_t>(head.size()) &&
                  writeBody(handle, head.size()) && files::Sync(handle) == 0;
    } catch (...) {
        discard();
        throw;
    }
    if (!written) {
        const int error = errno;
        discard();
        ThrowEngineError(errFileWrite, aside, files::SystemCause(error));
    }
    try {
        beforeRename();
    } catch (...) {
        discard();
        throw;
    }
    if (files::Rename(aside, path) != 0) {
        const int error = errno;
        discard();
        ThrowEngineError(errFileWrite, path, files::SystemCause(error));
    }
    SyncFolder(files::FolderOf(path));
    return handle;
}

// Checks the deletion flag of every counted record: a table with a damaged record is refused
// at open, naming the first one, before anything of it is shown, counted or written. The scan
// reads the records in large blocks; the 16,361 records of a daily Pick 3 set take a fraction
// of a millisecond.
void CheckRecordFlags(const std::string& path, std::int64_t handle, const DbfHeaderInfo& info) {
    const std::uint32_t count = info.recordCount;
    const std::size_t length = info.recordLength;
    const auto perBlock =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, kFlagScanBytes / length));
    std::vector<std::uint8_t> block(std::size_t{std::min(perBlock, count)} * length);
    for (std::uint32_t first = 1; first <= count && first != 0; first += perBlock) {
        const std::uint32_t records = std::min(perBlock, count - first + 1);
        const auto bytes = static_cast<std::uint32_t>(records * length);
        const std::int64_t got = files::Read(
            handle, info.headerLength + std::uint64_t{first - 1} * length, block.data(), bytes);
        if (got != static_cast<std::int64_t>(bytes)) {
            ReadFailed(path, handle, got);
        }
        CheckFlags(path, block.data(), records, length, first, count);
    }
}

} // namespace

bool ParseDbfHeader(const std::vector<std::uint8_t>& bytes, std::uint64_t fileLength,
                    DbfHeaderInfo& info, xb::RecordLayout& layout, std::string& problem) {
    if (bytes.size() < kDescriptorSize + 1) {
        problem = "the file is shorter than a table header";
        return false;
    }
    const std::uint8_t* h = bytes.data();
    DbfHeaderInfo parsed;
    parsed.version = h[kVersionOffset];
    parsed.recordCount = Get32(h + kRecordCountOffset);
    parsed.headerLength = Get16(h + kHeaderLengthOffset);
    parsed.recordLength = Get16(h + kRecordLengthOffset);
    parsed.productionIndex = h[kProductionFlagOffset] == 0x01;
    if (parsed.version != kDbfVersion) {
        problem = "not a dBASE III table";
        return false;
    }
    if (parsed.headerLength > bytes.size() || parsed.headerLength < 2 * kDescriptorSize + 1) {
        problem = "the header length does not fit the file";
        return false;
    }
    xb::RecordLayout fields;
    std::size_t at = kDescriptorSize;
    for (;;) {
        if (at >= parsed.headerLength) {
            problem = "the field list has no terminator";
            return false;
        }
        if (h[at] == kHeaderTerminator) {
            break;
        }
        if (at + kDescriptorSize >= parsed.headerLength) {
            problem = "the field list runs past the header length";
            return false;
        }
        const std::uint8_t* d = h + at;
        const std::size_t nameLength = ::strnlen(reinterpret_cast<const char*>(d), 11);
        const std::string name(reinterpret_cast<const char*>(d), nameLength);
        const char type = static_cast<char>(d[kDescriptorTypeOffset]);
        if (type != 'C' && type != 'N' && type != 'D' && type != 'L') {
            problem = std::string("unknown field type '") + type + "' of field " + name;
            return false;
        }
        if (!fields.AddField(name, type, d[kDescriptorWidthOffset], d[kDescriptorDecimalsOffset])) {
            problem = "field " + name + " has an invalid name or size";
            return false;
        }
        at += kDescriptorSize;
    }
    if (fields.fields.empty()) {
        problem = "the table has no fields";
        return false;
    }
    if (parsed.headerLength < at + 1 || parsed.headerLength > at + kMaxHeaderSlack) {
        problem = "the header length does not match the field list";
        return false;
    }
    if (parsed.recordLength != fields.recordLength) {
        problem = "the record length does not match the fields";
        return false;
    }
    const std::uint64_t needed =
        parsed.headerLength + std::uint64_t{parsed.recordCount} * parsed.recordLength;
    if (fileLength < needed) {
        problem = "the file is shorter than its records";
        return false;
    }
    info = parsed;
    layout = std::move(fields);
    return true;
}

std::vector<std::uint8_t> BuildDbfHeader(const xb::RecordLayout& layout, std::uint32_t recordCount,
                                         bool productionIndex) {
    const std::size_t length = kDescriptorSize * (layout.fields.size() + 1) + 1;
    std::vector<std::uint8_t> h(length, 0);
    h[kVersionOffset] = kDbfVersion;
    PutToday(h.data() + kUpdateDateOffset);
    Put32(h.data() + kRecordCountOffset, recordCount);
    Put16(h.data() + kHeaderLengthOffset, static_cast<std::uint16_t>(length));
    Put16(h.data() + kRecordLengthOffset, layout.recordLength);
    h[kProductionFlagOffset] = productionIndex ? 0x01 : 0x00;
    std::size_t at = kDescriptorSize;
    for (const xb::Field& field : layout.fields) {
        std::memcpy(h.data() + at, field.name.data(), std::min<std::size_t>(field.name.size(), 10));
        h[at + kDescriptorTypeOffset] = static_cast<std::uint8_t>(field.type);
        h[at + kDescriptorWidthOffset] = field.width;
        h[at + kDescriptorDecimalsOffset] = field.decimals;
        at += kDescriptorSize;
    }
    h[at] = kHeaderTerminator;
    return h;
}

DbfFile::~DbfFile() {
    Close();
}

void DbfFile::Create(const std::string& path, const xb::RecordLayout& layout,
                     const std::function<void()>& beforeReplace) {
    if (layout.fields.empty() || !layout.IsConsistent()) {
        ThrowEngineError(errTableDefinition, path);
    }
    std::int64_t probe = -1;
    const files::OpenResult existing = files::Open(path, files::OpenMode::Exclusive, &probe);
    if (existing == files::OpenResult::InUse) {
        ThrowEngineError(errLockedElsewhere, path);
    }
    files::Close(probe);
    const std::vector<std::uint8_t> head = BuildDbfHeader(layout, 0, false);
    const std::int64_t handle = ReplaceFile(
        path, head,
        [](std::int64_t h, std::uint64_t end) {
            const std::uint8_t mark = kEndMark;
            return files::Write(h, end, &mark, 1) == 1;
        },
        0644, AsideName::Fresh,
        [&] {
            // What it removes from the folder is gone on disk before the new table is in place.
            beforeReplace();
            SyncFolder(files::FolderOf(path));
        });
    files::Close(handle);
}

void DbfFile::Open(const std::string& path, files::OpenMode mode, const files::LockRules& rules) {
    Close();
    std::int64_t handle = -1;
    switch (files::Open(path, mode, &handle)) {
    case files::OpenResult::Opened:
        break;
    case files::OpenResult::InUse:
        ThrowEngineError(errLockedElsewhere, path);
    case files::OpenResult::NotFound:
    case files::OpenResult::Failed: {
        const int error = errno;
        ThrowEngineError(errFileOpen, path, files::SystemCause(error));
    }
    }
    std::vector<std::uint8_t> first(kDescriptorSize);
    const std::int64_t firstGot = files::Read(handle, 0, first.data(), kDescriptorSize);
    if (firstGot != static_cast<std::int64_t>(kDescriptorSize)) {
        const std::string cause = files::ReadCause(handle, firstGot);
        files::Close(handle);
        if (firstGot < 0) {
            ThrowEngineError(errFileRead, path, cause);
        }
        Damaged(path, firstGot == 0 ? cause : "the file is shorter than a table header");
    }
    const std::uint16_t headerLength = Get16(first.data() + 8);
    std::vector<std::uint8_t> header(headerLength);
    const std::int64_t got =
        files::Read(handle, 0, header.data(), static_cast<std::uint32_t>(header.size()));
    if (got < 0) {
        const std::string cause = files::ReadCause(handle, got);
        files::Close(handle);
        ThrowEngineError(errFileRead, path, cause);
    }
    header.resize(static_cast<std::size_t>(got));
    // The length after the header: another process appends its records before it raises
    // the count, so a count read first is always covered by the length read after it.
    const std::int64_t length = files::Length(handle);
    std::string problem;
    if (!ParseDbfHeader(header, static_cast<std::uint64_t>(length), info_, layout_, problem)) {
        files::Close(handle);
        Damaged(path, problem);
    }
    try {
        CheckRecordFlags(path, handle, info_);
    } catch (...) {
        files::Close(handle);
        throw;
    }
    path_ = path;
    handle_ = handle;
    mode_ = mode;
    rules_ = rules;
    fileCount_ = info_.recordCount;
    ResetBuffers();
}

void DbfFile::Close() {
    if (handle_ >= 0 && !pending_.empty()) {
        // Close is also the destructor's: a failure here cannot be reported, so callers that
        // care call Flush first.
        try {
            Flush();
        } catch (const EEngineError&) {
            pending_.clear();
        }
    }
    exclusiveUse_ = false;
    dated_ = false;
    ResetBuffers();
    if (handle_ >= 0) {
        files::Close(handle_);
        handle_ = -1;
    }
}

void DbfFile::ResetBuffers() {
    pending_.clear();
    pendingFirst_ = 0;
    aheadCount_ = 0;
    aheadCurrent_ = false;
    readInOperation_ = false;
    lastRead_ = 0;
}

void DbfFile::Flush() {
    if (handle_ < 0 || mode_ != files::OpenMode::Exclusive) {
        return;
    }
    if (!pending_.empty()) {
        // The records and the end mark first, the count after: a process that dies in
        // between leaves a header that still describes what is in the file.
        const std::uint32_t first = pendingFirst_;
        pending_.push_back(kEndMark);
        const auto size = static_cast<std::uint32_t>(pending_.size());
        const bool written = files::Write(handle_, RecordOffset(first), pending_.data(), size) ==
                             static_cast<std::int64_t>(size);
        const int error = errno;
        pending_.pop_back();
        if (!written) {
            // The file goes back to what its header counts; the records stay buffered, so a
            // later flush (or the close) can still write them.
            files::SetEnd(handle_, RecordOffset(fileCount_ + 1));
            const std::uint8_t mark = kEndMark;
            files::Write(handle_, RecordOffset(fileCount_ + 1), &mark, 1);
            WriteFailed(path_, error);
        }
        pending_.clear();
    }
    if (fileCount_ != info_.recordCount) {
        WriteHeaderCount(info_.recordCount);
        fileCount_ = info_.recordCount;
        dated_ = true;
    }
}

std::uint64_t DbfFile::RecordOffset(std::uint32_t recno) const {
    return info_.headerLength + std::uint64_t{recno - 1} * info_.recordLength;
}

std::uint32_t DbfFile::RecordCount() {
    if (mode_ != files::OpenMode::Exclusive) {
        std::uint8_t count[4];
        const std::int64_t got = files::Read(handle_, kRecordCountOffset, count, 4);
        if (got != 4) {
            ReadFailed(path_, handle_, got);
        }
        const std::uint32_t fresh = Get32(count);
        const std::int64_t length = files::Length(handle_);
        // Another process appended: take its records only when they are in the file.
        if (fresh > info_.recordCount &&
            static_cast<std::uint64_t>(length) >=
                info_.headerLength + std::uint64_t{fresh} * info_.recordLength) {
            info_.recordCount = fresh;
        }
    }
    return info_.recordCount;
}

void DbfFile::BeginOperation() {
    if (mode_ != files::OpenMode::Exclusive) {
        aheadCurrent_ = false;
        readInOperation_ = false;
    }
}

std::uint8_t* DbfFile::AheadRecord(std::uint32_t recno) {
    if (aheadCount_ == 0 || recno < aheadFirst_ || recno - aheadFirst_ >= aheadCount_) {
        return nullptr;
    }
    return ahead_.data() + std::size_t{recno - aheadFirst_} * info_.recordLength;
}

void DbfFile::FillAhead(std::uint32_t recno) {
    // Records of the file only: buffered appends are served from the write-behind buffer.
    const std::uint32_t last = pending_.empty() ? info_.recordCount : pendingFirst_ - 1;
    const auto room =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadAheadBytes / info_.recordLength));
    std::uint32_t first = recno;
    if (lastRead_ == recno + 1) {
        // Walking backwards: the block ends at the record asked for.
        first = recno >= room ? recno - room + 1 : 1;
    }
    const std::uint32_t count = std::min(room, last - first + 1);
    aheadCount_ = 0;
    ahead_.resize(std::size_t{count} * info_.recordLength);
    const auto size = static_cast<std::uint32_t>(ahead_.size());
    const std::int64_t got = files::Read(handle_, RecordOffset(first), ahead_.data(), size);
    if (got != static_cast<std::int64_t>(size)) {
        ReadFailed(path_, handle_, got);
    }
    aheadFirst_ = first;
    aheadCount_ = count;
    aheadCurrent_ = true;
}

bool DbfFile::ReadRecord(std::uint32_t recno, std::uint8_t* out) {
    if (recno == 0 || recno > info_.recordCount) {
        return false;
    }
    if (Pending(recno)) {
        std::memcpy(out, pending_.data() + std::size_t{recno - pendingFirst_} * info_.recordLength,
                    info_.recordLength);
        return true;
    }
    const std::uint8_t* held = aheadCurrent_ ? AheadRecord(recno) : nullptr;
    if (held == nullptr && mode_ != files::OpenMode::Exclusive && !readInOperation_) {
        // The first record of an operation on a table others may write: read alone, since
        // most operations read one record and the read-ahead would be forgotten by the next.
        readInOperation_ = true;
        const std::int64_t got = files::Read(handle_, RecordOffset(recno), out, info_.recordLength);
        if (got != info_.recordLength) {
            ReadFailed(path_, handle_, got);
        }
    } else {
        if (held == nullptr) {
            FillAhead(recno);
            held = AheadRecord(recno);
        }
        std::memcpy(out, held, info_.recordLength);
    }
    // Records another process wrote after the open was checked are checked as they are read:
    // a damaged one is never handed out as a blank record.
    CheckFlags(path_, out, 1, info_.recordLength, recno, info_.recordCount);
    lastRead_ = recno;
    return true;
}

std::uint32_t DbfFile::ReadBlock(std::uint32_t first, std::uint8_t* buffer, std::uint32_t bytes) {
    if (first == 0 || first > info_.recordCount) {
        return 0;
    }
    Flush();
    std::uint32_t count = bytes / info_.recordLength;
    count = std::min(count, info_.recordCount - first + 1);
    if (count == 0) {
        return 0;
    }
    const std::uint32_t size = count * info_.recordLength;
    const std::int64_t got = files::Read(handle_, RecordOffset(first), buffer, size);
    if (got != size) {
        ReadFailed(path_, handle_, got);
    }
    CheckFlags(path_, buffer, count, info_.recordLength, first, info_.recordCount);
    return count;
}

void DbfFile::WriteRecord(std::uint32_t recno, const std::uint8_t* record) {
    if (mode_ == files::OpenMode::ReadOnly) {
        ThrowEngineError(errReadOnly);
    }
    if (recno == 0 || recno > info_.recordCount) {
        ThrowEngineError(errFileWrite);
    }
    if (Pending(recno)) {
        std::memcpy(pending_.data() + std::size_t{recno - pendingFirst_} * info_.recordLength,
                    record, info_.recordLength);
        return;
    }
    const bool shared = mode_ == files::OpenMode::Shared;
    const std::uint64_t offset = RecordOffset(recno);
    if (shared && files::LockWait(handle_, offset, info_.recordLength, true, rules_) != 0) {
        ThrowEngineError(errLockWait);
    }
    const bool ok = files::Write(handle_, offset, record, info_.recordLength) == info_.recordLength;
    const int error = errno;
    if (shared) {
        files::Unlock(handle_, offset, info_.recordLength);
    }
    if (!ok) {
        aheadCount_ = 0;
        WriteFailed(path_, error);
    }
    // Reads after a write see it.
    if (std::uint8_t* held = AheadRecord(recno)) {
        std::memcpy(held, record, info_.recordLength);
    }
    if (!dated_) {
        // The header's last-update date, once per opening.
        std::uint8_t today[3];
        PutToday(today);
        dated_ = files::Write(handle_, kUpdateDateOffset, today, 3) == 3;
    }
}

void DbfFile::WriteHeaderCount(std::uint32_t count) {
    std::uint8_t part[8];
    PutToday(part + kUpdateDateOffset);
    part[0] = info_.version;
    Put32(part + kRecordCountOffset, count);
    if (files::Write(handle_, 0, part, 8) != 8) {
        WriteFailed(path_, errno);
    }
}

std::uint32_t DbfFile::AppendRecord(const std::uint8_t* record) {
    if (mode_ == files::OpenMode::ReadOnly) {
        ThrowEngineError(errReadOnly);
    }
    if (mode_ == files::OpenMode::Exclusive) {
        // A full buffer is written first: when that fails, this record is not appended and
        // the ones before it stay buffered.
        if (pending_.size() + info_.recordLength > kWriteBehindBytes) {
            Flush();
        }
        const std::uint32_t recno = info_.recordCount + 1;
        if (pending_.empty()) {
            pending_.reserve(kWriteBehindBytes + 1);
            pendingFirst_ = recno;
        }
        pending_.insert(pending_.end(), record, record + info_.recordLength);
        info_.recordCount = recno;
        return recno;
    }
    std::vector<std::uint8_t> stale;
    const std::uint32_t recno = BeginAppend(record, stale);
    EndAppend(true);
    return recno;
}

std::uint32_t DbfFile::BeginAppend(const std::uint8_t* record, std::vector<std::uint8_t>& stale) {
    stale.clear();
    if (mode_ != files::OpenMode::Shared) {
        return AppendRecord(record);
    }
    if (files::LockWait(handle_, files::kHeaderLockOffset, 1, true, rules_) != 0) {
        ThrowEngineError(errLockWait);
    }
    try {
        const std::uint32_t recno = RecordCount() + 1;
        const std::uint64_t at = RecordOffset(recno);
        const std::int64_t length = files::Length(handle_);
        if (length >= 0 && static_cast<std::uint64_t>(length) >= at + info_.recordLength) {
            stale.resize(info_.recordLength);
            if (files::Read(handle_, at, stale.data(), info_.recordLength) !=
                static_cast<std::int64_t>(info_.recordLength)) {
                stale.clear();
            }
        }
        // The record and the end mark first, the count after: a failure in between leaves
        // a table whose header still describes what is in it.
        std::vector<std::uint8_t> block(record, record + info_.recordLength);
        block.push_back(kEndMark);
        if (files::Write(handle_, at, block.data(), static_cast<std::uint32_t>(block.size())) !=
            static_cast<std::int64_t>(block.size())) {
            const int error = errno;
            files::SetEnd(handle_, at);
            const std::uint8_t mark = kEndMark;
            files::Write(handle_, at, &mark, 1);
            WriteFailed(path_, error);
        }
        appending_ = recno;
        return recno;
    } catch (...) {
        files::Unlock(handle_, files::kHeaderLockOffset, 1);
        throw;
    }
}

void DbfFile::EndAppend(bool count) {
    if (appending_ == 0) {
        return;
    }
    const std::uint32_t recno = appending_;
    appending_ = 0;
    struct Unlocker {
        DbfFile* file;
        ~Unlocker() { files::Unlock(file->handle_, files::kHeaderLockOffset, 1); }
    } unlocker{this};
    if (count) {
        WriteHeaderCount(recno);
        dated_ = true;
        info_.recordCount = recno;
        fileCount_ = recno;
    }
}

void DbfFile::SetProductionFlag(bool present) {
    if (info_.productionIndex == present || mode_ == files::OpenMode::ReadOnly) {
        return;
    }
    const std::uint8_t flag = present ? 0x01 : 0x00;
    if (files::Write(handle_, kProductionFlagOffset, &flag, 1) != 1) {
        WriteFailed(path_, errno);
    }
    info_.productionIndex = present;
}

int DbfFile::LockTable() {
    if (mode_ != files::OpenMode::Shared) {
        return 0;
    }
    if (files::LockWait(handle_, files::kHeaderLockOffset, 1, true, rules_) != 0) {
        return -1;
    }
    if (files::LockWait(handle_, 0, files::kPresenceLockOffset, true, rules_) != 0) {
        files::Unlock(handle_, files::kHeaderLockOffset, 1);
        return -1;
    }
    return 0;
}

void DbfFile::UnlockTable() {
    if (mode_ != files::OpenMode::Shared) {
        return;
    }
    files::Unlock(handle_, 0, files::kPresenceLockOffset);
    files::Unlock(handle_, files::kHeaderLockOffset, 1);
}

void DbfFile::BeginExclusiveUse() {
    if (!TryBeginExclusiveUse()) {
        ThrowEngineError(errDbfExclusive);
    }
}

bool DbfFile::TryBeginExclusiveUse() {
    if (mode_ == files::OpenMode::Shared && !exclusiveUse_) {
        if (files::SetPresence(handle_, true) != 0) {
            return false;
        }
        exclusiveUse_ = true;
    }
    return true;
}

void DbfFile::EndExclusiveUse() {
    if (exclusiveUse_) {
        files::SetPresence(handle_, false);
        exclusiveUse_ = false;
    }
}

std::uint32_t DbfFile::Pack(const std::function<void()>& beforeReplace) {
    if (mode_ == files::OpenMode::ReadOnly) {
        ThrowEngineError(errReadOnly);
    }
    if (mode_ == files::OpenMode::Shared && !exclusiveUse_) {
        ThrowEngineError(errDbfExclusive);
    }
    Flush();
    aheadCount_ = 0;
    const std::uint32_t count = RecordCount();
    std::uint32_t kept = 0;
    // The records are read a block at a time; the live ones of each block close up in place
    // (each moves only towards the block's start) and go to the new file in one write.
    const std::uint32_t length = info_.recordLength;
    const std::uint32_t perBlock =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, kPackBlockBytes / length));
    const auto copyLive = [&](std::int64_t out, std::uint64_t at) {
        // Room for the end mark after the last block's records; every byte is read before
        // it is used, so the buffer is not cleared.
        const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(
            std::size_t{std::min(perBlock, count)} * length + 1);
        std::uint32_t first = 1;
        bool last = false;
        while (!last) {
            const std::uint32_t records = first > count ? 0 : std::min(perBlock, count - first + 1);
            const std::uint32_t size = records * length;
            const std::int64_t got = files::Read(handle_, RecordOffset(first), block.get(), size);
            if (got != static_cast<std::int64_t>(size)) {
                ReadFailed(path_, handle_, got);
            }
            CheckFlags(path_, block.get(), records, length, first, count);
            std::size_t bytes = 0;
            for (std::uint32_t i = 0; i < records; ++i) {
                const std::uint8_t* record = block.get() + std::size_t{i} * length;
                if (xb::IsDeleted(record)) {
                    continue;
                }
                if (block.get() + bytes != record) {
                    std::memmove(block.get() + bytes, record, length);
                }
                bytes += length;
                ++kept;
            }
            first += records;
            last = first > count;
            if (last) {
                block[bytes++] = kEndMark;
            }
            if (bytes > 0 &&
                files::Write(out, at, block.get(), static_cast<std::uint32_t>(bytes)) !=
                    static_cast<std::int64_t>(bytes)) {
                return false;
            }
            at += bytes;
        }
        return true;
    };
    std::vector<std::uint8_t> head(info_.headerLength);
    if (files::Read(handle_, 0, head.data(), info_.headerLength) != info_.headerLength) {
        ThrowEngineError(errFileRead);
    }
    // The live records are counted while copying; the count is written once they are.
    const std::int64_t packed = ReplaceFile(
        path_, head,
        [&](std::int64_t out, std::uint64_t at) {
            if (!copyLive(out, at)) {
                return false;
            }
            std::uint8_t part[8];
            part[0] = info_.version;
            PutToday(part + kUpdateDateOffset);
            Put32(part + kRecordCountOffset, kept);
            return files::Write(out, 0, part, 8) == 8;
        },
        [this] {
            struct stat st {};
            return ::fstat(static_cast<int>(handle_), &st) == 0 ? (st.st_mode & 07777) : 0644;
        }(),
        AsideName::Fixed, beforeReplace);
    files::Close(handle_);
    handle_ = packed;
    info_.recordCount = kept;
    fileCount_ = kept;
    ResetBuffers();
    return kept;
}

} // namespace tbl
