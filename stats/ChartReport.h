/*
 * The page header every chart report prints.
 */
#ifndef SORTILAN_STATS_CHARTREPORT_H
#define SORTILAN_STATS_CHARTREPORT_H

#include <functional>

namespace kit {
class TBaseReport;
}

namespace stats {

// Prints the shared page header ("Sortilan" centred, "Page n" right, today's date left,
// Times New Roman 12 bold at half an inch from the top, two empty lines), then `ownLines`
// (the chart's own lines, title and heads, printed bold), and moves the section top to
// `bodyTop` inches, where the body starts.
void ChartPrintHeader(kit::TBaseReport& report, const std::function<void()>& ownLines,
                      double bodyTop);

} // namespace stats

#endif
