// The checker's printout: its header lines, the list in columns and the summary after it.
#include "kit/Report.h"
#include "play/Check.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Builds check data with the given number of ticket lines and a summary of seven Match lines,
// counting down from 6 to 0. numbersDrawn is the count that the column test varies.
play::TCheckPrintData Data(int lines, int numbersDrawn) {
    play::TCheckPrintData data;
    data.Note = QStringLiteral("The last column is the Powerball");
    data.NumbersDrawn = QStringLiteral("Numbers Drawn: 05 12 23 34 45 ");
    data.Bonus = QStringLiteral("Powerball: 17 ");
    data.DrawDate = QStringLiteral("10/23/1999");
    data.Description = QStringLiteral("Powerball");
    data.NumbersDrawnCount = numbersDrawn;
    for (int i = 1; i <= lines; ++i)
        data.Lines.append(QStringLiteral("%1. 05 12 23 34 45  17 (3)").arg(i, 5, 10, QChar('0')));
    for (int i = 6; i >= 0; --i)
        data.Summary.append(QStringLiteral("Match %1: 0").arg(i));
    return data;
}

kit::TRecordedReport Print(const play::TCheckPrintData& data) {
    kit::TReportSystem report;
    // The header and the body are printed by separate callbacks that both read the same data,
    // captured by reference while Generate runs.
    report.OnPrintHeader = [&](kit::TBaseReport& r) { play::CheckPrintHeader(r, data); };
    report.OnPrint = [&](kit::TBaseReport& r) { play::CheckPrintBody(r, data); };
    return report.Generate();
}

// The left edges of the ticket numbers printed on a page.
std::set<double> TicketColumns(const kit::TRecordedReport& report, int page) {
    // A set keeps each left edge once, so its size is the number of columns in use.
    std::set<double> columns;
    for (const kit::TReportRun& run : report.RunsOnPage(page))
        if (run.Bold && run.Text.endsWith(QStringLiteral(".  ")))
            columns.insert(run.X);
    return columns;
}

// Counts ticket heads on one page by the same test as TicketColumns: a bold run ending in a period
// and two spaces.
int TicketsOnPage(const kit::TRecordedReport& report, int page) {
    int tickets = 0;
    for (const kit::TReportRun& run : report.RunsOnPage(page))
        tickets += run.Bold && run.Text.endsWith(QStringLiteral(".  "));
    return tickets;
}

// Returns the page of the first run whose text matches exactly, or 0 when none does. Pages count
// from 1.
int PageOf(const kit::TRecordedReport& report, const QString& text) {
    for (const kit::TReportRun& run : report.Runs)
        if (run.Text == text)
            return run.Page;
    return 0;
}

TEST(CheckPrintTest, HeaderCarriesTheLabelsShownAndTheTitle) {
    const kit::TRecordedReport report = Print(Data(3, 6));
    const QStringList lines = report.PageLines(1);
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].contains("Sortilan"));
    EXPECT_EQ(lines[1], "The last column is the Powerball");
    // trimmed() is needed because Data gives the drawn numbers and the bonus a trailing space.
    EXPECT_EQ(lines[2].trimmed(), "Numbers Drawn: 05 12 23 34 45");
    EXPECT_EQ(lines[3].trimmed(), "Powerball: 17");
    EXPECT_EQ(lines[4], "Check Tickets with Drawing on 10/23/1999 (Powerball)");
    for (const kit::TReportRun& run : report.Runs) {
        if (run.Text.startsWith("Check Tickets")) {
            EXPECT_TRUE(run.Underline && run.Bold);
        }
    }

    // With the optional note and bonus cleared, the following lines move up and no blank line is
    // left in their place.
    play::TCheckPrintData plain = Data(3, 6);
    plain.Note.reset();
    plain.Bonus.reset();
    const QStringList plainLines = Print(plain).PageLines(1);
    EXPECT_EQ(plainLines[1].trimmed(), "Numbers Drawn: 05 12 23 34 45");
    EXPECT_TRUE(plainLines[2].startsWith("Check Tickets with Drawing on"));
}

TEST(CheckPrintTest, ListFillsThreeColumnsOrTwoAboveEightNumbersDrawn) {
    // 400 lines overfill page 1, so every column the layout allows is in use: three with 6 numbers
    // drawn and two with 20.
    EXPECT_EQ(TicketColumns(Print(Data(400, 6)), 1).size(), 3u);
    EXPECT_EQ(TicketColumns(Print(Data(400, 20)), 1).size(), 2u);
    // Fewer lines than one column holds stay in the first.
    EXPECT_EQ(TicketColumns(Print(Data(10, 6)), 1).size(), 1u);
    // Every ticket is printed once, over as many pages as it takes.
    const kit::TRecordedReport report = Print(Data(400, 6));
    int printed = 0;
    for (int page = 1; page <= report.PageCount; ++page)
        printed += TicketsOnPage(report, page);
    EXPECT_EQ(printed, 400);
    EXPECT_GT(report.PageCount, 1);
}

TEST(CheckPrintTest, SummaryGoesToTheNextPageWhenItDoesNotFit) {
    // A list shorter than one column leaves the rest of the page below it.
    const int perColumn = TicketsOnPage(Print(Data(2000, 6)), 1) / 3;
    // The seven Match lines from Data plus three more lines that the summary block takes.
    const int summaryLines = 7 + 3;
    // This count leaves exactly the room the summary needs, so the report stays one page. One
    // ticket more moves the whole summary, heading included, to page 2, while no ticket goes
    // there.
    const kit::TRecordedReport fits = Print(Data(perColumn - summaryLines, 6));
    EXPECT_EQ(fits.PageCount, 1);
    EXPECT_EQ(PageOf(fits, "Match 0: 0"), 1);
    const kit::TRecordedReport moves = Print(Data(perColumn - summaryLines + 1, 6));
    EXPECT_EQ(moves.PageCount, 2);
    EXPECT_EQ(PageOf(moves, "Summary: "), 2);
    EXPECT_EQ(PageOf(moves, "Match 0: 0"), 2);
    EXPECT_EQ(TicketsOnPage(moves, 2), 0);
}

} // namespace
