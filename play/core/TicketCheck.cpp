/*
 * Checks ticket files against a drawing: it vets a ticket file's three-line header and whether its
 * game type fits the chosen lottery, then normalises drawn values to the fixed-width text of
 * ticket rows. TTicketChecker is built once for a drawing; Matches scores one row and ResultLine
 * formats it, and AddToTally, SummaryTop and SummaryLines turn the scores into the summary. A row
 * is fixed-width fields, two characters each or three on card files, and on some files a
 * two-character bonus column follows them. Values are compared as Keys that pack up to three
 * characters together with their length, so "07" and "07 " never compare equal.
 */
#include "play/core/TicketCheck.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace play {

namespace {

// Game types 0 to this value pass the header check.
constexpr int kMaxGameType = 12;
// Header lines longer than this are no header the program wrote.
constexpr qint64 kHeaderLineCap = 256;

// The name a refusal of rule 10 gives the file's game type.
const char* OwnGameName(int fileType) {
    // Every type that ownTypeOnly lists in TicketHeaderRefusal has a case here, so the nullptr
    // default is not reached from there.
    switch (fileType) {
    case 0:
        return "Big Game";
    case 1:
        return "Daily Millions";
    case 2:
        return "California Decco";
    case 8:
        return "Powerball";
    case 9:
        return "Quinto";
    case 10:
        return "Tri-State Card Cash";
    case 12:
        return "New York Lucky Day";
    default:
        return nullptr;
    }
}

bool IsBlank(QByteArrayView field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; });
}

// A value of up to three characters packed into one word, its length on top; 0 is empty.
using Key = std::uint32_t;

// Length goes in the top byte and the characters in the three bytes below it: KeyOf("12", 2) is
// 0x02313200; only the empty text gives 0.
constexpr Key KeyOf(const char* text, int length) {
    Key key = Key(length) << 24;
    if (length > 0)
        key |= Key(static_cast<unsigned char>(text[0])) << 16;
    if (length > 1)
        key |= Key(static_cast<unsigned char>(text[1])) << 8;
    if (length > 2)
        key |= Key(static_cast<unsigned char>(text[2]));
    return key;
}

// Blank keys of each width, for full fields and for a field cut short at the end of a row.
constexpr Key kBlank1 = KeyOf("   ", 1);
constexpr Key kBlank2 = KeyOf("   ", 2);
constexpr Key kBlank3 = KeyOf("   ", 3);

constexpr bool IsBlankKey(Key key) {
    return key == kBlank1 || key == kBlank2 || key == kBlank3;
}

QString Latin1(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.data(), bytes.size());
}

} // namespace

// An empty result accepts the file; the checks run in a fixed order and the first refusal wins.
// Example: type 0 with k 6 for lottery 0 with 6 regular numbers passes every test, while type 5
// with k 5 for lottery 5 with 6 regular numbers gets "for Pick 5 games only".
QString TicketHeaderRefusal(const QString& fileName, const TTicketHeaderValues& header,
                            int lotteryType, int regularCount) {
    const int k = header.K;
    const int c = header.GameType;
    const int t = lotteryType;
    const int rc = regularCount;
    // The refusal quotes KText, the line as the file wrote it, not the parsed value.
    if (k < 1 || k > kMaxTicketNumbers)
        return QStringLiteral("%1 is damaged: a ticket must have 1 to %2 numbers, not %3.")
            .arg(fileName)
            .arg(kMaxTicketNumbers)
            .arg(header.KText);
    if (c < 0 || c > kMaxGameType)
        return QStringLiteral("%1 is damaged: %2 is no game type.").arg(fileName).arg(c);
    // These tests refuse another file type for the lotteries that take only their own; the
    // ownTypeOnly test below covers the reverse, those types used for another lottery.
    if (c != 12 && t == 12)
        return QStringLiteral("This ticket file is not for the New York Lucky Day game.");
    if (c != 10 && t == 10 && rc == 5)
        return QStringLiteral("This ticket file is not for the Tri-State Card Cash game.");
    if (c != 9 && t == 9)
        return QStringLiteral("This ticket file is not for the Quinto game.");
    if (c != 0 && t == 0)
        return QStringLiteral("This ticket file is not for the Big game.");
    if (c != 8 && t == 8)
        return QStringLiteral("This ticket file is not for the Powerball game.");
    if (c != 4 && t == 4)
        return QStringLiteral("This ticket file is not for the Keystone game.");
    if (c != 1 && t == 1)
        return QStringLiteral("This ticket file is not for Daily Millions games.");
    // Card values are three characters: no other file may be compared with them.
    if (c != 2 && t == 2)
        return QStringLiteral("This ticket file is not for the California Decco game.");
    // Outside type 3, the file's numbers per ticket must equal the lottery's regular count.
    if (k != rc && c != 3)
        return QStringLiteral("This ticket file is for Pick %1 games only.").arg(header.KText);
    if (c == 3 && t != 3)
        return QStringLiteral("This ticket file is for Keno games only.");
    const bool ownTypeOnly =
        c == 0 || c == 1 || c == 2 || c == 8 || c == 9 || c == 12 || (c == 10 && rc == 5);
    if (ownTypeOnly && c != t)
        return QStringLiteral("This ticket file is for %1 only.")
            .arg(QString::fromLatin1(OwnGameName(c)));
    return {};
}

TTicketHeaderValues ReadTicketHeaderValues(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    std::string lines[3];
    for (int i = 0; i < 3; ++i) {
        // A file that ends before its third line is named at the line it lacks.
        if (file.atEnd())
            throw FileLineError(path, i + 1,
                                QStringLiteral("the file ends before its header does"));
        // Line 1 may start with a byte-order mark, read as nothing.
        const qint64 cap =
            kHeaderLineCap + (i == 0 ? static_cast<qint64>(kByteOrderMark.size()) : 0);
        QByteArray line = file.readLine(cap);
        // Every trailing CR and LF is chopped, so only a CR inside the text is left: a CR-only
        // file "1\r2\r3\r" is read as one line "1\r2\r3" and refused as CR-only.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        std::string_view text(line.constData(), static_cast<std::size_t>(line.size()));
        if (i == 0)
            text = WithoutByteOrderMark(text);
        if (HoldsLoneCr(text))
            throw LoneCrError(path, i + 1);
        lines[i] = std::string(text);
    }
    auto integer = [&](int line) {
        const std::optional<int> value = ParseInteger(lines[line - 1]);
        if (!value)
            throw FileLineError(path, line, NotIntegerMessage(lines[line - 1]));
        return *value;
    };
    TTicketHeaderValues header;
    header.KText = QString::fromLatin1(lines[1]);
    header.K = integer(2);
    header.GameType = integer(3);
    return header;
}

// Regular values are padded to the field width: "5" becomes "05", and on card files "05" becomes
// "005", while "AB " loses its blank and becomes "0AB". On the rank bonus, "5 X" becomes "5X" and
// "5" becomes "05"; every value is then cut to three characters.
TDrawnValues NormaliseDrawnValues(const QStringList& fields, int fileType, int regularCount) {
    TDrawnValues drawn;
    const bool cardRankBonus = fileType == 10 && regularCount == 5;
    for (int p = 0; p < fields.size(); ++p) {
        QString v = fields[p];
        if (p < regularCount) {
            if (v.size() == 1)
                v.prepend(QLatin1Char('0'));
            if (IsCardFileType(fileType)) {
                if (v.size() >= 3 && v[2] == QLatin1Char(' '))
                    v.remove(2, 1);
                if (v.size() == 2)
                    v.prepend(QLatin1Char('0'));
            }
        } else if (cardRankBonus) {
            if (v.size() >= 2 && v[1] == QLatin1Char(' '))
                v.remove(1, 1);
            if (v.size() == 1)
                v.prepend(QLatin1Char('0'));
        }
        drawn.Values.append(v.left(3));
    }
    return drawn;
}

QString NumbersDrawnText(const TDrawnValues& drawn, int regularCount) {
    QString text = QStringLiteral("Numbers Drawn: ");
    // Each value is followed by a space, including the last one.
    for (int p = 0; p < regularCount && p < drawn.Values.size(); ++p)
        text += drawn.Values[p] + QLatin1Char(' ');
    return text;
}

std::optional<QString> CheckNoteText(int fileType, const TCheckLottery& lottery) {
    std::optional<QString> note;
    if (fileType == 1)
        note = QStringLiteral("The columns represent R R W W B B");
    // The bonus note replaces no other note, since type 1 is not in this set; with neither case
    // the result is nullopt.
    const bool bonusBall = fileType == 0 || fileType == 4 || fileType == 8 || fileType == 12 ||
                           (fileType == 10 && lottery.RegularCount() == 5);
    if (lottery.BonusNumbers > 0 && bonusBall) {
        switch (fileType) {
        case 4:
            note = QStringLiteral("The last column is the Key Ball");
            break;
        case 8:
            note = QStringLiteral("The last column is the Powerball");
            break;
        case 12:
            note = QStringLiteral("The last column is the Lucky number");
            break;
        default:
            note = QStringLiteral("The last column is the bonus number");
            break;
        }
    }
    return note;
}

std::optional<QString> DrawnBonusText(const TDrawnValues& drawn, int fileType,
                                      const TCheckLottery& lottery) {
    if (lottery.BonusNumbers <= 0)
        return std::nullopt;
    QString text;
    switch (fileType) {
    case 4:
        text = QStringLiteral("Key Ball: ");
        break;
    case 8:
        text = QStringLiteral("Powerball: ");
        break;
    case 12:
        text = QStringLiteral("Lucky Number: ");
        break;
    default:
        text = QStringLiteral("Bonus Number: ");
        break;
    }
    // Lists every value from the regular count on; the max with 0 keeps a negative count from
    // starting before the first value.
    for (int p = std::max(lottery.RegularCount(), 0); p < drawn.Values.size(); ++p)
        text += drawn.Values[p] + QLatin1Char(' ');
    return text;
}

TTicketChecker::TTicketChecker(const TCheckLottery& lottery, int fileType, int k,
                               const TDrawnValues& drawn)
    : k_(k), regularCount_(std::clamp(lottery.RegularCount(), 0, kMaxRegularValues)),
      fieldWidth_(IsCardFileType(fileType) ? 3 : 2), card_(IsCardFileType(fileType)),
      dailyMillions_(fileType == 1), bonusColumn_(FileHasBonusColumn(fileType, k)),
      poolBonus_(!bonusColumn_ && lottery.BonusNumbers > 0), bonusCounts_(lottery.BonusCounts) {
    for (int p = 0; p < drawn.Values.size(); ++p) {
        const QByteArray value = drawn.Values[p].toLatin1();
        const Key key = KeyOf(value.constData(), static_cast<int>(value.size()));
        (p < regularCount_ ? regular_ : bonus_).push_back(key);
    }
    // With more values than the regular count, bonus_ holds at least one key, and lastValue_ is
    // the last drawn value that the bonus column is compared with.
    if (!drawn.Values.isEmpty() && drawn.Values.size() > regularCount_)
        lastValue_ = bonus_.back();
    if (!card_ && !dailyMillions_) {
        // One counter for each pair of bytes, counting how often the drawing holds that value;
        // values that are not exactly two characters, and blanks, are left out and so never match
        // on this path.
        plainCounts_.assign(1 << 16, 0);
        for (int p = 0; p < regularCount_ && p < drawn.Values.size(); ++p) {
            const QByteArray value = drawn.Values[p].toLatin1();
            if (value.size() == 2 && value != "  ")
                ++plainCounts_[(unsigned(static_cast<unsigned char>(value[0])) << 8) |
                               static_cast<unsigned char>(value[1])];
        }
    }
}

bool TTicketChecker::BonusCountsAt(int matches) const {
    // Seven flags, for 0 to 6 regular matches: a bonus reached with more has none to count.
    return matches >= 0 && matches < static_cast<int>(bonusCounts_.size()) &&
           bonusCounts_[static_cast<std::size_t>(matches)];
}

// On the plain path a field matches while its value's drawn count exceeds the times this row has
// already matched it: with "05" drawn twice, fields 05, 05, 05 give two matches. pos is left at
// the start of the bonus column for BonusMatches.
int TTicketChecker::Matches(QByteArrayView line) const {
    const char* text = line.data();
    const qsizetype length = line.size();
    int matches = 0;
    qsizetype pos = 0;
    if (!plainCounts_.empty()) {
        // Plain files: how often each value was drawn, against how often this ticket matched it.
        std::uint16_t matched[kMaxRegularValues];
        int matchedCount = 0;
        for (int field = 0; field < k_ && pos < length; ++field, pos += 2) {
            if (length - pos < 2)
                continue; // a field cut short is no drawn value
            const unsigned code = (unsigned(static_cast<unsigned char>(text[pos])) << 8) |
                                  static_cast<unsigned char>(text[pos + 1]);
            const int drawnTimes = plainCounts_[code];
            if (drawnTimes == 0)
                continue;
            int used = 0;
            for (int j = 0; j < matchedCount; ++j)
                used += matched[j] == code;
            if (used < drawnTimes && matchedCount < kMaxRegularValues) {
                ++matches;
                matched[matchedCount++] = static_cast<std::uint16_t>(code);
            }
        }
    } else {
        matches = MatchFields(text, length, pos);
    }
    // Bonus matches are judged with the regular matches already counted, which BonusCountsAt
    // needs.
    return matches + BonusMatches(text, length, pos, matches);
}

int TTicketChecker::MatchFields(const char* text, qsizetype length, qsizetype& pos) const {
    const int rc = static_cast<int>(regular_.size());
    // The drawn values this ticket has not matched yet: one drawn value matches once.
    Key working[kMaxRegularValues];
    // Used drawn values are set to 0, the empty key, which no field key equals because a field has
    // at least one character.
    std::copy_n(regular_.begin(), rc, working);
    int matches = 0;
    for (int field = 0; field < k_ && pos < length; ++field, pos += fieldWidth_) {
        const Key key =
            KeyOf(text + pos, static_cast<int>(std::min<qsizetype>(fieldWidth_, length - pos)));
        // Card fields are counted against every equal drawn value and use none of them up.
        if (card_) {
            for (int v = 0; v < rc; ++v)
                matches += working[v] == key;
            continue;
        }
        if (IsBlankKey(key))
            continue;
        if (dailyMillions_) {
            // Each colour group draws on its own: fields 1-2 against values 1-2, and so on.
            const int first = (field / 2) * 2;
            for (int v = first; v < first + 2 && v < rc && field < 6; ++v)
                if (working[v] == key) {
                    ++matches;
                    working[v] = 0;
                }
            continue;
        }
        // The first unused equal drawn value counts once and is marked used, so a value drawn once
        // matches only one field.
        for (int v = 0; v < rc; ++v)
            if (working[v] == key) {
                ++matches;
                working[v] = 0;
                break;
            }
    }
    return matches;
}

int TTicketChecker::BonusMatches(const char* text, qsizetype length, qsizetype pos,
                                 int matches) const {
    const int regularMatches = matches;
    // Each pooled bonus value is looked for across the whole row from its first field, and
    // BonusCountsAt uses the running total, so a second bonus is judged with the first already
    // counted. Example: 3 regular matches with the flag for 3 set give 4.
    if (poolBonus_) {
        for (const Key bonus : bonus_) {
            for (qsizetype at = 0, field = 0; field < k_ && at < length;
                 ++field, at += fieldWidth_) {
                const Key key = KeyOf(
                    text + at, static_cast<int>(std::min<qsizetype>(fieldWidth_, length - at)));
                if (IsBlankKey(key) || key != bonus)
                    continue;
                if (BonusCountsAt(matches))
                    ++matches;
                break; // one value counts once, however often the ticket holds it
            }
        }
    } else if (bonusColumn_ && pos < length) {
        // The two characters at pos are compared with the last drawn value.
        const Key key = KeyOf(text + pos, static_cast<int>(std::min<qsizetype>(2, length - pos)));
        if (!IsBlankKey(key) && key == lastValue_ && BonusCountsAt(matches))
            ++matches;
    }
    return matches - regularMatches;
}

QString TTicketChecker::ResultLine(std::uint32_t number, QByteArrayView line, int matches) const {
    // Example: row 12 with fields "01", blanks and "07" and 2 matches gives 12 padded with zeros
    // to kTicketNumberDigits, then ". 01 07 (2)"; card fields are shown even when blank.
    QString result = QString::number(number).rightJustified(kTicketNumberDigits, QLatin1Char('0'));
    result += QStringLiteral(". ");
    const qsizetype length = line.size();
    qsizetype pos = 0;
    for (int field = 0; field < k_ && pos < length; ++field, pos += fieldWidth_) {
        const QByteArrayView f = line.sliced(pos, std::min<qsizetype>(fieldWidth_, length - pos));
        if (!card_ && IsBlank(f))
            continue;
        result += Latin1(f) + QLatin1Char(' ');
    }
    // The bonus column of a ticket that holds anything: the two characters at the bonus place,
    // none when the row is too short to have them or holds blanks there.
    if (bonusColumn_ && !IsBlank(line)) {
        const QByteArrayView bonus = pos < length
                                         ? line.sliced(pos, std::min<qsizetype>(2, length - pos))
                                         : QByteArrayView();
        result +=
            QLatin1Char(' ') + (IsBlank(bonus) ? QString() : Latin1(bonus)) + QLatin1Char(' ');
    }
    result += QStringLiteral("(%1)").arg(matches);
    return result;
}

void AddToTally(TMatchTally& tally, int matches) {
    // Counts outside the tally's range are dropped.
    if (matches >= 0 && matches < static_cast<int>(tally.size()))
        ++tally[static_cast<std::size_t>(matches)];
}

int SummaryTop(int fileType, int k, const TCheckLottery& lottery) {
    // Type 3 always shows up to 10; a bonus drawn from the pool with no bonus column shows only
    // regular matches. The clamp keeps top inside the tally's indexes 0 to 10.
    int top = fileType == 3 ? 10 : lottery.NumbersDrawn;
    if (lottery.BonusNumbers > 0 && !FileHasBonusColumn(fileType, k))
        top = lottery.RegularCount();
    return std::clamp(top, 0, 10);
}

QStringList SummaryLines(const TMatchTally& tally, int top) {
    QStringList lines;
    // Lines run from top down to 0; a negative top gives no lines.
    for (int i = std::min(top, 10); i >= 0; --i)
        lines.append(QStringLiteral("Match %1: %2").arg(i).arg(tally[static_cast<std::size_t>(i)]));
    return lines;
}

std::optional<int> MinimumOfText(const QString& text) {
    const QString digits = text.trimmed();
    // Only a single digit from 0 to 9 is taken: isDigit also accepts other Unicode digits, which
    // the > '9' test refuses. " 3 " gives 3 and "10" gives nullopt.
    if (digits.size() != 1 || !digits[0].isDigit() || digits[0].unicode() > '9')
        return std::nullopt;
    return digits[0].unicode() - '0';
}

std::vector<int> RowsAtLeast(const std::vector<std::uint16_t>& counts, std::optional<int> minimum) {
    std::vector<int> rows;
    // No minimum means no rows; otherwise the indexes of all counts at or above it, in order.
    if (!minimum)
        return rows;
    rows.reserve(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] >= *minimum)
            rows.push_back(static_cast<int>(i));
    return rows;
}

int MatchCountOfLine(const QString& line) {
    // Reads the last parenthesised number, where ResultLine puts the match count: "...(4)" gives
    // 4; a missing pair or a non-integer gives -1.
    const qsizetype open = line.lastIndexOf(QLatin1Char('('));
    const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return -1;
    return ParseInteger(line.mid(open + 1, close - open - 1).toStdString()).value_or(-1);
}

} // namespace play
