// Small reports for the report printer's tests: a page header like the program's and a body
// of numbered lines in Courier New that breaks pages as the program's bodies do.
#ifndef SORTILAN_TESTS_KIT_REPORTFIXTURE_H
#define SORTILAN_TESTS_KIT_REPORTFIXTURE_H

#include "kit/Report.h"

namespace reportfixture {

// Title centred, page number right, date left, bold; the body starts an inch from the top.
inline void Header(kit::TBaseReport& report) {
    report.SetMarginTop(0.5);
    report.CursorHome();
    report.SelectFont("Times New Roman", 12);
    report.SetBoldStyle(true);
    report.PrintCentredAt(report.PaperWidth() * 0.5, "Sortilan");
    report.PrintRightAt(report.SectionRightEdge(), "Page " + QString::number(report.PageNumber()));
    report.PrintLeftAt(report.SectionLeftEdge(), report.TodayText());
    report.NextLine();
    report.SetBoldStyle(false);
    report.SetMarginTop(1.0);
    report.SectionTopAtCursor();
    report.CursorHome();
}

// "line 0", "line 1", ... one a line; `printed` (when given) counts the lines the body printed.
inline kit::TReportSystem NumberedLines(int count, int* printed = nullptr) {
    kit::TReportSystem system;
    system.OnPrintHeader = Header;
    system.OnPrint = [count, printed](kit::TBaseReport& report) {
        report.SelectFont("Courier New", 12);
        for (int i = 0; i < count; ++i) {
            if (report.LinesLeftInSection() <= 0) {
                report.StartNewPage();
                report.SelectFont("Courier New", 12);
            }
            report.PrintLine(QStringLiteral("line %1").arg(i));
            if (printed)
                ++*printed;
        }
    };
    return system;
}

} // namespace reportfixture

#endif
