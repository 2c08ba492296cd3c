// The columns of the skip-and-hit and hit-sequence printouts, as plain functions over a grid:
// where each column stands and at what size, for values of every width, and the printout of a
// grid read back from its recording.
#include "stats/ChartGrid.h"
#include "tests/support/ReportCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

using stats::GridColumns;
using stats::TChartGridData;
using stats::TGridColumns;

namespace {

// Ten rows under the heads 00 to 23 and "24+"; every count `count` but column `wide`, which
// holds `wideCount` (all columns when `wide` is -1).
TChartGridData Grid(const QString& count, int wide = -2, const QString& wideCount = QString()) {
    TChartGridData grid;
    for (int column = 0; column < stats::kGridColumns - 1; ++column)
        grid.Heads.append(QString::number(column).rightJustified(2, '0'));
    grid.Heads.append("24+");
    for (int row = 0; row < 10; ++row) {
        grid.Labels.append(QString::number(row).rightJustified(2, '0'));
        QStringList cells;
        for (int column = 0; column < stats::kGridColumns; ++column)
            cells.append(wide == -1 || column == wide ? wideCount : count);
        grid.Cells.push_back(cells);
    }
    return grid;
}

double Width(const QString& text, double points, bool bold = false) {
    kit::TBaseReport probe;
    probe.SelectFont("Times New Roman", points);
    probe.SetBoldStyle(bold);
    return probe.TextWidth(text);
}

} // namespace

TEST(GridPrintTest, ColumnsHoldTheirWidestValueAndABlank) {
    const TGridColumns standard;
    {
        SCOPED_TRACE("two digits: the quarter-inch columns from one inch, in 12 points");
        const TGridColumns columns = GridColumns(Grid("07"), 0.5, 8.0);
        EXPECT_EQ(columns.First, 1.0);
        EXPECT_EQ(columns.Widths, standard.Widths);
        EXPECT_EQ(columns.Points, 12);
    }
    {
        SCOPED_TRACE("one column of 1158: it alone widens");
        const TGridColumns columns = GridColumns(Grid("07", 0, "1158"), 0.5, 8.0);
        EXPECT_EQ(columns.Points, 12);
        EXPECT_NEAR(columns.Widths[0], Width("1158", 12) + Width(" ", 12), 1e-9);
        EXPECT_TRUE(std::equal(columns.Widths.begin() + 1, columns.Widths.end(),
                               standard.Widths.begin() + 1));
    }
    {
        SCOPED_TRACE("five digits everywhere: too wide for the page in 12 points");
        const TGridColumns columns = GridColumns(Grid("07", -1, "12345"), 0.5, 8.0);
        EXPECT_LT(columns.Points, 12);
        EXPECT_LE(columns.Right(), 8.0);
        EXPECT_GT(GridColumns(Grid("07", -1, "12345"), 0.5, 8.0 + 1.0).Points, columns.Points);
        for (const double width : columns.Widths)
            EXPECT_GE(width, Width("12345", columns.Points) + Width(" ", columns.Points) - 1e-9);
    }
    {
        SCOPED_TRACE("a long label moves the first column right, and the grid gets smaller");
        TChartGridData grid = Grid("07");
        grid.Labels[3] = "10S and more";
        const TGridColumns columns = GridColumns(grid, 0.5, 8.0);
        const double points = columns.Points;
        EXPECT_LT(points, 12);
        EXPECT_LE(columns.Right(), 8.0);
        EXPECT_NEAR(columns.First, 0.5 + Width("10S and more)", points, true) + Width(" ", points),
                    1e-9);
    }
}

// Printed, no head, label or count touches its neighbour or passes the right margin, however
// wide the values; labels, heads and counts share one size, so they share the line.
TEST(GridPrintTest, PrintedValuesNeverTouch) {
    for (const TChartGridData& grid :
         {Grid("07"), Grid("07", 0, "1158"), Grid("100", -1, "100"), Grid("07", -1, "12345")}) {
        SCOPED_TRACE(grid.Cells[0].join(' ').toStdString());
        kit::TReportSystem system;
        system.OnPrintHeader = [&grid](kit::TBaseReport& report) {
            stats::GridPrintHeader(report, 100, "Pick 3 Skip and Hit Chart", "Number of Skips",
                                   grid);
        };
        system.OnPrint = [&grid](kit::TBaseReport& report) { stats::GridPrintBody(report, grid); };
        const kit::TRecordedReport report = system.Generate();
        const QStringList faults = reportcheck::TouchingPieces(report, 0.02, 8.0);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        const double points = GridColumns(grid, 0.5, 8.0).Points;
        for (const kit::TReportRun& run : report.Runs) {
            if (run.Y >= 1.75 - 1e-9 || run.Text == "24+") {
                EXPECT_EQ(run.Size, points) << run.Text.toStdString();
            }
        }
        const QStringList lines = report.PageLines(1);
        ASSERT_EQ(lines.size(), 5 + 10);
        EXPECT_EQ(lines[5], "00) " + grid.Cells[0].join(' '));
    }
}
