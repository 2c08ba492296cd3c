/*
 * Binds the main window's chart command names to handlers that open the chart windows over the
 * main window's drawing engine (`main.Engine1`). Each handler either calls a Run function or
 * builds the form from `MainWindowChartSource` and runs it modally. The pairs and triples commands
 * share one handler, so the mode the main window sets first decides which chart appears.
 */
#include "stats/StatsCommands.h"

#include "kit/Dialogs.h"
#include "shell/Main.h"
#include "stats/Sequence.h"
#include "stats/ShellCharts.h"
#include "stats/Skip.h"
#include "stats/Summary.h"

namespace stats {

void RegisterCommands(shell::TCommandTable& table) {
    table.Register(QStringLiteral("NumberStatistics1"),
                   [](shell::TMainForm& main) { RunNumberStatistics(&main, main.Engine1); });
    table.Register(QStringLiteral("DrawingSummary1"),
                   [](shell::TMainForm& main) { RunDrawingSummary(&main, main.Engine1); });
    // The main window has set the pairs and triples modes before either runs.
    table.Register(QStringLiteral("RepeatingPairs1"),
                   [](shell::TMainForm& main) { RunPairsChart(&main, main.Engine1); });
    table.Register(QStringLiteral("RepeatingTriples1"),
                   [](shell::TMainForm& main) { RunPairsChart(&main, main.Engine1); });
    table.Register(QStringLiteral("SkipandHit1"), [](shell::TMainForm& main) {
        // The form lives on the handler's stack, so it is freed as soon as the modal run returns.
        TSkipForm form(MainWindowChartSource(main.Engine1), &main);
        kit::ExecModal(form);
    });
    table.Register(QStringLiteral("HitSequence1"), [](shell::TMainForm& main) {
        TSequenceForm form(MainWindowChartSource(main.Engine1), &main);
        kit::ExecModal(form);
    });
}

} // namespace stats
