#include "stats/ChartReport.h"

#include "kit/Report.h"

namespace stats {

void ChartPrintHeader(kit::TBaseReport& report, const std::function<void()>& ownLines,
                      double bodyTop) {
    report.SetMarginTop(0.5);
    report.SetMarginBottom(0.5);
    report.CursorHome();
    report.SelectFont(QStringLiteral("Times New Roman"), 12);
    report.SetBoldStyle(true);
    report.PrintCentredAt(report.PaperWidth() * 0.5, QStringLiteral("Sortilan"));
    report.PrintRightAt(report.SectionRightEdge(),
                        QStringLiteral("Page ") + QString::number(report.PageNumber()));
    report.PrintLeftAt(report.SectionLeftEdge(), report.TodayText());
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
