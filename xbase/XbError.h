/*
 * The error the xbase library throws: a numbered error of the table engine's message
 * table together with its message text.
 */
#ifndef SORTILAN_XBASE_XBERROR_H
#define SORTILAN_XBASE_XBERROR_H

#include <stdexcept>
#include <string>

namespace xb {

/* Numbers of the errors raised by this library. */
constexpr int kExpressionError = 6800;
inline constexpr const char* kExpressionErrorText = "XBase expression evaluation error";

struct XbError : std::runtime_error {
    XbError(int errorCode, const std::string& message)
        : std::runtime_error(message), code(errorCode) {}
    int code;
};

} // namespace xb

#endif
