// The engine's message table and the record of the errors raised during one operation.
#ifndef SORTILAN_ENGINE_MESSAGES_H
#define SORTILAN_ENGINE_MESSAGES_H

#include <string>

namespace tbl {

// The message of an error number with `text` put in for "%s"; unknown numbers get a
// generic message that names the number.
std::string EngineMessage(int code, const std::string& text = std::string());

// True when the table has a message for the number.
bool HasEngineMessage(int code);

// Errors raised by the index driver (and by the file layer on its behalf) are recorded here
// per thread; the engine turns the first one into an exception when an entry fails.
struct RaisedError {
    int code = 0;
    std::string message;
};
void RecordRaisedError(int code, const std::string& message);
bool HasRaisedError();
RaisedError TakeRaisedError(); // the first recorded error; clears the record
void ClearRaisedErrors();

// Throws EEngineError with the table's message.
[[noreturn]] void ThrowEngineError(int code, const std::string& text = std::string());

} // namespace tbl

#endif
