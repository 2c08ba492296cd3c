// The definition record: its bytes, the file refusing damaged definitions, the game-type
// rules and the card texts.
#include "ShellFixture.h"

#include "shell/LotteryInfo.h"
#include "shell/new2.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

using namespace shell;
using namespace shelltest;

namespace {

// Writes the value as two bytes, low byte first; a negative value such as -1 lands as 0xFF 0xFF
// through two's complement, which is how the damage cases store a negative game type.
void PutInt16(QByteArray& bytes, int offset, int value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Writes a length byte followed by the text's bytes, the layout the record uses for its texts; the
// array must already be long enough, as the all-zero records here are.
void PutText(QByteArray& bytes, int offset, const QByteArray& text) {
    bytes[offset] = static_cast<char>(text.size());
    for (int i = 0; i < text.size(); ++i)
        bytes[offset + 1 + i] = text[i];
}

// What the dialog takes over after the user picks "Powerball" in a new dialog.
TLotteryInfo DefaultPowerball(TMainForm& main) {
    NewFileMode = 1;
    TNewForm form(main);
    form.FormActivate();
    // Both the combo index and GameTypeChange are set, so the form's defaults follow the chosen
    // type whether or not the index change alone reaches the handler.
    form.GameType->setCurrentIndex(gtPowerball);
    form.GameTypeChange(gtPowerball);
    // TakeOver turns the form's fields into the record that the tests check.
    return form.TakeOver();
}

} // namespace

class DefinitionTest : public ShellTest {};

TEST_F(DefinitionTest, DefaultPowerballBytes) {
    // The expected record starts all zero, so any byte the test does not set must be zero in the
    // real output; the two-byte fields at 0, 2, 4, 37, 41 and 43 are the game type, country,
    // state, numbers drawn, highest number and bonus numbers that the damage cases below name.
    QByteArray expected(LotteryInfoSize, '\0');
    PutInt16(expected, 0, 8);
    PutInt16(expected, 2, 6);
    PutInt16(expected, 4, 0);
    PutText(expected, 6, "Powerball");
    PutInt16(expected, 37, 6);
    PutInt16(expected, 39, 1);
    PutInt16(expected, 41, 45);
    PutInt16(expected, 43, 1);
    PutInt16(expected, 45, 45);
    // The seven bytes from 47 hold one flag per weekday counting from Sunday at 47, so 47 + 3 is
    // Wednesday and 47 + 6 is Saturday.
    expected[47 + 3] = 1; // Wednesday
    expected[47 + 6] = 1; // Saturday
    for (int k = 0; k <= 5; ++k)
        expected[54 + k] = 1;
    expected[61] = 1;
    PutInt16(expected, 62, 5);
    PutInt16(expected, 64, 10);
    PutInt16(expected, 66, 5);
    expected[68] = 1;
    // The commission texts are length-prefixed like the description; the state at 167 has room for
    // two characters, and its length byte is the one the damage cases set to 3.
    PutText(expected, 69, "Multi-state Lottery Association");
    PutText(expected, 110, "4400 NW Urbandale Drive");
    PutText(expected, 141, "West Des Moines");
    PutText(expected, 167, "IA");
    PutText(expected, 170, "50266");
    PutText(expected, 181, "515-555-0188");

    const QByteArray bytes = LotteryInfoToBytes(DefaultPowerball(*main_));
    // 289 bytes is the whole record; the loop then reports each differing byte by its offset.
    ASSERT_EQ(bytes.size(), 289);
    for (int i = 0; i < LotteryInfoSize; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(expected[i]))
            << "byte " << i;
}

TEST_F(DefinitionTest, FileRoundTripKeepsEveryFieldAndWindowsText) {
    TLotteryInfo info = DefaultPowerball(*main_);
    info.Description = QStringLiteral("Lotería € ñ");
    info.CommissionFax = QStringLiteral("555-0100");
    info.CommissionEmail = QStringLiteral("info@example.org");
    info.CommissionWWW = QStringLiteral("www.example.org");
    const QString path = DataFolder() + QStringLiteral("PB545.INF");
    WriteLotteryInfoFile(path, info);
    const QByteArray bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 289);
    // Windows-1252 gives one byte per character, so the 11 characters give length 11, with í as
    // 0xED, € as 0x80 and ñ as 0xF1.
    const char expected[] = {11, 'L', 'o', 't', 'e', 'r', '\xed', 'a', ' ', '\x80', ' ', '\xf1'};
    EXPECT_EQ(bytes.mid(6, 12), QByteArray(expected, 12));
    // Reading back must give a record equal in every field, including the contact texts set above.
    EXPECT_EQ(ReadLotteryInfoFile(path), info);
}

TEST_F(DefinitionTest, TextsAreCutToTheirWidths) {
    NewFileMode = 1;
    TNewForm form(*main_);
    form.FormActivate();
    // Lifting the edits' own limits lets texts longer than the record's fields reach TakeOver,
    // which must cut them: 45 characters down to 30, and PAX down to PA.
    form.Description->setMaxLength(100);
    form.Description->setText(QString(45, QLatin1Char('D')));
    form.CommissionState->setMaxLength(100);
    form.CommissionState->setText(QStringLiteral("PAX"));
    const TLotteryInfo info = form.TakeOver();
    EXPECT_EQ(info.Description, QString(30, QLatin1Char('D')));
    EXPECT_EQ(info.CommissionState, QStringLiteral("PA"));
    const QByteArray bytes = LotteryInfoToBytes(info);
    // The length bytes show that the cut survives into the bytes; 30 is the longest description
    // and 2 the longest state, since lengths of 31 and 3 are refused below.
    EXPECT_EQ(bytes[6], 30);
    EXPECT_EQ(bytes[167], 2);
}

TEST_F(DefinitionTest, BytesAfterTheRecordAreIgnored) {
    const TLotteryInfo info = Definition(gtPick567Lotto, 6, 0, 49, 10);
    const QString path = DataFolder() + QStringLiteral("FL649.INF");
    // Fifty extra bytes follow a full record; the reader uses only the first LotteryInfoSize bytes
    // and still returns the written record.
    WriteAll(path, LotteryInfoToBytes(info) + QByteArray(50, '\x7f'));
    EXPECT_EQ(ReadLotteryInfoFile(path), info);
}

// Each case either damages one field of a valid record or truncates the file; `name` becomes the
// test's name, so each must be a unique identifier.
struct DamageCase {
    const char* name;
    const char* what;
    int offset; // -1: cut the file to `value` bytes
    int value;
    bool int16;
};

class DamagedDefinitionTest : public ShellTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDefinitionTest, IsRefusedWithAMessageNamingTheFile) {
    const DamageCase& c = GetParam();
    QByteArray bytes = LotteryInfoToBytes(Definition(gtPick567Lotto, 6, 0, 49, 10));
    // Single-byte cases write only one byte, which is all the length fields take.
    if (c.offset < 0)
        bytes.truncate(c.value);
    else if (c.int16)
        PutInt16(bytes, c.offset, c.value);
    else
        bytes[c.offset] = static_cast<char>(c.value);
    const QString path = DataFolder() + QStringLiteral("FL649.INF");
    WriteAll(path, bytes);
    // FAIL returns from the test, so the check that the file is unchanged runs only when the read
    // was refused.
    try {
        ReadLotteryInfoFile(path);
        FAIL() << c.what << " was accepted";
    } catch (const ELotteryInfoError& error) {
        // The message names the file by its base name, not by the temporary path.
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("The lottery definition file FL649.INF is damaged: ")))
            << error.Message().toStdString();
    }
    // Reading never changes the file.
    EXPECT_EQ(ReadAll(path), bytes);
}

// Truncating to 0 and to 288 bytes covers both an empty file and one just short of the 289 the
// record needs; game types 13 and -1 are both refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDefinitionTest,
    ::testing::Values(
        DamageCase{"EmptyFile", "an empty file", -1, 0, false},
        DamageCase{"OneByteShort", "a file one byte short", -1, 288, false},
        DamageCase{"GameType13", "game type 13", 0, 13, true},
        DamageCase{"NegativeGameType", "a negative game type", 0, -1, true},
        DamageCase{"Country8", "country 8", 2, 8, true},
        DamageCase{"State53", "state 53", 4, 53, true},
        DamageCase{"TwentyThreeNumbers", "23 numbers drawn", 37, 23, true},
        DamageCase{"NoNumbers", "no numbers drawn", 37, 0, true},
        DamageCase{"HighestNumber100", "highest number 100", 41, 100, true},
        DamageCase{"ThreeBonusNumbers", "3 bonus numbers", 43, 3, true},
        DamageCase{"DescriptionLength31", "a description length of 31", 6, 31, false},
        DamageCase{"CommissionStateLength3", "a commission state length of 3", 167, 3, false},
        DamageCase{"WebAddressLength255", "a web address length of 255", 248, 255, false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(DefinitionBytes, BonusNumbersAboveNumbersDrawnAreRefused) {
    // One number drawn with two bonus numbers is a record whose fields each pass alone but fail
    // together; LotteryInfoFromBytes reports this through the reason text instead of throwing.
    TLotteryInfo info = Definition(gtPick567Lotto, 1, 0, 9);
    info.BonusNumbers = 2;
    QString reason;
    EXPECT_FALSE(LotteryInfoFromBytes(LotteryInfoToBytes(info), &reason));
    EXPECT_EQ(reason, QStringLiteral("2 bonus numbers are more than the 1 numbers drawn"));
}

TEST(DefinitionFile, MissingFileIsReportedByName) {
    QTemporaryDir dir;
    try {
        // Only the file name appears in the message, as with damaged files.
        ReadLotteryInfoFile(dir.path() + QStringLiteral("/XX.INF"));
        FAIL();
    } catch (const ELotteryInfoError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Could not read the lottery definition file XX.INF."));
    }
}

TEST(DefinitionFile, FailedWriteIsReportedByName) {
    QTemporaryDir dir;
    try {
        // The subfolder does not exist, so the file cannot be created and the write throws.
        WriteLotteryInfoFile(dir.path() + QStringLiteral("/missing/FL649.INF"),
                             Definition(gtPick567Lotto, 6, 0, 49, 10));
        FAIL();
    } catch (const ELotteryInfoError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Could not write the lottery definition file FL649.INF."));
    }
}

TEST(GameTypeRules, RegularCountAndBonusKinds) {
    struct Case {
        int type, n, b;
        int regular;
        bool card, column, pool;
    } cases[] = {
        {gtPowerball, 6, 1, 5, false, true, false},
        {gtBigGame, 6, 1, 5, false, true, false},
        {gtKeystone, 7, 1, 6, false, true, false},
        {gtNYLuckyDay, 4, 1, 3, false, true, false},
        {gtTriState, 6, 1, 5, false, true, false}, // the card-cash game
        {gtTriState, 7, 1, 6, false, false, true}, // Megabucks: the bonus comes from the pool
        {gtPick567Lotto, 7, 1, 6, false, false, true},
        {gtPick567Lotto, 6, 0, 6, false, false, false},
        {gtCaliforniaDecco, 4, 0, 4, true, false, false},
        {gtQuinto, 5, 0, 5, true, false, false},
        {gtKeno, 20, 0, 20, false, false, false},
    };
    for (const Case& c : cases) {
        // RegularCount is N less B in every row, for example 6 - 1 = 5 in the first row and 20 - 0
        // = 20 for Keno.
        const TLotteryInfo info = Definition(c.type, c.n, c.b, 49);
        // The trace names the row, because gtTriState appears twice, told apart only by the count
        // drawn: with 6 the bonus has its own column, with 7 it comes from the pool.
        SCOPED_TRACE(testing::Message() << "type " << c.type << " N " << c.n << " B " << c.b);
        EXPECT_EQ(RegularCount(info), c.regular);
        EXPECT_EQ(IsCardGame(info), c.card);
        EXPECT_EQ(HasBonusColumn(info), c.column);
        EXPECT_EQ(HasPoolBonus(info), c.pool);
    }
}

TEST(GameTypeRules, ColourGroupsOfDailyMillions) {
    // Positions go in pairs: 1 and 2 are R, 3 and 4 are W, 5 and 6 are B.
    const char groups[] = {'R', 'R', 'W', 'W', 'B', 'B'};
    for (int position = 1; position <= 6; ++position)
        EXPECT_EQ(ColorGroup(position), groups[position - 1]);
    // The text is the number padded to two digits, followed by the group of its position: 7 at
    // position 1 gives 07R.
    EXPECT_EQ(ColorGroupText(7, 1), QStringLiteral("07R"));
    EXPECT_EQ(ColorGroupText(21, 6), QStringLiteral("21B"));
}

TEST(Cards, ValueAndCodeTexts) {
    struct Case {
        int rank, suit;
        const char* value;
        const char* code;
    } cases[] = {
        {10, 3, "10H", "10H"}, {1, 1, "AC ", "0AC"},  {12, 4, "QS ", "0QS"},
        {11, 2, "JD ", "0JD"}, {13, 1, "KC ", "0KC"}, {2, 4, "2S ", "02S"},
    };
    for (const Case& c : cases) {
        // CardValue pads to three characters with a trailing space and CardCode with a leading
        // zero, so 10H reads the same in both; ranks 1, 11, 12 and 13 show as A, J, Q and K, and
        // suits 1 to 4 as C, D, H and S.
        EXPECT_EQ(CardValue(c.rank, c.suit), QLatin1String(c.value));
        EXPECT_EQ(CardCode(c.rank, c.suit), QLatin1String(c.code));
        EXPECT_EQ(CardFromValue(QLatin1String(c.value)), (TCard{c.rank, c.suit}));
        EXPECT_EQ(CardFromCode(QLatin1String(c.code)), (TCard{c.rank, c.suit}));
    }
    // Rank 0 and rank 14 both give an empty text.
    EXPECT_EQ(CardValue(0, 1), QString());
    EXPECT_EQ(CardCode(14, 1), QString());
    // Refused texts: empty, too short, a jack written as the digits 11, unknown letters, an
    // unknown suit and four characters.
    for (const char* bad : {"", "1C", "11H", "ZZ", "AX ", "010H"}) {
        EXPECT_FALSE(CardFromValue(QLatin1String(bad))) << bad;
        EXPECT_FALSE(CardFromCode(QLatin1String(bad))) << bad;
    }
}
