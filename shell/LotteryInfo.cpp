/*
 * Converts a lottery definition between its in-memory struct and the fixed 289-byte record of a
 * definition file, and derives game rules and card texts from it. RecordWriter and RecordReader
 * walk the record with a running position in one fixed field order, which LotteryInfoToBytes and
 * LotteryInfoFromBytes must both follow exactly. ReadLotteryInfoFile and WriteLotteryInfoFile wrap
 * those two with file access and raise ELotteryInfoError on failure. The remaining free functions
 * turn a definition into rules (regular count, bonus column, card game) and convert cards between
 * rank and suit numbers and their three-character texts.
 */
#include "shell/LotteryInfo.h"

#include "shell/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace shell {

// The index in this list is the game type code stored in the record, so the 13 texts must stay in
// TGameType order and match GameTypeCount, which bounds the game type when reading.
const QStringList& GameTypeTexts() {
    static const QStringList texts = {
        "Big Game",
        "Daily Millions",
        "Reserved for Future Use",
        "Keno",
        "Keystone",
        "Pick 3 or 4 Daily Lotto",
        "Pick 3 or 4 Midday Lotto",
        "Pick 5, 6, or 7 Lotto",
        "Powerball",
        "Quinto",
        "Tri-State",
        "Tri-West",
        "NY Lucky Day",
    };
    return texts;
}

// Eight names, matching CountryCount. "United States" sits at index 6, the value of
// UnitedStatesCountry, so the order must not change.
const QStringList& CountryNames() {
    static const QStringList names = {
        "Australia",   "Canada", "Germany",       "Ireland",
        "New Zealand", "Spain",  "United States", "United Kingdom",
    };
    return names;
}

// Index 0 is the empty entry for no state, followed by 52 codes. That makes 53 entries, matching
// StateCount, which bounds the state field when a record is read.
const QStringList& StateCodes() {
    static const QStringList codes = {
        "",   "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID",
        "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT",
        "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "PR", "RI",
        "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY",
    };
    return codes;
}

namespace {

// Writes the record field by field at the offsets of the file form.
class RecordWriter {
public:
    // The buffer starts as 289 zero bytes, so the unused tail of every text field is written as
    // zeros and the record always has its full size.
    RecordWriter() : bytes_(LotteryInfoSize, '\0') {}
    // Little-endian, low byte first: for -2 the bits are 0xFFFE, giving the bytes 0xFE then 0xFF.
    void Int16(std::int16_t value) {
        const auto bits = static_cast<std::uint16_t>(value);
        bytes_[pos_++] = static_cast<char>(bits & 0xFF);
        bytes_[pos_++] = static_cast<char>(bits >> 8);
    }
    void Flag(bool value) { bytes_[pos_++] = value ? '\1' : '\0'; }
    // Every text field takes a length byte plus width bytes, whatever the text's length. The text
    // is encoded first and the bytes cut to the width, so the length byte never exceeds the width.
    // For the description "Lotto" the field is 5, the five bytes, then 25 zeros: 31 bytes in all.
    void Text(const QString& text, int width) {
        const QByteArray encoded = ToWindows1252(text).left(width);
        bytes_[pos_] = static_cast<char>(encoded.size());
        for (int i = 0; i < encoded.size(); ++i)
            bytes_[pos_ + 1 + i] = encoded[i];
        pos_ += width + 1;
    }
    const QByteArray& Bytes() const { return bytes_; }
    int Position() const { return pos_; }

private:
    QByteArray bytes_;
    int pos_ = 0;
};

// Reads the record field by field; the first field out of range is noted in `problem`.
class RecordReader {
public:
    explicit RecordReader(const QByteArray& bytes) : bytes_(bytes) {}
    // There is no bounds check, so the caller must make sure the buffer holds the whole record.
    // The two bytes are joined little-endian and reinterpreted as signed, so 0xFF, 0xFF reads as
    // -1. Only the first out-of-range value is noted, but reading always goes on so that later
    // fields stay at their offsets.
    std::int16_t Int16(const char* name, int low, int high) {
        const auto lo = static_cast<unsigned char>(bytes_[pos_]);
        const auto hi = static_cast<unsigned char>(bytes_[pos_ + 1]);
        pos_ += 2;
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
        if ((value < low || value > high) && problem.isEmpty())
            problem = QStringLiteral("%1 %2 is out of range").arg(QLatin1String(name)).arg(value);
        return value;
    }
    // Unchecked read for fields with no range; the full int16 range can never produce a problem.
    std::int16_t Int16() { return Int16("", INT16_MIN, INT16_MAX); }
    bool Flag() { return bytes_[pos_++] != '\0'; }
    // A length byte above the width marks the field as damaged and yields an empty string. In
    // either case the position moves past the whole field, width + 1 bytes.
    QString Text(const char* name, int width) {
        const int length = static_cast<unsigned char>(bytes_[pos_]);
        QString text;
        if (length > width) {
            if (problem.isEmpty())
                problem = QStringLiteral("the length of %1 is %2, more than its width %3")
                              .arg(QLatin1String(name))
                              .arg(length)
                              .arg(width);
        } else {
            text = FromWindows1252(bytes_.mid(pos_ + 1, length));
        }
        pos_ += width + 1;
        return text;
    }
    int Position() const { return pos_; }
    QString problem;

private:
    // Only a reference is kept, so the byte array must outlive the reader, as it does within
    // LotteryInfoFromBytes.
    const QByteArray& bytes_;
    int pos_ = 0;
};

} // namespace

// The field order here must mirror LotteryInfoFromBytes byte for byte. The sizes add up to 289:
// eleven 16-bit integers (22 bytes), sixteen flags (16 bytes) and ten text fields of width + 1
// each (251 bytes). Values are written as they are, without range checks.
QByteArray LotteryInfoToBytes(const TLotteryInfo& info) {
    RecordWriter w;
    w.Int16(info.GameType);
    w.Int16(info.Country);
    w.Int16(info.State);
    w.Text(info.Description, DescriptionWidth);
    w.Int16(info.NumbersDrawn);
    w.Int16(info.LowestNumber);
    w.Int16(info.HighestNumber);
    w.Int16(info.BonusNumbers);
    w.Int16(info.HighestBonus);
    for (bool day : info.DrawDays)
        w.Flag(day);
    for (bool counts : info.BonusCounts)
        w.Flag(counts);
    w.Flag(info.AllowDuplicates);
    w.Int16(info.TicketsPerSlip);
    w.Int16(info.RowsPerTicket);
    w.Int16(info.ColumnsPerTicket);
    w.Flag(info.HorizontalTickets);
    w.Text(info.CommissionName, CommissionNameWidth);
    w.Text(info.CommissionAddress, CommissionAddressWidth);
    w.Text(info.CommissionCity, CommissionCityWidth);
    w.Text(info.CommissionState, CommissionStateWidth);
    w.Text(info.CommissionZipCode, CommissionZipCodeWidth);
    w.Text(info.CommissionPhone, CommissionPhoneWidth);
    w.Text(info.CommissionFax, CommissionFaxWidth);
    w.Text(info.CommissionEmail, CommissionEmailWidth);
    w.Text(info.CommissionWWW, CommissionWWWWidth);
    // Catches, in debug builds, a field list that no longer adds up to LotteryInfoSize.
    Q_ASSERT(w.Position() == LotteryInfoSize);
    return w.Bytes();
}

// Bytes past the first 289 are ignored. The size check must come first, because RecordReader reads
// without bounds checks.
std::optional<TLotteryInfo> LotteryInfoFromBytes(const QByteArray& bytes, QString* reason) {
    if (bytes.size() < LotteryInfoSize) {
        if (reason)
            *reason = QStringLiteral("it holds %1 bytes, less than one definition of %2 bytes")
                          .arg(bytes.size())
                          .arg(LotteryInfoSize);
        return std::nullopt;
    }
    RecordReader r(bytes);
    TLotteryInfo info;
    // The ranges come from the list sizes, so a game type of 13 or a negative country is rejected.
    // Fields after a problem are still read, but the whole result is then discarded.
    info.GameType = r.Int16("game type", 0, GameTypeCount - 1);
    info.Country = r.Int16("country", 0, CountryCount - 1);
    info.State = r.Int16("state", 0, StateCount - 1);
    info.Description = r.Text("the description", DescriptionWidth);
    info.NumbersDrawn = r.Int16("numbers drawn", 1, MaxNumbersDrawn);
    info.LowestNumber = r.Int16("lowest number", 0, 1);
    info.HighestNumber = r.Int16("highest number", 0, 99);
    info.BonusNumbers = r.Int16("bonus numbers", 0, 2);
    info.HighestBonus = r.Int16("highest bonus", 0, 99);
    for (bool& day : info.DrawDays)
        day = r.Flag();
    for (bool& counts : info.BonusCounts)
        counts = r.Flag();
    info.AllowDuplicates = r.Flag();
    // The ticket layout fields are read without a range check.
    info.TicketsPerSlip = r.Int16();
    info.RowsPerTicket = r.Int16();
    info.ColumnsPerTicket = r.Int16();
    info.HorizontalTickets = r.Flag();
    info.CommissionName = r.Text("the commission name", CommissionNameWidth);
    info.CommissionAddress = r.Text("the commission address", CommissionAddressWidth);
    info.CommissionCity = r.Text("the commission city", CommissionCityWidth);
    info.CommissionState = r.Text("the commission state", CommissionStateWidth);
    info.CommissionZipCode = r.Text("the commission zip code", CommissionZipCodeWidth);
    info.CommissionPhone = r.Text("the commission phone", CommissionPhoneWidth);
    info.CommissionFax = r.Text("the commission fax", CommissionFaxWidth);
    info.CommissionEmail = r.Text("the commission e-mail", CommissionEmailWidth);
    info.CommissionWWW = r.Text("the commission web address", CommissionWWWWidth);
    // This cross-field check runs only when every field was in range, so the reason always names
    // the first problem found. For example, 1 number drawn with 2 bonus numbers fails here.
    if (r.problem.isEmpty() && info.BonusNumbers > info.NumbersDrawn)
        r.problem = QStringLiteral("%1 bonus numbers are more than the %2 numbers drawn")
                        .arg(info.BonusNumbers)
                        .arg(info.NumbersDrawn);
    if (!r.problem.isEmpty()) {
        if (reason)
            *reason = r.problem;
        return std::nullopt;
    }
    return info;
}

// At most one record's worth of bytes is read, so a shorter file gets the too-few-bytes reason.
// Messages name only the file, not its full path.
TLotteryInfo ReadLotteryInfoFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ELotteryInfoError(
            QStringLiteral("Could not read the lottery definition file %1.").arg(name));
    const QByteArray bytes = file.read(LotteryInfoSize);
    QString reason;
    std::optional<TLotteryInfo> info = LotteryInfoFromBytes(bytes, &reason);
    if (!info)
        throw ELotteryInfoError(
            QStringLiteral("The lottery definition file %1 is damaged: %2.").arg(name, reason));
    return *info;
}

// QSaveFile writes to a temporary file and replaces the target only on commit. The short-circuit
// skips commit after a failed open or a short write, and the uncommitted temporary file is then
// discarded.
void WriteLotteryInfoFile(const QString& path, const TLotteryInfo& info) {
    QSaveFile file(path);
    const QByteArray bytes = LotteryInfoToBytes(info);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ELotteryInfoError(QStringLiteral("Could not write the lottery definition file %1.")
                                    .arg(QFileInfo(path).fileName()));
}

// Numbers drawn minus bonus numbers: 6 drawn with 1 bonus gives 5 regular numbers.
int RegularCount(const TLotteryInfo& info) {
    return info.NumbersDrawn - info.BonusNumbers;
}

bool IsCardGame(int gameType) {
    return gameType == gtCaliforniaDecco || gameType == gtQuinto;
}

bool IsCardGame(const TLotteryInfo& info) {
    return IsCardGame(info.GameType);
}

// Tri-State has a bonus column only with exactly five regular numbers. 6 drawn with 1 bonus gives
// 5 and true; 4 drawn with 1 bonus gives 3 and false.
bool HasBonusColumn(int gameType, int regularCount) {
    switch (gameType) {
    case gtBigGame:
    case gtKeystone:
    case gtPowerball:
    case gtNYLuckyDay:
        return true;
    case gtTriState:
        return regularCount == 5;
    default:
        return false;
    }
}

bool HasBonusColumn(const TLotteryInfo& info) {
    return HasBonusColumn(info.GameType, RegularCount(info));
}

// True when the definition has bonus numbers but HasBonusColumn says they get no separate column.
bool HasPoolBonus(const TLotteryInfo& info) {
    return info.BonusNumbers > 0 && !HasBonusColumn(info);
}

// Positions 1-2 map to 'R', 3-4 to 'W' and 5-6 to 'B'. Any other position gets a blank instead of
// a read outside the table.
char ColorGroup(int position) {
    static constexpr char kGroups[] = {'R', 'R', 'W', 'W', 'B', 'B'};
    return position >= 1 && position <= 6 ? kGroups[position - 1] : ' ';
}

// The number is zero-padded to two digits and followed by the group letter: (7, 3) gives "07W",
// and (7, 9) gives "07 ".
QString ColorGroupText(int number, int position) {
    return QStringLiteral("%1%2")
        .arg(number, 2, 10, QLatin1Char('0'))
        .arg(QChar(ColorGroup(position)));
}

namespace {

// Suit letters, indexed by suit - 1, so suit 1 is C and suit 4 is S.
const char kSuits[] = {'C', 'D', 'H', 'S'};

QString RankText(int rank) {
    switch (rank) {
    case 1:
        return QStringLiteral("A");
    case 11:
        return QStringLiteral("J");
    case 12:
        return QStringLiteral("Q");
    case 13:
        return QStringLiteral("K");
    default:
        return QString::number(rank);
    }
}

// Only one spelling per rank is accepted: "2" to "10" must equal QString::number of their value.
// So "02", "+5" and "1" all return 0, which ValidCard rejects.
int RankFromText(const QString& text) {
    if (text == QLatin1String("A"))
        return 1;
    if (text == QLatin1String("J"))
        return 11;
    if (text == QLatin1String("Q"))
        return 12;
    if (text == QLatin1String("K"))
        return 13;
    bool ok = false;
    const int rank = text.toInt(&ok);
    return ok && rank >= 2 && rank <= 10 && text == QString::number(rank) ? rank : 0;
}

// Case-sensitive, returning 1 to 4; a lowercase or unknown letter gives 0, which ValidCard
// rejects.
int SuitFromLetter(QChar letter) {
    for (int i = 0; i < 4; ++i) {
        if (letter == QLatin1Char(kSuits[i]))
            return i + 1;
    }
    return 0;
}

bool ValidCard(int rank, int suit) {
    return rank >= 1 && rank <= 13 && suit >= 1 && suit <= 4;
}

} // namespace

// Rank text plus suit letter, padded with blanks on the right to three characters: (1, 1) gives
// "AC ", and (10, 3) gives "10H".
QString CardValue(int rank, int suit) {
    if (!ValidCard(rank, suit))
        return QString();
    return (RankText(rank) + QLatin1Char(kSuits[suit - 1])).leftJustified(3, QLatin1Char(' '));
}

// The rank is padded on the left with '0' to two characters: (1, 1) gives "0AC", and (2, 4) gives
// "02S".
QString CardCode(int rank, int suit) {
    if (!ValidCard(rank, suit))
        return QString();
    return RankText(rank).rightJustified(2, QLatin1Char('0')) + QLatin1Char(kSuits[suit - 1]);
}

// Only trailing blanks are removed. The last character is the suit and the rest is the rank, so
// "10H " becomes rank 10, suit 3, while "1H" fails because RankFromText rejects "1".
std::optional<TCard> CardFromValue(const QString& text) {
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    if (trimmed.size() < 2 || trimmed.size() > 3)
        return std::nullopt;
    const TCard card{RankFromText(trimmed.left(trimmed.size() - 1)),
                     SuitFromLetter(trimmed.back())};
    if (!ValidCard(card.Rank, card.Suit))
        return std::nullopt;
    return card;
}

// Exactly three characters are required, and one leading '0' is dropped from the rank part. So
// "0AC" reads as rank 1, suit 1 and "02S" as rank 2, suit 4, the reverse of CardCode.
std::optional<TCard> CardFromCode(const QString& text) {
    if (text.size() != 3)
        return std::nullopt;
    QString rank = text.left(2);
    if (rank.startsWith(QLatin1Char('0')))
        rank.remove(0, 1);
    const TCard card{RankFromText(rank), SuitFromLetter(text.back())};
    if (!ValidCard(card.Rank, card.Suit))
        return std::nullopt;
    return card;
}

} // namespace shell
