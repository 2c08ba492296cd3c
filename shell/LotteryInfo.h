// The lottery definition: the record that says what kind of game a drawing file set holds,
// its file form, the game types and the rules derived from them.
#ifndef SORTILAN_SHELL_LOTTERYINFO_H
#define SORTILAN_SHELL_LOTTERYINFO_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace shell {

// Game type codes, in the order of the definition dialog's list.
enum TGameType : int {
    gtBigGame = 0,
    gtDailyMillions = 1,
    gtCaliforniaDecco = 2,
    gtKeno = 3,
    gtKeystone = 4,
    gtPick34Daily = 5,
    gtPick34Midday = 6,
    gtPick567Lotto = 7,
    gtPowerball = 8,
    gtQuinto = 9,
    gtTriState = 10,
    gtTriWest = 11,
    gtNYLuckyDay = 12,
};

constexpr int GameTypeCount = 13;
constexpr int CountryCount = 8;
constexpr int StateCount = 53;         // the empty entry and 52 state codes
constexpr int UnitedStatesCountry = 6; // index of "United States" in the country list
constexpr int MaxNumbersDrawn = 22;

// The texts of the dialog's lists: game types (13), countries (8), states ("" and 52 codes).
const QStringList& GameTypeTexts();
const QStringList& CountryNames();
const QStringList& StateCodes();

// One lottery definition, as held in memory. Strings hold at most their field's width
// when written; integers are 16-bit in the file.
struct TLotteryInfo {
    std::int16_t GameType = 0;
    std::int16_t Country = 0;
    std::int16_t State = 0;
    QString Description; // width 30
    std::int16_t NumbersDrawn = 0;
    std::int16_t LowestNumber = 0;
    std::int16_t HighestNumber = 0;
    std::int16_t BonusNumbers = 0;
    std::int16_t HighestBonus = 0;
    std::array<bool, 7> DrawDays{};    // Sunday first
    std::array<bool, 7> BonusCounts{}; // k regular matches: a matching bonus number counts
    bool AllowDuplicates = false;
    std::int16_t TicketsPerSlip = 0;
    std::int16_t RowsPerTicket = 0;
    std::int16_t ColumnsPerTicket = 0;
    bool HorizontalTickets = false;
    QString CommissionName;    // width 40
    QString CommissionAddress; // width 30
    QString CommissionCity;    // width 25
    QString CommissionState;   // width 2
    QString CommissionZipCode; // width 10
    QString CommissionPhone;   // width 12
    QString CommissionFax;     // width 12
    QString CommissionEmail;   // width 40
    QString CommissionWWW;     // width 40

    bool operator==(const TLotteryInfo&) const = default;
};

// Size of the record in the definition file.
constexpr int LotteryInfoSize = 289;

// Widths of the string fields, in record order.
constexpr int DescriptionWidth = 30;
constexpr int CommissionNameWidth = 40;
constexpr int CommissionAddressWidth = 30;
constexpr int CommissionCityWidth = 25;
constexpr int CommissionStateWidth = 2;
constexpr int CommissionZipCodeWidth = 10;
constexpr int CommissionPhoneWidth = 12;
constexpr int CommissionFaxWidth = 12;
constexpr int CommissionEmailWidth = 40;
constexpr int CommissionWWWWidth = 40;

// A damaged or unreadable definition file, or one that could not be written; the message
// names the file and is meant for the user.
class ELotteryInfoError : public std::runtime_error {
public:
    explicit ELotteryInfoError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// The 289 bytes of a definition: little-endian integers, strings with a leading length
// byte and their Windows-1252 text cut to the field's width, one-byte flags.
QByteArray LotteryInfoToBytes(const TLotteryInfo& info);

// The definition held in the first 289 bytes; std::nullopt and `reason` (a short phrase)
// when the bytes are too few or a value lies outside its range.
std::optional<TLotteryInfo> LotteryInfoFromBytes(const QByteArray& bytes, QString* reason);

// Reads a definition file (opened read-only). Raises ELotteryInfoError naming the file when
// it cannot be read or is damaged.
TLotteryInfo ReadLotteryInfoFile(const QString& path);

// Writes a definition file as one record. The old file stays untouched unless the new one
// was written whole; a failure raises ELotteryInfoError naming the file.
void WriteLotteryInfoFile(const QString& path, const TLotteryInfo& info);

// Rules derived from the definition.
int RegularCount(const TLotteryInfo& info);
bool IsCardGame(int gameType);
bool IsCardGame(const TLotteryInfo& info);
bool HasBonusColumn(int gameType, int regularCount);
bool HasBonusColumn(const TLotteryInfo& info);
bool HasPoolBonus(const TLotteryInfo& info);

// Daily Millions: the colour group of a drawing position 1..6 ('R', 'W' or 'B'), and a
// number shown with its group ("07R").
char ColorGroup(int position);
QString ColorGroupText(int number, int position);

// A card: rank 1 (ace) .. 13 (king), suit 1..4 for C, D, H, S.
struct TCard {
    int Rank = 0;
    int Suit = 0;
    bool operator==(const TCard&) const = default;
};

// The card as stored in a drawing field: rank text and suit letter, blank-padded to three
// characters ("AC ", "10H"). Empty for a rank or suit out of range.
QString CardValue(int rank, int suit);
// The card in ticket files and lists: two-character rank and suit letter ("0AC", "10H").
QString CardCode(int rank, int suit);
// The reverse conversions; std::nullopt for a text that is no card. Trailing blanks of a
// field value are ignored.
std::optional<TCard> CardFromValue(const QString& text);
std::optional<TCard> CardFromCode(const QString& text);

} // namespace shell

#endif
