// The number-selection, wheel and ticket commands of the main window, registered in its
// command table.
#ifndef SORTILAN_PLAY_PLAYCOMMANDS_H
#define SORTILAN_PLAY_PLAYCOMMANDS_H

#include "shell/Commands.h"

namespace play {

// Registers the handlers of the play windows as they join the program.
void RegisterCommands(shell::TCommandTable& table);

} // namespace play

#endif
