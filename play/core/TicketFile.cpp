/*
 * Reads, checks, holds and writes ticket files: four header lines (ticket count, numbers per
 * ticket k, game type, description), then one row per ticket of k fixed-width fields and, for some
 * game types, a two-character bonus. TTicketLayout::For fixes the field width and the bonus column
 * from game type and k, and the other functions read rows through that layout. PackTicketRow
 * decides quickly whether a row fits while storing it; TicketRowProblem applies the same field
 * rules again only to word the refusal. TTicketStore keeps all rows end to end in one byte vector
 * and keeps a list of ticket numbers only once they stop running 1, 2, 3. MakeTicketLine and
 * CutTicketLine turn a row into its shown line and back.
 */
#include "play/core/TicketFile.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cstring>

namespace play {

namespace {

// Line 4 holds a lottery description; a longer line is no ticket file header.
constexpr std::size_t kMaxDescriptionLine = 255;

// Each byte becomes one character, so any byte of a row or header can be shown.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An empty view also counts as blank, since all_of holds over no characters.
bool IsBlank(std::string_view field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; });
}

// A card code: the rank in two characters ("0A", "02".."09", "10", "0J", "0Q", "0K") and the
// suit letter.
bool IsCardCode(std::string_view field) {
    // Example: "0AC" and "10H" pass; "11C", "0AX" and a four-byte "0AC " fail.
    if (field.size() != 3 || std::string_view("CDHS").find(field[2]) == std::string_view::npos)
        return false;
    if (field[0] == '1')
        return field[1] == '0';
    return field[0] == '0' &&
           (std::string_view("A23456789JQK").find(field[1]) != std::string_view::npos);
}

// A bonus: a number of two digits, or a card rank ("0J", "10") for the Tri-State card game.
bool IsBonus(std::string_view field) {
    // Reads two characters, so the field must hold at least two. "17", "0J" and "0A" pass; "J "
    // fails.
    return (IsDigit(field[0]) && IsDigit(field[1])) ||
           (field[0] == '0' && std::string_view("AJQK").find(field[1]) != std::string_view::npos);
}

// Returns the reason a field is refused, or an empty text when it fits. Index k is the bonus
// column, and indexes below k are the ticket's fields. A blank field is accepted at every index,
// so a ticket may leave fields empty.
QString FieldProblem(const TTicketLayout& layout, std::string_view field, int index) {
    if (IsBlank(field))
        return {};
    if (index == layout.K) {
        if (!IsBonus(field))
            return QStringLiteral("'%1' is not a bonus of two characters").arg(Latin1(field));
        return {};
    }
    if (layout.Card) {
        if (!IsCardCode(field))
            return QStringLiteral("'%1' is not a card").arg(Latin1(field));
        return {};
    }
    // A plain field needs two digits in its first two characters: "05" passes, while "5 " and " 5"
    // do not.
    if (!IsDigit(field[0]) || !IsDigit(field[1]))
        return QStringLiteral("'%1' is not a number of two digits").arg(Latin1(field));
    return {};
}

} // namespace

// Only game types 2 and 9 store their fields as three-character card codes.
bool IsCardFileType(int gameType) {
    return gameType == 2 || gameType == 9;
}

// Game types 0, 4, 8 and 12 always carry a bonus column; type 10 carries one only when its tickets
// hold 5 numbers.
bool FileHasBonusColumn(int gameType, int k) {
    return gameType == 0 || gameType == 4 || gameType == 8 || gameType == 12 ||
           (gameType == 10 && k == 5);
}

TTicketLayout TTicketLayout::For(int gameType, int k) {
    TTicketLayout layout;
    layout.K = k;
    layout.GameType = gameType;
    layout.Card = IsCardFileType(gameType);
    layout.Bonus = FileHasBonusColumn(gameType, k);
    // Card files take fields of 3 bytes and all others fields of 2; the bonus, when present, is
    // always 2 bytes.
    layout.FieldWidth = layout.Card ? 3 : 2;
    return layout;
}

// Keeps the same rules as PackTicketRow but returns the first reason in row order, fields before
// bonus, so that a failed pack can be explained. An empty text means the row fits.
QString TicketRowProblem(const TTicketLayout& layout, std::string_view row) {
    const std::size_t rowBytes = static_cast<std::size_t>(layout.RowBytes());
    // Bytes past the row's width are allowed only as blanks.
    if (row.size() > rowBytes && !IsBlank(row.substr(rowBytes)))
        return QStringLiteral("the line holds more than %1 fields").arg(layout.K);
    // A short row is padded with blanks, so its missing fields read as empty ones. With k=5 on a
    // plain file and row "0512", fields 3 to 5 are blank and accepted.
    const std::string padded = std::string(row.substr(0, rowBytes)) +
                               std::string(rowBytes - std::min(rowBytes, row.size()), ' ');
    for (int j = 0; j < layout.K; ++j) {
        const QString problem = FieldProblem(
            layout,
            std::string_view(padded).substr(static_cast<std::size_t>(j * layout.FieldWidth),
                                            static_cast<std::size_t>(layout.FieldWidth)),
            j);
        if (!problem.isEmpty())
            return problem;
    }
    if (layout.Bonus)
        return FieldProblem(layout, std::string_view(padded).substr(rowBytes - 2), layout.K);
    return {};
}

namespace {

constexpr bool IsBlankPair(char a, char b) {
    return a == ' ' && b == ' ';
}

constexpr bool IsDigitPair(char a, char b) {
    return a >= '0' && a <= '9' && b >= '0' && b <= '9';
}

// Applies the same bonus rule as IsBonus, plus the blank pair, to two bytes read in place.
bool FitsBonus(char a, char b) {
    return IsBlankPair(a, b) || IsDigitPair(a, b) ||
           (a == '0' && (b == 'A' || b == 'J' || b == 'Q' || b == 'K'));
}

// Reads exactly three bytes at field; three blanks are an empty card field.
bool FitsCard(const char* field) {
    if (field[0] == ' ' && field[1] == ' ' && field[2] == ' ')
        return true;
    return IsCardCode(std::string_view(field, 3));
}

} // namespace

// Copies row into out, padded with blanks to the row's width, checks every field and the bonus,
// and fills counts for plain files. Returns false at the first field that does not fit. out must
// have room for a whole row, and after a refused field it already holds the copied bytes.
bool PackTicketRow(const TTicketLayout& layout, std::string_view row, char* out,
                   TTicketCounts& counts) {
    const std::size_t rowBytes = static_cast<std::size_t>(layout.RowBytes());
    const std::size_t given = std::min(row.size(), rowBytes);
    // A non-blank byte past the row's width refuses the row before any copy, so out is left
    // untouched in that case.
    for (std::size_t i = rowBytes; i < row.size(); ++i)
        if (row[i] != ' ')
            return false;
    std::memcpy(out, row.data(), given);
    std::memset(out + given, ' ', rowBytes - given);
    // Card rows leave counts at their defaults; only two-digit fields add to them.
    counts = TTicketCounts();
    const int k = layout.K;
    if (layout.Card) {
        for (int j = 0; j < k; ++j)
            if (!FitsCard(out + 3 * j))
                return false;
    } else {
        // Example with k=3 and row "0512  ": values 5 and 12 give Sum 17, Odd 1 and Even 1, and
        // Complete stays false because only 2 of the 3 fields are filled.
        int sum = 0, odd = 0, filled = 0;
        for (int j = 0; j < k; ++j) {
            const char hi = out[2 * j], lo = out[2 * j + 1];
            if (IsDigitPair(hi, lo)) {
                const int value = (hi - '0') * 10 + (lo - '0');
                sum += value;
                odd += value & 1;
                ++filled;
            } else if (!IsBlankPair(hi, lo)) {
                return false;
            }
        }
        counts.Sum = sum;
        counts.Odd = odd;
        counts.Even = filled - odd;
        counts.Complete = filled == k;
    }
    if (layout.Bonus && !FitsBonus(out[rowBytes - 2], out[rowBytes - 1]))
        return false;
    return true;
}

// The number is padded with zeros to kTicketNumberDigits, and wider numbers stay whole. Each field
// is followed by a blank, then one more blank and the bonus follow. With k=2 and a bonus, row
// "051217" shows as "05 12  17" after the number. Bytes past the row's end show as blanks.
QString MakeTicketLine(std::uint32_t number, std::string_view row, const TTicketLayout& layout) {
    QString line = QString::number(number).rightJustified(kTicketNumberDigits, u'0');
    line.reserve(line.size() + 2 + layout.LineFieldsLength());
    line += QStringLiteral(". ");
    const std::size_t width = static_cast<std::size_t>(layout.FieldWidth);
    for (int j = 0; j < layout.K; ++j) {
        const std::size_t at = static_cast<std::size_t>(j) * width;
        for (std::size_t c = 0; c < width; ++c)
            line += QLatin1Char(at + c < row.size() ? row[at + c] : ' ');
        line += u' ';
    }
    if (layout.Bonus) {
        const std::size_t at = static_cast<std::size_t>(layout.K) * width;
        line += u' ';
        for (std::size_t c = 0; c < 2; ++c)
            line += QLatin1Char(at + c < row.size() ? row[at + c] : ' ');
    }
    return line;
}

// Counts the leading digits and requires ". " right after them. "00012. 05" gives 7, and a line
// without a number gives -1.
int TicketLineFieldsStart(const QString& line) {
    int digits = 0;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    if (digits == 0 || line.mid(digits, 2) != QStringLiteral(". "))
        return -1;
    return digits + 2;
}

std::optional<std::uint32_t> TicketLineNumber(const QString& line) {
    const int start = TicketLineFieldsStart(line);
    if (start < 0)
        return std::nullopt;
    bool ok = false;
    // Reads the digits again as a whole number; a number too large for 32 bits fails toUInt and
    // gives no number.
    const std::uint32_t number = line.left(start - 2).toUInt(&ok);
    return ok ? std::optional<std::uint32_t>(number) : std::nullopt;
}

// Reverses MakeTicketLine: fields are read every FieldWidth+1 characters from the start of the
// fields, and the bonus one blank later. A line without the number prefix is read from its first
// character. Characters past its end become blanks, so the row always has k*FieldWidth bytes, plus
// 2 with a bonus.
std::string CutTicketLine(const QString& line, const TTicketLayout& layout) {
    const int start = std::max(TicketLineFieldsStart(line), 0);
    auto at = [&](int offset) {
        const int i = start + offset;
        return i < line.size() ? line[i].toLatin1() : ' ';
    };
    std::string row;
    row.reserve(static_cast<std::size_t>(layout.RowBytes()));
    for (int j = 0; j < layout.K; ++j)
        for (int c = 0; c < layout.FieldWidth; ++c)
            row += at(j * (layout.FieldWidth + 1) + c);
    if (layout.Bonus) {
        // Example with k=2 and width 2: after "00007. ", the text "05 12  17" has fields at 0 and
        // 3 and the bonus at 2*3+1 = 7.
        const int bonusAt = layout.K * (layout.FieldWidth + 1) + 1;
        row += at(bonusAt);
        row += at(bonusAt + 1);
    }
    return row;
}

// Counts a row without judging it. It stops at the first field lying past a short row and skips
// fields that are not two digits, so damaged rows still give counts. Card files give the default
// counts.
TTicketCounts CountTicketRow(const TTicketLayout& layout, std::string_view row) {
    TTicketCounts counts;
    if (layout.Card)
        return counts;
    int filled = 0;
    for (int j = 0; j < layout.K; ++j) {
        const std::size_t at = static_cast<std::size_t>(2 * j);
        if (at + 2 > row.size())
            break;
        const char hi = row[at], lo = row[at + 1];
        if (!IsDigit(hi) || !IsDigit(lo))
            continue;
        const int value = (hi - '0') * 10 + (lo - '0');
        counts.Sum += value;
        counts.Odd += value % 2;
        ++filled;
    }
    counts.Even = filled - counts.Odd;
    counts.Complete = filled == layout.K;
    return counts;
}

// Builds a row from the texts of the entry boxes and the bonus box. On success it writes row, and
// the entries as shown into normalised. On the first refused entry it returns that entry's index
// (k for the bonus) and the reason, leaving row and normalised untouched.
std::optional<TTicketEntryProblem> TicketRowFromEntries(const TTicketLayout& layout,
                                                        const QStringList& entries,
                                                        const QString& bonus, std::string& row,
                                                        QStringList& normalised) {
    QStringList shown;
    std::string made;
    auto take = [&](QString entry, int index, int width, bool card) -> std::optional<QString> {
        // An entry of blanks only stays as typed in the shown list and becomes a blank field.
        if (entry.trimmed().isEmpty()) {
            shown << entry;
            made.append(static_cast<std::size_t>(width), ' ');
            return std::nullopt;
        }
        // Entries are not otherwise trimmed: "5" becomes "05", but "5 " keeps its blank and is
        // refused as no two-digit number.
        if (entry.size() == 1)
            entry.prepend(u'0');
        // Card entries of two characters get the leading "0" of their rank and are upper-cased, so
        // "ac" becomes "0AC" and "10h" becomes "10H".
        if (card && entry.size() == 2)
            entry = (u'0' + entry).toUpper();
        else if (card)
            entry = entry.toUpper();
        const std::string bytes = entry.toLatin1().toStdString();
        // A wrong length is worded with the entry as typed, before the field rules are tried.
        if (entry.size() != width)
            return QStringLiteral("'%1' is not %2.")
                .arg(entries.value(index, bonus),
                     card ? QStringLiteral("a card such as 0AC or 10H")
                          : QStringLiteral("a number of one or two digits"));
        // These are the same rules that stored rows follow, so a row made here can be stored.
        const QString problem = FieldProblem(layout, bytes, index);
        if (!problem.isEmpty())
            return problem + u'.';
        shown << entry;
        made += bytes;
        return std::nullopt;
    };
    for (int j = 0; j < layout.K; ++j)
        if (auto problem = take(entries.value(j), j, layout.FieldWidth, layout.Card))
            return TTicketEntryProblem{j, *problem};
    if (layout.Bonus)
        if (auto problem = take(bonus, layout.K, 2, false))
            return TTicketEntryProblem{layout.K, *problem};
    // Reached only when every entry passed.
    row = std::move(made);
    normalised = std::move(shown);
    return std::nullopt;
}

// Rows lie end to end, with row i at i*RowBytes; i must be below Count().
std::string_view TTicketStore::Row(std::size_t i) const {
    const std::size_t bytes = static_cast<std::size_t>(layout_.RowBytes());
    return std::string_view(rows_.data() + i * bytes, bytes);
}

std::string_view TTicketStore::Field(std::size_t i, int j) const {
    return Row(i).substr(static_cast<std::size_t>(j * layout_.FieldWidth),
                         static_cast<std::size_t>(layout_.FieldWidth));
}

// A file without a bonus column gives an empty view; otherwise this is the two bytes after the k
// fields.
std::string_view TTicketStore::Bonus(std::size_t i) const {
    if (!layout_.Bonus)
        return {};
    return Row(i).substr(static_cast<std::size_t>(layout_.K * layout_.FieldWidth), 2);
}

QString TTicketStore::Line(std::size_t i) const {
    return MakeTicketLine(Number(i), Row(i), layout_);
}

// With no numbers list the tickets run 1..Count, so the largest number is the count, and 0 for an
// empty store.
std::uint32_t TTicketStore::LargestNumber() const {
    if (numbers_.empty())
        return static_cast<std::uint32_t>(Count());
    return *std::max_element(numbers_.begin(), numbers_.end());
}

// This is the first ticket holding the largest number. With implicit numbering it is the last
// ticket, and 0 for an empty store.
std::size_t TTicketStore::LongestLineIndex() const {
    if (numbers_.empty())
        return Count() == 0 ? 0 : Count() - 1;
    return static_cast<std::size_t>(std::max_element(numbers_.begin(), numbers_.end()) -
                                    numbers_.begin());
}

int TTicketStore::LongestLineLength() const {
    const int digits = static_cast<int>(QString::number(LargestNumber()).size());
    // Gives the largest number's digits, at least kTicketNumberDigits, plus ". " and the fields'
    // part.
    return std::max(digits, kTicketNumberDigits) + 2 + layout_.LineFieldsLength();
}

// The numbers list adds 4 bytes per ticket only while it is kept.
std::size_t TTicketStore::BytesPerTicket() const {
    return static_cast<std::size_t>(layout_.RowBytes()) +
           (numbers_.empty() ? 0 : sizeof(std::uint32_t));
}

// The numbers list is reserved only when it is already kept. Room for count rows is reserved in
// rows_, and the spare part past the current bytes is passed to AdviseLargeBuffer.
void TTicketStore::Reserve(std::size_t count) {
    if (!numbers_.empty())
        numbers_.reserve(count);
    const std::size_t bytes = count * static_cast<std::size_t>(layout_.RowBytes());
    if (bytes > rows_.capacity()) {
        rows_.reserve(bytes);
        AdviseLargeBuffer(rows_.data() + rows_.size(), rows_.capacity() - rows_.size());
    }
}

// Turns the implicit numbers 1..Count into a list so the next number may break the run; an empty
// store stays without a list. One extra place is reserved for the number PushNumber appends next.
void TTicketStore::KeepNumbers() {
    if (!numbers_.empty() || Empty())
        return;
    numbers_.reserve(Count() + 1);
    for (std::size_t i = 0; i < Count(); ++i)
        numbers_.push_back(static_cast<std::uint32_t>(i + 1));
}

// Invariant: an empty numbers_ means the tickets are numbered 1..Count.
void TTicketStore::PushNumber(std::uint32_t number) {
    if (numbers_.empty()) {
        // This is called before count_ grows, so Count()+1 is the number the next ticket gets
        // anyway. With three tickets, 4 keeps the list empty, while 9 makes it {1, 2, 3, 9}.
        if (number == Count() + 1)
            return;
        KeepNumbers();
    }
    numbers_.push_back(number);
}

char* TTicketStore::RowRoom() {
    // The rows live in rows_ up to Count() rows; past them rows_ may hold room for more, so
    // that a row is packed in place without a call to grow the vector for every ticket.
    const std::size_t bytes = static_cast<std::size_t>(layout_.RowBytes());
    const std::size_t at = Count() * bytes;
    if (rows_.size() < at + bytes)
        rows_.resize(std::max(rows_.capacity(), at + bytes));
    // The pointer stays valid only until rows_ grows again.
    return rows_.data() + at;
}

// Call this only after the row was packed at RowRoom(). The number is recorded before count_
// grows, as PushNumber needs.
void TTicketStore::PushPacked(std::uint32_t number) {
    PushNumber(number);
    ++count_;
}

bool TTicketStore::AppendIfFits(std::uint32_t number, std::string_view row) {
    // The counts that PackTicketRow fills are not kept here.
    TTicketCounts counts;
    if (!PackTicketRow(layout_, row, RowRoom(), counts))
        return false; // what was packed lies past the last row
    PushPacked(number);
    return true;
}

// The row is packed once to test the fit; only on a refusal is it judged again to word the error.
void TTicketStore::Append(std::uint32_t number, std::string_view row) {
    if (!AppendIfFits(number, row))
        throw EPlayFileError(TicketRowProblem(layout_, row));
}

// Packs into a buffer on the stack first, so a refused row leaves the stored row and its number as
// they were.
void TTicketStore::Replace(std::size_t i, std::string_view row) {
    char packed[kMaxTicketRowBytes];
    TTicketCounts counts;
    if (!PackTicketRow(layout_, row, packed, counts))
        throw EPlayFileError(TicketRowProblem(layout_, row));
    const std::size_t bytes = static_cast<std::size_t>(layout_.RowBytes());
    std::copy_n(packed, bytes, rows_.begin() + static_cast<std::ptrdiff_t>(i * bytes));
}

// Removing the last ticket keeps the run 1..Count-1 intact. Any other removal makes the list
// first, so with tickets 1, 2, 3, removing index 0 leaves numbers 2 and 3.
void TTicketStore::Remove(std::size_t i) {
    if (i + 1 != Count())
        KeepNumbers(); // the tickets after it keep their numbers
    const std::size_t bytes = static_cast<std::size_t>(layout_.RowBytes());
    if (!numbers_.empty())
        numbers_.erase(numbers_.begin() + static_cast<std::ptrdiff_t>(i));
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i * bytes),
                rows_.begin() + static_cast<std::ptrdiff_t>((i + 1) * bytes));
    // Trims rows_ to exactly the rows left, dropping any spare room RowRoom made.
    rows_.resize((Count() - 1) * bytes);
    --count_;
}

// With the list cleared, tickets added later are numbered from 1 again.
void TTicketStore::Clear() {
    numbers_.clear();
    rows_.clear();
    count_ = 0;
}

// Copies the whole store and drops what keep rejects. keep is always asked about the original
// store, whose rows do not move during the compaction.
TTicketStore
TTicketStore::Select(const std::function<bool(const TTicketStore&, std::size_t)>& keep) const {
    TTicketStore kept = *this;
    kept.RemoveIf([&](const TTicketStore&, std::size_t i) { return !keep(*this, i); });
    return kept;
}

// Compacts in place in one pass: kept rows and numbers slide down to position out.
void TTicketStore::RemoveIf(const std::function<bool(const TTicketStore&, std::size_t)>& drop) {
    const std::size_t bytes = static_cast<std::size_t>(layout_.RowBytes());
    const std::size_t count = Count();
    // The tickets are judged as they stand: the numbers are kept first.
    KeepNumbers();
    std::size_t out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Row i is still in place when drop judges it, because the pass writes only to positions
        // below i.
        if (drop(*this, i))
            continue;
        if (out != i) {
            numbers_[out] = numbers_[i];
            std::copy_n(rows_.begin() + static_cast<std::ptrdiff_t>(i * bytes), bytes,
                        rows_.begin() + static_cast<std::ptrdiff_t>(out * bytes));
        }
        ++out;
    }
    numbers_.resize(out);
    rows_.resize(out * bytes);
    count_ = out;
    // Back to no numbers when the tickets that are left run 1, 2, 3, ...
    bool ordered = true;
    // Example: keeping numbers 1 and 2 out of 1, 2, 3 returns to implicit numbering, while keeping
    // 2 and 3 keeps the list. When no ticket is left, the list is cleared too.
    for (std::size_t i = 0; i < out && ordered; ++i)
        ordered = numbers_[i] == i + 1;
    if (ordered) {
        numbers_.clear();
        numbers_.shrink_to_fit();
    }
}

TTicketFile ReadTicketFile(const QString& path) {
    // The largest file within the limits: a million tickets of 99 card codes with CR LF.
    constexpr std::int64_t maxBytes =
        4 * (kMaxDescriptionLine + 2) +
        std::int64_t{kMaxTicketFileTickets} * (3 * kMaxTicketNumbers + 2 + 2);
    TFileLineReader reader(path, maxBytes);
    const std::vector<std::string> header = reader.HeaderLines(
        4, kMaxDescriptionLine, QStringLiteral("the file ends before the four header lines"));
    // Header lines are numbered from 1 here, as the fault messages name them.
    auto integer = [&](int number) {
        const std::string& text = header[static_cast<std::size_t>(number - 1)];
        const std::optional<int> value = ParseInteger(text);
        if (!value)
            throw reader.LineFault(number, NotIntegerMessage(text));
        return *value;
    };
    TTicketFile file;
    file.CountText = Latin1(header[0]);
    file.Count = integer(1);
    file.NumbersPerTicket = integer(2);
    file.GameType = integer(3);
    file.Description = QByteArray(header[3].data(), static_cast<qsizetype>(header[3].size()));
    // k and the game type are checked before the layout is made from them.
    if (file.NumbersPerTicket < 1 || file.NumbersPerTicket > kMaxTicketNumbers)
        throw reader.LineFault(2,
                               QStringLiteral("the count of numbers per ticket %1 is outside 1..%2")
                                   .arg(file.NumbersPerTicket)
                                   .arg(kMaxTicketNumbers));
    if (file.GameType < 0 || file.GameType > 12)
        throw reader.LineFault(
            3, QStringLiteral("the game type %1 is outside 0..12").arg(file.GameType));

    const TTicketLayout layout = TTicketLayout::For(file.GameType, file.NumbersPerTicket);
    file.Tickets = TTicketStore(layout);
    // Line 1 is only shown, and every ticket takes a line of at least one byte: no more
    // tickets are reserved than the file could hold.
    file.Tickets.Reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(
        file.Count, 0, std::min<std::int64_t>(kMaxTicketFileTickets, reader.FileSize()))));
    std::string_view line;
    std::uint32_t number = 0;
    // Tickets are numbered 1, 2, 3 in file order, so the store keeps no numbers list.
    while (reader.Next(line)) {
        // The limit is tested before the next ticket is stored, so the fault names the first line
        // beyond it.
        if (number == kMaxTicketFileTickets)
            throw reader.LineFault(
                reader.LineNumber(),
                QStringLiteral("the file holds more than %1 tickets")
                    .arg(QLocale(QLocale::English).toString(kMaxTicketFileTickets)));
        if (!file.Tickets.AppendIfFits(number + 1, line)) {
            // A CR never fits a row: its rows end in CR alone, and the rest of the file
            // came as this one line.
            if (HoldsLoneCr(line)) {
                reader.CheckRest();
                throw LoneCrError(path, reader.LineNumber());
            }
            throw reader.LineFault(reader.LineNumber(), TicketRowProblem(layout, line));
        }
        ++number;
    }
    return file;
}

// Writes the header with the actual ticket count, then each row as stored at full width with its
// blanks, every line ending in CR LF. Ticket numbers are not written, so a file read back numbers
// its tickets 1, 2, 3 again.
void WriteTicketFile(const QString& path, int numbersPerTicket, int gameType,
                     const QByteArray& description, const TTicketStore& tickets) {
    QByteArray cleanDescription = description;
    cleanDescription.removeIf([](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    SaveFileWhole(path, [&](const TFileWriter& write) {
        std::string text = std::to_string(tickets.Count()) + "\r\n" +
                           std::to_string(numbersPerTicket) + "\r\n" + std::to_string(gameType) +
                           "\r\n" + cleanDescription.toStdString() + "\r\n";
        // Text is handed to write whenever it reaches 1 MiB, so the whole file is never built in
        // memory at once.
        const std::size_t flushAt = 1 << 20;
        for (std::size_t i = 0; i < tickets.Count(); ++i) {
            text += tickets.Row(i);
            text += "\r\n";
            if (text.size() >= flushAt) {
                write(text.data(), static_cast<std::int64_t>(text.size()));
                text.clear();
            }
        }
        // Sends whatever is left; for an empty store this is the header alone.
        write(text.data(), static_cast<std::int64_t>(text.size()));
    });
}

} // namespace play
