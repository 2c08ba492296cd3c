/*
 * Implements the header every play printout shares and the body that flows lines down columns and
 * across pages. PrintPlayPageHeader prints the program line, moves down three lines, runs the
 * caller's own lines, then turns styles off and starts the body section at the cursor.
 * PrintInColumns then fills each page column by column, starting a new page while lines remain.
 */
#include "play/PlayReport.h"

#include "kit/Report.h"

#include <algorithm>

namespace play {

namespace {

constexpr double kColumnGap = 0.5; // inches between columns
constexpr double kBodyTop = 1.5;   // inches from the top of the paper, at least

} // namespace

void PrintPlayPageHeader(kit::TBaseReport& report, const std::function<void()>& ownLines) {
    kit::PrintProgramHeaderLine(report);
    report.NextLine();
    report.NextLine();
    report.NextLine();
    ownLines();
    report.SetUnderlineStyle(false);
    report.SetBoldStyle(false);
    // The body starts 1.5 inches down, or under the own lines when they reach further.
    report.SetMarginTop(kBodyTop);
    report.SectionTopAtCursor();
    report.CursorHome();
}

void PrintInColumns(kit::TBaseReport& report, std::size_t count, int columns,
                    const std::function<TColumnLine(std::size_t)>& line) {
    // A column count below 1 is treated as 1, so the width division and the column loop always
    // have a column to fill.
    columns = std::max(columns, 1);
    // Example: a 7.5-inch section with 3 columns loses 1 inch to the two gaps, leaving (7.5 - 1.0)
    // / 3, about 2.17 inches per column.
    const double width =
        (report.SectionRightEdge() - report.SectionLeftEdge() - kColumnGap * (columns - 1)) /
        columns;
    std::size_t first = 0;
    while (first < count) {
        // Rows per page are the lines left in the body section, at least 1, so `first` always
        // advances and the loop ends.
        const std::size_t rows = static_cast<std::size_t>(std::max(report.LinesLeftInSection(), 1));
        for (std::size_t row = 0; row < rows; ++row) {
            bool printed = false;
            for (int column = 0; column < columns; ++column) {
                // Lines run down a column first: with 50 rows and 3 columns, row 0 prints lines
                // first, first+50 and first+100.
                const std::size_t i = first + static_cast<std::size_t>(column) * rows + row;
                if (i >= count)
                    break;
                const TColumnLine text = line(i);
                const double x = report.SectionLeftEdge() + column * (width + kColumnGap);
                report.SetBoldStyle(true);
                report.PrintLeftAt(x, text.Bold);
                const double normalAt = x + report.TextWidth(text.Bold);
                report.SetBoldStyle(false);
                report.PrintLeftAt(normalAt, text.Normal);
                printed = true;
            }
            // Once a row prints nothing, every later row on this page is past `count` too, so the
            // page stops here.
            if (!printed)
                break;
            report.NextLine();
        }
        first += rows * static_cast<std::size_t>(columns);
        if (first < count)
            report.StartNewPage();
    }
}

} // namespace play
