// The chart commands of the main window, registered in its command table.
#ifndef SORTILAN_STATS_STATSCOMMANDS_H
#define SORTILAN_STATS_STATSCOMMANDS_H

#include "shell/Commands.h"

namespace stats {

// Registers the handlers of the chart windows: `NumberStatistics1`, `SkipandHit1`,
// `HitSequence1` and, as they join the program, the other charts.
void RegisterCommands(shell::TCommandTable& table);

} // namespace stats

#endif
