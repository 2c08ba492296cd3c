/*
 * Counts the matches of every ticket of a file against one drawing. CheckTickets normalises the
 * drawn values, builds one checker and stores a count per ticket along with the tally. The result
 * then keeps the file and the checker, so that Line can rebuild any ticket's result line on
 * demand.
 */
#include "play/core/TicketCheckRun.h"

#include <algorithm>

namespace play {

namespace {

QByteArrayView RowOf(const TTicketStore& store, std::size_t i) {
    const std::string_view row = store.Row(i);
    return QByteArrayView(row.data(), static_cast<qsizetype>(row.size()));
}

// Counts the characters of the decimal form: 7 gives 1 and 12345 gives 5.
int Digits(std::int64_t value) {
    return static_cast<int>(QString::number(value).size());
}

// The widest result line the check can make: every field shown, the widest ticket number and
// the highest count.
int LongestResultLine(const TTicketStore& store, int mostMatches) {
    const TTicketLayout& layout = store.Layout();
    // The number part and ". ", then the fields, then one more blank when there is a bonus column,
    // then the count's digits plus 2.
    return std::max(kTicketNumberDigits, Digits(store.LargestNumber())) + 2 +
           layout.LineFieldsLength() + (layout.Bonus ? 1 : 0) + Digits(mostMatches) + 2;
}

} // namespace

QString TCheckResult::Line(int row) const {
    const auto i = static_cast<std::size_t>(row);
    return Checker->ResultLine(File->Tickets.Number(i), RowOf(File->Tickets, i), Counts[i]);
}

TCheckResult CheckTickets(std::shared_ptr<const TTicketFile> file, const TCheckLottery& lottery,
                          const QStringList& fields) {
    TCheckResult result;
    const TDrawnValues drawn = NormaliseDrawnValues(fields, file->GameType, lottery.RegularCount());
    auto checker =
        std::make_shared<TTicketChecker>(lottery, file->GameType, file->NumbersPerTicket, drawn);
    const TTicketStore& tickets = file->Tickets;
    result.Counts.resize(tickets.Count());
    int mostMatches = 0;
    for (std::size_t i = 0; i < tickets.Count(); ++i) {
        const int matches = checker->Matches(RowOf(tickets, i));
        // Counts stay in file order, so entry i of Counts belongs to ticket i of the store.
        result.Counts[i] = static_cast<std::uint16_t>(matches);
        AddToTally(result.Tally, matches);
        mostMatches = std::max(mostMatches, matches);
    }
    result.Summary =
        SummaryLines(result.Tally, SummaryTop(file->GameType, file->NumbersPerTicket, lottery));
    result.LongestLine = LongestResultLine(tickets, mostMatches);
    // File and checker move in only after the loop has used them; they keep the rows and the drawn
    // values alive for Line.
    result.File = std::move(file);
    result.Checker = std::move(checker);
    return result;
}

} // namespace play
