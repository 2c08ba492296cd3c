/*
 * The chart windows as the main window opens them: the drawing table, the open lottery, the
 * shared values and the bonus option dialog of the run.
 */
#ifndef SORTILAN_STATS_SHELLCHARTS_H
#define SORTILAN_STATS_SHELLCHARTS_H

#include "engine/TblEngine.h"
#include "stats/ChartFrame.h"

class QWidget;

namespace stats {

// What a chart window reads from the run: the main window's drawing table (its `Engine1`),
// `LotteryInfo`, the cutoffs and drawing counts, and `BonusForm` for the bonus option.
TChartSource MainWindowChartSource(tbl::TEngine& drawingEngine);

// The number statistics window over the main window's drawing table: created, shown
// modally and freed. The command checks the drawing cutoff and resets the bonus mode first.
void RunNumberStatistics(QWidget* owner, tbl::TEngine& drawingEngine);

// The repeating pairs or triples window, as `shell::PairsMode` and `shell::TriplesMode` say,
// with the help contexts of its controls: created, shown modally and freed.
void RunPairsChart(QWidget* owner, tbl::TEngine& drawingEngine);

} // namespace stats

#endif
