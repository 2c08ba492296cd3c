// Checking a ticket file against one drawing: the test of a file's header against the open
// lottery, the drawn values as the check compares them, the match count of each ticket with
// the rules of plain, card and Daily Millions files and of both kinds of bonus, the tally of
// tickets per count with its summary lines, and the minimum-matches filter.
//
// Everything here is plain functions over plain values; the checker window reads the drawing
// from the table and shows what these return. A ticket is its row as the file holds it
// (`TTicketStore::Row`, Latin-1 bytes): fields are read only within the row, so a short or
// damaged row can never make the check read past it.
#ifndef SORTILAN_PLAY_CORE_TICKETCHECK_H
#define SORTILAN_PLAY_CORE_TICKETCHECK_H

#include "play/core/TicketFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace play {

// The lottery a file is checked against: what the check reads of the open definition.
struct TCheckLottery {
    int GameType = 0;
    int NumbersDrawn = 0; // N, bonus numbers included
    int BonusNumbers = 0; // B, the last B of the N
    std::array<bool, 7> BonusCounts{};

    int RegularCount() const { return NumbersDrawn - BonusNumbers; }
};

// The three header lines the test reads: line 2 (k) as written and converted, line 3 (the
// file's game type).
struct TTicketHeaderValues {
    QString KText;
    int K = 0;
    int GameType = 0;
};

// The header test: the message that refuses the file for the open lottery (game type
// `lotteryType` with `regularCount` regular numbers), or an empty text when it may be
// checked. The rules are tried in their order; a file whose k lies outside
// 1..kMaxTicketNumbers, or whose game type is no game type, is refused with a message naming
// `fileName`.
QString TicketHeaderRefusal(const QString& fileName, const TTicketHeaderValues& header,
                            int lotteryType, int regularCount);

// Reads lines 2 and 3 of a ticket file for the header test. Raises EPlayFileError naming file
// and line when the file cannot be read, ends before line 3, or a line is no whole number.
TTicketHeaderValues ReadTicketHeaderValues(const QString& path);

// The drawing under check, as the check compares it: the values of positions 1..N (regular
// values first), normalised to the form ticket lines use.
struct TDrawnValues {
    QStringList Values; // N entries
};

// `fields` holds P1..PN as the table gives them (blank-padded to their width). Regular values
// of one character get a leading "0"; in a card file ("AC " -> "0AC") a blank third character
// is dropped and a two-character value gets a leading "0"; the card-rank bonus of the
// Tri-State card game ("J " -> "0J") drops a blank second character and gets a leading "0"
// when one character is left. Every value is cut to 3 characters.
TDrawnValues NormaliseDrawnValues(const QStringList& fields, int fileType, int regularCount);

// The window's labels over the drawn values.
QString NumbersDrawnText(const TDrawnValues& drawn, int regularCount);
// The note above the numbers ("The columns represent R R W W B B", "The last column is the
// Powerball"); std::nullopt when the note stays hidden.
std::optional<QString> CheckNoteText(int fileType, const TCheckLottery& lottery);
// "Bonus Number: 06 " and its variants; std::nullopt when the lottery draws no bonus.
std::optional<QString> DrawnBonusText(const TDrawnValues& drawn, int fileType,
                                      const TCheckLottery& lottery);

// The check of one drawing: counts the matches of a ticket row and makes its result line.
class TTicketChecker {
public:
    TTicketChecker(const TCheckLottery& lottery, int fileType, int k, const TDrawnValues& drawn);

    // Regular matches, then the bonus: a pool bonus counts at most once per bonus value and a
    // bonus column once, each only when `BonusCounts` at the matches counted so far is set
    // (never with 7 or more). Fields are read within the line only.
    int Matches(QByteArrayView line) const;
    // "00001. 05 12 23 34 45  17 (3)": the ticket's number padded to five digits (wider
    // numbers whole), the fields that are not empty, the bonus column, the count. A ticket
    // that holds nothing has no bonus column; one whose row lacks the bonus, or holds blanks
    // there, shows none in it ("00001. 01 02   (2)").
    QString ResultLine(std::uint32_t number, QByteArrayView line, int matches) const;

private:
    // A drawn value packed into one word (its length on top, the characters below); 0 is an
    // emptied value.
    using Key = std::uint32_t;
    static constexpr int kMaxRegularValues = 99;
    bool BonusCountsAt(int matches) const;
    // The regular matches of the fields of any file (card, Daily Millions, plain) and the
    // bonus matches after them; `pos` ends after the last field read.
    int MatchFields(const char* text, qsizetype length, qsizetype& pos) const;
    int BonusMatches(const char* text, qsizetype length, qsizetype pos, int matches) const;

    int k_;
    int regularCount_;
    int fieldWidth_;
    bool card_;
    bool dailyMillions_;
    bool bonusColumn_;
    bool poolBonus_;
    std::array<bool, 7> bonusCounts_;
    std::vector<Key> regular_; // positions 1..RC
    // Plain files: for every two-character value, how often it was drawn at positions 1..RC.
    std::vector<std::uint8_t> plainCounts_;
    std::vector<Key> bonus_; // positions RC+1..N
    Key lastValue_ = 0;      // position N, the bonus column's ball
};

// Tickets per match count 0..10; counts above 10 are not tallied.
using TMatchTally = std::array<int, 11>;
void AddToTally(TMatchTally& tally, int matches);

// The highest count the summary lists: 10 for a Keno file, else N; RC for a pool bonus (a
// file without bonus column while the lottery draws bonus numbers); never above 10.
int SummaryTop(int fileType, int k, const TCheckLottery& lottery);
// "Match <top>: n" down to "Match 0: n".
QStringList SummaryLines(const TMatchTally& tally, int top);

// The minimum of the filter box: the digit it holds, std::nullopt when it holds none.
std::optional<int> MinimumOfText(const QString& text);
// The rows whose count is at least `minimum`, in order; none without a minimum.
std::vector<int> RowsAtLeast(const std::vector<std::uint16_t>& counts, std::optional<int> minimum);
// The count in the last brackets of a result line; -1 when there are none.
int MatchCountOfLine(const QString& line);

} // namespace play

#endif
