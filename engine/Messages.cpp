#include "engine/Messages.h"

#include "engine/TblEngine.h"

#include <array>
#include <utility>

namespace tbl {

namespace {

struct MessageRow {
    int code;
    const char* text;
};

// Every error the engine and its index driver report, by number.
constexpr std::array kMessages{
    MessageRow{750, "DBF must be opened for EXCLUSIVE use"},
    MessageRow{800, "INDEX RDE index format error"},
    MessageRow{1600, "File creation error : %s."},
    MessageRow{1800, "File open error : %s."},
    MessageRow{2100, "File read error"},
    MessageRow{2101, "File read error, index header : %s"},
    MessageRow{2500, "File write error"},
    MessageRow{4000, "Memory allocation error (Engine)"},
    MessageRow{4300, "Order close error"},
    MessageRow{4650, "Order key delete failure"},
    MessageRow{4750, "Order key insert failure"},
    MessageRow{4900, "Order key pointer invalid"},
    MessageRow{5050, "Order key zero length : %s"},
    MessageRow{5700, "Order select area invalid"},
    MessageRow{5800, "Order sort out of memory"},
    MessageRow{6240, "Waiting for lock. Press ENTER to retry."},
    MessageRow{6800, "XBase expression evaluation error"},
    MessageRow{7800, "XBase expression type must evaluate as LOGICAL (FOR conditions)"},
    MessageRow{errTableDamaged, "Table file is damaged : %s"},
    MessageRow{errFieldNotFound, "Field '%s' not found"},
    MessageRow{errClosedDataSet, "Cannot perform this operation on a closed dataset"},
    MessageRow{errLockedElsewhere, "Table is in use by another program : %s"},
    MessageRow{errDriverLoad, "Cannot load the index driver : %s"},
    MessageRow{errDriverEntry, "The index driver does not provide %s"},
    MessageRow{errBadValue, "Invalid field value : %s"},
    MessageRow{errTableDefinition, "Invalid table definition : %s"},
    MessageRow{errNotEditing, "Dataset not in edit or insert mode"},
    MessageRow{errReadOnly, "Cannot modify a read-only dataset"},
    MessageRow{errDriverFailed, "Index operation failed : %s"},
    MessageRow{errLockFailed, "Record lock failed : %s"},
};

const char* FindMessage(int code) {
    for (const MessageRow& row : kMessages) {
        if (row.code == code) {
            return row.text;
        }
    }
    return nullptr;
}

thread_local RaisedError tFirstRaised;
thread_local bool tHasRaised = false;

} // namespace

std::string EngineMessage(int code, const std::string& text) {
    const char* pattern = FindMessage(code);
    if (pattern == nullptr) {
        std::string message = "Engine error " + std::to_string(code);
        if (!text.empty()) {
            message += " : " + text;
        }
        return message;
    }
    std::string message = pattern;
    const std::size_t at = message.find("%s");
    if (at != std::string::npos) {
        message.replace(at, 2, text);
    }
    return message;
}

bool HasEngineMessage(int code) {
    return FindMessage(code) != nullptr;
}

void RecordRaisedError(int code, const std::string& message) {
    if (!tHasRaised) {
        tFirstRaised = RaisedError{code, message};
        tHasRaised = true;
    }
}

bool HasRaisedError() {
    return tHasRaised;
}

RaisedError TakeRaisedError() {
    RaisedError error = std::move(tFirstRaised);
    tFirstRaised = RaisedError{};
    tHasRaised = false;
    return error;
}

void ClearRaisedErrors() {
    tFirstRaised = RaisedError{};
    tHasRaised = false;
}

void ThrowEngineError(int code, const std::string& text) {
    throw EEngineError(code, EngineMessage(code, text));
}

} // namespace tbl
