/*
 * Tests the ticket-file code: the row layout for a game type and k, turning a row into a numbered
 * display line and back, per-row sums and odd/even counts, the in-memory ticket store, and reading
 * and writing whole files. Reads are checked for byte-for-byte round trips, a leading byte-order
 * mark, LF or CR LF endings, and damaged files. A damaged file must fail with a message naming the
 * file and line, and must stay untouched on disk. The quick paths, PackTicketRow and the
 * block-wise file reader, are held against the plain ones on seeded random rows and files so any
 * failure repeats. The plain ones are TicketRowProblem with CountTicketRow, and TLineReader over
 * the whole text.
 */
#include "play/core/TicketFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The bytes the program holds in live allocations, as the address sanitizer counts them.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace play;

// Gives each test a fresh temporary directory, removed with the fixture. Write and Read report a
// failed open as a non-fatal expectation, so a test goes on and then fails on the bytes it
// compares.
class TicketFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    // Creates or truncates the named file inside the temporary directory and returns its full
    // path. The QFile closes when it leaves scope, so the bytes are on disk before the caller
    // reads the path.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Reads back the whole file, so a test can compare the exact bytes on disk, including line
    // breaks.
    QByteArray Read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

// One row of the table for TicketLineTest. gameType and k pick the layout, number is the ticket
// number, row holds the packed fields, line is the expected display text, and sum, odd and even
// are the expected counts.
struct LineCase {
    const char* name;
    int gameType, k;
    std::uint32_t number;
    const char* row;
    const char* line;
    int sum, odd, even;
};

// Lets gtest name a failing case by its name rather than by the struct's raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class TicketLineTest : public ::testing::TestWithParam<LineCase> {};

// The row must first pass TicketRowProblem, where an empty string means no problem. The test then
// checks that the display line is made, cut back to the same row, and gives back its number, and
// that the counts agree.
TEST_P(TicketLineTest, MakesTheLineAndCutsTheRowBack) {
    const LineCase& c = GetParam();
    const TTicketLayout layout = TTicketLayout::For(c.gameType, c.k);
    ASSERT_EQ(TicketRowProblem(layout, c.row), QString());
    const QString line = MakeTicketLine(c.number, c.row, layout);
    EXPECT_EQ(line, QString::fromLatin1(c.line));
    EXPECT_EQ(CutTicketLine(line, layout), std::string(c.row));
    EXPECT_EQ(TicketLineNumber(line), c.number);
    const TTicketCounts counts = CountTicketRow(layout, c.row);
    EXPECT_EQ(counts.Sum, c.sum);
    EXPECT_EQ(counts.Odd, c.odd);
    EXPECT_EQ(counts.Even, c.even);
}

// Counts cover regular fields only. In Powerball, 04+11+25+31+42=113 and the bonus 17 is left out.
// In EmptyFieldKeepsItsPlace, 1+2+4+5=12 and the blank field counts as neither odd nor even. In
// PickDigits, 00 counts as even (16, 2 odd, 1 even). Cards sum to 0. Numbers are padded to five
// digits and grow past them (100000). The bonus follows two blanks.
INSTANTIATE_TEST_SUITE_P(
    Lines, TicketLineTest,
    ::testing::Values(
        LineCase{"Plain", 7, 6, 12, "030917223845", "00012. 03 09 17 22 38 45 ", 134, 4, 2},
        LineCase{"Powerball", 8, 5, 3, "041125314217", "00003. 04 11 25 31 42  17", 113, 3, 2},
        LineCase{"EmptyFieldKeepsItsPlace", 7, 5, 1, "0102  0405", "00001. 01 02    04 05 ", 12, 2,
                 2},
        LineCase{"EmptyBonus", 8, 5, 2, "0102030405  ", "00002. 01 02 03 04 05    ", 15, 3, 2},
        LineCase{"Card", 2, 4, 7, "0AC10H0KS02D", "00007. 0AC 10H 0KS 02D ", 0, 0, 0},
        LineCase{"TriStateCardRankBonus", 10, 5, 4, "01020304050J", "00004. 01 02 03 04 05  0J", 15,
                 3, 2},
        LineCase{"PickDigits", 5, 3, 99999, "000709", "99999. 00 07 09 ", 16, 2, 1},
        LineCase{"PastFiveDigits", 7, 3, 100000, "010203", "100000. 01 02 03 ", 6, 2, 1},
        LineCase{"LuckyDay", 12, 4, 5, "0102030411", "00005. 01 02 03 04  11", 10, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// TicketRowProblem returns a message for the first field that does not fit. A short row, or a row
// padded with trailing blanks, is accepted.
TEST(TicketRowTest, RefusesFieldsThatDoNotFit) {
    const TTicketLayout six = TTicketLayout::For(7, 6);
    EXPECT_EQ(TicketRowProblem(six, "01020304050607"),
              QStringLiteral("the line holds more than 6 fields"));
    EXPECT_EQ(TicketRowProblem(six, "010203040506  "), QString()); // trailing blanks are fine
    EXPECT_EQ(TicketRowProblem(six, "01 2"), QStringLiteral("' 2' is not a number of two digits"));
    EXPECT_EQ(TicketRowProblem(six, "0102"), QString()); // the rest are empty fields
    const TTicketLayout card = TTicketLayout::For(9, 2);
    EXPECT_EQ(TicketRowProblem(card, "0AC11H"), QStringLiteral("'11H' is not a card"));
    EXPECT_EQ(TicketRowProblem(card, "0aC"), QStringLiteral("'0aC' is not a card"));
    const TTicketLayout powerball = TTicketLayout::For(8, 5);
    EXPECT_EQ(TicketRowProblem(powerball, "0102030405X1"),
              QStringLiteral("'X1' is not a bonus of two characters"));
}

// TicketRowFromEntries returns an empty optional on success. It pads one-digit entries with a zero
// ("1" to 01, bonus "7" to 07), turns empty or blank entries into blank fields, and upper-cases
// card entries ("ac" to 0AC). On failure, Entry is the index of the first bad entry, and the
// message ends with a full stop, unlike TicketRowProblem's.
TEST(TicketRowTest, EntriesBecomeFieldsWithTheirLeadingZeros) {
    const TTicketLayout powerball = TTicketLayout::For(8, 5);
    std::string row;
    QStringList shown;
    EXPECT_FALSE(TicketRowFromEntries(powerball, {"1", "02", "", " ", "45"}, "7", row, shown));
    EXPECT_EQ(row, "0102    4507");
    EXPECT_EQ(shown, (QStringList{"01", "02", "", " ", "45", "07"}));

    const TTicketLayout card = TTicketLayout::For(2, 2);
    EXPECT_FALSE(TicketRowFromEntries(card, {"ac", "10h"}, {}, row, shown));
    EXPECT_EQ(row, "0AC10H");
    EXPECT_EQ(shown, (QStringList{"0AC", "10H"}));

    const auto problem =
        TicketRowFromEntries(powerball, {"1", "x7", "3", "4", "5"}, "", row, shown);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->Entry, 1);
    EXPECT_EQ(problem->Message, QStringLiteral("'x7' is not a number of two digits."));
    // "123" is too long for one field, so the very first entry is named.
    const auto tooLong = TicketRowFromEntries(powerball, {"123"}, "", row, shown);
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->Entry, 0);
}

// Sum(1) is 10+20+30=60. Replace recounts, so 05+06+07=18 with two odd. Select keeps the numbers
// of the tickets it copies: sums 6 and 18 pass, so ticket 3 sits at index 1. Remove leaves the
// other numbers as they were. RemoveIf drops 102030, which has no odd field.
TEST(TicketStoreTest, KeepsCountsThroughReplaceRemoveAndFilters) {
    TTicketStore store(TTicketLayout::For(7, 3));
    store.Append(1, "010203");
    store.Append(2, "102030");
    store.Append(3, "05");
    EXPECT_EQ(store.Sum(1), 60);
    EXPECT_FALSE(store.Complete(2));
    EXPECT_EQ(store.Line(2), QStringLiteral("00003. 05       "));
    store.Replace(2, "050607");
    EXPECT_EQ(store.Sum(2), 18);
    EXPECT_EQ(store.Odd(2), 2);
    EXPECT_TRUE(store.Complete(2));
    EXPECT_THROW(store.Replace(0, "0x"), EPlayFileError);
    EXPECT_EQ(store.Row(0), "010203"); // a refused row changes nothing

    const TTicketStore low =
        store.Select([](const TTicketStore& s, std::size_t i) { return s.Sum(i) <= 18; });
    ASSERT_EQ(low.Count(), 2u);
    EXPECT_EQ(low.Number(1), 3u);
    store.Remove(0);
    EXPECT_EQ(store.Number(0), 2u); // the others keep their numbers
    store.RemoveIf([](const TTicketStore& s, std::size_t i) { return s.Odd(i) == 0; });
    ASSERT_EQ(store.Count(), 1u);
    EXPECT_EQ(store.Row(0), "050607");
    // The six-digit number 100000 makes this ticket's line the longest, at index 1.
    store.Append(100000, "010203");
    EXPECT_EQ(store.LongestLineLength(), store.Line(1).size());
    EXPECT_EQ(store.LongestLineIndex(), 1u);
}

// The header is four lines: count, k, game type and description. The row of ten blanks followed by
// 01 is a ticket with empty regular fields and only a bonus. The sum of ticket 2 is 1+2+4+5=12.
// Writing the store back must give exactly the same CR LF bytes.
TEST_F(TicketFileTest, ReadsAndSavesBackByteForByte) {
    const QByteArray bytes = "3\r\n5\r\n8\r\nPowerball\r\n010203040517\r\n0102  040511\r\n"
                             "          01\r\n";
    const QString path = Write(QStringLiteral("PB.TIC"), bytes);
    const TTicketFile file = ReadTicketFile(path);
    EXPECT_EQ(file.CountText, QStringLiteral("3"));
    EXPECT_EQ(file.NumbersPerTicket, 5);
    EXPECT_EQ(file.GameType, 8);
    EXPECT_EQ(file.Description, QByteArray("Powerball"));
    ASSERT_EQ(file.Tickets.Count(), 3u);
    EXPECT_EQ(file.Tickets.Line(0), QStringLiteral("00001. 01 02 03 04 05  17"));
    EXPECT_EQ(file.Tickets.Line(1), QStringLiteral("00002. 01 02    04 05  11"));
    EXPECT_EQ(file.Tickets.Sum(1), 12);

    const QString copy = dir_.filePath(QStringLiteral("COPY.TIC"));
    WriteTicketFile(copy, file.NumbersPerTicket, file.GameType, file.Description, file.Tickets);
    EXPECT_EQ(Read(copy), bytes);
}

// A text editor saving a file as UTF-8 puts a byte-order mark before its first line: the file
// reads as the same file without the mark, and a save writes it without the mark.
TEST_F(TicketFileTest, AByteOrderMarkAtTheStartIsReadAsNothingAndNotSaved) {
    // The three files cover CR LF, LF with no final break, and a card layout.
    const QByteArray files[] = {
        "3\r\n5\r\n8\r\nPowerball\r\n010203040517\r\n0102  040511\r\n          01\r\n",
        "2\n3\n7\nPick 6\n010203\n040506",
        "1\r\n2\r\n9\r\nQuinto\r\n0AC10H\r\n",
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        const TTicketFile plain = ReadTicketFile(Write(QStringLiteral("PLAIN.TIC"), bytes));
        const TTicketFile marked =
            ReadTicketFile(Write(QStringLiteral("MARKED.TIC"), "\xEF\xBB\xBF" + bytes));
        EXPECT_EQ(marked.CountText, plain.CountText);
        EXPECT_EQ(marked.Count, plain.Count);
        EXPECT_EQ(marked.NumbersPerTicket, plain.NumbersPerTicket);
        EXPECT_EQ(marked.GameType, plain.GameType);
        EXPECT_EQ(marked.Description, plain.Description);
        ASSERT_EQ(marked.Tickets.Count(), plain.Tickets.Count());
        for (std::size_t i = 0; i < plain.Tickets.Count(); ++i)
            EXPECT_EQ(marked.Tickets.Line(i), plain.Tickets.Line(i));

        const QString fromPlain = dir_.filePath(QStringLiteral("FROMPLAIN.TIC"));
        const QString fromMarked = dir_.filePath(QStringLiteral("FROMMARKED.TIC"));
        WriteTicketFile(fromPlain, plain.NumbersPerTicket, plain.GameType, plain.Description,
                        plain.Tickets);
        WriteTicketFile(fromMarked, marked.NumbersPerTicket, marked.GameType, marked.Description,
                        marked.Tickets);
        // Both saves give the same bytes. Even from an LF file, the count line is written first
        // and ends in CR LF.
        EXPECT_EQ(Read(fromMarked), Read(fromPlain));
        EXPECT_TRUE(Read(fromMarked).startsWith(marked.CountText.toLatin1() + "\r\n"));
    }
}

TEST_F(TicketFileTest, ReadsLfOnlyAndCountsNoExtraTicketForTheFinalBreak) {
    const TTicketFile lf =
        ReadTicketFile(Write(QStringLiteral("A.TIC"), "9\n3\n7\nPick 6\n010203\n040506\n"));
    EXPECT_EQ(lf.Count, 9); // shown as written, tickets read to the end
    EXPECT_EQ(lf.Tickets.Count(), 2u);
    const TTicketFile noBreak =
        ReadTicketFile(Write(QStringLiteral("B.TIC"), "1\r\n3\r\n7\r\nPick 6\r\n010203"));
    EXPECT_EQ(noBreak.Tickets.Count(), 1u);
}

// Line 1 is only shown: a small file whose line 1 claims a million tickets once made the
// reader reserve room for a million rows (297 MB for 99 card codes) and keep it while the
// editor or the checker held the file.
TEST_F(TicketFileTest, ReservesNoMoreTicketsThanTheFileCanHold) {
#if defined(__SANITIZE_ADDRESS__)
    // The header claims a million tickets, but the file holds one row.
    const QString path = Write(QStringLiteral("BIG.TIC"), "1000000\r\n99\r\n2\r\nDecco\r\n0AC\r\n");
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    const TTicketFile file = ReadTicketFile(path);
    // This counts only the live allocations added by the read, including what the returned file
    // still holds. It must stay under 1 MiB.
    const std::size_t held = __sanitizer_get_current_allocated_bytes() - before;
    EXPECT_EQ(file.Count, 1000000);
    EXPECT_EQ(file.Tickets.Count(), 1u);
    EXPECT_LT(held, std::size_t{1} << 20);
#else
    GTEST_SKIP() << "counting the memory held needs the address sanitizer";
#endif
}

TEST_F(TicketFileTest, WritesLineFourWithoutControlCharacters) {
    TTicketStore store(TTicketLayout::For(7, 3));
    store.Append(1, "010203");
    const QString path = dir_.filePath(QStringLiteral("C.TIC"));
    WriteTicketFile(path, 3, 7, QByteArray("Lotto\r\n\x01X"), store);
    EXPECT_EQ(Read(path), QByteArray("1\r\n3\r\n7\r\nLottoX\r\n010203\r\n"));
}

// A damaged file's bytes and the exact message the reader must throw for it.
struct DamageCase {
    const char* name;
    QByteArray bytes;
    const char* message;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// Combines the temporary-directory fixture with the damage cases as parameters.
class TicketDamageTest : public TicketFileTest, public ::testing::WithParamInterface<DamageCase> {};

// The read must throw EPlayFileError with exactly the expected message, and the file's bytes must
// be unchanged afterwards.
TEST_P(TicketDamageTest, RefusesTheWholeFileNamingFileAndLine) {
    const DamageCase& c = GetParam();
    const QString path = Write(QStringLiteral("BAD.TIC"), c.bytes);
    try {
        ReadTicketFile(path);
        FAIL() << "read a damaged ticket file";
    } catch (const EPlayFileError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(Read(path), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TicketDamageTest,
    ::testing::Values(
        DamageCase{"CountNoNumber", "two\r\n3\r\n7\r\nX\r\n",
                   "BAD.TIC, line 1: 'two' is not a valid integer value"},
        DamageCase{"KZero", "1\r\n0\r\n7\r\nX\r\n",
                   "BAD.TIC, line 2: the count of numbers per ticket 0 is outside 1..99"},
        DamageCase{"GameType", "1\r\n3\r\n13\r\nX\r\n",
                   "BAD.TIC, line 3: the game type 13 is outside 0..12"},
        DamageCase{"FieldNoNumber", "2\r\n3\r\n7\r\nX\r\n010203\r\n01A203\r\n",
                   "BAD.TIC, line 6: 'A2' is not a number of two digits"},
        DamageCase{"NoCard", "1\r\n2\r\n9\r\nX\r\n0AC0ZZ\r\n",
                   "BAD.TIC, line 5: '0ZZ' is not a card"},
        DamageCase{"TooManyFields", "1\r\n2\r\n7\r\nX\r\n010203\r\n",
                   "BAD.TIC, line 5: the line holds more than 2 fields"},
        DamageCase{"ShortHeader", "1\r\n2\r\n",
                   "BAD.TIC, line 3: the file ends before the four header lines"},
        DamageCase{"Binary", QByteArray("1\r\n2\r\n7\r\nX\r\n01\0\r\n", 15),
                   "BAD.TIC: is not a text file"},
        DamageCase{"CrOnly", "1\r2\r7\rX\r0102\r",
                   "BAD.TIC, line 1: the lines end in CR only, not in CR LF or LF"},
        // Header lines that end in CR LF do not make rows that end in CR alone
        // a row of too many fields.
        DamageCase{"CrOnlyRows", "2\r\n2\r\n7\r\nX\r\n0102\r0304\r",
                   "BAD.TIC, line 5: the lines end in CR only, not in CR LF or LF"},
        DamageCase{"CrOnlyLateRows", "3\r\n2\r\n7\r\nX\r\n0102\r\n0304\r0506\r",
                   "BAD.TIC, line 6: the lines end in CR only, not in CR LF or LF"},
        // Only a mark before the first line is read as nothing.
        DamageCase{"MarkOnLineTwo",
                   "1\r\n\xEF\xBB\xBF"
                   "2\r\n7\r\nX\r\n",
                   "BAD.TIC, line 2: '\u00EF\u00BB\u00BF2' is not a valid integer value"},
        DamageCase{"TwoMarks",
                   "\xEF\xBB\xBF\xEF\xBB\xBF"
                   "1\r\n2\r\n7\r\nX\r\n",
                   "BAD.TIC, line 1: '\u00EF\u00BB\u00BF1' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- quick paths against plain ones

// The ticket layouts every quick path is held to, by the file's game type and k.
struct LayoutCase {
    // The game type and k passed to TTicketLayout::For, with a name for the test output.
    const char* name;
    int gameType, k;
};

// The layouts cover regular-only rows, bonus columns, card codes, card-rank bonuses and k=99, the
// top of the 1..99 range the reader accepts.
const LayoutCase kLayouts[] = {
    {"RegularOnly", 7, 6}, {"BonusColumn", 8, 5},   {"PoolBonusFile", 7, 5},
    {"Cards", 9, 5},       {"Decco", 2, 4},         {"PickDigits", 5, 3},
    {"Keno", 3, 10},       {"DailyMillions", 1, 6}, {"TriStateCardRank", 10, 5},
    {"LuckyDay", 12, 3},   {"WideK", 7, 99}};

// A row of random fields: mostly fields that fit (numbers, blanks, card codes, bonuses), now
// and then characters that do not, cut short or run long.
std::string RandomRow(std::mt19937& random, const TTicketLayout& layout) {
    // pick takes a random character from the given set, and digit takes a random decimal digit.
    auto pick = [&](std::string_view from) { return from[random() % from.size()]; };
    auto digit = [&] { return static_cast<char>('0' + random() % 10); };
    std::string row;
    // About one row in four holds a field that does not fit, whatever k is.
    const unsigned faultPer10000 = 2500u / static_cast<unsigned>(layout.K + 1);
    // Runs K+1 times. The last pass is the bonus and is skipped when the layout has none.
    for (int j = 0; j <= layout.K; ++j) {
        const bool bonus = j == layout.K;
        if (bonus && !layout.Bonus)
            break;
        const unsigned roll = random() % 10000;
        // One field in ten is blank: two characters for a bonus, FieldWidth for a regular field.
        if (roll < 1000) {
            row.append(bonus ? 2 : static_cast<std::size_t>(layout.FieldWidth), ' ');
        } else if (roll < 1000 + faultPer10000) {
            // Something that fits nowhere, or only by chance.
            for (int c = 0; c < (bonus ? 2 : layout.FieldWidth); ++c)
                row += pick("0123456789 AJQKCDHSx\r\t-");
        } else if (bonus) {
            // One bonus in four is a card rank such as 0J, and the rest are two digits.
            if (random() % 4 == 0)
                row += std::string("0") + pick("AJQK");
            else
                row += std::string{digit(), digit()};
        } else if (layout.Card) {
            // Card codes are a rank, either "10" (one in six) or "0" plus a rank character,
            // followed by a suit character.
            if (random() % 6 == 0)
                row += "10";
            else
                row += std::string("0") + pick("A23456789JQK");
            row += pick("CDHS");
        } else {
            row += std::string{digit(), digit()};
        }
    }
    // Three rows in eight are changed after the fields are built, and the rest are left as they
    // are.
    switch (random() % 8) {
    case 0:
        // The new length runs from 0 to the full size, so a cut can land inside a field.
        row.resize(random() % (row.size() + 1)); // cut short, maybe inside a field
        break;
    case 1:
        row.append(random() % 4, ' '); // trailing blanks
        break;
    case 2:
        row += pick("0 x"); // one character too many
        break;
    default:
        break;
    }
    return row;
}

class PackTicketRowTest : public ::testing::TestWithParam<LayoutCase> {};

// The seed is fixed but differs by k, so each layout gets its own sequence and every run repeats
// it.
TEST_P(PackTicketRowTest, AgreesWithTheRowCheckAndTheCountsForRandomRows) {
    const TTicketLayout layout = TTicketLayout::For(GetParam().gameType, GetParam().k);
    std::mt19937 random(20261215u + static_cast<unsigned>(GetParam().k));
    int fitted = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string row = RandomRow(random, layout);
        SCOPED_TRACE("row '" + row + "'");
        // kMaxTicketRowBytes is sized for the widest row PackTicketRow may write.
        char packed[kMaxTicketRowBytes];
        TTicketCounts counts;
        const bool fits = PackTicketRow(layout, row, packed, counts);
        // PackTicketRow must accept exactly the rows whose TicketRowProblem is empty.
        ASSERT_EQ(fits, TicketRowProblem(layout, row).isEmpty());
        if (!fits)
            continue;
        ++fitted;
        // The packed row should be the input cut to RowBytes, with blanks padded out to RowBytes.
        // A fitting row may end in trailing blanks past RowBytes.
        std::string padded = row.substr(0, std::min<std::size_t>(row.size(), layout.RowBytes()));
        padded.resize(static_cast<std::size_t>(layout.RowBytes()), ' ');
        ASSERT_EQ(std::string(packed, padded.size()), padded);
        // The counts PackTicketRow gathers in one pass must equal CountTicketRow run on the padded
        // row.
        const TTicketCounts plain = CountTicketRow(layout, padded);
        ASSERT_EQ(counts.Sum, plain.Sum);
        ASSERT_EQ(counts.Odd, plain.Odd);
        ASSERT_EQ(counts.Even, plain.Even);
        ASSERT_EQ(counts.Complete, plain.Complete);
    }
    // Both outcomes were tried often.
    EXPECT_GT(fitted, 400);
    EXPECT_LT(fitted, 3600);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackTicketRowTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The ticket file as a whole read makes it: the text read at once, split by TLineReader, every
// row checked by TicketRowProblem. Either the tickets or the message.
struct PlainRead {
    // Each accepted row, cut or padded to RowBytes like the packed rows.
    std::vector<std::string> Rows;
    // Empty on success, or otherwise the message of the first EPlayFileError.
    QString Error;
};

// Reads the whole text at once, capped at 1<<32 bytes. For the header it checks only that the
// lines are there and carry no lone CR. A k or game type that does not parse becomes 0, but the
// random files here always write valid ones.
PlainRead ReadTicketFilePlainly(const QString& path) {
    PlainRead result;
    try {
        const QByteArray bytes = ReadTextFile(path, std::int64_t{1} << 32);
        TLineReader reader(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        std::string_view line;
        int k = 0, type = 0;
        for (int i = 1; i <= 4; ++i) {
            if (!reader.Next(line))
                throw FileLineError(path, i, "the file ends before the four header lines");
            if (HoldsLoneCr(line))
                throw LoneCrError(path, i);
            if (i == 2)
                k = ParseInteger(line).value_or(0);
            if (i == 3)
                type = ParseInteger(line).value_or(0);
        }
        const TTicketLayout layout = TTicketLayout::For(type, k);
        while (reader.Next(line)) {
            if (HoldsLoneCr(line))
                throw LoneCrError(path, reader.LineNumber());
            const QString problem = TicketRowProblem(layout, line);
            if (!problem.isEmpty())
                throw FileLineError(path, reader.LineNumber(), problem);
            std::string row(line.substr(0, std::min<std::size_t>(line.size(), layout.RowBytes())));
            row.resize(static_cast<std::size_t>(layout.RowBytes()), ' ');
            result.Rows.push_back(row);
        }
    } catch (const EPlayFileError& error) {
        result.Error = error.Message();
    }
    return result;
}

class TicketFileBlocksTest : public TicketFileTest,
                             public ::testing::WithParamInterface<LayoutCase> {};

// Files of several blocks, their lines ending in CR LF or LF at random, some with a damaged
// row somewhere (late ones included): the tickets, or the message naming the right line, are
// those of the whole read.
TEST_P(TicketFileBlocksTest, ReadsAsTheWholeReadDoes) {
    const TTicketLayout layout = TTicketLayout::For(GetParam().gameType, GetParam().k);
    std::mt19937 random(7u + static_cast<unsigned>(GetParam().gameType));
    // At least 3000 rows, or enough to span two blocks, taking each line as RowBytes plus up to
    // two break bytes.
    const int rowsPerFile =
        std::max(3000, 2 * int(TFileLineReader::kBlockBytes) / (layout.RowBytes() + 2));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The k line ends in LF alone while the other header lines end in CR LF, so the header
        // mixes breaks.
        QByteArray bytes = QByteArray::number(rowsPerFile) + "\r\n" + QByteArray::number(layout.K) +
                           "\n" + QByteArray::number(layout.GameType) + "\r\nGame\r\n";
        for (int i = 0; i < rowsPerFile; ++i) {
            std::string row = RandomRow(random, layout);
            // Round 0 has no fault; the others most likely one, late in the file.
            if (round == 0 || i < rowsPerFile * 3 / 4) {
                char packed[kMaxTicketRowBytes];
                TTicketCounts counts;
                if (!PackTicketRow(layout, row, packed, counts))
                    row.clear(); // empty fields fit every layout
            }
            // Each line gets CR LF or LF at random.
            bytes += QByteArray::fromStdString(row) + (random() % 2 ? "\r\n" : "\n");
        }
        if (round == 3)
            bytes.chop(bytes.endsWith("\r\n") ? 2 : 1); // the last line without its break
        const QString path = Write(QStringLiteral("BLOCKS.TIC"), bytes);
        const PlainRead plain = ReadTicketFilePlainly(path);
        // Either both reads succeed with the same rows, numbered 1..n in order, or the block
        // reader's message equals the plain one. A plain success leaves Error empty, so a throw by
        // the block reader alone fails the assert.
        try {
            const TTicketFile file = ReadTicketFile(path);
            ASSERT_EQ(plain.Error, QString());
            ASSERT_EQ(file.Tickets.Count(), plain.Rows.size());
            for (std::size_t i = 0; i < plain.Rows.size(); ++i) {
                ASSERT_EQ(file.Tickets.Row(i), plain.Rows[i]) << "ticket " << i + 1;
                ASSERT_EQ(file.Tickets.Number(i), i + 1);
            }
        } catch (const EPlayFileError& error) {
            ASSERT_EQ(error.Message(), plain.Error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TicketFileBlocksTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// What names the whole file comes first, wherever it stands: a NUL byte blocks after a
// damaged row is what the reader reports, as the whole read reported it.
TEST_F(TicketFileTest, ANulByteLateInTheFileIsNamedBeforeAnEarlierDamagedRow) {
    QByteArray bytes = "3\r\n3\r\n7\r\nGame\r\n0102x3\r\n";
    QByteArray filler;
    for (int i = 0; i < 60000; ++i)
        filler += "010203\r\n";
    const QByteArray damaged = bytes + filler;
    // This first confirms that, without a NUL, the damaged row is what gets reported. The rethrow
    // lets EXPECT_THROW see the exception.
    EXPECT_THROW(
        {
            try {
                ReadTicketFile(Write(QStringLiteral("D.TIC"), damaged));
            } catch (const EPlayFileError& error) {
                EXPECT_EQ(error.Message(),
                          QStringLiteral("D.TIC, line 5: 'x3' is not a number of two digits"));
                throw;
            }
        },
        EPlayFileError);
    // The length 8 keeps the NUL byte. It sits far past the bad row, yet the whole file is refused
    // as not text.
    const QByteArray withNul = damaged + QByteArray("01\0"
                                                    "203\r\n",
                                                    8);
    try {
        ReadTicketFile(Write(QStringLiteral("N.TIC"), withNul));
        FAIL() << "read a file holding a NUL byte";
    } catch (const EPlayFileError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("N.TIC: is not a text file"));
    }
    // A damaged row past the first blocks is named by its own line.
    const QByteArray late = "1\r\n3\r\n7\r\nGame\r\n" + filler + "0102033\r\n";
    try {
        ReadTicketFile(Write(QStringLiteral("L.TIC"), late));
        FAIL() << "read a damaged ticket file";
    } catch (const EPlayFileError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("L.TIC, line 60005: the line holds more than 3 fields"));
    }
}

// The block reader against TLineReader over the same bytes, with blocks from one byte up:
// CR LF and LF mixed, a CR alone inside a line, an empty line, no final break, a final CR, a
// byte-order mark at the start (split over blocks) that neither gives as part of line 1.
TEST_F(TicketFileTest, TheBlockReaderSplitsLinesAsTheWholeReaderDoes) {
    // The fixed seed makes every round repeat exactly.
    std::mt19937 random(99);
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes;
        const int lines = int(random() % 40);
        for (int i = 0; i < lines; ++i) {
            // Each line holds 0 to 22 copies of one character from a, b, CR and c, so some lines
            // carry a CR alone inside them.
            bytes += QByteArray(int(random() % 23), "ab\rc"[random() % 4]);
            // One break in three is LF alone, and the rest are CR LF.
            bytes += (random() % 3 == 0) ? "\n" : "\r\n";
        }
        if (random() % 2)
            bytes += "tail";
        if (random() % 4 == 0)
            bytes += "\r";
        // Every third round starts with a byte-order mark. A block of 1 or 2 bytes splits the mark
        // across blocks.
        if (round % 3 == 0)
            bytes.prepend("\xEF\xBB\xBF");
        const QString path = Write(QStringLiteral("LINES.TXT"), bytes);
        for (const std::size_t block : {1u, 2u, 3u, 7u, 64u, 4096u}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", block " << block);
            TLineReader whole(std::string_view(bytes.constData(), std::size_t(bytes.size())));
            // The block reader reads the same file from disk, given its size and a block size.
            TFileLineReader blocks(path, bytes.size(), block);
            std::string_view expected, line;
            // Each line and each line number from the whole reader must match the block reader's,
            // one for one.
            while (whole.Next(expected)) {
                ASSERT_TRUE(blocks.Next(line));
                ASSERT_EQ(line, expected);
                ASSERT_FALSE(line.starts_with("\xEF\xBB\xBF"));
                ASSERT_EQ(blocks.LineNumber(), whole.LineNumber());
            }
            // The block reader must end where the whole reader ends, with no extra line for a
            // final break or CR.
            ASSERT_FALSE(blocks.Next(line));
        }
    }
}

} // namespace
