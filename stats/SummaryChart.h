/*
 * The drawing summary chart as plain functions: its chart-table layout and columns, the
 * rows and window totals over the analysis window (through CategoryBreakdown), the texts of
 * its averages grid, and its printed report, whose rows are read back from the chart table.
 */
#ifndef SORTILAN_STATS_SUMMARYCHART_H
#define SORTILAN_STATS_SUMMARYCHART_H

#include "engine/TblEngine.h"
#include "stats/CategoryBreakdown.h"
#include "stats/ChartData.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace kit {
class TBaseReport;
}

namespace stats {

// One column of the chart table, its title and display width (characters) in the window's
// grid and its head in the printout.
struct TSummaryColumn {
    const char* Field;
    const char* GridTitle;
    int GridWidth;
    const char* PrintHead;
};

// The 18 columns in table order: DRAWDATE, the ten ranges, HOT, PRIOR, COLD, DUE, ODD, EVEN,
// SUM.
inline constexpr int kSummaryColumnCount = 18;
extern const std::array<TSummaryColumn, kSummaryColumnCount> kSummaryColumns;
// The column of the first range (R0TO10) and of HOT.
inline constexpr int kFirstRangeColumn = 1;
inline constexpr int kFirstCountColumn = kFirstRangeColumn + kRangeCount;

// The chart table's layout. The range counts are one digit wide, two when a drawing has ten
// or more analysed positions (Keno): a count of ten must fit its field.
std::vector<TChartField> SummaryChartLayout(int positions);

// How many range columns exist for the highest number the chart covers: R0TO10 always,
// R11TO20 above 10, R21TO30 above 20, ..., R91TO99 above 90.
int SummaryRangeColumns(int summaryHighest);
// Whether the column (index into kSummaryColumns) is shown for `summaryHighest`.
bool SummaryColumnShown(int column, int summaryHighest);

// What the computation is given besides the drawings.
struct TSummaryInput {
    TChartLottery Lottery;
    TBonusMode BonusMode = bmRegularOnly;
    int AnalysisWindow = 1;
    int HotCutoff = 10;
};

// The window totals, in the order of the averages grid's columns after the ranges.
struct TSummaryTotals {
    std::array<std::int64_t, kRangeCount> Ranges{};
    std::int64_t Hot = 0, Prior = 0, Cold = 0, Due = 0, Odd = 0, Even = 0, Sum = 0;
};

struct TSummaryResult {
    int SummaryHighest = 0;
    int Positions = 0; // n, the analysed positions per drawing
    QString UseBonusCaption;
    std::vector<TBreakdownRow> Rows; // oldest first
    TSummaryTotals Totals;
    // The averages grid from column 1 on: the shown ranges, then HOT, PRIOR, COLD, DUE, ODD,
    // EVEN and SUM.
    QStringList AverageRow;
    QStringList PercentRow;
};

// The drawings a computation reads: the window and the look-back before it.
int SummaryDrawingsNeeded(const TSummaryInput& input);

// The chart over `newestFirst` (LoadRecentDrawings of SummaryDrawingsNeeded drawings at the
// mode's positions). The averages divide by the rows computed; the percentages by the
// positions counted.
TSummaryResult ComputeDrawingSummary(const std::vector<TDrawing>& newestFirst,
                                     const TSummaryInput& input);

// The chart-table record of one row.
TChartRecord SummaryRecord(const TBreakdownRow& row);

// The report: header (with the column heads on their tab stops) and body (the chart table's
// records, read through `chart` from the first to the last, then the two averages lines).
// A chart table that is not open prints the averages only.
void SummaryPrintHeader(kit::TBaseReport& report, const QString& description, int drawingCutoff,
                        int summaryHighest);
void SummaryPrintBody(kit::TBaseReport& report, tbl::TEngine& chart, int summaryHighest,
                      const QStringList& averageRow, const QStringList& percentRow);

} // namespace stats

#endif
