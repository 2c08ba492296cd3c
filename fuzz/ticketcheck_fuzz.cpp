// Fuzz target: the Check Tickets command over a ticket file and one drawing: the header test
// against the open lottery, then the check of every ticket, its result line, the tally and
// the summary. A damaged file must be refused with its message; a file the header test lets
// through must be the file the check reads; every result line must fit the width the list
// makes for it and carry the count the filter uses.
//
// An input is the lottery and the drawing, then the ticket file (see TicketCheckInput.h).
#include "fuzz/FuzzFiles.h"
#include "fuzz/TicketCheckInput.h"
#include "play/core/TicketCheck.h"
#include "play/core/TicketCheckRun.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

const QString kName = QStringLiteral("FUZZ.TIC");

void CheckResult(const play::TCheckResult& result, const fuzz::TCheckInput& input) {
    const play::TTicketFile& file = *result.File;
    const play::TDrawnValues drawn =
        play::NormaliseDrawnValues(input.Fields, file.GameType, input.Lottery.RegularCount());
    play::NumbersDrawnText(drawn, input.Lottery.RegularCount());
    play::CheckNoteText(file.GameType, input.Lottery);
    play::DrawnBonusText(drawn, file.GameType, input.Lottery);
    for (int row = 0; row < result.TicketCount(); ++row) {
        const QString line = result.Line(row);
        const std::string where = "the result line of ticket " + std::to_string(row + 1);
        if (line.size() > result.LongestLine) {
            fuzz::Fail(where + " is wider than the list makes room for");
        }
        if (play::MatchCountOfLine(line) != result.Counts[std::size_t(row)]) {
            fuzz::Fail(where + " does not carry its count");
        }
    }
    const int top = play::SummaryTop(file.GameType, file.NumbersPerTicket, input.Lottery);
    if (result.Summary.size() != top + 1) {
        fuzz::Fail("the summary does not list the counts from its top down to 0");
    }
    play::RowsAtLeast(result.Counts, play::MinimumOfText(QStringLiteral("5")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = QString::fromStdString(fuzz::Folder()) + u'/' + kName;
    const fuzz::TCheckInput input = fuzz::ParseCheckInput(data, size);
    fuzz::WriteFile(path.toStdString(), data + input.TicketFileAt, size - input.TicketFileAt);
    play::TTicketHeaderValues header;
    try {
        header = play::ReadTicketHeaderValues(path);
    } catch (const play::EPlayFileError&) {
        return 0;
    }
    if (!play::TicketHeaderRefusal(kName, header, input.Lottery.GameType,
                                   input.Lottery.RegularCount())
             .isEmpty()) {
        return 0;
    }
    std::shared_ptr<const play::TTicketFile> file;
    try {
        file = std::make_shared<const play::TTicketFile>(play::ReadTicketFile(path));
    } catch (const play::EPlayFileError&) {
        return 0;
    }
    if (file->NumbersPerTicket != header.K || file->GameType != header.GameType) {
        fuzz::Fail("the header test passed k " + std::to_string(header.K) + " and game type " +
                   std::to_string(header.GameType) + ", but the check reads k " +
                   std::to_string(file->NumbersPerTicket) + " and game type " +
                   std::to_string(file->GameType));
    }
    CheckResult(play::CheckTickets(file, input.Lottery, input.Fields), input);
    return 0;
}
