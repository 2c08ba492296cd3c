#include "play/PlayCommands.h"

#include "play/Check.h"

namespace play {

void RegisterCommands(shell::TCommandTable& table) {
    table.Register(QStringLiteral("CheckTickets1"),
                   [](shell::TMainForm& main) { CheckTickets1Click(main); });
}

} // namespace play
