/*
 * Tests for the printed statistics report, using the two callbacks StatsPrintHeader and
 * StatsPrintBody without a window. Data builds report input with a chosen number of rows and list
 * lines, Print generates the report in memory, and BodyRows counts body lines page by page.
 * Together they check the header layout, page breaks, where the legend goes, and how Rows limits
 * the printed lines.
 */
#include "kit/Report.h"
#include "stats/NumberStats.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace stats;

namespace {

// Fills the pattern's %1 with NumberText for 1 up to count, giving lines such as " 01 (01)
// 01/05/2024".
QStringList Numbered(const QString& pattern, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(pattern.arg(NumberText(i + 1)));
    return lines;
}

// rows sets data.Rows, and lines sets the length of the frequency and hit index lists. The hot
// list is capped at 3 lines and the cold list at 2, so the later rows have fewer columns.
TStatsReportData Data(int rows, int lines) {
    TStatsReportData data;
    data.Description = QStringLiteral("Test 6/49");
    data.FrequencyList = Numbered(QStringLiteral(" %1 (01) 01/05/2024"), lines);
    data.HitIndexList = Numbered(QStringLiteral(" %1 (1.0)"), lines);
    data.HotList = Numbered(QStringLiteral("  %1 (1)"), std::min(lines, 3));
    data.ColdList = Numbered(QStringLiteral("  %1 (04)"), std::min(lines, 2));
    data.AverageCaption = QStringLiteral("Average # Draws: 6.1");
    data.Rows = rows;
    data.DrawingCutoff = 50;
    data.HotCutoff = 10;
    return data;
}

kit::TRecordedReport Print(const TStatsReportData& data) {
    kit::TReportSystem report;
    // The callbacks hold data by reference; Generate runs before Print returns, so data is still
    // alive.
    report.OnPrintHeader = [&data](kit::TBaseReport& r) { StatsPrintHeader(r, data.Description); };
    report.OnPrint = [&data](kit::TBaseReport& r) { StatsPrintBody(r, data); };
    return report.Generate();
}

// Rows of the body on a page: the lines after the three header lines that hold a
// frequency line.
int BodyRows(const kit::TRecordedReport& report, int page) {
    int rows = 0;
    for (const kit::TReportRun& run : report.RunsOnPage(page))
        if (run.Font == "Courier New" && run.Text.endsWith("01/05/2024"))
            ++rows;
    return rows;
}

} // namespace

TEST(StatsReport, HeaderTitleHeadsAndFirstRows) {
    const kit::TRecordedReport report = Print(Data(49, 49));
    const QStringList lines = report.PageLines(1);
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    EXPECT_EQ(lines[0], today + " Sortilan Page 1");
    EXPECT_EQ(lines[1], "Test 6/49 Number Statistics");
    EXPECT_EQ(lines[2], "Frequency Hit Index Hot Cold");
    // Row 1 has all four columns, row 3 has no cold entry since the cold list holds two lines, and
    // row 4 has no hot entry since the hot list holds three.
    EXPECT_EQ(lines[3], " 01 (01) 01/05/2024  01 (1.0)   01 (1)   01 (04)");
    EXPECT_EQ(lines[5], " 03 (01) 01/05/2024  03 (1.0)   03 (1)");
    EXPECT_EQ(lines[6], " 04 (01) 01/05/2024  04 (1.0)");

    const auto runs = report.RunsOnPage(1);
    const auto title = std::find_if(runs.begin(), runs.end(), [](const kit::TReportRun& run) {
        return run.Text == "Test 6/49 Number Statistics";
    });
    ASSERT_NE(title, runs.end());
    EXPECT_TRUE(title->Underline);
    EXPECT_TRUE(title->Bold);
    EXPECT_NEAR(title->X + title->Width / 2, 4.25, 1e-9);
    const auto head = std::find_if(runs.begin(), runs.end(),
                                   [](const kit::TReportRun& run) { return run.Text == "Hot"; });
    ASSERT_NE(head, runs.end());
    // The "Hot" heading is placed at 1.25 + 2.4 + 2.25 = 5.9 inches.
    EXPECT_NEAR(head->X, 1.25 + 2.4 + 2.25, 1e-9);
    const auto firstRow = std::find_if(runs.begin(), runs.end(), [](const kit::TReportRun& run) {
        return run.Font == "Courier New";
    });
    ASSERT_NE(firstRow, runs.end());
    EXPECT_NEAR(firstRow->Y, 1.7, 1e-9); // the body starts at 1.7 inches
    EXPECT_NEAR(firstRow->X, 0.5, 1e-9);
    EXPECT_EQ(firstRow->Size, 12);
    EXPECT_FALSE(firstRow->Bold);
}

TEST(StatsReport, LongBodyBreaksPagesAndRepeatsTheHeader) {
    // 99 rows cannot fit on two pages. Each page must carry its own number, and the body lines
    // over all pages must add up to 99.
    const kit::TRecordedReport report = Print(Data(99, 99));
    ASSERT_GE(report.PageCount, 3);
    int rows = 0;
    for (int page = 1; page <= report.PageCount; ++page) {
        rows += BodyRows(report, page);
        EXPECT_TRUE(report.PageLines(page)[0].endsWith("Page " + QString::number(page)));
    }
    EXPECT_EQ(rows, 99);
    // Each page fills its section before the next starts.
    EXPECT_EQ(BodyRows(report, 1), BodyRows(report, 2));
}

TEST(StatsReport, LegendFollowsOrMovesToANewPage) {
    // The body rows on page 1 of a 200-row report give a full page's capacity.
    const int perPage = BodyRows(Print(Data(200, 200)), 1);
    ASSERT_GT(perPage, 30);

    // Three rows short of a full page leaves room for the legend on the same page.
    const kit::TRecordedReport fits = Print(Data(perPage - 3, perPage - 3));
    EXPECT_EQ(fits.PageCount, 1);
    QStringList lines = fits.PageLines(1);
    EXPECT_EQ(lines[lines.size() - 2], "Average # Draws: 6.1 * = Last Drawing # = Due");
    EXPECT_EQ(lines.last(), "Drawing Cutoff: 50 Hot # Cutoff: 10");

    // One row short of a full page does not, so page 2 holds only the header and the two legend
    // lines. The expected marker text there reads "Prior Drawing".
    const kit::TRecordedReport moved = Print(Data(perPage - 1, perPage - 1));
    ASSERT_EQ(moved.PageCount, 2);
    lines = moved.PageLines(2);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith("Page 2"));
    EXPECT_EQ(lines[3], "Average # Draws: 6.1 * = Prior Drawing # = Due");
    EXPECT_EQ(lines[4], "Drawing Cutoff: 50 Hot # Cutoff: 10");
    for (const kit::TReportRun& run : moved.RunsOnPage(2)) {
        if (run.Text.startsWith("Drawing Cutoff")) {
            EXPECT_TRUE(run.Bold);
        }
    }
}

TEST(StatsReport, PrintsOnlyTheLinesThatExist) {
    // 63 rows asked for with 49 lines; and rows asked for with empty lists.
    EXPECT_EQ(BodyRows(Print(Data(63, 49)), 1) + BodyRows(Print(Data(63, 49)), 2), 49);
    const kit::TRecordedReport empty = Print(Data(49, 0));
    EXPECT_EQ(empty.PageCount, 1);
    EXPECT_EQ(empty.PageLines(1).size(), 3 + 2);
    // Fewer rows than lines: the rule of the lottery decides.
    EXPECT_EQ(BodyRows(Print(Data(10, 49)), 1), 10);
}
