/*
 * Defines the summary chart's columns and the computations behind the window: the table layout,
 * which range columns show, how many drawings to read, the totals with their average and percent
 * rows, one record per row, and the printed header and body. Every part walks `kSummaryColumns` by
 * index. Index 0 is the date, the range columns run from `kFirstRangeColumn` to
 * `kFirstCountColumn`, and the sum is last. `SummaryColumnShown` is the one test that keeps the
 * grid, the printed heads, the printed rows and the average rows lined up.
 */
#include "stats/SummaryChart.h"

#include "kit/Conversions.h"
#include "kit/Report.h"
#include "stats/ChartReport.h"

#include <algorithm>

namespace stats {

// Each entry holds the field name, the grid title, the grid width in digits and the printed head.
// The index order is the column order used by the grid, the layout and the printout.
const std::array<TSummaryColumn, kSummaryColumnCount> kSummaryColumns = {{
    {"DRAWDATE", "     Date", 10, "Date"},
    {"R0TO10", "0 - 10", 4, "0-10"},
    {"R11TO20", "11 - 20", 5, "11-20"},
    {"R21TO30", "21 - 30", 5, "21-30"},
    {"R31TO40", "31 - 40", 5, "31-40"},
    {"R41TO50", "41 - 50", 5, "41-50"},
    {"R51TO60", "51 - 60", 5, "51-60"},
    {"R61TO70", "61 - 70", 5, "61-70"},
    {"R71TO80", "71 - 80", 5, "71-80"},
    {"R81TO90", "81 - 90", 5, "81-90"},
    {"R91TO99", "91 - 99", 5, "91-99"},
    {"HOT", " Hot", 5, "Hot"},
    {"PRIOR", "Prior", 3, "Prior"},
    {"COLD", "Cold", 3, "Cold"},
    {"DUE", " Due", 5, "Due"},
    {"ODD", " Odd", 5, "Odd"},
    {"EVEN", "Even", 3, "Even"},
    {"SUM", "Sum", 2, "Sum"},
}};

namespace {

// Positions at which a range can count ten: the range fields get a second digit.
constexpr int kWideRangePositions = 10;

} // namespace

// A range can hold as many numbers as there are positions. So with 10 or more positions its field
// needs two digits; with 6 positions, one is enough. The date field is a "D" field of width 8.
std::vector<TChartField> SummaryChartLayout(int positions) {
    const int rangeWidth = positions >= kWideRangePositions ? 2 : 1;
    std::vector<TChartField> layout;
    layout.push_back({kSummaryColumns[0].Field, "D", 8});
    for (int r = 0; r < kRangeCount; ++r)
        layout.push_back({kSummaryColumns[kFirstRangeColumn + r].Field, "N", rangeWidth});
    // Stops one short of the last column, because the sum gets width 4 below.
    for (int c = kFirstCountColumn; c < kSummaryColumnCount - 1; ++c)
        layout.push_back({kSummaryColumns[c].Field, "N", 2});
    layout.push_back({kSummaryColumns[kSummaryColumnCount - 1].Field, "N", 4});
    return layout;
}

// Adds a column for each multiple of ten that the highest number passes, starting from one column.
// For example, 49 gives 5 columns, 60 gives 6 and 99 gives 10. A highest of 0 or less still gives
// 1.
int SummaryRangeColumns(int summaryHighest) {
    int columns = 1;
    for (int r = 1; r < kRangeCount; ++r)
        if (summaryHighest > 10 * r)
            ++columns;
    return columns;
}

// The date column and every column from the counts on are always shown; only range columns depend
// on the highest number.
bool SummaryColumnShown(int column, int summaryHighest) {
    if (column < kFirstRangeColumn || column >= kFirstCountColumn)
        return true;
    return column - kFirstRangeColumn < SummaryRangeColumns(summaryHighest);
}

// Negative inputs count as 0, so a bad setting cannot lower the number of drawings to read.
int SummaryDrawingsNeeded(const TSummaryInput& input) {
    return std::max(0, input.AnalysisWindow) + std::max(0, input.HotCutoff);
}

namespace {

// Average is total / rows, and percent is total / rows / positions × 100, each with one decimal.
// For example, a range total of 30 over 10 rows with 6 positions gives 3.0 and 50.0. With no rows,
// or for percent no positions, the text is empty.
void FillAverages(TSummaryResult& result) {
    const TSummaryTotals& totals = result.Totals;
    const double rows = double(result.Rows.size());
    const double positions = double(result.Positions);
    const auto average = [&](std::int64_t total, int width) {
        return rows > 0 ? kit::RealToFixedText(double(total) / rows, 1, width) : QString();
    };
    const auto percent = [&](std::int64_t total, int width) {
        return rows > 0 && positions > 0
                   ? kit::RealToFixedText(double(total) / rows / positions * 100, 1, width)
                   : QString();
    };
    // Only the shown range columns get averages, so the row lines up with the shown grid and print
    // columns.
    const int ranges = SummaryRangeColumns(result.SummaryHighest);
    for (int r = 0; r < ranges; ++r) {
        result.AverageRow.append(average(totals.Ranges[r], 5));
        result.PercentRow.append(percent(totals.Ranges[r], 5));
    }
    for (std::int64_t total :
         {totals.Hot, totals.Prior, totals.Cold, totals.Due, totals.Odd, totals.Even}) {
        result.AverageRow.append(average(total, 4));
        result.PercentRow.append(percent(total, 4));
    }
    result.AverageRow.append(average(totals.Sum, 4));
    // The sum's percent is a fixed 100.0; it is not computed.
    result.PercentRow.append(QStringLiteral("100.0"));
}

} // namespace

TSummaryResult ComputeDrawingSummary(const std::vector<TDrawing>& newestFirst,
                                     const TSummaryInput& input) {
    const TBonusRange range = BonusRange(input.BonusMode, input.Lottery);
    TSummaryResult result;
    result.SummaryHighest = range.Top;
    result.Positions = range.PositionCount();
    result.UseBonusCaption = range.UseBonusCaption;
    // `CategoryBreakdown` turns the drawings into one row per drawing of the window, with the hot
    // cutoff's drawings as its look-back.
    result.Rows = CategoryBreakdown(newestFirst, input.AnalysisWindow, input.HotCutoff);
    TSummaryTotals& totals = result.Totals;
    // Totals are 64-bit, so summing many rows of sums cannot overflow an `int`.
    for (const TBreakdownRow& row : result.Rows) {
        for (int r = 0; r < kRangeCount; ++r)
            totals.Ranges[r] += row.Ranges[r];
        totals.Hot += row.Hot;
        totals.Prior += row.Prior;
        totals.Cold += row.Cold;
        totals.Due += row.Due;
        totals.Odd += row.Odd;
        totals.Even += row.Even;
        totals.Sum += row.Sum;
    }
    FillAverages(result);
    return result;
}

TChartRecord SummaryRecord(const TBreakdownRow& row) {
    TChartRecord record;
    record.reserve(kSummaryColumnCount);
    TChartValue date;
    date.Field = "DRAWDATE";
    // The date goes as date text under `rfDateText`. Every other value sets only `Integer`.
    date.Code = tbl::TEngine::rfDateText;
    date.Text = row.Date;
    record.push_back(date);
    const auto integer = [&record](const char* field, int value) {
        TChartValue v;
        v.Field = field;
        v.Integer = value;
        record.push_back(v);
    };
    for (int r = 0; r < kRangeCount; ++r)
        integer(kSummaryColumns[kFirstRangeColumn + r].Field, row.Ranges[r]);
    integer("HOT", row.Hot);
    integer("COLD", row.Cold);
    integer("PRIOR", row.Prior);
    integer("DUE", row.Due);
    integer("ODD", row.Odd);
    integer("EVEN", row.Even);
    integer("SUM", row.Sum);
    return record;
}

void SummaryPrintHeader(kit::TBaseReport& report, const QString& description, int drawingCutoff,
                        int summaryHighest) {
    // The 1.5 is passed unchanged to `ChartPrintHeader`, which runs the lambda to print this
    // chart's part of the header.
    ChartPrintHeader(
        report,
        [&] {
            report.PrintLine(QStringLiteral("Drawing Cutoff: ") + QString::number(drawingCutoff));
            report.SetUnderlineStyle(true);
            report.PrintCentredAt(report.PaperWidth() * 0.5,
                                  description + QStringLiteral(" Drawing Summary Chart"));
            report.NextLine();
            report.NextLine();
            // The header runs on every page: its stops replace those of the page before.
            report.ClearTabStops();
            // The date stop is 1.0 wide at 0.5. Each shown column after it gets a 0.5-wide stop
            // placed after the one before, and the rows and averages then print into the same
            // stops.
            report.AddTabStop(0.5, kit::TTabJustify::Centre, 1.0);
            report.PrintTab(QString::fromLatin1(kSummaryColumns[0].PrintHead));
            for (int c = 1; c < kSummaryColumnCount; ++c) {
                if (!SummaryColumnShown(c, summaryHighest))
                    continue;
                report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Centre, 0.5);
                report.PrintTab(QString::fromLatin1(kSummaryColumns[c].PrintHead));
            }
            // The body starts below the heads.
            report.NextLine();
        },
        1.5);
}

namespace {

// Walks the chart from top to end, printing only shown columns so that each value falls under its
// head. When the section runs out of lines it starts a new page, which reprints the header.
void PrintRecords(kit::TBaseReport& report, tbl::TEngine& chart, int summaryHighest) {
    chart.GoTop();
    while (!chart.Eof()) {
        report.PrintTab(QString::fromStdString(chart.FieldDateText(kSummaryColumns[0].Field)));
        for (int c = 1; c < kSummaryColumnCount; ++c)
            if (SummaryColumnShown(c, summaryHighest))
                report.PrintTab(kit::IntegerToText(chart.FieldInteger(kSummaryColumns[c].Field)));
        report.NextLine();
        if (report.LinesLeftInSection() <= 0)
            report.StartNewPage();
        chart.Skip(1);
    }
}

} // namespace

void SummaryPrintBody(kit::TBaseReport& report, tbl::TEngine& chart, int summaryHighest,
                      const QStringList& averageRow, const QStringList& percentRow) {
    tbl::TTable* table = chart.Table();
    // With no open table the rows are skipped, and only the average and percent rows print.
    if (table && table->Active()) {
        // The window's grid follows the table: it stays still while the report walks, and
        // the table returns to the row the grid shows.
        const tbl::TBookmark bookmark = table->TakeBookmark();
        table->SuspendControls();
        const auto restore = [&] {
            table->ReturnToBookmark(bookmark);
            table->ReleaseBookmark(bookmark);
            table->ResumeControls();
        };
        try {
            PrintRecords(report, chart, summaryHighest);
        } catch (...) {
            restore();
            throw;
        }
        restore();
    }
    // Needs 3 lines, a blank and two rows, so that the average and percent rows are never split
    // across pages.
    if (report.LinesLeftInSection() < 3)
        report.StartNewPage();
    report.NextLine();
    report.SetBoldStyle(true);
    // Each label takes the date's stop, and the texts fill the shown columns' stops in order.
    for (const auto& [label, texts] : {std::pair{QStringLiteral("Average:"), &averageRow},
                                       std::pair{QStringLiteral("Percent:"), &percentRow}}) {
        report.PrintTab(label);
        for (const QString& text : *texts)
            report.PrintTab(text);
        report.NextLine();
    }
    report.SetBoldStyle(false);
}

} // namespace stats
