// The shell's own windows that the main window reaches through the command table.
#include "shell/Commands.h"
#include "shell/Search.h"
#include "shell/Winnings.h"

namespace shell {

void RegisterCommands(TCommandTable& table) {
    table.Register(QStringLiteral("SearchDrawings1"), SearchDrawingsCommand);
    table.Register(QStringLiteral("WinningsFile1"), WinningsFileCommand);
    table.Register(QStringLiteral("DeleteWinningsfile1"), DeleteWinningsFileCommand);
    table.Register(QStringLiteral("Winnings1"), WinningsCommand);
}

} // namespace shell
