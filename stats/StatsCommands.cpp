#include "stats/StatsCommands.h"

#include "shell/Main.h"
#include "stats/ShellCharts.h"

namespace stats {

void RegisterCommands(shell::TCommandTable& table) {
    table.Register(QStringLiteral("NumberStatistics1"),
                   [](shell::TMainForm& main) { RunNumberStatistics(&main, main.Engine1); });
}

} // namespace stats
