// Checks on what a report printed, read from its recording: printed values that touch or
// overlap their neighbour on a line, and values that run past the section's right edge.
// Header only, so that every test folder can include it ("tests/support/ReportCheck.h").
//
//     const QStringList faults = reportcheck::TouchingPieces(report.Generate());
//     EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
#ifndef SORTILAN_TESTS_SUPPORT_REPORTCHECK_H
#define SORTILAN_TESTS_SUPPORT_REPORTCHECK_H

#include "kit/Report.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace reportcheck {

// Every pair of pieces on one line of a page (the same page and line top) of which the first
// ends less than `gap` inches before the next starts, and every piece that ends right of
// `rightEdge` (the paper's width when 0); one readable line per fault.
inline QStringList TouchingPieces(const kit::TRecordedReport& report, double gap = 0.02,
                                  double rightEdge = 0) {
    if (rightEdge <= 0)
        rightEdge = report.PaperWidth;
    std::map<std::pair<int, double>, std::vector<const kit::TReportRun*>> lines;
    for (const kit::TReportRun& run : report.Runs)
        lines[{run.Page, run.Y}].push_back(&run);
    QStringList faults;
    for (auto& [where, runs] : lines) {
        std::sort(runs.begin(), runs.end(),
                  [](const kit::TReportRun* a, const kit::TReportRun* b) { return a->X < b->X; });
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const kit::TReportRun& run = *runs[i];
            if (run.X + run.Width > rightEdge + 1e-9)
                faults << QStringLiteral("page %1: '%2' ends at %3 in, past %4 in")
                              .arg(where.first)
                              .arg(run.Text)
                              .arg(run.X + run.Width)
                              .arg(rightEdge);
            if (i + 1 == runs.size())
                continue;
            const kit::TReportRun& next = *runs[i + 1];
            if (run.X + run.Width + gap > next.X)
                faults << QStringLiteral("page %1: '%2' ends at %3 in, '%4' starts at %5 in")
                              .arg(where.first)
                              .arg(run.Text)
                              .arg(run.X + run.Width)
                              .arg(next.Text)
                              .arg(next.X);
        }
    }
    return faults;
}

} // namespace reportcheck

#endif
