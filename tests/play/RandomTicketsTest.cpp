/*
 * Tests the play random source and the own-ticket draw. The generator is checked step by step
 * against a 64-bit reference of the same congruential formula, and the clock seed against a
 * settable day clock. Own-ticket rows are drawn for each parameterized game case and checked field
 * by field. They are then compared row for row with a plain rejection-sampling draw in the plain
 * namespace, which must also leave the seed where the library leaves it. Every draw depends on the
 * shared global seed, so each test sets it with SetRandomSeed before drawing.
 */
#include "PlayFixture.h"

#include "play/RandomSource.h"
#include "play/RandomTickets.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using shell::TLotteryInfo;

// Passes each argument through unchanged and adds a fixed name, so the case tables below hold only
// numbers.
TLotteryInfo Lottery(int gameType, int drawn, int bonus, int low, int high, int highBonus = 0) {
    return playtest::Lottery(gameType, drawn, bonus, low, high, highBonus, QStringLiteral("Test"));
}

// The generator written out in 64-bit arithmetic, as a reference.
std::uint32_t ReferenceStep(std::uint64_t& seed, std::uint64_t limit) {
    // The modulus keeps the state within 32 bits, and the product fits in 64 bits because the seed
    // is below 2^32 and the multiplier below 2^28.
    seed = (seed * 134775813ull + 1ull) % (1ull << 32);
    // Scales the new state into [0, limit) by keeping the high 32 bits of seed*limit; for example,
    // state 2^31 with limit 22 gives 11.
    return static_cast<std::uint32_t>((seed * limit) >> 32);
}

TEST(RandomSourceTest, MatchesTheReferenceAtTheEdges) {
    // The starts include 0, the top bit alone and the all-ones state, so the multiply and add must
    // wrap at 2^32 exactly as the reference does.
    for (const std::uint64_t start : {0ull, 1ull << 31, (1ull << 32) - 1, 12345ull}) {
        // Limit 1 must always give 0, and 2^31 exercises the widest scaling.
        for (const std::uint64_t limit : {1ull, 2ull, 22ull, 81ull, 1ull << 31}) {
            std::uint64_t reference = start;
            play::SetRandomSeed(static_cast<std::uint32_t>(start));
            for (int step = 0; step < 50; ++step) {
                const std::uint32_t value = play::RandomBelow(static_cast<std::uint32_t>(limit));
                EXPECT_EQ(value, ReferenceStep(reference, limit)) << start << " " << limit;
                EXPECT_LT(value, limit);
            }
            // The final state must match too, so RandomBelow must advance the seed exactly once
            // per call.
            EXPECT_EQ(play::RandomSeed(), static_cast<std::uint32_t>(reference));
        }
    }
}

TEST(RandomSourceTest, ClockSeedIsTheTimeOfDayInMilliseconds) {
    // 13:05:07.250 gives ((13*60+5)*60+7)*1000+250 = 47107250 milliseconds.
    play::SetDayClock([] { return ((13u * 60 + 5) * 60 + 7) * 1000 + 250; });
    play::SeedRandomFromClock();
    EXPECT_EQ(play::RandomSeed(), 47107250u);
    // Passes an empty function so the fixed clock is not left installed for later tests.
    play::SetDayClock({});
}

TEST(RandomTicketsTest, CodesOfCardsAndBonuses) {
    // Numbers 1..13 are clubs from two to ace, and 14 starts diamonds. Each code is three
    // characters with the rank zero-padded except for 10, and 0 has no card.
    EXPECT_EQ(play::CardCodeOfNumber(1), QStringLiteral("02C"));
    EXPECT_EQ(play::CardCodeOfNumber(9), QStringLiteral("10C"));
    EXPECT_EQ(play::CardCodeOfNumber(13), QStringLiteral("0AC"));
    EXPECT_EQ(play::CardCodeOfNumber(14), QStringLiteral("02D"));
    EXPECT_EQ(play::CardCodeOfNumber(52), QStringLiteral("0AS"));
    EXPECT_EQ(play::CardCodeOfNumber(0), QString());
    // Bonus values 1..5 map to ten, jack, queen, king and ace.
    const QStringList bonus = {"10", "0J", "0Q", "0K", "0A"};
    for (int v = 1; v <= 5; ++v)
        EXPECT_EQ(play::TriStateBonusCode(v), bonus[v - 1]);
}

// Splits an own ticket's row: k fields of one width without separators, then the bonus.
struct TOwnTicket {
    QStringList Fields;
    QString Bonus;
};
// Cuts fields by position only, so a short row yields short or empty fields rather than failing
// here; only the bonus length is checked.
TOwnTicket Split(const QString& row, int fieldWidth, int k) {
    TOwnTicket ticket;
    for (int i = 0; i < k; ++i)
        ticket.Fields << row.mid(i * fieldWidth, fieldWidth);
    ticket.Bonus = row.mid(k * fieldWidth);
    EXPECT_TRUE(ticket.Bonus.isEmpty() || ticket.Bonus.size() == 2) << row.toStdString();
    return ticket;
}

// One game case: k is the expected OwnTicketSize, width is the characters per field, and bonus
// says whether a two-character bonus follows the fields.
struct TOwnCase {
    const char* name;
    TLotteryInfo info;
    int k;
    int width;
    bool bonus;
};

// Lets gtest show a parameter by its case name in test output.
void PrintTo(const TOwnCase& c, std::ostream* out) {
    *out << c.name;
}

class OwnTicketTest : public ::testing::TestWithParam<TOwnCase> {};

TEST_P(OwnTicketTest, HoldsWhatTheGameTypeNeeds) {
    const TOwnCase& c = GetParam();
    EXPECT_EQ(play::OwnTicketSize(c.info), c.k);
    EXPECT_TRUE(play::OwnTicketsRefusal(c.info).isEmpty());
    // A fixed seed makes the 300 rows repeatable, so a failure reproduces.
    play::SetRandomSeed(20261214);
    for (int ticket = 0; ticket < 300; ++ticket) {
        const QString line = QString::fromStdString(play::DrawOwnTicket(c.info));
        const TOwnTicket t = Split(line, c.width, c.k);
        EXPECT_EQ(!t.Bonus.isEmpty(), c.bonus) << line.toStdString();
        const int type = c.info.GameType;
        if (type == shell::gtDailyMillions) {
            for (int pair = 0; pair < 3; ++pair) {
                const int a = t.Fields[2 * pair].toInt(), b = t.Fields[2 * pair + 1].toInt();
                // Since a < b, checking a's lower bound and b's upper bound covers both values.
                EXPECT_TRUE(a >= 1 && b <= 21 && a < b) << line.toStdString();
            }
        } else if (type == shell::gtCaliforniaDecco) {
            // Decco rows hold one card per suit in the order H, C, D, S.
            const QStringList suits = {"H", "C", "D", "S"};
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(t.Fields[i].endsWith(suits[i])) << line.toStdString();
                EXPECT_FALSE(t.Fields[i].startsWith(QStringLiteral("01")));
            }
        } else if (type == shell::gtNYLuckyDay) {
            // Lucky Day fields are month, day and a two-digit year, with the lucky number 1..30
            // carried as the bonus.
            EXPECT_TRUE(t.Fields[0].toInt() >= 1 && t.Fields[0].toInt() <= 12);
            EXPECT_TRUE(t.Fields[1].toInt() >= 1 && t.Fields[1].toInt() <= 31);
            EXPECT_TRUE(t.Fields[2].toInt() >= 0 && t.Fields[2].toInt() <= 99);
            EXPECT_TRUE(t.Bonus.toInt() >= 1 && t.Bonus.toInt() <= 30);
        } else if (type == shell::gtPick34Daily) {
            // Pick digits keep their leading zero and may repeat, so only the shape is checked.
            for (const QString& f : t.Fields)
                EXPECT_TRUE(f.startsWith(QLatin1Char('0')) && f.at(1).isDigit());
        } else if (type == shell::gtQuinto) {
            // Ascending numbers: clubs, diamonds, hearts, spades, each from two to ace.
            const QString order = QStringLiteral("CDHS");
            const QString ranks = QStringLiteral("23456789TJQKA");
            int previous = -1;
            for (const QString& f : t.Fields) {
                // Ten is written "10" and has no single rank letter, so it maps to T to find its
                // place in ranks.
                const QChar rank = f.left(2) == QStringLiteral("10") ? QLatin1Char('T') : f.at(1);
                // The key is suit index times 13 plus rank index: "0AC" gives 12 and "02D" gives
                // 13, so the ace of clubs sorts before the two of diamonds.
                const int key = order.indexOf(f.at(2)) * 13 + ranks.indexOf(rank);
                EXPECT_GT(key, previous) << line.toStdString();
                previous = key;
            }
        } else {
            std::set<int> seen;
            int previous = 0;
            // A strictly increasing order also proves the numbers distinct.
            for (const QString& f : t.Fields) {
                const int v = f.toInt();
                EXPECT_TRUE(v >= 1 && v <= c.info.HighestNumber) << line.toStdString();
                EXPECT_GT(v, previous);
                previous = v;
            }
            // Tri-State's bonus is a card code rather than a number, so it is checked separately
            // below.
            if (c.bonus && type != shell::gtTriState) {
                EXPECT_TRUE(t.Bonus.toInt() >= 1 && t.Bonus.toInt() <= c.info.HighestBonus);
            }
            if (type == shell::gtTriState) {
                EXPECT_TRUE(QStringList({"10", "0J", "0Q", "0K", "0A"}).contains(t.Bonus));
            }
        }
    }
}

// The own-ticket draw written plainly, one allocation per value list, as a reference for the
// draw the window makes by the thousand: the same seed must give the same rows.
namespace plain {

// Redraws until the value is nonzero, so NonZero(n) gives 1..n-1. Each rejected 0 still costs a
// generator step, and the library draw must spend the same steps.
int NonZero(std::uint32_t limit) {
    for (;;)
        if (const std::uint32_t value = play::RandomBelow(limit))
            return static_cast<int>(value);
}

// Rejection sampling: draws from 0..highest and redraws on 0 or a taken value, so the step count
// depends on collisions. A count above highest would never finish.
std::vector<int> Distinct(int count, int highest) {
    std::vector<int> values;
    std::vector<char> taken(static_cast<std::size_t>(highest) + 1, 0);
    while (static_cast<int>(values.size()) < count) {
        int value = 0;
        do
            value = static_cast<int>(play::RandomBelow(static_cast<std::uint32_t>(highest) + 1));
        while (value == 0 || taken[static_cast<std::size_t>(value)]);
        taken[static_cast<std::size_t>(value)] = 1;
        values.push_back(value);
    }
    return values;
}

std::string OwnTicket(const TLotteryInfo& info) {
    std::string row;
    auto field = [&row](const QString& text) { row += text.toStdString(); };
    auto number = [&](int value) {
        // Pads to two digits and keeps value % 100, so 7 becomes "07" and 256 becomes "56".
        field(QStringLiteral("%1").arg(value % 100, 2, 10, QChar('0')));
    };
    const int type = info.GameType;
    // Each pair is drawn and sorted on its own, so a value may recur in another pair.
    if (type == shell::gtDailyMillions) {
        for (int group = 0; group < 3; ++group) {
            std::vector<int> pair = Distinct(2, 21);
            std::sort(pair.begin(), pair.end());
            number(pair[0]);
            number(pair[1]);
        }
        return row;
    }
    if (type == shell::gtCaliforniaDecco) {
        // RankCode receives 1..13, and one card is drawn per suit in H, C, D, S order.
        for (const char suit : {'H', 'C', 'D', 'S'})
            field(play::RankCode(NonZero(14)) + QLatin1Char(suit));
        return row;
    }
    if (type == shell::gtNYLuckyDay) {
        // The order is month 1..12, day 1..31, year 0..99 (zero allowed), then lucky number 1..30.
        number(NonZero(13));
        number(NonZero(32));
        number(static_cast<int>(play::RandomBelow(100)));
        number(NonZero(31));
        return row;
    }
    const int k = play::OwnTicketSize(info);
    // Pick digits come from 0..HighestNumber with no rejection and no sorting, so zeros and
    // repeats stay in drawn order.
    if (type == shell::gtPick34Daily || type == shell::gtPick34Midday) {
        for (int i = 0; i < k; ++i)
            field(QLatin1Char('0') + QString::number(play::RandomBelow(
                                         static_cast<std::uint32_t>(info.HighestNumber) + 1)));
    } else {
        // Sorting happens after drawing, so the steps consumed are unchanged while the row
        // ascends.
        std::vector<int> numbers = Distinct(k, info.HighestNumber);
        std::sort(numbers.begin(), numbers.end());
        // Quinto writes three-character card codes, and other games write two-digit numbers.
        for (const int value : numbers)
            type == shell::gtQuinto ? field(play::CardCodeOfNumber(value)) : number(value);
    }
    // The bonus is drawn after all fields and is padded to at least two digits but not cut, so a
    // bonus of 150 writes three characters.
    if (type == shell::gtBigGame || type == shell::gtKeystone || type == shell::gtPowerball)
        field(QStringLiteral("%1").arg(NonZero(std::uint32_t(info.HighestBonus) + 1), 2, 10,
                                       QChar('0')));
    else if (type == shell::gtTriState && shell::RegularCount(info) == 5)
        field(play::TriStateBonusCode(NonZero(6)));
    return row;
}

} // namespace plain

TEST_P(OwnTicketTest, DrawsWhatThePlainDrawDrawsFromTheSameSeed) {
    const TOwnCase& c = GetParam();
    // The row lives outside both loops, so DrawOwnTicketInto must replace the buffer's content on
    // each call for the rows to match.
    std::string row;
    // The seeds include one near the top of the 32-bit range.
    for (const std::uint32_t seed : {1u, 20261215u, 4000000000u}) {
        play::SetRandomSeed(seed);
        std::vector<std::string> expected;
        for (int ticket = 0; ticket < 2000; ++ticket)
            expected.push_back(plain::OwnTicket(c.info));
        // This is the seed after the plain draws; matching it below proves both draws consumed the
        // same number of steps.
        const std::uint32_t after = play::RandomSeed();
        play::SetRandomSeed(seed);
        for (int ticket = 0; ticket < 2000; ++ticket) {
            play::DrawOwnTicketInto(c.info, row);
            ASSERT_EQ(row, expected[std::size_t(ticket)]) << "ticket " << ticket;
        }
        EXPECT_EQ(play::RandomSeed(), after);
    }
}

// Each case gives the expected k, field width and bonus presence. For example, Powerball draws 6
// with 1 bonus, so k is 5 plus a bonus up to 26, and Lucky Day draws 4 with its lucky number as
// the bonus.
INSTANTIATE_TEST_SUITE_P(
    GameTypes, OwnTicketTest,
    ::testing::Values(TOwnCase{"Lotto649", Lottery(7, 6, 0, 1, 49), 6, 2, false},
                      TOwnCase{"Keno20of80", Lottery(3, 20, 0, 1, 80), 10, 2, false},
                      TOwnCase{"Powerball", Lottery(8, 6, 1, 1, 69, 26), 5, 2, true},
                      TOwnCase{"BigGame", Lottery(0, 6, 1, 1, 50, 36), 5, 2, true},
                      TOwnCase{"Keystone", Lottery(4, 7, 1, 1, 40, 20), 6, 2, true},
                      TOwnCase{"TriStateCards", Lottery(10, 6, 1, 1, 52, 5), 5, 2, true},
                      TOwnCase{"Pick3", Lottery(5, 3, 0, 0, 9), 3, 2, false},
                      TOwnCase{"DailyMillions", Lottery(1, 6, 0, 1, 21), 6, 2, false},
                      TOwnCase{"Decco", Lottery(2, 4, 0, 1, 52), 4, 3, false},
                      TOwnCase{"Quinto", Lottery(9, 5, 0, 1, 52), 5, 3, false},
                      TOwnCase{"LuckyDay", Lottery(12, 4, 1, 1, 31, 30), 3, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RandomTicketsTest, Pick3KeepsZerosAndRepeatsInTheOrderDrawn) {
    const TLotteryInfo pick3 = Lottery(5, 3, 0, 0, 9);
    play::SetRandomSeed(1);
    bool zero = false, repeat = false;
    // Stops as soon as both a "00" field and an adjacent repeat have appeared, capped at 2000
    // rows.
    for (int i = 0; i < 2000 && !(zero && repeat); ++i) {
        const QString row = QString::fromStdString(play::DrawOwnTicket(pick3));
        // The row holds three two-character fields and no bonus.
        ASSERT_EQ(row.size(), 6);
        for (int f = 0; f < 3; ++f)
            zero = zero || row.mid(2 * f, 2) == QStringLiteral("00");
        repeat = repeat || row.mid(0, 2) == row.mid(2, 2) || row.mid(2, 2) == row.mid(4, 2);
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(repeat);
}

// A few exact lines from a model of the draws written from the rules: Daily Millions pairs
// per colour group, and Lucky Day's month, day, year and Lucky number.
TEST(RandomTicketsTest, ExactLinesFromTheReferenceModel) {
    // Mirrors NonZero on the reference generator, spending a step on each rejected 0.
    auto nonZero = [](std::uint64_t& seed, std::uint64_t limit) {
        std::uint32_t v;
        do
            v = ReferenceStep(seed, limit);
        while (v == 0);
        return v;
    };
    const std::uint32_t start = 987654321u;
    {
        std::uint64_t seed = start;
        QString expected;
        for (int pair = 0; pair < 3; ++pair) {
            // Redrawing b until it differs from a matches Distinct's rejection of taken values
            // step for step.
            const std::uint32_t a = nonZero(seed, 22);
            std::uint32_t b;
            do
                b = nonZero(seed, 22);
            while (b == a);
            expected += QStringLiteral("%1%2")
                            .arg(std::min(a, b), 2, 10, QLatin1Char('0'))
                            .arg(std::max(a, b), 2, 10, QLatin1Char('0'));
        }
        play::SetRandomSeed(start);
        EXPECT_EQ(QString::fromStdString(play::DrawOwnTicket(Lottery(1, 6, 0, 1, 21))), expected);
    }
    {
        std::uint64_t seed = start;
        // Uses the same order as the plain draw: month, day, year, then lucky. The year is a plain
        // draw below 100, so it can be 0.
        const std::uint32_t month = nonZero(seed, 13), day = nonZero(seed, 32);
        const std::uint32_t year = ReferenceStep(seed, 100), lucky = nonZero(seed, 31);
        const QString expected = QStringLiteral("%1%2%3%4")
                                     .arg(month, 2, 10, QLatin1Char('0'))
                                     .arg(day, 2, 10, QLatin1Char('0'))
                                     .arg(year, 2, 10, QLatin1Char('0'))
                                     .arg(lucky, 2, 10, QLatin1Char('0'));
        play::SetRandomSeed(start);
        EXPECT_EQ(QString::fromStdString(play::DrawOwnTicket(Lottery(12, 4, 1, 1, 31, 30))),
                  expected);
    }
}

TEST(RandomTicketsTest, ImpossibleRequestsAreRefusedBeforeDrawing) {
    struct TRefusal {
        TLotteryInfo info;
        int wheelNumbers;
        bool own;
    };
    // Each case asks either for own tickets or for a wheel of the given size, and each must yield
    // a non-empty refusal text.
    const TRefusal cases[] = {
        {Lottery(7, 6, 0, 1, 5), 0, true},      // six different numbers from 1..5
        {Lottery(8, 6, 1, 1, 69, 0), 0, true},  // a Powerball with no bonus range
        {Lottery(5, 3, 0, 0, 9), 10, false},    // a ten-number wheel on digits 1..9
        {Lottery(7, 6, 0, 1, 49), 100, false},  // no wheel has 100 numbers
        {Lottery(8, 6, 1, 1, 69, 0), 8, false}, // the wheel's bonus has no range
    };
    for (const TRefusal& c : cases) {
        const QString refusal = c.own ? play::OwnTicketsRefusal(c.info)
                                      : play::WheelNumbersRefusal(c.info, c.wheelNumbers);
        EXPECT_FALSE(refusal.isEmpty());
    }
    // Nine wheel numbers on this setup are accepted, which sets the boundary against the
    // ten-number case above.
    EXPECT_TRUE(play::WheelNumbersRefusal(Lottery(5, 3, 0, 0, 9), 9).isEmpty());
}

TEST(RandomTicketsTest, WheelNumbersAreDistinctAndAscending) {
    play::SetRandomSeed(42);
    // Nine distinct values that come out as 1..9 leave no choice, so this checks completeness and
    // ascending order rather than randomness.
    const std::vector<int> numbers = play::DrawWheelNumbers(Lottery(5, 3, 0, 0, 9), 9);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Ranges past what the quick draw keeps on the stack (numbers above 255, a bonus above 99)
// still draw what the plain draw draws.
TEST(RandomTicketsTest, WideRangesDrawAsThePlainDraw) {
    // 255 and 256 straddle the stack limit named above, while 300 and a bonus of 150 lie past it.
    for (const TLotteryInfo& info : {Lottery(7, 6, 0, 1, 300), Lottery(8, 6, 1, 1, 69, 150),
                                     Lottery(7, 6, 0, 1, 255), Lottery(7, 6, 0, 1, 256)}) {
        play::SetRandomSeed(77);
        std::vector<std::string> expected;
        for (int ticket = 0; ticket < 500; ++ticket)
            expected.push_back(plain::OwnTicket(info));
        play::SetRandomSeed(77);
        for (int ticket = 0; ticket < 500; ++ticket)
            ASSERT_EQ(play::DrawOwnTicket(info), expected[std::size_t(ticket)]);
    }
}

} // namespace
