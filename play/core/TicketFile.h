// Ticket files, the ticket line every ticket list shows, and the compact store that holds the
// tickets of a file (up to a million) without one object per ticket.
//
// The file (text, CR LF, extension TIC):
//
//   line   content                                      example (a Powerball file)
//   1      ticket count (shown; tickets are read to      2
//          the end of the file whatever it says)
//   2      k, numbers per ticket                         5
//   3      game type code 0..12                          8
//   4      the lottery's description                     Powerball
//   5..    one ticket per line: k fields, no separator,  010203040517
//          then the bonus field when the file has one    0411253142__  (_ a blank: no bonus)
//
// A number field is two digits ("07"); in a card file (game type 2 or 9) every field is a
// three-character card code ("0AC", "10H"). A field of blanks is an empty field. A bonus field
// of two characters follows for game types 0, 4, 8 and 12, and for 10 with k = 5.
//
// A ticket line ("TicketLine"): the ticket number with at least five digits, ". ", each field
// followed by one blank, then for a bonus column one more blank and the bonus:
//   "00003. 04 11 25 31 42  17"      "00012. 03 09 17 22 38 45 "      "100000. 01 02 03 "
// Empty fields stay in the line as blanks, so every field keeps its place and a file saves
// back byte for byte. The fields start after the ". " that ends the number.
//
// Limits, stated once: 1 <= k <= 99, at most 1,000,000 tickets.
#ifndef SORTILAN_PLAY_CORE_TICKETFILE_H
#define SORTILAN_PLAY_CORE_TICKETFILE_H

#include "play/core/PlayFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace play {

constexpr int kMaxTicketFileTickets = 1000000;
constexpr int kMaxTicketNumbers = 99;
constexpr int kTicketNumberDigits = 5; // the number is padded to at least this many digits

// Decided by the file's own game type (and k), not by the open lottery.
bool IsCardFileType(int gameType);
bool FileHasBonusColumn(int gameType, int k);

// How the tickets of one file are laid out.
struct TTicketLayout {
    int K = 0;
    int GameType = 0;
    bool Card = false;
    bool Bonus = false;
    int FieldWidth = 2; // 3 for card codes

    static TTicketLayout For(int gameType, int k);
    // Characters of a ticket row in the file.
    int RowBytes() const { return K * FieldWidth + (Bonus ? 2 : 0); }
    // Characters of a ticket line after its number and ". ".
    int LineFieldsLength() const { return K * (FieldWidth + 1) + (Bonus ? 3 : 0); }
    bool operator==(const TTicketLayout&) const = default;
};

// Sum, odd and even counts of a row's number fields (never the bonus, never a card file's).
struct TTicketCounts {
    int Sum = 0;
    int Odd = 0;
    int Even = 0;
    bool Complete = false; // every number field filled
};

// Why a ticket row does not fit its layout (a field that is no number of two digits, no card
// code, no bonus, or characters past the last field); empty when it fits. A row shorter than
// the layout is filled with empty fields.
QString TicketRowProblem(const TTicketLayout& layout, std::string_view row);

// The most characters a ticket row of any layout holds: 99 card codes and a bonus.
constexpr int kMaxTicketRowBytes = 3 * kMaxTicketNumbers + 2;

// The quick form of TicketRowProblem for rows read or made by the thousand: when the row fits,
// copies it into `out` (RowBytes characters, blanks after a short row), fills `counts` as
// CountTicketRow does and returns true; false when it does not fit, and TicketRowProblem then
// says why. One pass, nothing allocated.
bool PackTicketRow(const TTicketLayout& layout, std::string_view row, char* out,
                   TTicketCounts& counts);

// The ticket line of a row (file layout) under `number`.
QString MakeTicketLine(std::uint32_t number, std::string_view row, const TTicketLayout& layout);
// Where the fields of a ticket line start (after the ". " ending its number); -1 when the line
// has no number.
int TicketLineFieldsStart(const QString& line);
// The number of a ticket line; nullopt when it has none.
std::optional<std::uint32_t> TicketLineNumber(const QString& line);
// The row (file layout) cut out of a ticket line by position; characters the line lacks are
// blanks.
std::string CutTicketLine(const QString& line, const TTicketLayout& layout);

TTicketCounts CountTicketRow(const TTicketLayout& layout, std::string_view row);

// The row the editor makes of its entries (one per number, then the bonus entry, ignored without
// a bonus column): an entry of one character gets a leading "0"; in a card file one of two
// characters also gets one and is made upper case; an empty or blank entry is an empty field.
// `normalised` receives the entries as they are to be shown again. A problem is reported with
// the index of the entry at fault (K for the bonus) and nothing else is filled.
struct TTicketEntryProblem {
    int Entry = -1;
    QString Message;
};
std::optional<TTicketEntryProblem> TicketRowFromEntries(const TTicketLayout& layout,
                                                        const QStringList& entries,
                                                        const QString& bonus, std::string& row,
                                                        QStringList& normalised);

// The tickets of one file: for each ticket its number and its row, held in flat arrays; the
// counts are worked out from the row when asked. Copies are cheap enough to make per filter
// step. While the
// tickets are numbered 1, 2, 3, ... in order (a file read, a wheel applied) no number is
// stored; the first ticket out of that order makes the store keep every number.
class TTicketStore {
public:
    TTicketStore() = default;
    explicit TTicketStore(const TTicketLayout& layout) : layout_(layout) {}

    const TTicketLayout& Layout() const { return layout_; }
    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    std::uint32_t Number(std::size_t i) const {
        return numbers_.empty() ? static_cast<std::uint32_t>(i + 1) : numbers_[i];
    }
    // The row as the file holds it, empty fields as blanks.
    std::string_view Row(std::size_t i) const;
    // Field j (0-based) of ticket i; the bonus of ticket i (empty when the layout has none).
    std::string_view Field(std::size_t i, int j) const;
    std::string_view Bonus(std::size_t i) const;
    // The counts of a ticket, worked out from its row when asked (only the ticket editor asks,
    // a filter step once per ticket: Sum and Odd read the row alone).
    TTicketCounts Counts(std::size_t i) const { return CountTicketRow(layout_, Row(i)); }
    int Sum(std::size_t i) const { return SumOrOdd(i, false); }
    int Odd(std::size_t i) const { return SumOrOdd(i, true); }
    int Even(std::size_t i) const { return Counts(i).Even; }
    bool Complete(std::size_t i) const { return Counts(i).Complete; }
    QString Line(std::size_t i) const;
    // The characters of the longest ticket line (its number is the widest).
    int LongestLineLength() const;
    // The index of a line that long; 0 for an empty store.
    std::size_t LongestLineIndex() const;
    // The largest ticket number held; 0 for an empty store.
    std::uint32_t LargestNumber() const;

    void Reserve(std::size_t count);
    // Appends or replaces a ticket. The row must fit the layout (TicketRowProblem empty);
    // otherwise EPlayFileError carrying the problem is raised and nothing changes. A short row
    // is filled with empty fields.
    void Append(std::uint32_t number, std::string_view row);
    // Append for rows by the thousand: false, and nothing changed, when the row does not fit
    // (TicketRowProblem says why).
    bool AppendIfFits(std::uint32_t number, std::string_view row);
    void Replace(std::size_t i, std::string_view row);
    void Remove(std::size_t i);
    void Clear();

    // The tickets for which `keep` holds, in order.
    TTicketStore Select(const std::function<bool(const TTicketStore&, std::size_t)>& keep) const;
    // Removes the tickets for which `drop` holds, keeping the order of the rest.
    void RemoveIf(const std::function<bool(const TTicketStore&, std::size_t)>& drop);

    // Calls `reorder(row)` with every row in place. It may only move whole fields within the
    // row, so each row still fits and keeps its counts.
    template <typename Reorder> void ReorderFields(Reorder&& reorder) {
        const std::size_t bytes = static_cast<std::size_t>(layout_.RowBytes());
        char* row = rows_.data();
        for (std::size_t i = 0; i < Count(); ++i, row += bytes)
            reorder(row);
    }

    // The bytes held per ticket: the row and the number when one is kept.
    std::size_t BytesPerTicket() const;

private:
    // The sum, or the odd count, of the number fields of ticket i (0 in a card file).
    int SumOrOdd(std::size_t i, bool odd) const {
        if (layout_.Card)
            return 0;
        const unsigned char* field = reinterpret_cast<const unsigned char*>(
            rows_.data() + i * static_cast<std::size_t>(layout_.RowBytes()));
        int total = 0;
        for (int j = 0; j < layout_.K; ++j, field += 2) {
            const unsigned hi = field[0] - unsigned{'0'}, lo = field[1] - unsigned{'0'};
            if (hi <= 9 && lo <= 9)
                total += odd ? static_cast<int>(lo & 1) : static_cast<int>(hi * 10 + lo);
        }
        return total;
    }
    void PushNumber(std::uint32_t number);
    // Keeps a number for every ticket from now on.
    void KeepNumbers();
    // Where the next row is packed; PushPacked then makes it the last ticket.
    char* RowRoom();
    void PushPacked(std::uint32_t number);

    TTicketLayout layout_;
    // Empty while ticket i is numbered i + 1.
    std::vector<std::uint32_t> numbers_;
    // Count() rows of RowBytes() characters, then room for more (RowRoom).
    std::vector<char> rows_;
    std::size_t count_ = 0;
};

// A ticket file read whole.
struct TTicketFile {
    QString CountText; // line 1 as written
    int Count = 0;     // line 1
    int NumbersPerTicket = 0;
    int GameType = 0;
    QByteArray Description; // line 4, the bytes as written
    TTicketStore Tickets;   // numbered 1, 2, ... in file order
};

// Reads a ticket file whole or raises EPlayFileError naming file and line: a header line that
// is no integer, k or the game type outside its range, a field that does not fit, lines ended
// by CR alone, more than the limit of tickets, or a file that is not text. Nothing is returned
// in part.
TTicketFile ReadTicketFile(const QString& path);

// Writes a ticket file (line 1 the count of `tickets`, line 4 without control characters),
// whole or not at all. Raises EPlayFileError.
void WriteTicketFile(const QString& path, int numbersPerTicket, int gameType,
                     const QByteArray& description, const TTicketStore& tickets);

} // namespace play

#endif
