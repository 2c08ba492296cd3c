// The engine's record of one open table: its file, its work area for the index driver, the
// current record and the edit state.
#ifndef SORTILAN_ENGINE_OPENTABLE_H
#define SORTILAN_ENGINE_OPENTABLE_H

#include "engine/DbfFile.h"
#include "engine/TblEngine.h"
#include "xbase/NsxAbi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbl::detail {

struct OpenTable {
    OpenTable() = default;
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;

    DbfFile file;
    WORKAREA wa{};
    std::vector<std::uint8_t> record; // wa.record
    std::vector<std::uint8_t> saved;  // wa.savedRecord: the image before the pending change
    TDataSetState state = TDataSetState::dsBrowse;
    std::uint32_t insertFrom = 0; // the current record before an insert began
    bool eofFlag = false;         // a walk went past the last record (or none is shown)
    bool bofFlag = false;         // a walk went before the first record
    bool keying = false;          // a shared append's keys are being inserted (not yet counted)
    bool keysChecked = false;     // a full walk in key order checked every key against the table
    std::vector<TFieldDef> defs;  // the fields as the program sees them, made on first use

    // Points the work area at this table's buffers and settings.
    void Attach();
    bool HasOrders() const { return wa.orderCount > 0; }
    std::uint32_t Count(); // the file's record count, mirrored into the work area
    // Reads a record into `record` and makes it current: 0 done. Outside 1..count the table
    // is at its end (eof set, the record blank) and the result is non-zero.
    int Load(std::uint32_t recno);
    // Positions past the last record.
    void SetEof();
};

// The bare name of a table's production index beside it (the table's name with the extension
// NSX, found in any letter case); empty when there is none.
std::string ProductionIndexName(const std::string& tablePath);

} // namespace tbl::detail

#endif
