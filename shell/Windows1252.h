// Windows-1252 text, the code page of the lottery definition file; the table lives in kit,
// which the settings file shares.
#ifndef SORTILAN_SHELL_WINDOWS1252_H
#define SORTILAN_SHELL_WINDOWS1252_H

#include "kit/Windows1252.h"

namespace shell {

using kit::FromWindows1252;
using kit::ToWindows1252;

} // namespace shell

#endif
