// One check of a ticket file against one drawing, as the checker's Next runs it: the file
// read whole, every ticket counted, the tally and the summary made. The result keeps the
// file's bytes and one count per ticket, so that the result lines are made only when a list
// shows them and the minimum filter is one pass over the counts.
#ifndef SORTILAN_PLAY_CORE_TICKETCHECKRUN_H
#define SORTILAN_PLAY_CORE_TICKETCHECKRUN_H

#include "play/core/TicketCheck.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace play {

// The most tickets a checked file may hold.
constexpr int MaxCheckedTickets = 1000000;

// A ticket file read whole: its header and the spans of its ticket lines.
struct TTicketFileLines {
    QString FileName;  // without folder
    QString CountText; // line 1 as written
    int Count = 0;
    int K = 0;
    int GameType = 0;
    QByteArray Data;
    std::vector<std::uint32_t> Starts; // start of each ticket line, then the end of the data

    int TicketCount() const { return Starts.empty() ? 0 : static_cast<int>(Starts.size()) - 1; }
    // The ticket line without its line break (CR LF or LF).
    QByteArrayView Line(int ticket) const;
};

// Reads a ticket file. Header lines 1 to 3 must be whole numbers; a final line break is no
// extra ticket. Raises ETicketCheckError naming the file and the line at fault when the file
// cannot be read, its header is damaged or it holds more than MaxCheckedTickets tickets.
std::shared_ptr<const TTicketFileLines> ReadTicketFileLines(const QString& path);

struct TCheckResult {
    std::shared_ptr<const TTicketFileLines> File;
    std::shared_ptr<const TTicketChecker> Checker;
    std::vector<std::uint16_t> Counts; // per ticket, its matches
    TMatchTally Tally{};
    QStringList Summary;
    int LongestLine = 0; // characters of the widest result line, at most

    // The result line of ticket `row` (0-based).
    QString Line(int row) const;
};

// Checks every ticket of `file` against the drawing (`fields`: P1..PN as the table gives
// them). A ticket field that is no field of the file raises ETicketCheckError naming the file
// and its line.
TCheckResult CheckTickets(std::shared_ptr<const TTicketFileLines> file,
                          const TCheckLottery& lottery, const QStringList& fields);

} // namespace play

#endif
