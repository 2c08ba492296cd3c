// One dBASE III table file: header, field descriptors, records and the end mark.
//
// Layout: 32-byte header (version 0x03, last update YY MM DD with YY = year - 1900, record
// count, header length, record length, byte 28 = 0x01 when a production index exists), one
// 32-byte descriptor per field, the 0x0D terminator, the records (deletion flag ' ' or '*'
// followed by the fields) and the 0x1A end mark.
#ifndef SORTILAN_ENGINE_DBFFILE_H
#define SORTILAN_ENGINE_DBFFILE_H

#include "engine/FileLayer.h"
#include "xbase/RecordLayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tbl {

constexpr std::uint8_t kDbfVersion = 0x03;
constexpr std::uint8_t kHeaderTerminator = 0x0D;
constexpr std::uint8_t kEndMark = 0x1A;

// The 32-byte table header, by offset:
//   offset size  content
//   0      1     version (0x03)
//   1      3     last update: YY MM DD, YY = year - 1900
//   4      4     record count (little-endian, as every number here)
//   8      2     header length: this header, the descriptors and the terminator
//   10     2     record length, the deletion flag included
//   28     1     0x01 when the table has a production index
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kUpdateDateOffset = 1;
constexpr std::size_t kRecordCountOffset = 4;
constexpr std::size_t kHeaderLengthOffset = 8;
constexpr std::size_t kRecordLengthOffset = 10;
constexpr std::size_t kProductionFlagOffset = 28;

// A 32-byte field descriptor, by offset: the name (up to 10 characters, NUL-padded) at 0,
// the type letter (C, N, D, L) at 11, the width at 16 and the decimals at 17.
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kDescriptorTypeOffset = 11;
constexpr std::size_t kDescriptorWidthOffset = 16;
constexpr std::size_t kDescriptorDecimalsOffset = 17;

struct DbfHeaderInfo {
    std::uint8_t version = kDbfVersion;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    bool productionIndex = false;
};

// Checks a header (all `headerBytes`) against the file length. On success fills info and
// layout; otherwise `problem` says what is wrong.
bool ParseDbfHeader(const std::vector<std::uint8_t>& headerBytes, std::uint64_t fileLength,
                    DbfHeaderInfo& info, xb::RecordLayout& layout, std::string& problem);

// The header of a table with these fields and `recordCount` records, dated today.
std::vector<std::uint8_t> BuildDbfHeader(const xb::RecordLayout& layout, std::uint32_t recordCount,
                                         bool productionIndex);

class DbfFile {
public:
    DbfFile() = default;
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    // Writes a new empty table (through a temporary file renamed over `path`). Throws.
    // `beforeReplace` runs once the new file is whole and synced, before it takes the old
    // one's place (what it removes from the folder is gone on disk first); when it throws,
    // the old table stays.
    static void Create(const std::string& path, const xb::RecordLayout& layout,
                       const std::function<void()>& beforeReplace);

    // Throws EEngineError naming the file and the cause: 1800 missing or unreadable,
    // errLockedElsewhere when another process holds it exclusive (or holds it at all when
    // `mode` is exclusive), errTableDamaged when the file does not hold a sound table: a
    // header that does not fit, or a counted record whose deletion flag is neither blank nor
    // "*" (the first one is named). Nothing is written to a damaged table.
    void Open(const std::string& path, files::OpenMode mode, const files::LockRules& rules);
    void Close();
    bool IsOpen() const { return handle_ >= 0; }

    const std::string& Path() const { return path_; }
    const xb::RecordLayout& Layout() const { return layout_; }
    const DbfHeaderInfo& Header() const { return info_; }
    files::OpenMode Mode() const { return mode_; }
    std::int64_t Handle() const { return handle_; }

    // The record count; a shared table reads it again from the file.
    std::uint32_t RecordCount();
    std::uint32_t KnownRecordCount() const { return info_.recordCount; }

    // Starts one engine operation. Records another process may have rewritten since the last
    // operation are read from the file again: a shared or read-only table forgets its
    // read-ahead here (an exclusive one keeps it, since only this opener writes the file).
    void BeginOperation();

    // Reads a record (recordLength bytes); false when recno is beyond the end. Records come
    // from the read-ahead buffer when it holds them. A record with a damaged deletion flag
    // raises errTableDamaged naming it.
    bool ReadRecord(std::uint32_t recno, std::uint8_t* out);
    // Reads whole records from `first` into buffer; how many were read. Damaged records raise
    // as in ReadRecord.
    std::uint32_t ReadBlock(std::uint32_t first, std::uint8_t* buffer, std::uint32_t bytes);
    // Rewrites an existing record (under a lock of its bytes when shared).
    void WriteRecord(std::uint32_t recno, const std::uint8_t* record);
    // Appends a record and returns its number. Shared: under the header lock, with the
    // count read again, so that concurrent appenders each get their own number, and written
    // at once. Exclusive: kept in the write-behind buffer, which goes to the file (records
    // first, then the header's count) when it is full and at Flush.
    std::uint32_t AppendRecord(const std::uint8_t* record);
    // A shared append in two steps, so that its keys are committed before the table counts
    // it: a process killed at any moment leaves the record either not counted or counted
    // and keyed. BeginAppend takes the header lock, writes the record after the counted
    // ones and returns its number; `stale` receives the image an append killed after its
    // keys were committed left at that place (empty when none), whose keys must go first.
    // EndAppend counts the record (or, with false, leaves it uncounted) and releases the
    // lock. Other modes append at once in BeginAppend.
    std::uint32_t BeginAppend(const std::uint8_t* record, std::vector<std::uint8_t>& stale);
    void EndAppend(bool count);
    // Writes the write-behind buffer and the header's record count. Throws on failure.
    void Flush();
    void SetProductionFlag(bool present);

    // Whole-table lock (data and header) by the waiting rules; 0 locked.
    int LockTable();
    void UnlockTable();

    // A shared table becomes this opener's alone until EndExclusiveUse: 750 when another
    // opener has it. An exclusive table needs nothing.
    void BeginExclusiveUse();
    // As BeginExclusiveUse, but false (and nothing changed) when another opener has it.
    bool TryBeginExclusiveUse();
    // A shared table is this opener's alone between the two calls above.
    bool InExclusiveUse() const { return exclusiveUse_; }
    void EndExclusiveUse();

    // Removes deleted records (inside exclusive use). Writes the packed table to a new file
    // beside it (".<name>.pack~", where a file left by a pack that was killed is made anew),
    // syncs it, runs `beforeReplace` and renames it over the old one; on any failure, in
    // `beforeReplace` too, the old table stays as it was. Returns the number of records kept.
    std::uint32_t Pack(const std::function<void()>& beforeReplace);

private:
    std::string path_;
    std::int64_t handle_ = -1;
    files::OpenMode mode_ = files::OpenMode::ReadOnly;
    files::LockRules rules_;
    bool exclusiveUse_ = false;
    bool dated_ = false;          // the last-update date was written since the table was opened
    std::uint32_t appending_ = 0; // the record between BeginAppend and EndAppend (shared)
    DbfHeaderInfo info_;
    xb::RecordLayout layout_;

    // Write-behind (exclusive tables): appended records not yet in the file, from
    // pendingFirst_ on; the file's header holds fileCount_.
    std::vector<std::uint8_t> pending_;
    std::uint32_t pendingFirst_ = 0;
    std::uint32_t fileCount_ = 0;

    // Read-ahead: aheadCount_ records from aheadFirst_ as the file holds them. In a shared
    // or read-only table it is trusted only within the operation that read it.
    std::vector<std::uint8_t> ahead_;
    std::uint32_t aheadFirst_ = 0;
    std::uint32_t aheadCount_ = 0;
    bool aheadCurrent_ = false;
    bool readInOperation_ = false;
    std::uint32_t lastRead_ = 0;

    std::uint64_t RecordOffset(std::uint32_t recno) const;
    void WriteHeaderCount(std::uint32_t count);
    bool Pending(std::uint32_t recno) const { return !pending_.empty() && recno >= pendingFirst_; }
    std::uint8_t* AheadRecord(std::uint32_t recno);
    void FillAhead(std::uint32_t recno);
    void ResetBuffers();
};

} // namespace tbl

#endif
