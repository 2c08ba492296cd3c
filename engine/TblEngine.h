// The table engine as the program sees it: dBASE tables with their NSX index files.
//
// TEngineEnv holds the engine's settings, TTable is one table (a data set with a current
// record, an edit state and observers for data-aware controls), and TEngine is the work-area
// handle bound to a TTable that the program uses for positioning, field access, creation and
// index tags. Every failure reaches the program as tbl::EEngineError carrying the engine's
// message and error number.
//
// Text crosses this interface as UTF-8; character fields hold Windows-1252 in the file.
#ifndef SORTILAN_ENGINE_TBLENGINE_H
#define SORTILAN_ENGINE_TBLENGINE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tbl {

// Error numbers of the table layer itself (the index driver's numbers are the ones it raises).
enum EngineErrorCode : int {
    errDbfExclusive = 750,     // "DBF must be opened for EXCLUSIVE use"
    errFileCreate = 1600,      // "File creation error : %s."
    errFileOpen = 1800,        // "File open error : %s."
    errFileRead = 2100,        // "File read error"
    errFileWrite = 2500,       // "File write error"
    errLockWait = 6240,        // "Waiting for lock. Press ENTER to retry."
    errTableDamaged = 9001,    // "Table file is damaged : %s"
    errFieldNotFound = 9002,   // "Field '%s' not found"
    errClosedDataSet = 9003,   // "Cannot perform this operation on a closed dataset"
    errLockedElsewhere = 9004, // "Table is in use by another program : %s"
    errDriverLoad = 9005,      // "Cannot load the index driver : %s"
    errDriverEntry = 9006,     // "The index driver does not provide %s"
    errBadValue = 9007,        // "'%s' is not a valid value for field %s"
    errTableDefinition = 9008, // "Invalid table definition : %s"
    errNotEditing = 9009,      // "Dataset not in edit or insert mode"
    errReadOnly = 9010,        // "Cannot modify a read-only dataset"
    errDriverFailed = 9011,    // "Index operation failed : %s"
    errLockFailed = 9012,      // "Record lock failed : %s"
};

// An engine error: its number and the message of the engine's message table.
class EEngineError : public std::runtime_error {
public:
    EEngineError(int code, const std::string& message);
    int Code() const noexcept { return code_; }

private:
    int code_;
};

// The engine's settings for the run. One instance (Env()) serves every table.
struct TEngineEnv {
    bool Century = true;       // four-digit years
    int Epoch = 1960;          // two-digit years fall in Epoch .. Epoch + 99
    bool AmericanDates = true; // mm/dd/yyyy
    bool DeletedHidden = true; // deleted records are skipped by every walk
    std::string DriverPath;    // the index driver; "" means libnsxdrv.so beside the executable
    std::string TempDir;       // "" means $TMPDIR, else /tmp
    std::uint16_t LockTimeoutSeconds = 3;             // how long one lock wait lasts (at least 1)
    bool LockPrompt = true;                           // after a wait: raise 6240 and try again
    std::uint16_t LockRetries = 2;                    // 6240 retries before a lock fails
    std::function<void(int percent)> ProgressHandler; // long index operations, 0..100

    std::string EffectiveTempDir() const;
};

// The engine settings of this process.
TEngineEnv& Env();

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a change notification tells the observers.
enum class TDataEvent {
    deOpened,        // the table was opened
    deClosed,        // the table was closed
    deStateChanged,  // browse / edit / insert
    deRecordMoved,   // another record is current
    deRecordChanged, // the current record's fields changed (not yet written)
    deDataChanged,   // records were written, appended, deleted or packed
};

struct TFieldDef {
    std::string Name; // upper case, at most 10 characters
    char Type = 'C';  // 'C', 'N', 'D' or 'L'
    int Width = 0;
    int Decimals = 0;
};

class TTable;

// One field of a table's current record (valid while the table stays open).
class TField {
public:
    TField(TTable* table, int index) : table_(table), index_(index) {}
    const std::string& FieldName() const;
    char DataType() const;
    int Size() const;
    int Decimals() const;
    int Index() const { return index_; }
    // C: the text without trailing blanks; D: mm/dd/yyyy, "" when blank; N: the number text
    // without blanks; L: "T", "F" or "".
    std::string TextValue() const;
    double FloatValue() const; // N; an empty field is 0
    bool IsNull() const;       // all blanks
    void SetTextValue(const std::string& text);
    void SetFloatValue(double value);

private:
    TTable* table_;
    int index_;
};

using TBookmark = std::uint32_t; // 0: none

namespace detail {
struct OpenTable;
struct TableOps;
} // namespace detail

class TTable {
public:
    TTable();
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    // Where the table lives; read when the table is opened.
    std::string DatabaseName; // folder
    std::string TableName;    // file name, matched without regard to case
    bool Exclusive = false;
    bool ReadOnly = false;

    bool Active() const;
    void SetActive(bool active);
    void Open();  // opens the table and its production .NSX; shared unless Exclusive
    void Close(); // a pending change is dropped
    std::string FullPath() const; // the file that is (or would be) opened
    // What the last Open had to do besides opening, for the program to tell the user: ""
    // or, when an index was rebuilt from the table (with the engine's progress), a sentence
    // that says why: a process died while changing it, or it did not belong to the table
    // (found at the open or at the first walk of the whole order since, VisibleRecords).
    const std::string& OpenNotice() const { return openNotice_; }

    TDataSetState State() const;

    // Records.
    void AppendBlankRecord();  // a new blank record, pending until posted
    void EditRecord();         // edit the current record; an empty table gets a new record
    void PostEdit();           // write the pending record
    void CancelEdit();         // drop the pending change
    void UpdateFromControls(); // bound controls copy their text into the record
    void FirstRecord();
    void NextRecord();
    bool Bof() const;
    bool Eof() const;
    std::uint32_t RecNo() const;       // 0 when there is no current record
    std::uint32_t RecordCount() const; // records in the file, deleted ones included

    TBookmark TakeBookmark();
    void ReturnToBookmark(TBookmark bookmark);
    void ReleaseBookmark(TBookmark bookmark);

    // Bound controls stop getting notifications until ResumeControls, which sends one
    // deDataChanged. Calls nest.
    void SuspendControls();
    void ResumeControls();
    bool ControlsSuspended() const;

    // Fields.
    int FieldCount() const;
    const TFieldDef& FieldDef(int index) const;
    TField Fields(int index);
    TField FieldNamed(const std::string& name);    // raises "Field '%s' not found"
    int FieldIndex(const std::string& name) const; // -1 when absent

    // The records a grid shows, in the current order (deleted ones hidden), and one field
    // of any record as TextValue gives it. They do not move the current record.
    std::vector<std::uint32_t> VisibleRecords();
    std::string RecordFieldText(std::uint32_t recno, int field);

    // Observers: data-aware controls and grids refresh on these.
    using Observer = std::function<void(TDataEvent)>;
    int AddObserver(Observer observer);
    void RemoveObserver(int id);
    // Binders: UpdateFromControls calls each one to move its control's text into the record.
    using Binder = std::function<void(TTable&)>;
    int AddBinder(Binder binder);
    void RemoveBinder(int id);

    detail::OpenTable& Impl(); // the open table; raises the closed-dataset error

private:
    friend class TEngine;
    friend class TField;
    friend struct detail::TableOps;
    std::unique_ptr<detail::OpenTable> open_;
    std::vector<std::pair<int, Observer>> observers_;
    std::vector<std::pair<int, Binder>> binders_;
    int nextId_ = 1;
    std::string openNotice_;
    void OpenFile(bool mayRebuild);
    int suspended_ = 0;
    void Notify(TDataEvent event);
};

// The engine work area bound to a table: positioning, field access, creation and index tags.
class TEngine {
public:
    explicit TEngine(TTable* table = nullptr) : table_(table) {}
    void SetTable(TTable* table) { table_ = table; }
    TTable* Table() const { return table_; }

    // Creating a table: CreateNew, one CreateField per field in order, CreateExec.
    bool CreateNew(const std::string& path, int driver, int fieldCount);
    bool CreateField(const std::string& name, const std::string& type, int width, int decimals);
    bool CreateExec(); // true when made; the table is left closed

    // Index tags and orders (reached through the index driver).
    bool IndexTag(const std::string& indexFile, const std::string& tag, const std::string& key,
                  int option, bool descending, const std::string& condition);
    bool SetOrder(int order);  // 0: natural order
    std::int32_t Count();      // records in the table
    std::int32_t OrderRecNo(); // 1-based position in the controlling order (natural: RecNo)

    // Positioning. GoTop, GoBottom and GoToRecord first write a pending change or drop a
    // pending record that has none.
    void GoTop();
    void GoBottom();
    void GoToRecord(std::uint32_t recno);
    std::int32_t Skip(std::int32_t n); // records moved; stops at the ends
    bool Bof();
    bool Eof();
    std::uint32_t RecNo();

    // Fields of the current record.
    std::string FieldText(const std::string& name);     // blank-padded to the width
    std::string FieldDateText(const std::string& name); // mm/dd/yyyy; "  /  /    " when empty
    int FieldWidth(const std::string& name);
    std::int32_t FieldInteger(const std::string& name);
    // code 1: integer value; 1024: text; 1056: date text mm/dd/yyyy. Starts an edit when none.
    static constexpr int rfInteger = 1;
    static constexpr int rfText = 1024;
    static constexpr int rfDateText = 1056;
    void ReplaceField(const std::string& name, int code, std::int64_t value);
    void ReplaceField(const std::string& name, int code, const std::string& value);
    void ReplaceField(const std::string& name, int code, const char* value) {
        ReplaceField(name, code, std::string(value));
    }

    void PostIfEditing();
    void DeleteRecord(); // hidden at once; the next record becomes current
    bool Pack();         // removes deleted records; needs the table to itself

private:
    TTable* table_;
    TTable& Bound();
    std::string createPath_;
    int createCount_ = 0;
    std::vector<TFieldDef> createFields_;
};

} // namespace tbl

#endif
