/*
 * Maps error numbers to message texts and keeps, for each thread, the first error raised during a
 * driver call and the last file failure. FindRow looks codes up in kMessages. EngineMessage fills
 * a row's "%s", EngineErrorText joins the subject and cause into the full text, and
 * ThrowEngineError throws EEngineError with that text. RecordRaisedError and RecordDriverError
 * keep only the first error until TakeRaisedError or ClearRaisedErrors resets them.
 * RecordFileFailure overwrites its record each time, and only ClearRaisedErrors clears it.
 */
#include "engine/Messages.h"

#include "engine/TblEngine.h"

#include <array>
#include <string_view>
#include <utility>

namespace tbl {

namespace {

struct MessageRow {
    int code;
    const char* text;
    bool aboutFile; // the error concerns one table or index file, which its message names
};

// Every error the engine and its index driver report, by number.
constexpr std::array kMessages{
    MessageRow{750, "DBF must be opened for EXCLUSIVE use", false},
    MessageRow{800, "INDEX RDE index format error", true},
    MessageRow{1600, "File creation error : %s.", true},
    MessageRow{1800, "File open error : %s.", true},
    MessageRow{2100, "File read error", true},
    MessageRow{2101, "File read error, index header : %s", true},
    MessageRow{2500, "File write error", true},
    MessageRow{4000, "Memory allocation error (Engine)", false},
    MessageRow{4300, "Order close error", true},
    MessageRow{4650, "Order key delete failure", true},
    MessageRow{4750, "Order key insert failure", true},
    MessageRow{4900, "Order key pointer invalid", true},
    MessageRow{5050, "Order key zero length : %s", true},
    MessageRow{5700, "Order select area invalid", true},
    MessageRow{5800, "Order sort out of memory", false},
    MessageRow{6240, "Waiting for lock. Press ENTER to retry.", false},
    MessageRow{6800, "XBase expression evaluation error", false},
    MessageRow{7800, "XBase expression type must evaluate as LOGICAL (FOR conditions)", false},
    MessageRow{errTableDamaged, "Table file is damaged : %s", true},
    MessageRow{errFieldNotFound, "Field '%s' not found", false},
    MessageRow{errClosedDataSet, "Cannot perform this operation on a closed dataset", false},
    MessageRow{errLockedElsewhere, "Table is in use by another program : %s", true},
    MessageRow{errDriverLoad, "Cannot load the index driver : %s", false},
    MessageRow{errDriverEntry, "The index driver does not provide %s", false},
    MessageRow{errBadValue, "Invalid field value : %s", false},
    MessageRow{errTableDefinition, "Invalid table definition : %s", false},
    MessageRow{errNotEditing, "Dataset not in edit or insert mode", false},
    MessageRow{errReadOnly, "Cannot modify a read-only dataset", false},
    MessageRow{errDriverFailed, "Index operation failed : %s", false},
    MessageRow{errLockFailed, "Record lock failed : %s", false},
};

// A linear search over the table that returns the first row with the code, or nullptr for an
// unknown code.
const MessageRow* FindRow(int code) {
    for (const MessageRow& row : kMessages) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// Codes below this value are shown with their number in front; codes from here on are shown by
// their text alone.
constexpr int kTableLayerErrors = 9000;

// Thread-local, so an error recorded during one thread's driver call never shows up in another
// thread.
thread_local RaisedError tFirstRaised;
thread_local bool tHasRaised = false;
thread_local FileFailure tLastFailure;

} // namespace

std::string EngineMessage(int code, const std::string& text) {
    const MessageRow* row = FindRow(code);
    if (row == nullptr) {
        // An unknown code such as 123 with text "x" gives "Engine error 123 : x", or "Engine error
        // 123" without text.
        std::string message = "Engine error " + std::to_string(code);
        if (!text.empty()) {
            message += " : " + text;
        }
        return message;
    }
    std::string message = row->text;
    // Only the first "%s" is replaced. An empty text leaves, for example, "File open error : .".
    const std::size_t at = message.find("%s");
    if (at != std::string::npos) {
        message.replace(at, 2, text);
    }
    return message;
}

bool HasEngineMessage(int code) {
    return FindRow(code) != nullptr;
}

bool IsFileError(int code) {
    const MessageRow* row = FindRow(code);
    return row != nullptr && row->aboutFile;
}

std::string EngineErrorText(int code, const std::string& subject, const std::string& cause) {
    std::string told = subject;
    if (!cause.empty()) {
        // Subject "t.dbf" with cause "denied" gives "t.dbf (denied)"; an empty subject gives the
        // cause alone.
        told += told.empty() ? cause : " (" + cause + ")";
    }
    const MessageRow* row = FindRow(code);
    // The engine's numbered errors lead with their number, as the engine has always shown
    // them; the table layer's own messages (9000 on) are known by their text alone.
    std::string message = code < kTableLayerErrors ? std::to_string(code) + " " : std::string();
    // For example, 1800 with "t.dbf" gives "1800 File open error : t.dbf."; a row without "%s",
    // such as 2100, gives "2100 File read error : t.dbf".
    if (row != nullptr && std::string_view(row->text).find("%s") != std::string_view::npos) {
        return message + EngineMessage(code, told);
    }
    message += row != nullptr ? row->text : "Engine error";
    if (!told.empty()) {
        message += " : " + told;
    }
    return message;
}

void RecordRaisedError(int code, const std::string& message) {
    // Later errors are dropped until TakeRaisedError or ClearRaisedErrors, so the error kept is
    // the one that started a failure.
    if (!tHasRaised) {
        tFirstRaised = RaisedError{code, message, std::string()};
        tHasRaised = true;
    }
}

void RecordDriverError(int code, const std::string& text) {
    if (!tHasRaised) {
        // The driver's text is kept apart from a finished message and the message is left empty,
        // so that CheckResult can word it later.
        tFirstRaised = RaisedError{code, std::string(), text};
        tHasRaised = true;
    }
}

bool HasRaisedError() {
    return tHasRaised;
}

RaisedError TakeRaisedError() {
    // Taking the error resets the record, so the next driver call starts with none; the last file
    // failure is left in place.
    RaisedError error = std::move(tFirstRaised);
    tFirstRaised = RaisedError{};
    tHasRaised = false;
    return error;
}

void ClearRaisedErrors() {
    tFirstRaised = RaisedError{};
    tHasRaised = false;
    // Unlike TakeRaisedError, this also forgets the last file failure.
    tLastFailure = FileFailure{};
}

void RecordFileFailure(const std::string& path, const std::string& cause) {
    // Each call replaces the earlier record; only the latest failure is kept.
    tLastFailure = FileFailure{path, cause};
}

const FileFailure& LastFileFailure() {
    return tLastFailure;
}

void ThrowEngineError(int code, const std::string& subject, const std::string& cause) {
    throw EEngineError(code, EngineErrorText(code, subject, cause));
}

} // namespace tbl
