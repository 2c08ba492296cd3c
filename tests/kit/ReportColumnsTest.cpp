#include "kit/Report.h"

#include <gtest/gtest.h>

#include <cmath>

using kit::TBaseReport;
using kit::TRecordedReport;
using kit::TReportRun;
using kit::TReportSystem;

namespace {

// A page header of one line; the body starts an inch from the top.
void Header(TBaseReport& report) {
    report.SetMarginTop(0.5);
    report.CursorHome();
    report.SelectFont("Times New Roman", 12);
    report.PrintLine("Header " + QString::number(report.PageNumber()));
    report.SetMarginTop(1.0);
    report.SectionTopAtCursor();
    report.CursorHome();
}

int LinesPerColumn(double lineHeight) {
    return int(std::floor((11.0 - 0.5 - 1.0) / lineHeight + 1e-9));
}

} // namespace

// Three columns a quarter inch apart: each fills from the top of the body down, the next
// starts at the top again, and a page break follows the last; the next page's header prints
// and its body starts again in the first column.
TEST(ReportColumnsTest, LinesFillTheColumnsOneAfterAnotherThenANewPage) {
    double lineHeight = 0;
    int perColumn = 0;
    std::vector<int> linesLeft;
    TReportSystem system;
    system.OnPrintHeader = Header;
    system.OnPrint = [&](TBaseReport& report) {
        report.SetColumnLayout(3, 0.25);
        EXPECT_DOUBLE_EQ(report.ColumnWidth(), (7.5 - 0.5) / 3);
        lineHeight = report.LineHeight();
        perColumn = LinesPerColumn(lineHeight);
        EXPECT_EQ(report.LinesLeftOnPage(), 3 * perColumn);
        const int total = 3 * perColumn + 2;
        for (int i = 1; i <= total; ++i) {
            report.PrintLine("L" + QString::number(i));
            linesLeft.push_back(report.LinesLeftOnPage());
            if (report.LinesLeftOnPage() == 0 && i < total)
                report.StartNewPage();
        }
    };
    const TRecordedReport recorded = system.Generate();
    ASSERT_GT(perColumn, 10);
    EXPECT_EQ(recorded.PageCount, 2);
    EXPECT_EQ(linesLeft[0], 3 * perColumn - 1);
    EXPECT_EQ(linesLeft[std::size_t(3 * perColumn - 1)], 0);
    EXPECT_EQ(linesLeft.back(), 3 * perColumn - 2);

    const double width = (7.5 - 0.5) / 3;
    const auto runOf = [&](const QString& text) {
        for (const TReportRun& run : recorded.Runs)
            if (run.Text == text)
                return run;
        ADD_FAILURE() << text.toStdString();
        return TReportRun{};
    };
    struct Where {
        int line;
        int page;
        int column; // from 0
        int row;    // from 0
    };
    for (const Where& w :
         {Where{1, 1, 0, 0}, Where{perColumn, 1, 0, perColumn - 1}, Where{perColumn + 1, 1, 1, 0},
          Where{2 * perColumn + 1, 1, 2, 0}, Where{3 * perColumn, 1, 2, perColumn - 1},
          Where{3 * perColumn + 1, 2, 0, 0}, Where{3 * perColumn + 2, 2, 0, 1}}) {
        SCOPED_TRACE(w.line);
        const TReportRun run = runOf("L" + QString::number(w.line));
        EXPECT_EQ(run.Page, w.page);
        EXPECT_NEAR(run.X, 0.5 + w.column * (width + 0.25), 1e-9);
        EXPECT_NEAR(run.Y, 1.0 + w.row * lineHeight, 1e-9);
    }
    EXPECT_EQ(recorded.PageLines(2).first(), "Header 2");
}

// A body that prints past the last column without asking is carried to a new page rather
// than written below the margin.
TEST(ReportColumnsTest, PrintLineStartsANewPageWhenTheLastColumnIsFull) {
    int perColumn = 0;
    TReportSystem system;
    system.OnPrintHeader = Header;
    system.OnPrint = [&](TBaseReport& report) {
        report.SetColumnLayout(2, 0.25);
        perColumn = LinesPerColumn(report.LineHeight());
        for (int i = 0; i < 2 * perColumn + 1; ++i)
            report.PrintLine("x");
    };
    const TRecordedReport recorded = system.Generate();
    EXPECT_EQ(recorded.PageCount, 2);
    for (const TReportRun& run : recorded.Runs)
        EXPECT_LE(run.Y, 11.0 - 0.5);
    EXPECT_EQ(recorded.PageLines(2), (QStringList{"Header 2", "x"}));
}

// One column is the plain section: lines start at the left edge and the lines left are the
// section's.
TEST(ReportColumnsTest, OneColumnIsThePlainSection) {
    TBaseReport report;
    report.BeginReport();
    report.SetMarginTop(1.0);
    report.CursorHome();
    report.SetColumnLayout(1, 0.25);
    report.PrintLine("a");
    EXPECT_EQ(report.LinesLeftOnPage(), report.LinesLeftInSection());
    EXPECT_DOUBLE_EQ(report.XPos(), report.SectionLeftEdge());
}
