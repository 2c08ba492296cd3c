/*
 * Prints the page header shared by every chart report, runs the chart's own header lines, then
 * turns bold and underline off and starts the body section at the given top margin.
 */
#include "stats/ChartReport.h"

#include "kit/Report.h"

namespace stats {

void ChartPrintHeader(kit::TBaseReport& report, const std::function<void()>& ownLines,
                      double bodyTop) {
    report.SetMarginBottom(0.5);
    kit::PrintProgramHeaderLine(report);
    report.NextLine();
    report.NextLine();
    ownLines();
    report.SetUnderlineStyle(false);
    report.SetBoldStyle(false);
    report.SetMarginTop(bodyTop);
    report.SectionTopAtCursor();
    report.CursorHome();
}

} // namespace stats
