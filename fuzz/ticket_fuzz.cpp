// Fuzz target: a ticket file read whole as the ticket editor and the checker read it. A
// damaged file must be refused with its message, never read in part; a file that is read
// must hold only tickets that fit its layout, each shown by a line that cuts back into the
// same row, so that a save writes the file back byte for byte.
#include "fuzz/FuzzFiles.h"
#include "play/core/TicketFile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void CheckTickets(const play::TTicketFile& file) {
    if (file.NumbersPerTicket < 1 || file.NumbersPerTicket > play::kMaxTicketNumbers ||
        file.GameType < 0 || file.GameType > 12) {
        fuzz::Fail("the ticket file was read with a header outside its limits");
    }
    const play::TTicketStore& tickets = file.Tickets;
    if (!(tickets.Layout() == play::TTicketLayout::For(file.GameType, file.NumbersPerTicket))) {
        fuzz::Fail("the tickets are not held in the file's layout");
    }
    const int longest = tickets.LongestLineLength();
    for (std::size_t i = 0; i < tickets.Count(); ++i) {
        const std::string where = "ticket " + std::to_string(i + 1);
        if (tickets.Number(i) != i + 1) {
            fuzz::Fail(where + " is numbered " + std::to_string(tickets.Number(i)));
        }
        const std::string_view row = tickets.Row(i);
        if (!play::TicketRowProblem(tickets.Layout(), row).isEmpty()) {
            fuzz::Fail(where + " was read though it does not fit the layout");
        }
        const QString line = tickets.Line(i);
        if (line.size() > longest) {
            fuzz::Fail(where + "'s line is longer than the longest line the list makes room for");
        }
        if (play::TicketLineNumber(line) != tickets.Number(i) ||
            play::CutTicketLine(line, tickets.Layout()) != row) {
            fuzz::Fail(where + "'s line does not cut back into its row");
        }
        const play::TTicketCounts counts = play::CountTicketRow(tickets.Layout(), row);
        if (counts.Sum != tickets.Sum(i) || counts.Odd != tickets.Odd(i) ||
            counts.Even != tickets.Even(i) || counts.Complete != tickets.Complete(i)) {
            fuzz::Fail(where + "'s sum and odd and even counts differ from its row's");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::Folder() + "/FUZZ.TIC";
    fuzz::WriteFile(path, data, size);
    try {
        CheckTickets(play::ReadTicketFile(QString::fromStdString(path)));
    } catch (const play::EPlayFileError&) {
    }
    return 0;
}
