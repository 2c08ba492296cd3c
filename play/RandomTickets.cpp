/*
 * Builds own tickets and wheel numbers from RandomBelow draws. DrawNonZero and DrawDistinctInto
 * reject unwanted values and retry up to a bound, then throw EDrawError. DrawOwnTicketInto picks a
 * layout by game type: three special games have fixed fields, digit games allow repeats, and all
 * other games draw distinct sorted numbers. AppendWheelBonus writes the bonus column that own
 * tickets and wheel tickets share. The Refusal functions check the lottery's ranges before any
 * draw, so the retry bounds are reached only if the generator stops producing new values.
 */
#include "play/RandomTickets.h"

#include "play/RandomSource.h"

#include <algorithm>
#include <array>

namespace play {

namespace {

// Draws with rejection stop after this many tries for one value; with the refusals checked
// first, reaching it means the generator is stuck, not that the values ran out.
constexpr int kMaxTries = 1000000;
// Own tickets hold at most this many numbers without an allocation for the draw.
constexpr int kMaxOwnTicketNumbers = 99;

// A value from 1 to limit - 1: RandomBelow(limit) with 0 rejected.
int DrawNonZero(std::uint32_t limit) {
    // Each try steps the shared seed, so a rejected 0 costs one extra generator step.
    for (int tries = 0; tries < kMaxTries; ++tries) {
        const std::uint32_t value = RandomBelow(limit);
        if (value != 0)
            return static_cast<int>(value);
    }
    // The reported upper end is limit - 1, the largest value this function could return.
    throw EDrawError(
        QStringLiteral("No random number from 1 to %1 could be drawn.").arg(limit - 1));
}

// `count` different values of 1..highest (0 and repeats rejected), in the order drawn, into
// `values`; `taken` holds highest + 1 flags, all clear, and is left clear.
void DrawDistinctInto(int count, int highest, int* values, char* taken) {
    // Draws one value at a time. A value already flagged in `taken` is drawn again, so the values
    // keep the order they were accepted in.
    for (int drawn = 0; drawn < count; ++drawn) {
        int tries = 0;
        int value = 0;
        do {
            if (++tries > kMaxTries)
                throw EDrawError(QStringLiteral("%1 different numbers from 1 to %2 could not be "
                                                "drawn.")
                                     .arg(count)
                                     .arg(highest));
            // RandomBelow(highest + 1) gives 0..highest, and the loop condition rejects the 0.
            value = static_cast<int>(RandomBelow(static_cast<std::uint32_t>(highest) + 1));
        } while (value == 0 || taken[static_cast<std::size_t>(value)]);
        // The flag is set before the next value is drawn, so a repeat within this call is
        // rejected.
        taken[static_cast<std::size_t>(value)] = 1;
        values[drawn] = value;
    }
    // Clears only the flags this call set, leaving `taken` all clear for the caller's next use
    // without clearing the whole array.
    for (int drawn = 0; drawn < count; ++drawn)
        taken[static_cast<std::size_t>(values[drawn])] = 0;
}

std::vector<int> DrawDistinct(int count, int highest) {
    // A negative count gives an empty vector, and the draw loop then does nothing.
    std::vector<int> values(static_cast<std::size_t>(std::max(count, 0)));
    // Index 0 is never flagged, but it keeps each value usable as its own index.
    std::vector<char> taken(static_cast<std::size_t>(highest) + 1, 0);
    DrawDistinctInto(count, highest, values.data(), taken.data());
    return values;
}

void AppendNumberField(std::string& row, int value) {
    // Two digits, tens first: 7 is written as "07" and 42 as "42".
    row += static_cast<char>('0' + value / 10 % 10);
    row += static_cast<char>('0' + value % 10);
}

// The bonus column of a wheel or own ticket, appended to `row` (nothing for a game without
// one from a wheel).
void AppendWheelBonus(const shell::TLotteryInfo& info, std::string& row) {
    const int type = info.GameType;
    // These three games draw their bonus from 1..HighestBonus. A value of 100 or more is written
    // in full instead of as two digits.
    if (type == shell::gtBigGame || type == shell::gtKeystone || type == shell::gtPowerball) {
        const int value = DrawNonZero(static_cast<std::uint32_t>(info.HighestBonus) + 1);
        if (value < 100)
            AppendNumberField(row, value);
        else
            row += std::to_string(value);
    } else if (type == shell::gtTriState && shell::RegularCount(info) == 5)
        row += TriStateBonusCode(DrawNonZero(6)).toStdString();
}

bool IsDigitGame(int gameType) {
    return gameType == shell::gtPick34Daily || gameType == shell::gtPick34Midday;
}

} // namespace

QString RankCode(int value) {
    static const std::array<const char*, 13> kCodes = {"02", "03", "04", "05", "06", "07", "08",
                                                       "09", "10", "0J", "0Q", "0K", "0A"};
    // Values outside 1..13 give an empty string. For example, 10 maps to kCodes[9], which is "0J".
    return value >= 1 && value <= 13 ? QLatin1String(kCodes[static_cast<std::size_t>(value - 1)])
                                     : QString();
}

QString CardCodeOfNumber(int number) {
    if (number < 1 || number > 52)
        return QString();
    static const char kSuits[] = {'C', 'D', 'H', 'S'};
    // Worked example for 27: the rank is (26 mod 13) + 1 = 1, giving "02", and the suit is
    // kSuits[26 / 13] = 'H', giving "02H".
    return RankCode((number - 1) % 13 + 1) + QLatin1Char(kSuits[(number - 1) / 13]);
}

QString TriStateBonusCode(int value) {
    // Offsets 1..5 to ranks 9..13, so 1 gives "10" and 5 gives "0A".
    return value >= 1 && value <= 5 ? RankCode(value + 8) : QString();
}

int OwnTicketSize(const shell::TLotteryInfo& info) {
    switch (info.GameType) {
    case shell::gtDailyMillions:
        return 6;
    case shell::gtCaliforniaDecco:
        return 4;
    case shell::gtNYLuckyDay:
        return 3;
    default: {
        const int regular = shell::RegularCount(info);
        // A RegularCount of 20 or more gives 10 numbers per ticket; smaller counts are used as
        // they are.
        return regular >= 20 ? 10 : regular;
    }
    }
}

QString OwnTicketsRefusal(const shell::TLotteryInfo& info) {
    const int type = info.GameType;
    // These three games draw from fixed ranges inside DrawOwnTicketInto, so the lottery's highest
    // number does not apply.
    if (type == shell::gtDailyMillions || type == shell::gtCaliforniaDecco ||
        type == shell::gtNYLuckyDay)
        return QString();
    const int k = OwnTicketSize(info);
    // Digit games allow repeats, so any HighestNumber of at least 0 is enough. Other games need k
    // distinct numbers from 1..HighestNumber.
    if (IsDigitGame(type)) {
        if (info.HighestNumber < 0)
            return QStringLiteral("The highest number %1 leaves no digit to draw.")
                .arg(info.HighestNumber);
    } else if (k < 1 || info.HighestNumber < k) {
        return QStringLiteral("A ticket needs %1 different numbers, but the highest number is %2.")
            .arg(k)
            .arg(info.HighestNumber);
    }
    // Without this check, AppendWheelBonus would call DrawNonZero(1), where no value is accepted.
    if ((type == shell::gtBigGame || type == shell::gtKeystone || type == shell::gtPowerball) &&
        info.HighestBonus < 1)
        return QStringLiteral("The bonus number needs a highest bonus of at least 1, not %1.")
            .arg(info.HighestBonus);
    return QString();
}

std::string DrawOwnTicket(const shell::TLotteryInfo& info) {
    std::string row;
    DrawOwnTicketInto(info, row);
    return row;
}

void DrawOwnTicketInto(const shell::TLotteryInfo& info, std::string& row) {
    // Clearing first lets callers reuse one string for many tickets.
    row.clear();
    auto field = [&row](const QString& text) { row += text.toStdString(); };
    const int type = info.GameType;
    switch (type) {
    case shell::gtDailyMillions:
        // Three pairs, each with two different values from 1..21 sorted within the pair, giving 12
        // digits in all. Values may repeat across pairs because each pair uses a fresh `taken`
        // array.
        for (int group = 0; group < 3; ++group) {
            int pair[2];
            char taken[22] = {};
            DrawDistinctInto(2, 21, pair, taken);
            std::sort(pair, pair + 2);
            AppendNumberField(row, pair[0]);
            AppendNumberField(row, pair[1]);
        }
        return;
    case shell::gtCaliforniaDecco:
        // One rank from 1..13 for each suit, always in the suit order H, C, D, S.
        for (const char suit : {'H', 'C', 'D', 'S'})
            field(RankCode(DrawNonZero(14)) + QLatin1Char(suit));
        return;
    case shell::gtNYLuckyDay:
        // The four fields are 1..12, 1..31, 0..99 and 1..30, in that order, and none is sorted.
        AppendNumberField(row, DrawNonZero(13));
        AppendNumberField(row, DrawNonZero(32));
        AppendNumberField(row, static_cast<int>(RandomBelow(100)));
        AppendNumberField(row, DrawNonZero(31)); // the Lucky number
        return;
    default:
        break;
    }
    const int k = OwnTicketSize(info);
    if (IsDigitGame(type)) {
        // Each digit is drawn on its own from 0..HighestNumber, with repeats allowed. For example,
        // a draw of 4 is written as "0" + "4" = "04".
        for (int i = 0; i < k; ++i)
            field(QLatin1Char('0') +
                  QString::number(RandomBelow(static_cast<std::uint32_t>(info.HighestNumber) + 1)));
    } else {
        // Most lotteries draw from fewer than 256 numbers: the draw then needs no allocation.
        constexpr int kSmall = 256;
        int smallValues[kMaxOwnTicketNumbers];
        char smallTaken[kSmall] = {};
        std::vector<int> values;
        int* drawn = smallValues;
        // The stack buffers are used only when k fits in 99 slots and HighestNumber + 1 flags fit
        // in 256. Otherwise DrawDistinct allocates the space.
        if (k > kMaxOwnTicketNumbers || info.HighestNumber >= kSmall) {
            values = DrawDistinct(k, info.HighestNumber);
            drawn = values.data();
        } else {
            DrawDistinctInto(k, info.HighestNumber, smallValues, smallTaken);
        }
        // Sorts the numbers ascending before writing, so the row does not depend on draw order.
        std::sort(drawn, drawn + k);
        for (int i = 0; i < k; ++i) {
            // Quinto writes three-character card codes; every other game writes two-digit numbers.
            if (type == shell::gtQuinto)
                field(CardCodeOfNumber(drawn[i]));
            else
                AppendNumberField(row, drawn[i]);
        }
    }
    AppendWheelBonus(info, row); // the same bonus column as a wheel ticket's
}

QString WheelNumbersRefusal(const shell::TLotteryInfo& info, int n) {
    // The 1..99 range matches the two-digit number fields a wheel ticket writes.
    if (n < 1 || n > 99)
        return QStringLiteral("A wheel of %1 numbers cannot be played.").arg(n);
    if (info.HighestNumber < n)
        return QStringLiteral("The wheel plays %1 different numbers, but the highest number is %2.")
            .arg(n)
            .arg(info.HighestNumber);
    const int type = info.GameType;
    if ((type == shell::gtBigGame || type == shell::gtKeystone || type == shell::gtPowerball) &&
        info.HighestBonus < 1)
        return QStringLiteral("The bonus number needs a highest bonus of at least 1, not %1.")
            .arg(info.HighestBonus);
    return QString();
}

std::vector<int> DrawWheelNumbers(const shell::TLotteryInfo& info, int n) {
    // DrawDistinct gives the numbers in draw order; sorting makes the wheel's numbers ascending.
    std::vector<int> numbers = DrawDistinct(n, info.HighestNumber);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString DrawWheelBonus(const shell::TLotteryInfo& info) {
    std::string bonus;
    AppendWheelBonus(info, bonus);
    // The bonus text holds only digits and card letters, so Latin-1 decoding keeps it unchanged.
    return QString::fromLatin1(bonus.data(), static_cast<qsizetype>(bonus.size()));
}

} // namespace play
