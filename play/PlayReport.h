// What the wheel and ticket printouts share: the page header of every printout and a body
// that flows lines down the columns of a page, then across, then onto the next page.
#ifndef SORTILAN_PLAY_PLAYREPORT_H
#define SORTILAN_PLAY_PLAYREPORT_H

#include <QString>

#include <cstddef>
#include <functional>

namespace kit {
class TBaseReport;
}

namespace play {

// The shared page header: "Sortilan" centred, "Page n" right, today's date left, Times New
// Roman 12 bold half an inch from the top, two empty lines; then `ownLines` (still bold); then
// underline and bold off and the body set to start at the cursor, at least 1.5 inches down.
void PrintPlayPageHeader(kit::TBaseReport& report, const std::function<void()>& ownLines);

// A body line: its head in bold, then the rest in normal type.
struct TColumnLine {
    QString Bold;
    QString Normal;
};

// Prints `count` lines in `columns` columns half an inch apart, each column filled from the top
// of the body down before the next; a new page starts while lines remain.
void PrintInColumns(kit::TBaseReport& report, std::size_t count, int columns,
                    const std::function<TColumnLine(std::size_t)>& line);

} // namespace play

#endif
