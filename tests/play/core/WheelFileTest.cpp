/*
 * Tests the reading, checking, listing and writing of wheel files. A wheel file has five header
 * lines: numbers per ticket (K), total numbers (N), tickets (T), numbers to match and correct
 * numbers. One row per ticket of two-digit positions follows. Most tests write raw bytes into a
 * temporary folder through the fixture, pass the path to ReadWheelFile, ReadWheelHeader,
 * ListWheels or the writers, and compare cells, header texts, list items or the exact
 * EPlayFileError message naming file and line. A plain reference reader built on TLineReader
 * checks ReadWheelFile on large random files, and full wheels are checked against a brute-force
 * enumeration.
 */
#include "play/core/WheelFile.h"
#include "play/core/FullWheel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace play;

// Each test gets its own QTemporaryDir, so files written by one test never meet another's; the
// folder is removed when the fixture is destroyed.
class WheelFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    // Creates or overwrites the file and returns its full path. The QFile closes when it leaves
    // scope, so the bytes are on disk before the path is read. EXPECT rather than ASSERT lets the
    // caller go on and fail on the read instead.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray Read(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

// Copies Positions into a vector of int so gtest can compare them with integer literals whatever
// the element type of Positions is.
std::vector<int> Cells(const TWheel& wheel) {
    return std::vector<int>(wheel.Positions.begin(), wheel.Positions.end());
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    std::vector<int> cells;
    std::int64_t extraRows;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelReadTest : public WheelFileTest, public ::testing::WithParamInterface<ReadCase> {};

// Every ReadCase has the header 3/5/2, so only the rows and their layout differ between cases.
TEST_P(WheelReadTest, ReadsRowsAsTheHeaderGivesThem) {
    const ReadCase& c = GetParam();
    const TWheel wheel = ReadWheelFile(Write(QStringLiteral("W.A03"), c.bytes));
    EXPECT_EQ(wheel.K, 3);
    EXPECT_EQ(wheel.N, 5);
    EXPECT_EQ(wheel.T, 2);
    EXPECT_EQ(Cells(wheel), c.cells);
    EXPECT_EQ(wheel.ExtraRows, c.extraRows);
}

// ShortRow: "0102" fills two cells, leaves the third 0, and the empty line gives a row of zeros.
// FewerRows: the missing row stays zeros without error. MoreRows: the two rows past T are counted
// in ExtraRows but not stored. HeaderWithBlanks: spaces around a header number are accepted.
INSTANTIATE_TEST_SUITE_P(
    Files, WheelReadTest,
    ::testing::Values(
        ReadCase{"AsTyped", "3\r\n5\r\n2\r\n2\r\n3\r\n010203\r\n030405\r\n", {1, 2, 3, 3, 4, 5}, 0},
        ReadCase{"LfOnly", "3\n5\n2\n2\n3\n010203\n030405\n", {1, 2, 3, 3, 4, 5}, 0},
        ReadCase{
            "NoFinalBreak", "3\r\n5\r\n2\r\n2\r\n3\r\n010203\r\n030405", {1, 2, 3, 3, 4, 5}, 0},
        ReadCase{"ShortRow", "3\r\n5\r\n2\r\n2\r\n3\r\n0102\r\n\r\n", {1, 2, 0, 0, 0, 0}, 0},
        ReadCase{"FewerRows", "3\r\n5\r\n2\r\n2\r\n3\r\n010203\r\n", {1, 2, 3, 0, 0, 0}, 0},
        ReadCase{"MoreRows",
                 "3\r\n5\r\n2\r\n2\r\n3\r\n010203\r\n030405\r\n010405\r\n020305\r\n",
                 {1, 2, 3, 3, 4, 5},
                 2},
        ReadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "3\r\n5\r\n2\r\n2\r\n3\r\n010203\r\n030405\r\n",
                 {1, 2, 3, 3, 4, 5},
                 0},
        ReadCase{"HeaderWithBlanks",
                 " 3\r\n5 \r\n2\r\n2\r\n3\r\n010203\r\n030405\r\n",
                 {1, 2, 3, 3, 4, 5},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// message is the whole expected text, with the file name and, where one applies, the line number.
struct DamageCase {
    const char* name;
    QByteArray bytes;
    const char* message;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelDamageTest : public WheelFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(WheelDamageTest, RefusesWithFileAndLine) {
    const DamageCase& c = GetParam();
    const QString path = Write(QStringLiteral("BAD.F03"), c.bytes);
    // FAIL is reached only when nothing is thrown; only EPlayFileError is caught, so any other
    // exception escapes and fails the test.
    try {
        ReadWheelFile(path);
        FAIL() << "read a damaged wheel";
    } catch (const EPlayFileError& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(Read(path), c.bytes); // nothing on disk changes
}

INSTANTIATE_TEST_SUITE_P(
    Files, WheelDamageTest,
    ::testing::Values(
        DamageCase{"HeaderNoNumber", "3\r\nfive\r\n1\r\n3\r\n3\r\n010203\r\n",
                   "BAD.F03, line 2: 'five' is not a valid integer value"},
        DamageCase{"TooManyNumbers", "3\r\n100\r\n1\r\n3\r\n3\r\n010203\r\n",
                   "BAD.F03, line 2: the wheel's count of numbers 100 is outside 1..99"},
        DamageCase{"KAboveN", "6\r\n5\r\n1\r\n3\r\n3\r\n010203\r\n",
                   "BAD.F03, line 1: the count of numbers per ticket 6 is outside 1..5"},
        DamageCase{"NoTickets", "3\r\n5\r\n0\r\n3\r\n3\r\n",
                   "BAD.F03, line 3: the count of tickets 0 is outside 1..1000000"},
        DamageCase{"PositionOneDigit", "3\r\n5\r\n1\r\n3\r\n3\r\n01020\r\n",
                   "BAD.F03, line 6: '0' is not a position of two digits"},
        DamageCase{"PositionAboveN", "3\r\n5\r\n1\r\n3\r\n3\r\n010207\r\n",
                   "BAD.F03, line 6: '07' is not a position from 1 to 5"},
        DamageCase{"PositionZero", "3\r\n5\r\n1\r\n3\r\n3\r\n000102\r\n",
                   "BAD.F03, line 6: '00' is not a position from 1 to 5"},
        DamageCase{"PositionNoDigits", "3\r\n5\r\n1\r\n3\r\n3\r\n01 203\r\n",
                   "BAD.F03, line 6: ' 2' is not a position from 1 to 5"},
        DamageCase{"RowTooLong", "3\r\n5\r\n1\r\n3\r\n3\r\n01020304\r\n",
                   "BAD.F03, line 6: the row holds more than 3 positions"},
        // Only a byte-order mark before the first line is read as nothing.
        DamageCase{"MarkOnLineTwo",
                   "3\r\n\xEF\xBB\xBF"
                   "5\r\n1\r\n3\r\n3\r\n010203\r\n",
                   "BAD.F03, line 2: '\u00EF\u00BB\u00BF5' is not a valid integer value"},
        DamageCase{"EndsInHeader", "3\r\n5\r\n",
                   "BAD.F03, line 3: the file ends before the five header lines"},
        DamageCase{"Binary", QByteArray("3\r\n5\r\n1\0\r\n3\r\n3\r\n", 14),
                   "BAD.F03: is not a text file"},
        // Lines broken by CR alone are said to be so, wherever the first one stands.
        DamageCase{"CrOnly", "3\r5\r2\r2\r3\r010203\r030405\r010203\r030405\r010203\r030405\r",
                   "BAD.F03, line 1: the lines end in CR only, not in CR LF or LF"},
        DamageCase{"CrOnlyShort", "3\r5\r1\r3\r3\r",
                   "BAD.F03, line 1: the lines end in CR only, not in CR LF or LF"},
        DamageCase{"CrOnlyRows", "3\r\n5\r\n2\r\n3\r\n3\r\n010203\r030405\r",
                   "BAD.F03, line 6: the lines end in CR only, not in CR LF or LF"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes from Texts, not from K, N and T, so "05" comes back as typed. The second row {4, 5, 0} is
// saved as "0405": the trailing empty cell is dropped. Reading pads it back with 0, so the
// Positions round-trip.
TEST_F(WheelFileTest, WritesWhatItReadsWithShortRowsAndCrLf) {
    TWheel wheel;
    wheel.Texts = {"3", "05", "2", "2", "3"}; // texts stay as typed
    wheel.K = 3;
    wheel.N = 5;
    wheel.T = 2;
    wheel.Positions = {1, 2, 3, 4, 5, 0};
    const QString path = dir_.filePath(QStringLiteral("W.A03"));
    WriteWheelFile(path, wheel);
    EXPECT_EQ(Read(path), QByteArray("3\r\n05\r\n2\r\n2\r\n3\r\n010203\r\n0405\r\n"));
    const TWheel back = ReadWheelFile(path);
    EXPECT_EQ(back.Texts, wheel.Texts);
    EXPECT_EQ(back.Positions, wheel.Positions);
}

// A wheel saved as UTF-8 by a text editor starts with a byte-order mark: it is listed, read
// and saved as the same wheel without the mark.
TEST_F(WheelFileTest, AByteOrderMarkAtTheStartIsReadAsNothingAndNotSaved) {
    const QByteArray plain = "6\r\n8\r\n2\r\n6\r\n6\r\n010203040506\r\n010203040507\r\n";
    const QString path = Write(QStringLiteral("MARK.F06"), "\xEF\xBB\xBF" + plain);
    const TWheelTexts texts{"6", "8", "2", "6", "6"};
    // ReadWheelHeader returns the five header texts without the mark.
    EXPECT_EQ(ReadWheelHeader(path), texts);
    const std::vector<TWheelListEntry> listed = ListWheels(dir_.path(), QStringLiteral("*.?06"));
    ASSERT_EQ(listed.size(), 1u);
    // N is padded to two digits, T to three, followed by the match and correct values and the file
    // name.
    EXPECT_EQ(listed[0].Item, QStringLiteral("08 numbers, 002 tickets 6/6  (MARK.F06)"));
    const TWheel wheel = ReadWheelFile(path);
    EXPECT_EQ(wheel.Texts, texts);
    // The cells must equal those of the same bytes saved under another name without the mark.
    EXPECT_EQ(Cells(wheel), Cells(ReadWheelFile(Write(QStringLiteral("PLAIN.F06"), plain))));
    WriteWheelFile(path, wheel);
    EXPECT_EQ(Read(path), plain);

    // The mark does not count against the length of the header lines.
    const QByteArray longest = QByteArray(31, ' ') + "6\r\n" + QByteArray(31, ' ') + "8\r\n" +
                               QByteArray(31, ' ') + "2\r\n" + QByteArray(31, ' ') + "6\r\n" +
                               QByteArray(31, ' ') + "6\r\n";
    // Each header line here is 31 spaces and a digit, 32 characters. With the three mark bytes the
    // first line would be 35 bytes, so equal headers from both files show that the mark is removed
    // before any line length is measured.
    EXPECT_EQ(ReadWheelHeader(Write(QStringLiteral("LONG.F06"), "\xEF\xBB\xBF" + longest)),
              ReadWheelHeader(Write(QStringLiteral("LONG.F05"), longest)));
}

// SaveFileWhole hands a TFileWriter to the callback. When the callback throws after writing "new",
// the old bytes must survive, and the folder listing must show that no side file is left behind.
TEST_F(WheelFileTest, AFailedSaveLeavesTheOldFile) {
    const QString path = Write(QStringLiteral("W.F03"), "old");
    EXPECT_THROW(SaveFileWhole(path,
                               [](const TFileWriter& write) {
                                   write("new", 3);
                                   throw EPlayFileError(QStringLiteral("stop"));
                               }),
                 EPlayFileError);
    EXPECT_EQ(Read(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("W.F03")});
}

// Game type 3 gives "10" whatever the regular count (20, 22 or 10). Types 1, 2 and 12 get letter
// suffixes; the rest give the regular count in two digits.
TEST(WheelNamesTest, SuffixForEveryGameType) {
    // Game types 0..12 with their usual regular counts.
    const struct {
        int gameType, regular;
        const char* suffix;
    } cases[] = {{0, 5, "05"},  {1, 6, "dm"}, {2, 4, "cd"},  {3, 20, "10"}, {3, 22, "10"},
                 {3, 10, "10"}, {4, 6, "06"}, {5, 3, "03"},  {6, 4, "04"},  {7, 6, "06"},
                 {8, 5, "05"},  {9, 5, "05"}, {10, 5, "05"}, {11, 5, "05"}, {12, 4, "ld"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gameType);
        EXPECT_EQ(WheelSuffix(c.gameType, c.regular), QString::fromLatin1(c.suffix));
    }
}

TEST(WheelNamesTest, ExtensionsLabelsAndListItem) {
    // The flag picks 'F' (true) or 'A' (false), and the number follows in two digits.
    EXPECT_EQ(WheelExtension(6, true), QStringLiteral("F06"));
    EXPECT_EQ(WheelExtension(12, false), QStringLiteral("A12"));
    // N goes into the base name and K into the extension: 6 of 30 gives FULL30.F06.
    EXPECT_EQ(FullWheelFileName(6, 30), QStringLiteral("FULL30.F06"));
    // Labels are padded to four digits and a period; from 10000 they simply grow wider.
    EXPECT_EQ(WheelRowLabel(1), QStringLiteral("0001."));
    EXPECT_EQ(WheelRowLabel(9999), QStringLiteral("9999."));
    EXPECT_EQ(WheelRowLabel(10000), QStringLiteral("10000."));
    EXPECT_EQ(WheelListItem(QStringLiteral("WHEEL1.F06"), {"6", "8", "28", "6", "6"}),
              QStringLiteral("08 numbers, 028 tickets 6/6  (WHEEL1.F06)"));
    EXPECT_EQ(WheelListItem(QStringLiteral("B.A06"), {"6", "12", "1", "4", "6"}),
              QStringLiteral("12 numbers, 001 tickets 4/6  (B.A06)"));
}

// The mask "*.?06" takes any one letter before "06" and ignores case, so wheel1.f06 matches. The
// directory folder.F06 is left out because only files are listed. Unreadable files stay in the
// list.
TEST_F(WheelFileTest, ListsByMaskWithoutRegardToCaseAndKeepsUnreadableFiles) {
    const QByteArray six = "6\r\n8\r\n1\r\n6\r\n6\r\n010203040506\r\n";
    Write(QStringLiteral("wheel1.f06"), six);
    Write(QStringLiteral("WHEEL1.A06"), six);
    Write(QStringLiteral("Alpha.F06"), six);
    Write(QStringLiteral("WHEEL1.F05"), "5\r\n8\r\n1\r\n5\r\n5\r\n0102030405\r\n");
    Write(QStringLiteral("broken.F06"), "six\r\n");
    QDir(dir_.path()).mkdir(QStringLiteral("folder.F06"));

    std::vector<QString> names;
    for (const TWheelListEntry& entry : ListWheels(dir_.path(), QStringLiteral("*.?06")))
        names.push_back(entry.FileName);
    // The order is case-insensitive: a case-sensitive sort would put WHEEL1.A06 before broken.F06.
    EXPECT_EQ(names, (std::vector<QString>{"Alpha.F06", "broken.F06", "WHEEL1.A06", "wheel1.f06"}));

    // "*.*" adds WHEEL1.F05 to the four, giving five files; the folder is still left out.
    // broken.F06 stays in the list with Readable false and its message, rather than making
    // ListWheels throw.
    const auto all = ListWheels(dir_.path(), QStringLiteral("*.*"));
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].Item, QStringLiteral("08 numbers, 001 tickets 6/6  (Alpha.F06)"));
    EXPECT_FALSE(all[1].Readable);
    EXPECT_EQ(all[1].Item, QStringLiteral("unreadable wheel  (broken.F06)"));
    EXPECT_EQ(all[1].Error, QStringLiteral("broken.F06, line 2: the file ends too soon"));

    // Mask matching ignores case: "Ald" matches "?LD". "F6" fails "?06" because '?' stands for
    // exactly one character.
    EXPECT_TRUE(MatchesWheelMask(QStringLiteral("x.Ald"), QStringLiteral("*.?LD")));
    EXPECT_FALSE(MatchesWheelMask(QStringLiteral("x.F6"), QStringLiteral("*.?06")));
}

// A missing folder throws an error whose message holds the folder's name; what() is printed if the
// check fails.
TEST_F(WheelFileTest, ListingAMissingFolderNamesIt) {
    const QString missing = dir_.filePath(QStringLiteral("wheels"));
    try {
        ListWheels(missing, QStringLiteral("*.*"));
        FAIL();
    } catch (const EPlayFileError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("wheels"))) << error.what();
    }
}

TEST_F(WheelFileTest, AListedWheelWithLinesEndingInCrOnlySaysSo) {
    const QString folder = dir_.filePath(QStringLiteral("wheels"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/MAC.F03");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("3\r5\r10\r3\r3\r" + QByteArray("010203\r").repeated(10));
    file.close();
    const std::vector<TWheelListEntry> listed = ListWheels(folder, QStringLiteral("*.f03"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_FALSE(listed[0].Readable);
    EXPECT_EQ(listed[0].Error,
              QStringLiteral("MAC.F03, line 1: the lines end in CR only, not in CR LF or LF"));
}

// 100000 digits with no line break: the first header line is refused once it passes a length cap,
// instead of being read whole as one number.
TEST_F(WheelFileTest, HeaderLinesAreReadWithALengthCap) {
    const QString path = Write(QStringLiteral("LONG.F06"), QByteArray(100000, '6'));
    try {
        ReadWheelHeader(path);
        FAIL();
    } catch (const EPlayFileError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("LONG.F06, line 1: the line is too long"));
    }
}

// row and column are 0-based indices of the bad cell, and -1 when the problem is in a header
// field.
struct CheckCase {
    const char* name;
    TWheelTexts texts;
    std::vector<std::uint8_t> cells; // 2 rows of 3 when the sizes pass
    TWheelField field;
    int row, column;
    const char* message;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelCheckTest : public ::testing::TestWithParam<CheckCase> {};

// CheckWheelSizes parses the texts into sizes and returns the first problem. Only when the sizes
// pass is the wheel resized to T*K cells, which std::copy needs, filled and passed to
// CheckWheelCells.
TEST_P(WheelCheckTest, NamesTheValueOrCell) {
    const CheckCase& c = GetParam();
    TWheel wheel;
    TWheelSizes sizes;
    std::optional<TWheelProblem> problem = CheckWheelSizes(c.texts, sizes);
    if (!problem) {
        ResizeWheel(wheel, sizes.T, sizes.K);
        wheel.N = sizes.N;
        std::copy(c.cells.begin(), c.cells.end(), wheel.Positions.begin());
        problem = CheckWheelCells(wheel);
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->Field, c.field);
    EXPECT_EQ(problem->Row, c.row);
    EXPECT_EQ(problem->Column, c.column);
    EXPECT_EQ(problem->Message, QString::fromUtf8(c.message));
}

// MissingK has every field empty and reports NumbersPerTicket, the first field. In NBelowK the
// range of N starts at K = 3. In CellAboveN the 0-based cell (1, 1) is shown as "Ticket 0002,
// number 2". GapInRow: an empty cell followed by a number is refused.
INSTANTIATE_TEST_SUITE_P(
    Checks, WheelCheckTest,
    ::testing::Values(CheckCase{"MissingK",
                                {"", "", "", "", ""},
                                {},
                                TWheelField::NumbersPerTicket,
                                -1,
                                -1,
                                "Please enter the number of numbers per ticket."},
                      CheckCase{"MissingCorrect",
                                {"3", "5", "2", "2", ""},
                                {},
                                TWheelField::Correct,
                                -1,
                                -1,
                                "Please enter the number of correct numbers."},
                      CheckCase{"NotANumber",
                                {"3", "5", "x2", "2", "3"},
                                {},
                                TWheelField::Tickets,
                                -1,
                                -1,
                                "'x2' is not a valid integer value"},
                      CheckCase{"KTooLarge",
                                {"100", "5", "2", "2", "3"},
                                {},
                                TWheelField::NumbersPerTicket,
                                -1,
                                -1,
                                "The numbers per ticket must be from 1 to 99."},
                      CheckCase{"NBelowK",
                                {"3", "2", "2", "2", "3"},
                                {},
                                TWheelField::Numbers,
                                -1,
                                -1,
                                "The total numbers in the wheel must be from 3 to 99."},
                      CheckCase{"TooManyTickets",
                                {"3", "5", "1000001", "2", "3"},
                                {},
                                TWheelField::Tickets,
                                -1,
                                -1,
                                "The number of tickets must be from 1 to 1,000,000."},
                      CheckCase{"MatchAboveK",
                                {"3", "5", "2", "4", "4"},
                                {},
                                TWheelField::Match,
                                -1,
                                -1,
                                "The numbers to match must be from 1 to 3."},
                      CheckCase{"CorrectBelowMatch",
                                {"3", "5", "2", "3", "2"},
                                {},
                                TWheelField::Correct,
                                -1,
                                -1,
                                "The correct numbers must be from 3 to 5."},
                      CheckCase{"CellAboveN",
                                {"3", "5", "2", "2", "3"},
                                {1, 2, 3, 1, 6, 0},
                                TWheelField::Cell,
                                1,
                                1,
                                "Ticket 0002, number 2: 6 is not a number from 1 to 5."},
                      // A typed 0 is a number outside 1..n, not an empty cell, wherever it is.
                      CheckCase{"TypedZeroBeforeANumber",
                                {"3", "5", "2", "2", "3"},
                                {1, kTypedZeroPosition, 3, 1, 2, 3},
                                TWheelField::Cell,
                                0,
                                1,
                                "Ticket 0001, number 2: 0 is not a number from 1 to 5."},
                      CheckCase{"TypedZeroLast",
                                {"3", "5", "2", "2", "3"},
                                {1, 2, 3, 1, 2, kTypedZeroPosition},
                                TWheelField::Cell,
                                1,
                                2,
                                "Ticket 0002, number 3: 0 is not a number from 1 to 5."},
                      CheckCase{"GapInRow",
                                {"3", "5", "2", "2", "3"},
                                {1, 0, 3, 1, 2, 3},
                                TWheelField::Cell,
                                0,
                                1,
                                "Ticket 0001, number 2 is empty while a number follows it."}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty cells at the end of a row pass: {1, 2, 0} is a short row, not a gap. sizes.C holds the
// correct-numbers value from the fifth text.
TEST(WheelCheckTest, TrailingEmptyCellsPass) {
    TWheel wheel;
    TWheelSizes sizes;
    ASSERT_FALSE(CheckWheelSizes({"3", "5", "2", "2", "3"}, sizes));
    EXPECT_EQ(sizes.C, 3);
    ResizeWheel(wheel, sizes.T, sizes.K);
    wheel.N = sizes.N;
    wheel.Positions = {1, 2, 0, 0, 0, 0};
    EXPECT_FALSE(CheckWheelCells(wheel));
}

// ResizeWheel(wheel, T = 3, K = 2): the rows {1,2,3} and {4,5,6} are cut to {1,2} and {4,5}, and
// the new third row is {0,0}.
TEST(WheelCheckTest, ResizeKeepsTheCellsThatRemain) {
    TWheel wheel;
    wheel.K = 3;
    wheel.T = 2;
    wheel.Positions = {1, 2, 3, 4, 5, 6};
    ResizeWheel(wheel, 3, 2);
    EXPECT_EQ(Cells(wheel), (std::vector<int>{1, 2, 4, 5, 0, 0}));
}

// Every k-of-n combination by brute force over bit masks, in lexicographic order.
std::string NaiveFullWheel(int k, int n) {
    // Each mask below 2^n with k set bits is one combination; bit i stands for number i + 1. The
    // shift needs n < 32, and the tests use at most 14.
    std::vector<std::vector<int>> combinations;
    for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
        if (__builtin_popcount(mask) != k)
            continue;
        std::vector<int> c;
        for (int i = 0; i < n; ++i)
            if (mask & (1u << i))
                c.push_back(i + 1);
        combinations.push_back(c);
    }
    // The masks come out in numeric order, not lexicographic order, so the rows are sorted before
    // they are printed.
    std::sort(combinations.begin(), combinations.end());
    std::string text;
    for (const auto& c : combinations) {
        for (int p : c) {
            // Each position is written as two decimal digits, 7 as "07", with each row ending in
            // CR LF, as in a wheel file.
            text += static_cast<char>('0' + p / 10);
            text += static_cast<char>('0' + p % 10);
        }
        text += "\r\n";
    }
    return text;
}

TEST(FullWheelTest, MatchesANaiveEnumerationInSmallChunks) {
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 4}, {3, 3}, {3, 7}, {4, 9}, {5, 12}, {6, 14}};
    for (const auto& [k, n] : sizes) {
        SCOPED_TRACE(std::to_string(k) + " of " + std::to_string(n));
        // Fill writes at most the buffer's size and returns the count of bytes written; 0 ends the
        // loop.
        TFullWheelRows rows(k, n);
        // A buffer of two rows and a bit: every chunk boundary is crossed.
        std::vector<char> buffer(2 * rows.RowBytes() + 3);
        std::string text;
        while (const std::size_t bytes = rows.Fill(buffer.data(), buffer.size()))
            text.append(buffer.data(), bytes);
        EXPECT_EQ(text, NaiveFullWheel(k, n));
        // RowsMade must equal C(n, k), for example 126 for 4 of 9.
        EXPECT_EQ(rows.RowsMade(), CombinationCount(n, k));
    }
}

TEST(FullWheelTest, CountsCombinations) {
    // C(30,6) = 593775 and C(32,6) = 906192. k = 0 gives one empty combination, and k > n gives
    // none.
    EXPECT_EQ(CombinationCount(30, 6), 593775u);
    EXPECT_EQ(CombinationCount(32, 6), 906192u);
    EXPECT_EQ(CombinationCount(99, 0), 1u);
    EXPECT_EQ(CombinationCount(5, 6), 0u);
}

TEST_F(WheelFileTest, WritesAFullWheelThatReadsBack) {
    const QString path = dir_.filePath(FullWheelFileName(4, 9));
    WriteFullWheel(path, 4, 9);
    const TWheel wheel = ReadWheelFile(path);
    // C(9,4) = 126 rows. The header gives this count as T, and match and correct are both K.
    EXPECT_EQ(wheel.Texts, (TWheelTexts{"4", "9", "126", "4", "4"}));
    EXPECT_EQ(wheel.T, 126);
    EXPECT_EQ(wheel.ExtraRows, 0);
    // The rows are compared from the first row "01020304" on, so the header bytes are left out.
    EXPECT_EQ(Read(path).mid(Read(path).indexOf("01020304")),
              QByteArray::fromStdString(NaiveFullWheel(4, 9)));
    EXPECT_THROW(WriteFullWheel(dir_.filePath(QStringLiteral("X")), 6, 40), EPlayFileError);
}

// The wheel as a whole read makes it: the text at once, split by TLineReader, each row checked
// in turn (CR alone, too many positions, an odd length, each position). Cells or the message.
struct PlainWheel {
    // Cells holds T*K values in row-major order, with 0 for an empty cell. Error stays empty when
    // the read succeeds.
    std::vector<int> Cells;
    std::int64_t ExtraRows = 0;
    QString Error;
};

// The five header lines are skipped because the caller passes k, n and t. The rows are checked in
// a fixed order: lone CR, too long, odd length, then each pair. With k = 3, "01020304" is reported
// as too long, not as a bad pair.
PlainWheel ReadWheelPlainly(const QString& path, int k, int n, int t) {
    PlainWheel result;
    try {
        const QByteArray bytes = ReadTextFile(path, std::int64_t{1} << 32);
        TLineReader reader(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        std::string_view line;
        for (int i = 0; i < 5; ++i)
            reader.Next(line);
        result.Cells.assign(std::size_t(t) * k, 0);
        for (int row = 0; row < t; ++row) {
            // A file with fewer than t rows stops here and keeps its zeros, with no error.
            if (!reader.Next(line))
                break;
            if (HoldsLoneCr(line))
                throw LoneCrError(path, reader.LineNumber());
            if (line.size() > std::size_t(2 * k))
                throw FileLineError(path, reader.LineNumber(),
                                    QStringLiteral("the row holds more than %1 positions").arg(k));
            if (line.size() % 2 != 0)
                throw FileLineError(path, reader.LineNumber(),
                                    QStringLiteral("'%1' is not a position of two digits")
                                        .arg(QString::fromLatin1(line.substr(line.size() - 1))));
            for (std::size_t i = 0; i < line.size(); i += 2) {
                const std::string_view cell = line.substr(i, 2);
                // Both characters must be digits before ParseInteger is called, so a sign or space
                // in a pair gives the position message.
                const std::optional<int> value =
                    cell[0] >= '0' && cell[0] <= '9' && cell[1] >= '0' && cell[1] <= '9'
                        ? ParseInteger(cell)
                        : std::nullopt;
                if (!value || *value < 1 || *value > n)
                    throw FileLineError(path, reader.LineNumber(),
                                        QStringLiteral("'%1' is not a position from 1 to %2")
                                            .arg(QString::fromLatin1(cell))
                                            .arg(n));
                result.Cells[std::size_t(row) * k + i / 2] = *value;
            }
        }
        // After t rows only non-empty lines count as extras; blank lines are skipped.
        while (reader.Next(line))
            if (!line.empty())
                ++result.ExtraRows;
    } catch (const EPlayFileError& error) {
        result.Error = error.Message();
    }
    return result;
}

// Wheels of several blocks with random rows (short rows, empty rows, now and then a position
// out of range, a stray character, a CR alone), fewer or more rows than line 3 says and line
// ends mixed: the cells or the message naming the right line are those of the whole read.
TEST_F(WheelFileTest, ReadsAsTheWholeReadDoesAcrossBlocks) {
    // The fixed seed makes every round repeat the same files.
    std::mt19937 random(31);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        const int k = 1 + int(random() % 12);
        const int n = k + int(random() % (99 - k + 1));
        const int t = 2000 + int(random() % 30000);
        const int written = t - 50 + int(random() % 100);
        const bool clean = round % 3 == 0;
        QByteArray bytes = QByteArray::number(k) + "\r\n" + QByteArray::number(n) + "\r\n" +
                           QByteArray::number(t) + "\n" + QByteArray::number(k) + "\r\n" +
                           QByteArray::number(k) + "\r\n";
        for (int row = 0; row < written; ++row) {
            // One row in ten gets 0 to k cells, which includes empty rows.
            const int cells = random() % 10 == 0 ? int(random() % (k + 1)) : k;
            QByteArray line;
            for (int c = 0; c < cells; ++c) {
                const int value = 1 + int(random() % n);
                line += QByteArray::number(value).rightJustified(2, '0');
            }
            // Roughly one row in 8000 is damaged in the rounds that are not clean. The cases give
            // an odd length, a position above n, a non-digit ('x' is inserted on an empty row), a
            // CR before the break, and a row of 2k + 2 ones that is too long.
            if (!clean && random() % 8000 == 0) {
                switch (random() % 5) {
                case 0:
                    line += "0";
                    break;
                case 1:
                    line += QByteArray::number(n + 1).rightJustified(2, '0');
                    break;
                case 2:
                    line.replace(0, std::min<qsizetype>(1, line.size()), "x");
                    break;
                case 3:
                    line += "\r";
                    break;
                default:
                    line = QByteArray(2 * k + 2, '1');
                    break;
                }
            }
            bytes += line + (random() % 2 ? "\r\n" : "\n");
        }
        const QString path = Write(QStringLiteral("BLOCKS.F06"), bytes);
        const PlainWheel plain = ReadWheelPlainly(path, k, n, t);
        // Either both readers succeed with equal cells and extras, or ReadWheelFile throws the
        // same message that the plain read recorded. An empty plain.Error makes the catch branch
        // fail.
        try {
            const TWheel wheel = ReadWheelFile(path);
            ASSERT_EQ(plain.Error, QString());
            ASSERT_EQ(Cells(wheel), plain.Cells);
            EXPECT_EQ(wheel.ExtraRows, plain.ExtraRows);
        } catch (const EPlayFileError& error) {
            ASSERT_EQ(error.Message(), plain.Error);
        }
    }
}

// A damaged row past the first blocks is named by its own line; a NUL byte after it names the
// whole file, as the whole read did.
TEST_F(WheelFileTest, ALateDamagedRowAndALaterNulByte) {
    QByteArray bytes = "6\r\n30\r\n90000\r\n6\r\n6\r\n";
    for (int i = 0; i < 80000; ++i)
        bytes += "010203040506\r\n";
    bytes += "0102030405\r\n01020304053\r\n";
    try {
        ReadWheelFile(Write(QStringLiteral("LATE.F06"), bytes));
        FAIL() << "read a damaged wheel";
    } catch (const EPlayFileError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("LATE.F06, line 80007: '3' is not a position of two digits"));
    }
    // The NUL byte comes after the damaged row, yet the expected message names the whole file, so
    // the text check comes before any row is parsed.
    bytes += QByteArray("01\0"
                        "02\r\n",
                        6);
    try {
        ReadWheelFile(Write(QStringLiteral("NUL.F06"), bytes));
        FAIL() << "read a wheel holding a NUL byte";
    } catch (const EPlayFileError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("NUL.F06: is not a text file"));
    }
}

} // namespace
