#include "engine/TblEngine.h"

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

namespace {

xb::DateSettings DateRules() {
    return xb::DateSettings{Env().Century, Env().Epoch};
}

files::LockRules EnvLockRules() {
    files::LockRules rules;
    rules.timeoutSeconds = Env().LockTimeoutSeconds;
    rules.prompt = Env().LockPrompt;
    rules.retries = Env().LockRetries;
    return rules;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsBlank(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' '; });
}

// True when the text is a whole number text (optional sign, digits, optional decimals).
bool IsNumberText(const std::string& text) {
    const std::string t = Trim(text);
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digits = true;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

[[noreturn]] void BadValue(const std::string& value, const xb::Field& field) {
    ThrowEngineError(errBadValue, "'" + value + "' for field " + field.name);
}

// The text of a field as TField::TextValue gives it.
std::string FieldTextValue(const std::uint8_t* record, const xb::Field& field) {
    const std::string_view bytes = xb::FieldBytes(record, field);
    switch (field.type) {
    case 'C':
        return Cp1252ToUtf8(TrimRight(std::string(bytes)));
    case 'D':
        return IsBlank(bytes) ? std::string()
                              : xb::JulianToText(xb::ReadDate(record, field), DateRules());
    case 'L':
        if (IsBlank(bytes) || bytes[0] == '?') {
            return {};
        }
        return xb::ReadLogical(record, field) ? "T" : "F";
    default:
        return Trim(std::string(bytes));
    }
}

// Stores text in a field by its type; an empty text blanks the field.
void StoreFieldText(std::uint8_t* record, const xb::Field& field, const std::string& text) {
    const std::string trimmed = Trim(text);
    switch (field.type) {
    case 'C':
        xb::WriteText(record, field, Utf8ToCp1252(text));
        return;
    case 'N':
        if (trimmed.empty()) {
            std::memset(record + field.offset, ' ', field.width);
            return;
        }
        if (!IsNumberText(trimmed) || !xb::WriteNumber(record, field, xb::ParseNumber(trimmed))) {
            BadValue(text, field);
        }
        return;
    case 'D': {
        std::int32_t jd = xb::kBlankDate;
        if (!xb::TextToJulian(text, jd, DateRules()) && !xb::DtosToJulian(trimmed, jd)) {
            BadValue(text, field);
        }
        xb::WriteDate(record, field, jd);
        return;
    }
    default:
        if (trimmed.empty()) {
            record[field.offset] = ' ';
            return;
        }
        xb::WriteLogical(record, field, std::strchr("TtYy", trimmed[0]) != nullptr);
        return;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// The open table's record.

namespace detail {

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
    std::snprintf(wa.tablePath, sizeof wa.tablePath, "%s", file.Path().c_str());
    wa.engineTable = this;
}

std::uint32_t OpenTable::Count() {
    wa.recordCount = file.RecordCount();
    return wa.recordCount;
}

int OpenTable::Load(std::uint32_t recno) {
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
    wa.recno = file.KnownRecordCount() + 1;
    wa.eof = 1;
}

// The table operations shared by TTable and TEngine.
struct TableOps {
    TTable& table;
    OpenTable& t;

    explicit TableOps(TTable& owner) : table(owner), t(owner.Impl()) { t.file.BeginOperation(); }

    bool Ordered() const { return t.wa.controllingOrder != 0 && t.HasOrders(); }
    bool HasCurrent() const { return t.wa.recno != 0 && t.wa.eof == 0; }
    bool Hidden() const { return Env().DeletedHidden && xb::IsDeleted(t.record.data()); }

    // Loads the record of the controlling order's key: false when it is hidden, or not yet
    // counted (another process is appending it, or one killed while appending keyed it).
    bool Visible() {
        const std::uint32_t recno = t.wa.recno;
        if (t.Load(recno) != 0) {
            t.wa.recno = recno;
            t.wa.eof = 0;
            return false;
        }
        return !Hidden();
    }

    const xb::Field& FieldOf(const std::string& name) const {
        const int number = t.file.Layout().FindField(name);
        if (number == 0) {
            ThrowEngineError(errFieldNotFound, name);
        }
        return t.file.Layout().fields[static_cast<std::size_t>(number - 1)];
    }

    void Notify(TDataEvent event) { table.Notify(event); }

    // Calls one driver entry and turns its failure into an exception.
    template <typename Fn, typename... Args>
    void CallEntry(Fn entry, const char* name, Args... args) {
        driver::RequireEntry(reinterpret_cast<const void*>(entry), name);
        ClearRaisedErrors();
        driver::CheckResult(entry(&t.wa, args...), name);
    }

    const NSXENTRIES& Entries() { return driver::Entries(); }

    bool Changed() const { return t.record != t.saved; }

    void SetState(TDataSetState state) {
        if (t.state != state) {
            t.state = state;
            Notify(TDataEvent::deStateChanged);
        }
    }

    // Positions the controlling order on the current record's key.
    void SyncOrder() {
        if (Ordered() && HasCurrent()) {
            CallEntry(Entries().dbfGoToRecordKey, "dbfGoToRecordKey");
        }
    }

    void Written(std::uint32_t recno, bool appended) {
        if (!t.HasOrders()) {
            return;
        }
        t.wa.recno = recno;
        t.wa.eof = 0;
        t.wa.recordIsNew = appended ? 1 : 0;
        CallEntry(Entries().dbfRecordWritten, "dbfRecordWritten", recno,
                  static_cast<std::uint16_t>(appended ? 1 : 0));
        t.wa.recordIsNew = 0;
    }

    void RequireWritable() {
        if (t.file.Mode() == files::OpenMode::ReadOnly) {
            ThrowEngineError(errReadOnly);
        }
    }

    void Post() {
        if (t.state == TDataSetState::dsBrowse) {
            return;
        }
        RequireWritable();
        const bool appending = t.state == TDataSetState::dsInsert;
        if (!appending && !Changed()) {
            SetState(TDataSetState::dsBrowse);
            return;
        }
        std::uint32_t recno = t.wa.recno;
        if (appending && t.HasOrders() && t.file.Mode() == files::OpenMode::Shared) {
            PostSharedAppend();
            return;
        }
        if (appending) {
            recno = t.file.AppendRecord(t.record.data());
            t.wa.recordCount = std::max(recno, t.wa.recordCount);
        } else {
            t.file.WriteRecord(recno, t.record.data());
        }
        // The record is in the file: the pending state ends here even when the keys fail.
        t.wa.recno = recno;
        t.wa.eof = 0;
        t.eofFlag = false;
        t.bofFlag = false;
        SetState(TDataSetState::dsBrowse);
        Written(recno, appending);
        t.saved = t.record;
        SyncOrder();
        Notify(TDataEvent::deDataChanged);
    }

    // A shared append with orders: the record is written, its keys committed, and only then
    // is it counted, so that a process killed at any moment leaves it either uncounted or
    // counted and keyed. When the keys fail the record stays uncounted (the next append
    // takes its place) and the error is reported.
    void PostSharedAppend() {
        std::vector<std::uint8_t> stale;
        const std::uint32_t recno = t.file.BeginAppend(t.record.data(), stale);
        try {
            t.wa.recordCount = std::max(recno, t.wa.recordCount);
            t.wa.staleRecord = stale.empty() ? nullptr : stale.data();
            t.keying = true;
            Written(recno, true);
            t.keying = false;
            t.wa.staleRecord = nullptr;
        } catch (...) {
            t.keying = false;
            t.wa.staleRecord = nullptr;
            t.wa.recordIsNew = 0;
            t.file.EndAppend(false);
            SetState(TDataSetState::dsBrowse);
            if (t.Load(t.insertFrom) != 0) {
                Empty();
            }
            Notify(TDataEvent::deRecordMoved);
            throw;
        }
        t.file.EndAppend(true);
        t.wa.recno = recno;
        t.wa.eof = 0;
        t.eofFlag = false;
        t.bofFlag = false;
        SetState(TDataSetState::dsBrowse);
        t.saved = t.record;
        SyncOrder();
        Notify(TDataEvent::deDataChanged);
    }

    void Cancel() {
        if (t.state == TDataSetState::dsBrowse) {
            return;
        }
        const bool inserting = t.state == TDataSetState::dsInsert;
        SetState(TDataSetState::dsBrowse);
        if (!inserting) {
            t.record = t.saved;
        } else if (t.Load(t.insertFrom) != 0) {
            Empty();
        } else {
            SyncOrder();
        }
        Notify(TDataEvent::deRecordMoved);
    }

    // Before a move: a pending change is written, a pending record with no change dropped.
    void SettlePending() {
        if (t.state == TDataSetState::dsBrowse) {
            return;
        }
        if (Changed()) {
            Post();
        } else {
            Cancel();
        }
    }

    void BeginEdit() {
        if (t.state != TDataSetState::dsBrowse) {
            return;
        }
        RequireWritable();
        if (!HasCurrent()) {
            BeginInsert();
            return;
        }
        t.saved = t.record;
        SetState(TDataSetState::dsEdit);
    }

    void BeginInsert() {
        SettlePending();
        RequireWritable();
        t.insertFrom = HasCurrent() ? t.wa.recno : 0;
        xb::BlankRecord(t.record.data(), t.file.Layout());
        t.saved = t.record;
        t.wa.eof = 0;
        SetState(TDataSetState::dsInsert);
        Notify(TDataEvent::deRecordMoved);
    }

    // Makes a field change possible: starts an edit in browse state.
    void ForChange() {
        if (t.state == TDataSetState::dsBrowse) {
            BeginEdit();
        }
    }

    void Empty() {
        t.SetEof();
        t.eofFlag = true;
        t.bofFlag = true;
    }

    // Natural order: the next record from `from` in direction `step` that is shown.
    // Records up to the known count are always in the file (a count never shrinks while the
    // table is open: Pack needs the table to itself), so the file is asked for its count
    // only when the walk passes the known one, to take records other processes appended.
    std::uint32_t NaturalNext(std::uint32_t from, int step) {
        std::uint32_t count = t.file.KnownRecordCount();
        bool counted = false;
        for (std::int64_t recno = static_cast<std::int64_t>(from) + step; recno >= 1;
             recno += step) {
            if (recno > count) {
                if (counted) {
                    return 0;
                }
                count = t.Count();
                counted = true;
                if (recno > count) {
                    return 0;
                }
            }
            t.Load(static_cast<std::uint32_t>(recno));
            if (!Hidden()) {
                return static_cast<std::uint32_t>(recno);
            }
        }
        return 0;
    }

    // Ordered: one visible key in direction `step`; false at the end (position undefined).
    bool OrderedStep(int step) {
        for (;;) {
            std::int32_t moved = 0;
            CallEntry(Entries().dbfSkip, "dbfSkip", static_cast<std::int32_t>(step), &moved);
            if (moved == 0 || t.wa.eof != 0) {
                return false;
            }
            if (Visible()) {
                return true;
            }
        }
    }

    void Top() {
        SettlePending();
        t.eofFlag = false;
        t.bofFlag = false;
        if (Ordered()) {
            CallEntry(Entries().dbfGoTop, "dbfGoTop");
            if (t.wa.eof != 0) {
                Empty();
            } else if (!Visible() && !OrderedStep(1)) {
                Empty();
            }
        } else if (NaturalNext(0, 1) == 0) {
            Empty();
        }
        Notify(TDataEvent::deRecordMoved);
    }

    void Bottom() {
        SettlePending();
        t.eofFlag = false;
        t.bofFlag = false;
        if (Ordered()) {
            CallEntry(Entries().dbfGoBottom, "dbfGoBottom");
            if (t.wa.eof != 0) {
                Empty();
            } else if (!Visible() && !OrderedStep(-1)) {
                Empty();
            }
        } else if (NaturalNext(t.Count() + 1, -1) == 0) {
            Empty();
        }
        Notify(TDataEvent::deRecordMoved);
    }

    void GoTo(std::uint32_t recno) {
        SettlePending();
        t.eofFlag = false;
        t.bofFlag = false;
        if (t.Load(recno) != 0) {
            t.eofFlag = true;
        } else {
            SyncOrder();
        }
        Notify(TDataEvent::deRecordMoved);
    }

    std::int32_t Skip(std::int32_t n) {
        SettlePending();
        if (!HasCurrent()) {
            t.eofFlag = true;
            t.bofFlag = true;
            return 0;
        }
        const int step = n < 0 ? -1 : 1;
        std::int32_t moved = 0;
        t.eofFlag = false;
        t.bofFlag = false;
        while (moved != n) {
            const std::uint32_t here = t.wa.recno;
            const bool ok = Ordered() ? OrderedStep(step) : NaturalNext(here, step) != 0;
            if (!ok) {
                // Stay on the last record reached; the end flag says why the walk stopped.
                t.Load(here);
                SyncOrder();
                (step > 0 ? t.eofFlag : t.bofFlag) = true;
                break;
            }
            moved += step;
        }
        if (moved != 0 || n == 0) {
            Notify(TDataEvent::deRecordMoved);
        }
        return moved;
    }

    void Delete() {
        if (t.state == TDataSetState::dsInsert) {
            Cancel();
            return;
        }
        SettlePending();
        RequireWritable();
        if (!HasCurrent()) {
            return;
        }
        const std::uint32_t recno = t.wa.recno;
        t.Load(recno);
        t.saved = t.record;
        t.record[0] = xb::kRecordDeleted;
        t.file.WriteRecord(recno, t.record.data());
        Written(recno, false);
        t.saved = t.record;
        Notify(TDataEvent::deDataChanged);
        if (!Env().DeletedHidden) {
            return;
        }
        // The next shown record becomes current, else the one before, else none.
        if (Skip(1) == 1) {
            t.eofFlag = false;
            return;
        }
        if (Skip(-1) == -1) {
            t.bofFlag = false;
            return;
        }
        Empty();
        Notify(TDataEvent::deRecordMoved);
    }
};

} // namespace detail

using detail::TableOps;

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
                                : (TableName[0] == '/' ? sub : folder + "/" + sub);
    std::string found = files::FindNoCase(dir, name);
    if (found.empty() && name.find('.') == std::string::npos) {
        found = files::FindNoCase(dir, name + ".DBF");
        if (found.empty()) {
            name += ".DBF";
        }
    }
    return dir + "/" + (found.empty() ? name : found);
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
        // The production index: the table's name with the extension NSX, in any letter case.
        std::string stem = files::NameOf(path);
        const std::size_t dot = stem.rfind('.');
        if (dot != std::string::npos) {
            stem.erase(dot);
        }
        const std::string index = files::FindNoCase(files::FolderOf(path), stem + ".NSX");
        if (!index.empty()) {
            // The driver names the production index itself; the file layer finds it in any
            // letter case.
            TableOps ops(*this);
            DBORDERINFO info{};
            info.item[0].value.text = nullptr;
            ops.CallEntry(ops.Entries().dbfOrderListAdd, "dbfOrderListAdd", &info);
            open_->wa.hasProductionIndex = 1;
            if (open_->wa.indexSuspect != 0) {
                open_->wa.indexSuspect = 0;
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
                openNotice_ = "The index of " + files::NameOf(path) +
                              " did not agree with the table after the program stopped " +
                              "while writing it, and was rebuilt.";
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
                driver::CheckResult(result, "dbfOrderListClear");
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
    std::vector<std::uint8_t> buffer(std::size_t{t.wa.recordLength} * 256);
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

} // namespace

std::vector<std::uint32_t> TTable::VisibleRecords() {
    TableOps ops(*this);
    detail::OpenTable& t = ops.t;
    std::vector<std::uint32_t> result;
    const std::uint32_t count = t.Count();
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
    DbfFile::Create(createPath_, layout);
    // An index left from an earlier table of this name describes records that are gone.
    std::string stem = files::NameOf(createPath_);
    stem.erase(stem.rfind('.'));
    const std::string folder = files::FolderOf(createPath_);
    const std::string index = files::FindNoCase(folder, stem + ".NSX");
    if (!index.empty()) {
        files::Delete(folder + "/" + index);
    }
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
    t.file.Pack();
    t.Attach();
    t.wa.sharing = NSX_SHARE_EXCLUSIVE;
    if (t.HasOrders()) {
        ops.CallEntry(ops.Entries().dbfOrderListRebuild, "dbfOrderListRebuild");
    }
    ops.Top();
    ops.Notify(TDataEvent::deDataChanged);
    return true;
}

} // namespace tbl
