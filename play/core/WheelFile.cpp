/*
 * Reads, checks and writes wheel files, and backs the wheel editor and the wheel lists.
 * ReadWheelFile takes five header lines from the line reader and parses and range-checks them
 * through ReadSizes. Each ticket row then goes through the quick PackWheelRow, and only a row that
 * fails is passed to WheelRowProblem for its message. On the editor side, CheckWheelSizes (which
 * first runs CheckWheelPresence) and CheckWheelCells run before WriteWheelFile, while ResizeWheel
 * reshapes the cell grid. ListWheels filters a folder by MatchesWheelMask and summarises each file
 * from ReadWheelHeader.
 */
#include "play/core/WheelFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string>

namespace play {

namespace {

// Header lines are short numbers; a longer line is no wheel header.
constexpr int kMaxHeaderLine = 32;
// Five header lines and a million rows of 99 positions with CR LF.
constexpr std::int64_t kMaxWheelFileBytes =
    5 * (kMaxHeaderLine + 2) + std::int64_t{kMaxWheelTickets} * (2 * kMaxWheelNumbers + 2);

// Each byte becomes one Latin-1 character, so any byte of a header or row can be shown in a text
// or message.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A failed parse raises an error that names the file and the 1-based header line.
int HeaderValue(const QString& path, int line, std::string_view text) {
    const std::optional<int> value = ParseInteger(text);
    if (!value)
        throw FileLineError(path, line, NotIntegerMessage(text));
    return *value;
}

// Bounds are inclusive; for example N = 120 gives "the wheel's count of numbers 120 is outside
// 1..99".
void CheckRange(const QString& path, int line, int value, int low, int high, const char* what) {
    if (value < low || value > high)
        throw FileLineError(path, line,
                            QStringLiteral("%1 %2 is outside %3..%4")
                                .arg(QLatin1String(what))
                                .arg(value)
                                .arg(low)
                                .arg(high));
}

// Fills K, N, T, M, C from the header lines of a file, checking the limits.
void ReadSizes(const QString& path, const std::array<std::string_view, 5>& lines, TWheel& wheel) {
    // The texts are kept before any parse, so a header that fails still leaves them as written.
    wheel.Texts = {Latin1(lines[0]), Latin1(lines[1]), Latin1(lines[2]), Latin1(lines[3]),
                   Latin1(lines[4])};
    wheel.K = HeaderValue(path, 1, lines[0]);
    wheel.N = HeaderValue(path, 2, lines[1]);
    wheel.T = HeaderValue(path, 3, lines[2]);
    wheel.M = HeaderValue(path, 4, lines[3]);
    wheel.C = HeaderValue(path, 5, lines[4]);
    CheckRange(path, 2, wheel.N, 1, kMaxWheelNumbers, "the wheel's count of numbers");
    CheckRange(path, 1, wheel.K, 1, wheel.N, "the count of numbers per ticket");
    CheckRange(path, 3, wheel.T, 1, kMaxWheelTickets, "the count of tickets");
}

// Row and column stay -1 because the problem concerns a header value, not a cell.
TWheelProblem Problem(TWheelField field, const QString& message) {
    return TWheelProblem{field, -1, -1, message};
}

} // namespace

bool IsFullWheel(int k, int m, int c) {
    return m == k && c == k;
}

namespace {

// Why a ticket row of a wheel does not fit (CR alone ending the lines, more than k positions,
// a position that is no two digits or lies outside 1..n); empty when it fits.
QString WheelRowProblem(std::string_view line, const TWheel& wheel, bool& loneCr) {
    // A lone CR is tested first and returns an empty message, so the caller raises the line-ending
    // error instead of a digit complaint.
    loneCr = HoldsLoneCr(line);
    if (loneCr)
        return {};
    // Length is tested before parity; for example, with K = 6 a row of 13 characters reports too
    // many positions, not an odd one.
    if (line.size() > static_cast<std::size_t>(2 * wheel.K))
        return QStringLiteral("the row holds more than %1 positions").arg(wheel.K);
    // With an odd length, only the trailing single character is quoted.
    if (line.size() % 2 != 0)
        return QStringLiteral("'%1' is not a position of two digits")
            .arg(Latin1(line.substr(line.size() - 1)));
    for (std::size_t i = 0; i < line.size(); i += 2) {
        const char hi = line[i], lo = line[i + 1];
        const int value = (hi - '0') * 10 + (lo - '0');
        // The digit tests come first in the chain, so "1A" fails on its digit while "00" fails as
        // the value 0.
        if (hi < '0' || hi > '9' || lo < '0' || lo > '9' || value < 1 || value > wheel.N)
            return QStringLiteral("'%1' is not a position from 1 to %2")
                .arg(Latin1(line.substr(i, 2)))
                .arg(wheel.N);
    }
    return {};
}

// The positions of a row into `cells` when every one is two digits from 1 to n and the row
// holds at most k of them; false otherwise (WheelRowProblem says why).
bool PackWheelRow(std::string_view line, int k, int n, std::uint8_t* cells) {
    const std::size_t size = line.size();
    if (size > static_cast<std::size_t>(2 * k) || size % 2 != 0)
        return false;
    const unsigned highest = static_cast<unsigned>(n);
    for (std::size_t i = 0; i < size; i += 2) {
        // The subtraction is unsigned, so a byte below '0' wraps to a huge value and the single
        // test hi > 9 rejects every non-digit.
        const unsigned hi = static_cast<unsigned char>(line[i]) - unsigned{'0'};
        const unsigned lo = static_cast<unsigned char>(line[i + 1]) - unsigned{'0'};
        const unsigned value = hi * 10 + lo;
        // value - 1 wraps for 0, so one comparison rejects both 0 and anything above n; with n =
        // 8, "09" gives 8 >= 8 and is refused, while "01" gives 0.
        if (hi > 9 || lo > 9 || value - 1 >= highest)
            return false;
        // A short row writes only its own cells; the rest keep the zeros set by the caller.
        cells[i / 2] = static_cast<std::uint8_t>(value);
    }
    return true;
}

} // namespace

TWheel ReadWheelFile(const QString& path) {
    TFileLineReader reader(path, kMaxWheelFileBytes);
    const std::vector<std::string> header = reader.HeaderLines(
        5, kMaxHeaderLine, QStringLiteral("the file ends before the five header lines"));
    std::string_view line;
    TWheel wheel;
    try {
        // If the header fails, the reader's CheckRest runs before the error is rethrown. Should
        // CheckRest raise its own error, that error is the one the caller sees.
        ReadSizes(path, {header[0], header[1], header[2], header[3], header[4]}, wheel);
    } catch (const EPlayFileError&) {
        reader.CheckRest();
        throw;
    }

    // Every cell starts at 0, so rows missing from the file and the cells past a short row stay
    // empty.
    wheel.Positions.assign(static_cast<std::size_t>(wheel.T) * wheel.K, 0);
    std::uint8_t* cell = wheel.Positions.data();
    for (int row = 0; row < wheel.T; ++row, cell += wheel.K) {
        if (!reader.Next(line))
            break; // the rows the file lacks stay empty
        if (PackWheelRow(line, wheel.K, wheel.N, cell))
            continue;
        bool loneCr = false;
        // Only a failing row pays for building a message, so PackWheelRow and WheelRowProblem must
        // refuse the same rows.
        const QString problem = WheelRowProblem(line, wheel, loneCr);
        reader.CheckRest();
        if (loneCr)
            throw LoneCrError(path, reader.LineNumber());
        throw FileLineError(path, reader.LineNumber(), problem);
    }
    // Only non-empty lines past the t rows are counted, so a trailing blank line adds nothing.
    while (reader.Next(line))
        if (!line.empty())
            ++wheel.ExtraRows;
    return wheel;
}

TWheelTexts ReadWheelHeader(const QString& path) {
    // Only five lines are asked for, yet ReadSizes applies the same checks, so a header that the
    // full read refuses also fails here.
    const std::vector<std::string> lines = ReadHeaderLines(path, 5, kMaxHeaderLine);
    TWheel wheel;
    ReadSizes(path, {lines[0], lines[1], lines[2], lines[3], lines[4]}, wheel);
    return wheel.Texts;
}

void WriteWheelFile(const QString& path, const TWheel& wheel) {
    SaveFileWhole(path, [&](const TFileWriter& write) {
        std::string text;
        // The header is written from the texts, not from K..C, so values are saved exactly as
        // typed.
        for (const QString* value :
             {&wheel.Texts.NumbersPerTicket, &wheel.Texts.Numbers, &wheel.Texts.Tickets,
              &wheel.Texts.Match, &wheel.Texts.Correct})
            text += value->toStdString() + "\r\n";
        // The buffer is flushed at 1 MiB, which keeps it bounded; a million rows of 99 positions
        // would otherwise grow to about 200 MB.
        const std::size_t flushAt = 1 << 20;
        for (int row = 0; row < wheel.T; ++row) {
            for (int column = 0; column < wheel.K; ++column) {
                const std::uint8_t position = wheel.At(row, column);
                // A row ends at its first empty cell, and nothing after it is written.
                if (position == 0)
                    break;
                // Two digits per position: 7 is written as "07".
                text += static_cast<char>('0' + position / 10);
                text += static_cast<char>('0' + position % 10);
            }
            text += "\r\n";
            if (text.size() >= flushAt) {
                write(text.data(), static_cast<std::int64_t>(text.size()));
                text.clear();
            }
        }
        write(text.data(), static_cast<std::int64_t>(text.size()));
    });
}

std::optional<TWheelProblem> CheckWheelPresence(const TWheelTexts& texts) {
    // The tests run in the fixed editor order, and only the first missing value is reported.
    if (texts.NumbersPerTicket.isEmpty())
        return Problem(TWheelField::NumbersPerTicket,
                       QStringLiteral("Please enter the number of numbers per ticket."));
    if (texts.Numbers.isEmpty())
        return Problem(TWheelField::Numbers, QStringLiteral("Please enter the number of numbers."));
    if (texts.Tickets.isEmpty())
        return Problem(TWheelField::Tickets, QStringLiteral("Please enter the number of tickets."));
    if (texts.Match.isEmpty())
        return Problem(TWheelField::Match,
                       QStringLiteral("Please enter the number of numbers to match."));
    if (texts.Correct.isEmpty())
        return Problem(TWheelField::Correct,
                       QStringLiteral("Please enter the number of correct numbers."));
    return std::nullopt;
}

std::optional<TWheelProblem> CheckWheelSizes(const TWheelTexts& texts, TWheelSizes& sizes) {
    if (auto missing = CheckWheelPresence(texts))
        return missing;
    // The table lets one loop parse all five values and tie each failure to its field and target.
    struct Value {
        TWheelField Field;
        const QString* Text;
        int* Target;
    };
    const std::array<Value, 5> values{{
        {TWheelField::NumbersPerTicket, &texts.NumbersPerTicket, &sizes.K},
        {TWheelField::Numbers, &texts.Numbers, &sizes.N},
        {TWheelField::Tickets, &texts.Tickets, &sizes.T},
        {TWheelField::Match, &texts.Match, &sizes.M},
        {TWheelField::Correct, &texts.Correct, &sizes.C},
    }};
    std::array<int, 5> parsed{};
    // All five values are parsed before any range test, so k = 0 together with c = "x" reports c,
    // not k.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string text = values[i].Text->toStdString();
        const std::optional<int> value = ParseInteger(text);
        if (!value)
            return Problem(values[i].Field, NotIntegerMessage(text));
        parsed[i] = *value;
    }
    const int k = parsed[0], n = parsed[1], t = parsed[2], m = parsed[3], c = parsed[4];
    // Each range builds on the values checked before it; for example k = 6 and n = 5 fails on n
    // with "from 6 to 99".
    if (k < 1 || k > kMaxWheelNumbers)
        return Problem(
            TWheelField::NumbersPerTicket,
            QStringLiteral("The numbers per ticket must be from 1 to %1.").arg(kMaxWheelNumbers));
    if (n < k || n > kMaxWheelNumbers)
        return Problem(TWheelField::Numbers,
                       QStringLiteral("The total numbers in the wheel must be from %1 to %2.")
                           .arg(k)
                           .arg(kMaxWheelNumbers));
    if (t < 1 || t > kMaxWheelTickets)
        return Problem(TWheelField::Tickets,
                       QStringLiteral("The number of tickets must be from 1 to %1.")
                           .arg(QLocale(QLocale::English).toString(kMaxWheelTickets)));
    if (m < 1 || m > k)
        return Problem(TWheelField::Match,
                       QStringLiteral("The numbers to match must be from 1 to %1.").arg(k));
    if (c < m || c > n)
        return Problem(TWheelField::Correct,
                       QStringLiteral("The correct numbers must be from %1 to %2.").arg(m).arg(n));
    // `sizes` is written only after every test passes, so a failure leaves it untouched.
    for (std::size_t i = 0; i < values.size(); ++i)
        *values[i].Target = parsed[i];
    return std::nullopt;
}

std::optional<TWheelProblem> CheckWheelCells(const TWheel& wheel) {
    for (int row = 0; row < wheel.T; ++row) {
        bool emptySeen = false;
        int firstEmpty = -1;
        for (int column = 0; column < wheel.K; ++column) {
            const int position = wheel.At(row, column);
            if (position == 0) {
                if (!emptySeen)
                    firstEmpty = column;
                emptySeen = true;
            } else if (position > wheel.N) {
                return TWheelProblem{TWheelField::Cell, row, column,
                                     QStringLiteral("Ticket %1, number %2: %3 is not a number "
                                                    "from 1 to %4.")
                                         .arg(WheelRowLabel(row + 1).chopped(1))
                                         .arg(column + 1)
                                         .arg(position == kTypedZeroPosition ? 0 : position)
                                         .arg(wheel.N)};
            } else if (emptySeen) {
                // The focus goes to the first empty cell of the row, not to the filled cell that
                // follows it.
                return TWheelProblem{
                    TWheelField::Cell, row, firstEmpty,
                    QStringLiteral("Ticket %1, number %2 is empty while a number follows it.")
                        .arg(WheelRowLabel(row + 1).chopped(1))
                        .arg(firstEmpty + 1)};
            }
        }
    }
    return std::nullopt;
}

void ResizeWheel(TWheel& wheel, int rows, int columns) {
    // The call does nothing when the shape and the cell count already agree.
    if (rows == wheel.T && columns == wheel.K &&
        wheel.Positions.size() == static_cast<std::size_t>(rows) * columns)
        return;
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(rows) * columns, 0);
    // A wheel whose cells do not match its sizes (none made yet) keeps nothing.
    const bool whole = wheel.Positions.size() ==
                       static_cast<std::size_t>(std::max(wheel.T, 0)) * std::max(wheel.K, 0);
    // With K = T = 0 and no cells, whole holds but keepRows is 0, so the new grid stays all empty.
    const int keepRows = whole ? std::min(rows, wheel.T) : 0;
    const int keepColumns = std::min(columns, wheel.K);
    // Rows are copied one by one because the row stride changes from K to columns; going from K =
    // 6 to 8, row 1 moves from offset 6 to offset 8 and its cells 6 and 7 stay 0.
    for (int row = 0; row < keepRows; ++row)
        std::copy_n(wheel.Positions.begin() + static_cast<std::ptrdiff_t>(row) * wheel.K,
                    keepColumns, cells.begin() + static_cast<std::ptrdiff_t>(row) * columns);
    wheel.Positions = std::move(cells);
    wheel.T = rows;
    wheel.K = columns;
}

QString WheelRowLabel(int row) {
    // Padding never cuts, so 10000 gives "10000.".
    return QString::number(row).rightJustified(4, u'0') + u'.';
}

QString WheelExtension(int k, bool full) {
    // k = 6 with full gives "F06"; k = 12 without gives "A12".
    return (full ? QStringLiteral("F") : QStringLiteral("A")) +
           QString::number(k).rightJustified(2, u'0');
}

QString WheelSuffix(int gameType, int regularCount) {
    switch (gameType) {
    case 1:
        return QStringLiteral("dm");
    case 2:
        return QStringLiteral("cd");
    case 12:
        return QStringLiteral("ld");
    default:
        break;
    }
    // Regular counts of 20 and 22 both give the suffix "10"; any other count is padded to two
    // digits.
    if (regularCount == 20 || regularCount == 22)
        return QStringLiteral("10");
    return QString::number(regularCount).rightJustified(2, u'0');
}

QString WheelListItem(const QString& fileName, const TWheelTexts& header) {
    // Texts shorter than the width are padded with zeros; longer texts stay whole.
    return header.Numbers.rightJustified(2, u'0') + QStringLiteral(" numbers, ") +
           header.Tickets.rightJustified(3, u'0') + QStringLiteral(" tickets ") + header.Match +
           u'/' + header.Correct + QStringLiteral("  (") + fileName + u')';
}

bool MatchesWheelMask(const QString& fileName, const QString& mask) {
    // A new expression is built on each call, and ListWheels calls this once per name in the
    // folder.
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

std::vector<TWheelListEntry> ListWheels(const QString& folder, const QString& mask) {
    const QDir dir(folder);
    if (!dir.exists())
        throw EPlayFileError(QStringLiteral("The wheels folder %1 does not exist.")
                                 .arg(QDir::toNativeSeparators(dir.absolutePath())));
    // Hidden and system files are listed too, so such a wheel can still be seen and deleted.
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeIf([&](const QString& name) { return !MatchesWheelMask(name, mask); });
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case are ordered case-sensitively, so the sort gives a fixed
        // order.
        return order != 0 ? order < 0 : a < b;
    });
    std::vector<TWheelListEntry> entries;
    entries.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names) {
        TWheelListEntry entry;
        entry.FileName = name;
        try {
            // Only EPlayFileError is caught: a damaged header lists the file as unreadable and
            // does not stop the list.
            entry.Item = WheelListItem(name, ReadWheelHeader(dir.filePath(name)));
        } catch (const EPlayFileError& error) {
            entry.Readable = false;
            entry.Error = error.Message();
            entry.Item = QStringLiteral("unreadable wheel  (%1)").arg(name);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

QString FullWheelFileName(int k, int n) {
    // n is written without padding, so k = 6 and n = 8 gives "FULL8.F06".
    return QStringLiteral("FULL%1.%2").arg(n).arg(WheelExtension(k, true));
}

} // namespace play
