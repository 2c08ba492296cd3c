#include "play/PlayCommands.h"

namespace play {

void RegisterCommands(shell::TCommandTable&) {}

} // namespace play
