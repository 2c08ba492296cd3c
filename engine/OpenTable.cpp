/*
 * Connects an open table's file to the work area the index driver uses, and moves the current
 * record within the file's count. Attach must run before Load or SetEof, which use its buffers;
 * Load asks the file for a fresh count only when the record lies past the known one.
 */
#include "engine/OpenTable.h"

#include "engine/FileLayer.h"
#include "xbase/RecordLayout.h"

#include <cstdio>

namespace tbl::detail {

void OpenTable::Attach() {
    const DbfHeaderInfo& info = file.Header();
    record.assign(info.recordLength, ' ');
    saved.assign(info.recordLength, ' ');
    wa.record = record.data();
    wa.savedRecord = saved.data();
    wa.recordLength = info.recordLength;
    wa.fieldCount = static_cast<std::uint16_t>(file.Layout().fields.size());
    wa.recordCount = info.recordCount;
    wa.orderNumberField = &wa.orderNumberStore;
    wa.readOnly = file.Mode() == files::OpenMode::ReadOnly ? 1 : 0;
    wa.sharing = file.Mode() == files::OpenMode::Exclusive ? NSX_SHARE_EXCLUSIVE : NSX_SHARE_LOCKED;
    wa.oem = 0;
    // snprintf cuts a path longer than the buffer and still ends it with a null.
    std::snprintf(wa.tablePath, sizeof wa.tablePath, "%s", file.Path().c_str());
    wa.engineTable = this;
}

std::uint32_t OpenTable::Count() {
    wa.recordCount = file.RecordCount();
    return wa.recordCount;
}

int OpenTable::Load(std::uint32_t recno) {
    // With 10 records known, asking for 12 re-reads the count, so records other processes appended
    // are found.
    if (recno > file.KnownRecordCount()) {
        Count();
    }
    if (recno == 0 || recno > file.KnownRecordCount()) {
        SetEof();
        return 1;
    }
    file.ReadRecord(recno, record.data());
    wa.recno = recno;
    wa.eof = 0;
    wa.bof = 0;
    return 0;
}

void OpenTable::SetEof() {
    xb::BlankRecord(record.data(), file.Layout());
    // One past the known count: with 10 records, recno becomes 11.
    wa.recno = file.KnownRecordCount() + 1;
    wa.eof = 1;
}

std::string ProductionIndexName(const std::string& tablePath) {
    std::string stem = files::NameOf(tablePath);
    // Only the last extension goes: "DATA.OLD.DBF" looks for "DATA.OLD.NSX".
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos) {
        stem.erase(dot);
    }
    return files::FindNoCase(files::FolderOf(tablePath), stem + ".NSX");
}

} // namespace tbl::detail
