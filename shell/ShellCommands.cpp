// The shell's own windows that the main window reaches through the command table.
#include "shell/Commands.h"

namespace shell {

void RegisterCommands(TCommandTable&) {}

} // namespace shell
