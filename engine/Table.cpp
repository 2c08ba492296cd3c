// TField and TTable: a table as the program sees it (open and close, the fields, the current
// record and its edit, the records shown in the controlling order) over its open table.
#include "engine/TblEngine.h"

#include "engine/TableOps.h"

#include "engine/Cp1252.h"
#include "engine/Driver.h"
#include "engine/FileLayer.h"
#include "engine/Messages.h"
#include "engine/OpenTable.h"
#include "xbase/Numbers.h"
#include "xbase/RecordLayout.h"
#include "xbase/XbDate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace tbl {

using namespace detail;

// ---------------------------------------------------------------------------------------
// TField

const std::string& TField::FieldName() const {
    return table_->FieldDef(index_).Name;
}
char TField::DataType() const {
    return table_->FieldDef(index_).Type;
}
int TField::Size() const {
    return table_->FieldDef(index_).Width;
}
int TField::Decimals() const {
    return table_->FieldDef(index_).Decimals;
}

std::string TField::TextValue() const {
    detail::OpenTable& t = table_->Impl();
    return FieldTextValue(t.record.data(), t.file.Layout().fields.at(index_));
}

double TField::FloatValue() const {
    detail::OpenTable& t = table_->Impl();
    const xb::Field& field = t.file.Layout().fields.at(index_);
    if (field.type == 'D') {
        return xb::ReadDate(t.record.data(), field);
    }
    return xb::ParseNumber(xb::FieldBytes(t.record.data(), field));
}

bool TField::IsNull() const {
    detail::OpenTable& t = table_->Impl();
    return IsBlank(xb::FieldBytes(t.record.data(), t.file.Layout().fields.at(index_)));
}

void TField::SetTextValue(const std::string& text) {
    TableOps ops(*table_);
    ops.ForChange();
    StoreFieldText(ops.t.record.data(), ops.t.file.Layout().fields.at(index_), text);
    ops.Notify(TDataEvent::deRecordChanged);
}

void TField::SetFloatValue(double value) {
    TableOps ops(*table_);
    const xb::Field& field = ops.t.file.Layout().fields.at(index_);
    ops.ForChange();
    if (field.type == 'N') {
        if (!xb::WriteNumber(ops.t.record.data(), field, value)) {
            BadValue(xb::FormatFixed(value, field.decimals), field);
        }
    } else {
        StoreFieldText(ops.t.record.data(), field, xb::FormatFixed(value, field.decimals));
    }
    ops.Notify(TDataEvent::deRecordChanged);
}

// ---------------------------------------------------------------------------------------
// TTable

namespace {

// Why an index just opened cannot be used as it stands.
enum class IndexDoubt {
    None,
    LeftInChange, // a process died while changing it
    NotTheTables, // it does not agree with the table: another table's, or an older copy
};

IndexDoubt DoubtAboutIndex(detail::OpenTable& table, detail::TableOps& ops, files::OpenMode mode) {
    if (table.wa.indexSuspect != 0) {
        table.wa.indexSuspect = 0;
        return IndexDoubt::LeftInChange;
    }
    // Whether the index belongs to the table is sure only while no other process changes
    // the table: checked when this opener has it alone, else left to the opener that has.
    if (mode == files::OpenMode::ReadOnly || ops.Entries().dbfOrderListCheck == nullptr ||
        !table.file.TryBeginExclusiveUse()) {
        return IndexDoubt::None;
    }
    std::uint16_t agrees = 1;
    try {
        ops.CallEntry(ops.Entries().dbfOrderListCheck, "dbfOrderListCheck", &agrees);
    } catch (const EEngineError&) {
        // A damaged index is no doubt of this kind: its damage is reported where a walk
        // meets it, as it would have been without the check.
        agrees = 1;
    } catch (...) {
        table.file.EndExclusiveUse();
        throw;
    }
    table.file.EndExclusiveUse();
    return agrees != 0 ? IndexDoubt::None : IndexDoubt::NotTheTables;
}

std::string NotTheTablesNotice(const std::string& tablePath) {
    return "The index of " + files::NameOf(tablePath) +
           " did not agree with the table (an index of another table, or an older copy), and "
           "was rebuilt.";
}

} // namespace

TTable::TTable() = default;

TTable::~TTable() {
    // Observers and binders may already be gone; they hear nothing of the destruction.
    observers_.clear();
    binders_.clear();
    try {
        Close();
    } catch (const EEngineError&) {
        // Closing never fails the destruction of the table object.
        open_.reset();
    }
}

bool TTable::Active() const {
    return open_ != nullptr;
}

void TTable::SetActive(bool active) {
    if (active) {
        Open();
    } else {
        Close();
    }
}

std::string TTable::FullPath() const {
    const std::string folder = DatabaseName.empty() ? "." : DatabaseName;
    std::string name = files::NameOf(TableName);
    const std::string sub = files::FolderOf(TableName);
    const std::string dir = TableName.find('/') == std::string::npos
                                ? folder
                                : (TableName[0] == '/' ? sub : files::Join(folder, sub));
    std::string found = files::FindNoCase(dir, name);
    if (found.empty() && name.find('.') == std::string::npos) {
        found = files::FindNoCase(dir, name + ".DBF");
        if (found.empty()) {
            name += ".DBF";
        }
    }
    return files::Join(dir, found.empty() ? name : found);
}

detail::OpenTable& TTable::Impl() {
    if (!open_) {
        ThrowEngineError(errClosedDataSet);
    }
    return *open_;
}

void TTable::Open() {
    if (open_) {
        return;
    }
    openNotice_.clear();
    OpenFile(true);
}

void TTable::OpenFile(bool mayRebuild) {
    auto table = std::make_unique<detail::OpenTable>();
    const files::OpenMode mode = ReadOnly    ? files::OpenMode::ReadOnly
                                 : Exclusive ? files::OpenMode::Exclusive
                                             : files::OpenMode::Shared;
    const std::string path = FullPath();
    table->file.Open(path, mode, EnvLockRules());
    table->Attach();
    open_ = std::move(table);
    try {
        if (!ProductionIndexName(path).empty()) {
            // The driver names the production index itself; the file layer finds it in any
            // letter case.
            TableOps ops(*this);
            DBORDERINFO info{};
            info.item[0].value.text = nullptr;
            ops.CallEntry(ops.Entries().dbfOrderListAdd, "dbfOrderListAdd", &info);
            open_->wa.hasProductionIndex = 1;
            const IndexDoubt doubt = DoubtAboutIndex(*open_, ops, mode);
            if (doubt != IndexDoubt::None) {
                if (!mayRebuild || ReadOnly) {
                    ThrowEngineError(800, path);
                }
                if (mode == files::OpenMode::Exclusive) {
                    ops.CallEntry(ops.Entries().dbfOrderListRebuild, "dbfOrderListRebuild");
                } else {
                    // The rebuild needs the table alone: opened exclusive for it, then
                    // shared again. Another opener makes that fail with its error.
                    Close();
                    Exclusive = true;
                    try {
                        OpenFile(true);
                    } catch (...) {
                        Exclusive = false;
                        throw;
                    }
                    Close();
                    Exclusive = false;
                    OpenFile(false);
                    return;
                }
                openNotice_ = doubt == IndexDoubt::LeftInChange
                                  ? "The index of " + files::NameOf(path) +
                                        " did not agree with the table after the program "
                                        "stopped while writing it, and was rebuilt."
                                  : NotTheTablesNotice(path);
            }
        }
        TableOps ops(*this);
        ops.Top();
    } catch (...) {
        Close();
        throw;
    }
    Notify(TDataEvent::deOpened);
}

void TTable::Close() {
    if (!open_) {
        return;
    }
    std::unique_ptr<detail::OpenTable> table = std::move(open_);
    // Buffered records reach the file before the index files are closed; the table is
    // closed either way and a failure is reported afterwards.
    std::exception_ptr failure;
    try {
        table->file.Flush();
    } catch (const EEngineError&) {
        failure = std::current_exception();
    }
    if (table->HasOrders()) {
        const NSXENTRIES* entries = nullptr;
        try {
            entries = &driver::Entries();
        } catch (const EEngineError&) {
            entries = nullptr;
        }
        if (entries != nullptr && entries->dbfOrderListClear != nullptr) {
            // An exclusive table's index pages are written here: a failure is reported.
            ClearRaisedErrors();
            const std::uint16_t result = entries->dbfOrderListClear(&table->wa);
            try {
                driver::CheckResult(result, "dbfOrderListClear", &table->wa);
            } catch (const EEngineError&) {
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            ClearRaisedErrors();
        }
    }
    table->file.Close();
    Notify(TDataEvent::deClosed);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

TDataSetState TTable::State() const {
    return open_ ? open_->state : TDataSetState::dsInactive;
}

void TTable::AppendBlankRecord() {
    TableOps(*this).BeginInsert();
}
void TTable::EditRecord() {
    TableOps(*this).BeginEdit();
}
void TTable::PostEdit() {
    TableOps(*this).Post();
}
void TTable::CancelEdit() {
    TableOps(*this).Cancel();
}

void TTable::UpdateFromControls() {
    Impl();
    const auto binders = binders_;
    for (const auto& [id, binder] : binders) {
        binder(*this);
    }
}

void TTable::FirstRecord() {
    TableOps ops(*this);
    ops.Top();
    ops.t.bofFlag = true;
}

void TTable::NextRecord() {
    TableOps(*this).Skip(1);
}

bool TTable::Bof() const {
    return open_ ? open_->bofFlag : true;
}
bool TTable::Eof() const {
    return open_ ? open_->eofFlag : true;
}

std::uint32_t TTable::RecNo() const {
    if (!open_ || open_->wa.eof != 0 || open_->state == TDataSetState::dsInsert) {
        return 0;
    }
    return open_->wa.recno;
}

std::uint32_t TTable::RecordCount() const {
    return open_ ? open_->Count() : 0;
}

TBookmark TTable::TakeBookmark() {
    return RecNo();
}

void TTable::ReturnToBookmark(TBookmark bookmark) {
    if (bookmark != 0) {
        TableOps(*this).GoTo(bookmark);
    }
}

void TTable::ReleaseBookmark(TBookmark) {}

void TTable::SuspendControls() {
    ++suspended_;
}

void TTable::ResumeControls() {
    if (suspended_ > 0 && --suspended_ == 0) {
        Notify(TDataEvent::deDataChanged);
    }
}

bool TTable::ControlsSuspended() const {
    return suspended_ > 0;
}

int TTable::FieldCount() const {
    return open_ ? static_cast<int>(open_->file.Layout().fields.size()) : 0;
}

const TFieldDef& TTable::FieldDef(int index) const {
    if (!open_) {
        ThrowEngineError(errClosedDataSet);
    }
    if (open_->defs.empty()) {
        for (const xb::Field& field : open_->file.Layout().fields) {
            open_->defs.push_back(TFieldDef{field.name, field.type, field.width, field.decimals});
        }
    }
    if (index < 0 || static_cast<std::size_t>(index) >= open_->defs.size()) {
        ThrowEngineError(errFieldNotFound, std::to_string(index));
    }
    return open_->defs[static_cast<std::size_t>(index)];
}

TField TTable::Fields(int index) {
    FieldDef(index);
    return TField(this, index);
}

TField TTable::FieldNamed(const std::string& name) {
    const int index = FieldIndex(name);
    if (index < 0) {
        Impl();
        ThrowEngineError(errFieldNotFound, name);
    }
    return TField(this, index);
}

int TTable::FieldIndex(const std::string& name) const {
    return open_ ? open_->file.Layout().FindField(name) - 1 : -1;
}

namespace {

// Which of records 1..count are deleted and hidden, read in blocks.
std::vector<bool> DeletedRecords(detail::OpenTable& t, std::uint32_t count) {
    std::vector<bool> deleted(std::size_t{count} + 1, false);
    if (!Env().DeletedHidden) {
        return deleted;
    }
    // About 64 KiB of records a read: NY3's 16,361 drawings in six reads.
    const std::size_t perRead = std::max<std::size_t>(1, 64 * 1024 / t.wa.recordLength);
    std::vector<std::uint8_t> buffer(std::size_t{t.wa.recordLength} * perRead);
    for (std::uint32_t first = 1; first <= count;) {
        const std::uint32_t got =
            t.file.ReadBlock(first, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        if (got == 0) {
            break;
        }
        for (std::uint32_t i = 0; i < got && first + i <= count; ++i) {
            deleted[first + i] = xb::IsDeleted(buffer.data() + std::size_t{i} * t.wa.recordLength);
        }
        first += got;
    }
    return deleted;
}

// The record numbers of the controlling order's keys in key order, from the driver.
std::vector<std::uint32_t> OrderRecnos(TableOps& ops, std::uint32_t count) {
    std::vector<std::uint32_t> keyed(std::size_t{count} + 64);
    std::uint32_t keys = 0;
    for (;;) {
        ops.CallEntry(ops.Entries().dbfOrderRecnos, "dbfOrderRecnos", keyed.data(),
                      static_cast<std::uint32_t>(keyed.size()), &keys);
        if (keys <= keyed.size()) {
            break;
        }
        keyed.resize(keys);
    }
    keyed.resize(keys);
    return keyed;
}

bool Scoped(const WORKAREA& wa) {
    return (wa.scopeTop != nullptr && *wa.scopeTop != '\0') ||
           (wa.scopeBottom != nullptr && *wa.scopeBottom != '\0');
}

// Whether the controlling order keys every record: not when it has a condition, nor when its
// keys are the caller's own (a custom order).
bool OrderKeysEveryRecord(TableOps& ops) {
    char text[2] = {};
    std::int32_t conditionLength = 0;
    ops.CallEntry(ops.Entries().dbfOrderInfo, "dbfOrderInfo", std::uint16_t{11}, text,
                  std::uint32_t{sizeof text}, &conditionLength);
    std::int32_t flags = 0;
    ops.CallEntry(ops.Entries().dbfOrderInfo, "dbfOrderInfo", std::uint16_t{15}, nullptr,
                  std::uint32_t{0}, &flags);
    return conditionLength == 0 && (flags & 0x0200) == 0;
}

// Every key of the order names a record of the table, no record twice, and an order that keys
// every record keys each of the `count`.
bool KeysCoverTable(const std::vector<std::uint32_t>& keyed, std::uint32_t count,
                    bool everyRecord) {
    if (keyed.size() > count || (everyRecord && keyed.size() != count)) {
        return false;
    }
    std::vector<bool> seen(std::size_t{count} + 1, false);
    for (const std::uint32_t recno : keyed) {
        if (recno == 0 || recno > count || seen[recno]) {
            return false;
        }
        seen[recno] = true;
    }
    return true;
}

// Rebuilds the table's index files from the table, which this opener has alone.
void RebuildOrders(TableOps& ops) {
    WORKAREA& wa = ops.t.wa;
    const std::uint16_t sharing = wa.sharing;
    wa.sharing = NSX_SHARE_EXCLUSIVE;
    try {
        ops.CallEntry(ops.Entries().dbfOrderListRebuild, "dbfOrderListRebuild");
    } catch (...) {
        wa.sharing = sharing;
        throw;
    }
    wa.sharing = sharing;
}

} // namespace

std::vector<std::uint32_t> TTable::VisibleRecords() {
    TableOps ops(*this);
    detail::OpenTable& t = ops.t;
    std::vector<std::uint32_t> result;
    std::uint32_t count = t.Count();
    if (!ops.Ordered()) {
        const std::vector<bool> deleted = DeletedRecords(t, count);
        for (std::uint32_t recno = 1; recno <= count; ++recno) {
            if (!deleted[recno]) {
                result.push_back(recno);
            }
        }
        return result;
    }
    // Walk the order on a copy of the position, then put everything back.
    const std::vector<std::uint8_t> record = t.record;
    const std::vector<std::uint8_t> saved = t.saved;
    const std::uint32_t recno = t.wa.recno;
    const std::uint16_t eof = t.wa.eof;
    const TDataSetState state = t.state;
    const bool eofFlag = t.eofFlag;
    const bool bofFlag = t.bofFlag;
    t.state = TDataSetState::dsBrowse;
    const auto restore = [&] {
        t.record = record;
        t.saved = saved;
        t.wa.recno = recno;
        t.wa.eof = eof;
        t.state = state;
        t.eofFlag = eofFlag;
        t.bofFlag = bofFlag;
        if (eof == 0 && recno != 0) {
            ops.SyncOrder();
        }
    };
    try {
        if (ops.Entries().dbfOrderRecnos != nullptr) {
            // The driver lists the order's records at once; the engine hides what the walk
            // would: records past the count and deleted ones.
            // The first walk of the whole order also tells whether every key belongs to the
            // table. That is sure only while no other process changes the table (a shared
            // append keys its record before the table counts it): with the table alone.
            const bool inUse = t.file.InExclusiveUse(); // a Pack's, which ends it itself
            const bool checking = !t.keysChecked && !Scoped(t.wa) &&
                                  t.file.Mode() != files::OpenMode::ReadOnly &&
                                  (inUse || t.file.TryBeginExclusiveUse());
            struct EndUse {
                DbfFile& file;
                bool began;
                ~EndUse() {
                    if (began) {
                        file.EndExclusiveUse();
                    }
                }
            } endUse{t.file, checking && !inUse};
            if (checking) {
                count = t.Count();
            }
            std::vector<std::uint32_t> keyed = OrderRecnos(ops, count);
            if (checking) {
                t.keysChecked = true;
                if (!KeysCoverTable(keyed, count, OrderKeysEveryRecord(ops))) {
                    RebuildOrders(ops);
                    openNotice_ = NotTheTablesNotice(t.file.Path());
                    keyed = OrderRecnos(ops, count);
                }
            }
            const std::vector<bool> deleted = DeletedRecords(t, count);
            for (const std::uint32_t recno : keyed) {
                if (recno >= 1 && recno <= count && !deleted[recno]) {
                    result.push_back(recno);
                }
            }
            restore();
            return result;
        }
        ops.CallEntry(ops.Entries().dbfGoTop, "dbfGoTop");
        if (t.wa.eof == 0) {
            if (ops.Visible()) {
                result.push_back(t.wa.recno);
            }
            while (ops.OrderedStep(1)) {
                result.push_back(t.wa.recno);
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

std::string TTable::RecordFieldText(std::uint32_t recno, int field) {
    detail::OpenTable& t = Impl();
    FieldDef(field);
    t.file.BeginOperation();
    std::vector<std::uint8_t> record(t.wa.recordLength);
    if (!t.file.ReadRecord(recno, record.data())) {
        return {};
    }
    return FieldTextValue(record.data(), t.file.Layout().fields.at(field));
}

int TTable::AddObserver(Observer observer) {
    observers_.emplace_back(nextId_, std::move(observer));
    return nextId_++;
}

void TTable::RemoveObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

int TTable::AddBinder(Binder binder) {
    binders_.emplace_back(nextId_, std::move(binder));
    return nextId_++;
}

void TTable::RemoveBinder(int id) {
    std::erase_if(binders_, [id](const auto& entry) { return entry.first == id; });
}

void TTable::Notify(TDataEvent event) {
    if (suspended_ > 0 && event != TDataEvent::deOpened && event != TDataEvent::deClosed) {
        return;
    }
    const auto observers = observers_;
    for (const auto& [id, observer] : observers) {
        observer(event);
    }
}

} // namespace tbl
