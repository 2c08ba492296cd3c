// The engine's message table and the record of the errors raised during one operation.
//
// What the user sees of an engine error starts with its number, then the table's text; an
// error about a file names the file (its full path) and, when known, the cause the user can
// act on: "1800 File open error : /home/ann/MYWIN.DBF (the file is a folder)."
#ifndef SORTILAN_ENGINE_MESSAGES_H
#define SORTILAN_ENGINE_MESSAGES_H

#include <string>

namespace tbl {

// The table's text of an error number with `text` put in for "%s"; unknown numbers get a
// generic text that names the number.
std::string EngineMessage(int code, const std::string& text = std::string());

// True when the table has a message for the number.
bool HasEngineMessage(int code);

// True for the errors that concern one file (opening, reading, writing or the content of a
// table or index file), which the engine names when the raiser did not.
bool IsFileError(int code);

// The whole message of an error: the number, the table's text with the subject put in for
// "%s" (or after " : " when the text has no place for it), and the cause in parentheses
// after the subject.
std::string EngineErrorText(int code, const std::string& subject = std::string(),
                            const std::string& cause = std::string());

// Errors raised by the index driver (and by the engine's callbacks on its behalf) are
// recorded here per thread; the engine turns the first one into an exception when the entry
// returns. A complete message is kept as it is; a bare number (with the driver's text, if
// any) is worded by the engine, which knows the work area's files.
struct RaisedError {
    int code = 0;
    std::string message; // the whole message; empty when the engine still has to word it
    std::string text;    // what the driver passed for "%s" (a path, an expression); may be ""
};
void RecordRaisedError(int code, const std::string& message);
void RecordDriverError(int code, const std::string& text);
bool HasRaisedError();
RaisedError TakeRaisedError(); // the first recorded error; clears the record
void ClearRaisedErrors();

// The last file operation that failed for the driver during the current entry: which file
// and why (the system's reason, or a short read's). It describes a read or write error the
// driver raises without a cause. Cleared with the raised errors.
struct FileFailure {
    std::string path;
    std::string cause;
};
void RecordFileFailure(const std::string& path, const std::string& cause);
const FileFailure& LastFileFailure();

// Throws EEngineError with EngineErrorText's message.
[[noreturn]] void ThrowEngineError(int code, const std::string& subject = std::string(),
                                   const std::string& cause = std::string());

} // namespace tbl

#endif
