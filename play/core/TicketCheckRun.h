// One check of a ticket file against one drawing, as the checker's Next runs it: every ticket
// of the file counted, the tally and the summary made. The result keeps the file's ticket
// store and one count per ticket, so that the result lines are made only when a list shows
// them and the minimum filter is one pass over the counts.
#ifndef SORTILAN_PLAY_CORE_TICKETCHECKRUN_H
#define SORTILAN_PLAY_CORE_TICKETCHECKRUN_H

#include "play/core/TicketCheck.h"
#include "play/core/TicketFile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace play {

struct TCheckResult {
    std::shared_ptr<const TTicketFile> File;
    std::shared_ptr<const TTicketChecker> Checker;
    std::vector<std::uint16_t> Counts; // per ticket, its matches
    TMatchTally Tally{};
    QStringList Summary;
    int LongestLine = 0; // characters of the widest result line, at most

    int TicketCount() const { return static_cast<int>(Counts.size()); }
    // The result line of ticket `row` (0-based, file order).
    QString Line(int row) const;
};

// Checks every ticket of `file` (read whole by ReadTicketFile) against the drawing:
// `fields` holds P1..PN as the table gives them.
TCheckResult CheckTickets(std::shared_ptr<const TTicketFile> file, const TCheckLottery& lottery,
                          const QStringList& fields);

} // namespace play

#endif
