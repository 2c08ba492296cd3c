// Wheeling-system files: a wheel spreads n chosen numbers over t tickets of k numbers so that
// when c of the n are drawn, at least one ticket matches m of them.
//
// The file (text, CR LF), five header lines then one line per ticket:
//
//   line    content                                   example (FULL08.F06, first rows)
//   1       k, numbers per ticket                     6
//   2       n, numbers in the wheel                   8
//   3       t, tickets                                28
//   4       m, numbers guaranteed to match            6
//   5       c, numbers that must be drawn             6
//   6..5+t  k positions into the n numbers, two       010203040506
//           digits each (01..99), no separator        010203040507
//
// The header values are decimal integers written as they were typed. A ticket row may be
// shorter than 2k characters: its trailing cells are empty. The name's extension is "F" + kk
// for a full wheel (m = k and c = k) and "A" + kk otherwise, kk being k with two digits.
//
// Limits, stated once: 1 <= n <= 99, 1 <= k <= n, 1 <= t <= 1,000,000.
#ifndef SORTILAN_PLAY_CORE_WHEELFILE_H
#define SORTILAN_PLAY_CORE_WHEELFILE_H

#include "play/core/PlayFiles.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace play {

constexpr int kMaxWheelNumbers = 99;
constexpr int kMaxWheelTickets = 1000000;

// The five header values as written (the wheel editor keeps them as typed).
struct TWheelTexts {
    QString NumbersPerTicket; // k
    QString Numbers;          // n
    QString Tickets;          // t
    QString Match;            // m
    QString Correct;          // c
    bool operator==(const TWheelTexts&) const = default;
};

// A cell typed as 0 or 00 in the wheel editor: no position, held so that the save can name
// it (an empty cell is 0). Never read from a file; the save refuses it before writing.
constexpr std::uint8_t kTypedZeroPosition = 0xFF;

// A wheel read from its file or made in the editor: one byte per cell, 0 for an empty cell.
struct TWheel {
    TWheelTexts Texts;
    int K = 0, N = 0, T = 0, M = 0, C = 0;
    std::vector<std::uint8_t> Positions; // T rows of K cells
    // Ticket rows the file holds past the t its header gives; a save drops them.
    std::int64_t ExtraRows = 0;

    std::uint8_t At(int row, int column) const {
        return Positions[static_cast<std::size_t>(row) * K + column];
    }
};

bool IsFullWheel(int k, int m, int c);

// Reads a wheel whole: exactly t rows (empty rows when the file ends sooner, ExtraRows counts
// the lines after them). A header line that is no integer, k, n or t outside the limits, a
// position that is not two digits or lies outside 1..n, a row of more than k positions, or a
// file that is not text raise EPlayFileError naming file and line.
TWheel ReadWheelFile(const QString& path);

// The five header lines alone, each at most a short line; raises EPlayFileError.
TWheelTexts ReadWheelHeader(const QString& path);

// Writes the header texts as they stand and every row up to its first empty cell, with CR LF,
// whole or not at all. Raises EPlayFileError.
void WriteWheelFile(const QString& path, const TWheel& wheel);

// What a save finds wrong, and which value or cell to put the focus on.
enum class TWheelField { NumbersPerTicket, Numbers, Tickets, Match, Correct, Cell };
struct TWheelProblem {
    TWheelField Field;
    int Row = -1;    // 0-based, for a cell
    int Column = -1; // 0-based, for a cell
    QString Message;
};

// The five values of a wheel once checked.
struct TWheelSizes {
    int K = 0, N = 0, T = 0, M = 0, C = 0;
};
// The checks before a save, in the editor's order: each value present (the messages the
// editor has always shown), a whole number, and 1 <= k <= 99, k <= n <= 99, 1 <= t <= limit,
// 1 <= m <= k, m <= c <= n. Fills `sizes` on success.
std::optional<TWheelProblem> CheckWheelSizes(const TWheelTexts& texts, TWheelSizes& sizes);
// Only the presence tests (the print runs on the values as typed).
std::optional<TWheelProblem> CheckWheelPresence(const TWheelTexts& texts);
// Every cell a number 1..n (a typed 0 included), and no empty cell before a filled one in a
// row.
std::optional<TWheelProblem> CheckWheelCells(const TWheel& wheel);
// Gives the wheel `rows` rows of `columns` cells, keeping the cells that remain.
void ResizeWheel(TWheel& wheel, int rows, int columns);

// The row label of a 1-based row: "0001." .. "9999.", then "10000.".
QString WheelRowLabel(int row);

// "F06", "A12": the extension the naming rule gives a wheel.
QString WheelExtension(int k, bool full);

// The two characters after F or A that the wheels of a lottery carry: its regular count with
// two digits (20 and 22 become "10"), but "dm" for game type 1, "cd" for 2 and "ld" for 12.
QString WheelSuffix(int gameType, int regularCount);

// The line that stands for a wheel in every wheel list:
// "08 numbers, 028 tickets 6/6  (WHEEL1.F06)".
QString WheelListItem(const QString& fileName, const TWheelTexts& header);

// One file of a wheel list. An unreadable or damaged file is listed as such, so that it can
// still be deleted.
struct TWheelListEntry {
    QString FileName; // bare name
    QString Item;     // WheelListItem, or the unreadable line
    bool Readable = true;
    QString Error; // why it could not be read
};

// True when a bare file name matches a mask of '*' and '?' without regard to case.
bool MatchesWheelMask(const QString& fileName, const QString& mask);
// The regular files of `folder` matching `mask`, sorted by name without regard to case, each
// summarised from its header. A missing folder raises EPlayFileError naming it.
std::vector<TWheelListEntry> ListWheels(const QString& folder, const QString& mask);

// "FULL" + n + "." + WheelExtension(k, true): the name of a ready-made full wheel.
QString FullWheelFileName(int k, int n);

} // namespace play

#endif
