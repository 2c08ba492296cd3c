// The engine settings of the run, and TEngine: creating tables and index tags, moving in the
// controlling order, reading and replacing fields by name, deleting and packing.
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
#include <sys/stat.h>

namespace tbl {

EEngineError::EEngineError(int code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

std::string TEngineEnv::EffectiveTempDir() const {
    if (!TempDir.empty()) {
        return TempDir;
    }
    const char* env = std::getenv("TMPDIR");
    return env != nullptr && *env != '\0' ? env : "/tmp";
}

TEngineEnv& Env() {
    static TEngineEnv env;
    return env;
}

using namespace detail;

// ---------------------------------------------------------------------------------------
// TEngine

TTable& TEngine::Bound() {
    if (table_ == nullptr) {
        ThrowEngineError(errClosedDataSet);
    }
    return *table_;
}

bool TEngine::CreateNew(const std::string& path, int driver, int fieldCount) {
    createFields_.clear();
    createPath_.clear();
    createCount_ = 0;
    if (driver != 3 || fieldCount <= 0 || path.empty()) {
        return false;
    }
    createPath_ = path;
    if (files::NameOf(path).find('.') == std::string::npos) {
        createPath_ += ".DBF";
    }
    createCount_ = fieldCount;
    return true;
}

bool TEngine::CreateField(const std::string& name, const std::string& type, int width,
                          int decimals) {
    if (createPath_.empty() || static_cast<int>(createFields_.size()) >= createCount_ ||
        type.size() != 1) {
        return false;
    }
    xb::RecordLayout probe;
    for (const TFieldDef& def : createFields_) {
        probe.AddField(def.Name, def.Type, def.Width, def.Decimals);
    }
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(type[0])));
    if (kind == 'C' && width > 254) {
        return false;
    }
    if (!probe.AddField(name, kind, width, decimals)) {
        return false;
    }
    createFields_.push_back(TFieldDef{probe.fields.back().name, kind, width, decimals});
    return true;
}

bool TEngine::CreateExec() {
    if (createPath_.empty() || static_cast<int>(createFields_.size()) != createCount_) {
        return false;
    }
    xb::RecordLayout layout;
    for (const TFieldDef& def : createFields_) {
        layout.AddField(def.Name, def.Type, def.Width, def.Decimals);
    }
    // An index left from an earlier table of this name describes records that are gone. It
    // goes before the new table takes the old one's place, so that a process killed at any
    // moment never leaves the new table beside it; when it cannot go, the old table stays.
    // (Anything else of that name is no index: creating the index reports it.)
    const std::string path = createPath_;
    DbfFile::Create(path, layout, [&path] {
        const std::string name = ProductionIndexName(path);
        const std::string index = files::Join(files::FolderOf(path), name);
        struct stat st {};
        if (!name.empty() && ::stat(index.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            files::Delete(index) != 0) {
            ThrowEngineError(errFileCreate, path);
        }
    });
    createPath_.clear();
    createFields_.clear();
    return true;
}

bool TEngine::IndexTag(const std::string& indexFile, const std::string& tag, const std::string& key,
                       int option, bool descending, const std::string& condition) {
    TableOps ops(Bound());
    ops.SettlePending();
    DBCONDINFO cond{};
    cond.forText = condition.empty() ? nullptr : condition.c_str();
    cond.descending = descending ? 1 : 0;
    DBORDERCREATEINFO info{};
    info.condition = (condition.empty() && !descending) ? nullptr : &cond;
    info.indexName = indexFile.empty() ? nullptr : indexFile.c_str();
    info.tagName = tag.c_str();
    info.flags = static_cast<std::uint16_t>(((option & 1) != 0 ? NSX_CREATE_UNIQUE : 0) |
                                            ((option & 2) != 0 ? NSX_CREATE_CUSTOM : 0));
    info.key.value.text = key.c_str();
    ops.CallEntry(ops.Entries().dbfOrderCreate, "dbfOrderCreate", &info);
    if (indexFile.empty()) {
        ops.t.file.SetProductionFlag(true);
        ops.t.wa.hasProductionIndex = 1;
    }
    ops.SyncOrder();
    ops.Notify(TDataEvent::deDataChanged);
    return true;
}

bool TEngine::SetOrder(int order) {
    TableOps ops(Bound());
    ops.SettlePending();
    if (order == 0 && !ops.t.HasOrders()) {
        return true;
    }
    DBORDERINFO info{};
    info.item[0].value.number = order;
    ops.CallEntry(ops.Entries().dbfOrderListFocus, "dbfOrderListFocus", &info);
    ops.SyncOrder();
    ops.Notify(TDataEvent::deDataChanged);
    return true;
}

std::int32_t TEngine::Count() {
    return static_cast<std::int32_t>(Bound().Impl().Count());
}

std::int32_t TEngine::OrderRecNo() {
    TableOps ops(Bound());
    if (!ops.HasCurrent() || ops.t.state == TDataSetState::dsInsert) {
        return 0;
    }
    if (!ops.Ordered()) {
        return static_cast<std::int32_t>(ops.t.wa.recno);
    }
    // While a change is pending the driver sees the record as it is in the file (its keys are
    // the stored ones); the pending image comes back afterwards.
    struct PendingGuard {
        detail::OpenTable& t;
        std::vector<std::uint8_t> pending;
        std::uint32_t recno;
        explicit PendingGuard(detail::OpenTable& table)
            : t(table), pending(table.record), recno(table.wa.recno) {
            if (t.state == TDataSetState::dsEdit) {
                t.record = t.saved;
            }
        }
        ~PendingGuard() {
            t.record = pending;
            t.wa.recno = recno;
            t.wa.eof = 0;
        }
    } guard(ops.t);
    std::int32_t result = 0;
    std::uint32_t keyNumber = 0;
    ops.CallEntry(ops.Entries().dbfOrderInfo, "dbfOrderInfo", static_cast<std::uint16_t>(4),
                  static_cast<void*>(&keyNumber), static_cast<std::uint32_t>(sizeof keyNumber),
                  &result);
    return result != 0 ? result : static_cast<std::int32_t>(keyNumber);
}

void TEngine::GoTop() {
    TableOps(Bound()).Top();
}
void TEngine::GoBottom() {
    TableOps(Bound()).Bottom();
}
void TEngine::GoToRecord(std::uint32_t recno) {
    TableOps(Bound()).GoTo(recno);
}
std::int32_t TEngine::Skip(std::int32_t n) {
    return TableOps(Bound()).Skip(n);
}
bool TEngine::Bof() {
    return Bound().Bof();
}
bool TEngine::Eof() {
    return Bound().Eof();
}
std::uint32_t TEngine::RecNo() {
    return Bound().RecNo();
}

std::string TEngine::FieldText(const std::string& name) {
    TableOps ops(Bound());
    const xb::Field& field = ops.FieldOf(name);
    return Cp1252ToUtf8(xb::ReadText(ops.t.record.data(), field));
}

std::string TEngine::FieldDateText(const std::string& name) {
    TableOps ops(Bound());
    const xb::Field& field = ops.FieldOf(name);
    if (field.type != 'D') {
        return FieldTextValue(ops.t.record.data(), field);
    }
    return xb::JulianToText(xb::ReadDate(ops.t.record.data(), field), DateRules());
}

int TEngine::FieldWidth(const std::string& name) {
    TableOps ops(Bound());
    return ops.FieldOf(name).width;
}

std::int32_t TEngine::FieldInteger(const std::string& name) {
    TableOps ops(Bound());
    const xb::Field& field = ops.FieldOf(name);
    const std::uint8_t* record = ops.t.record.data();
    switch (field.type) {
    case 'D':
        return xb::ReadDate(record, field);
    case 'L':
        return xb::ReadLogical(record, field) ? 1 : 0;
    default: {
        const double value = xb::ParseNumber(xb::FieldBytes(record, field));
        return static_cast<std::int32_t>(
            std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
    }
    }
}

void TEngine::ReplaceField(const std::string& name, int code, std::int64_t value) {
    if (code != rfInteger) {
        ThrowEngineError(errBadValue, std::to_string(value) + " (code " + std::to_string(code) +
                                          ") for field " + name);
    }
    TableOps ops(Bound());
    const xb::Field& field = ops.FieldOf(name);
    ops.ForChange();
    if (field.type == 'N') {
        if (!xb::WriteNumber(ops.t.record.data(), field, static_cast<double>(value))) {
            BadValue(std::to_string(value), field);
        }
    } else if (field.type == 'C') {
        const std::string text = std::to_string(value);
        if (text.size() > std::size_t{field.width}) {
            BadValue(text, field);
        }
        xb::WriteText(ops.t.record.data(), field, text);
    } else if (field.type == 'L') {
        xb::WriteLogical(ops.t.record.data(), field, value != 0);
    } else {
        BadValue(std::to_string(value), field);
    }
    ops.Notify(TDataEvent::deRecordChanged);
}

void TEngine::ReplaceField(const std::string& name, int code, const std::string& value) {
    TableOps ops(Bound());
    const xb::Field& field = ops.FieldOf(name);
    if (code == rfInteger) {
        if (!IsNumberText(value)) {
            BadValue(value, field);
        }
        ReplaceField(name, code,
                     static_cast<std::int64_t>(std::strtoll(value.c_str(), nullptr, 10)));
        return;
    }
    if (code != rfText && code != rfDateText) {
        BadValue(value, field);
    }
    if (code == rfDateText) {
        std::int32_t jd = xb::kBlankDate;
        if (field.type != 'D' || !xb::TextToJulian(value, jd, DateRules())) {
            BadValue(value, field);
        }
        ops.ForChange();
        xb::WriteDate(ops.t.record.data(), field, jd);
    } else {
        ops.ForChange();
        StoreFieldText(ops.t.record.data(), field, value);
    }
    ops.Notify(TDataEvent::deRecordChanged);
}

void TEngine::PostIfEditing() {
    TableOps(Bound()).Post();
}

void TEngine::DeleteRecord() {
    TableOps(Bound()).Delete();
}

bool TEngine::Pack() {
    TableOps ops(Bound());
    ops.SettlePending();
    ops.RequireWritable();
    detail::OpenTable& t = ops.t;
    t.file.BeginExclusiveUse();
    struct EndUse {
        detail::OpenTable& table;
        std::uint16_t sharing;
        ~EndUse() {
            table.wa.sharing = sharing;
            table.file.EndExclusiveUse();
        }
    } endUse{t, t.wa.sharing};
    const auto rebuild = [&] {
        t.wa.sharing = NSX_SHARE_EXCLUSIVE;
        ops.CallEntry(ops.Entries().dbfOrderListRebuild, "dbfOrderListRebuild");
    };
    // The index is marked as under change before the packed table takes the old one's place,
    // and stays so until it is rebuilt from the packed table: a process killed in between
    // leaves an index that the next open rebuilds, never the old index beside the new table.
    bool marked = false;
    try {
        t.file.Pack([&] {
            if (t.HasOrders()) {
                marked = true; // a mark that fails part-way may have marked some files
                ops.CallEntry(ops.Entries().dbfOrderListMarkRebuild, "dbfOrderListMarkRebuild");
            }
        });
    } catch (...) {
        if (marked) {
            // The old table stays: its index, which agrees with it, is made whole again (or
            // is rebuilt at the next open).
            try {
                rebuild();
            } catch (const EEngineError&) {
            }
        }
        throw;
    }
    t.Attach();
    if (t.HasOrders()) {
        try {
            rebuild();
        } catch (const EEngineError&) {
            // The index does not agree with the packed table and stays marked for the next
            // open to rebuild; until then the table is used without it, so that no walk
            // shows it.
            const std::exception_ptr failure = std::current_exception();
            try {
                ops.CallEntry(ops.Entries().dbfOrderListClear, "dbfOrderListClear");
            } catch (const EEngineError&) {
            }
            try {
                ops.Top();
            } catch (const EEngineError&) {
            }
            ops.Notify(TDataEvent::deDataChanged);
            std::rethrow_exception(failure);
        }
    }
    ops.Top();
    ops.Notify(TDataEvent::deDataChanged);
    return true;
}

} // namespace tbl
