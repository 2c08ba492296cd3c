#include "stats/StatsCommands.h"

#include "shell/Main.h"
#include "stats/ShellCharts.h"
#include "stats/Summary.h"

namespace stats {

void RegisterCommands(shell::TCommandTable& table) {
    table.Register(QStringLiteral("NumberStatistics1"),
                   [](shell::TMainForm& main) { RunNumberStatistics(&main, main.Engine1); });
    table.Register(QStringLiteral("DrawingSummary1"),
                   [](shell::TMainForm& main) { RunDrawingSummary(&main, main.Engine1); });
}

} // namespace stats
