/*
 * Unit tests for checking lottery tickets: header refusal rules, reading ticket headers,
 * normalising drawn values, display labels, checking one ticket line against a draw, tallies and
 * summaries, the minimum-match filter, and checks of whole files. Ticket files have four header
 * lines (ticket count, numbers per ticket K, game type, a name) followed by one ticket per line of
 * fixed-width fields. Most tests are table-driven or parameterised suites. The PrintTo overloads
 * make gtest print case names and QStrings readably. TTicketChecker gets its drawn values from
 * NormaliseDrawnValues, and CheckTickets combines reading, checking, tallying and summarising for
 * a file read by ReadTicketFile.
 */
#include "play/core/TicketCheck.h"
#include "play/core/TicketCheckRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Test output shows texts as text.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using play::TCheckLottery;

// ---------------------------------------------------------------- header test

struct HeaderCase {
    const char* name;
    int fileType; // line 3
    const char* kText;
    // Game type of the lottery the file is checked against, which may differ from the file's own
    // type.
    int lotteryType;
    int regularCount;
    const char* message; // empty: the file may be checked
};

// Gives parameterised test names and failure output the case name instead of the bytes of the
// struct.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

// Rule order matters: file type 8 on lottery 12 is refused with the Lucky Day message, while the
// same file type on lottery 7 gets "for Powerball only". Each case therefore pins which rule is
// reached first.
TEST_P(HeaderTest, FirstRuleThatAppliesGivesItsMessage) {
    const HeaderCase& c = GetParam();
    play::TTicketHeaderValues header;
    header.KText = QString::fromLatin1(c.kText);
    // A K text of "05" parses to 5, but the Pick refusal quotes the text as written: "Pick 05
    // games only".
    header.K = header.KText.trimmed().toInt();
    header.GameType = c.fileType;
    // The file name passed in appears only in the damaged-file messages, such as the K of 0 or
    // 100000 and game type 13. An empty result means the file may be checked.
    EXPECT_EQ(play::TicketHeaderRefusal("PLAY.TIC", header, c.lotteryType, c.regularCount),
              QString::fromLatin1(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HeaderTest,
    ::testing::Values(
        HeaderCase{"LuckyDayBeforeAll", 8, "5", 12, 3,
                   "This ticket file is not for the New York Lucky Day game."},
        HeaderCase{"CardCash", 7, "5", 10, 5,
                   "This ticket file is not for the Tri-State Card Cash game."},
        HeaderCase{"TriStateLottoTakesLottoFiles", 7, "6", 10, 6, ""},
        HeaderCase{"Quinto", 2, "5", 9, 5, "This ticket file is not for the Quinto game."},
        HeaderCase{"BigGameBeforePowerball", 8, "5", 0, 5,
                   "This ticket file is not for the Big game."},
        HeaderCase{"Powerball", 0, "5", 8, 5, "This ticket file is not for the Powerball game."},
        HeaderCase{"Keystone", 7, "6", 4, 6, "This ticket file is not for the Keystone game."},
        HeaderCase{"DailyMillions", 7, "6", 1, 6,
                   "This ticket file is not for Daily Millions games."},
        HeaderCase{"DeccoRefusesOtherFilesBeforeTheirCount", 7, "4", 2, 3,
                   "This ticket file is not for the California Decco game."},
        HeaderCase{"DeccoTakesItsOwn", 2, "3", 2, 3, ""},
        HeaderCase{"PickCountAsWritten", 7, "05", 7, 6,
                   "This ticket file is for Pick 05 games only."},
        HeaderCase{"KenoFileNotHeldToCount", 3, "10", 7, 6,
                   "This ticket file is for Keno games only."},
        HeaderCase{"KenoFileOnKeno", 3, "10", 3, 20, ""},
        HeaderCase{"LottoFileOnKeno", 7, "6", 3, 20, "This ticket file is for Pick 6 games only."},
        HeaderCase{"PowerballFileOnLotto", 8, "5", 7, 5, "This ticket file is for Powerball only."},
        HeaderCase{"QuintoFileOnLotto", 9, "5", 7, 5, "This ticket file is for Quinto only."},
        HeaderCase{"CardCashFileOnLotto", 10, "5", 7, 5,
                   "This ticket file is for Tri-State Card Cash only."},
        HeaderCase{"LuckyDayFileOnPick3", 12, "3", 5, 3,
                   "This ticket file is for New York Lucky Day only."},
        HeaderCase{"DailyMillionsFileOnLotto", 1, "6", 7, 6,
                   "This ticket file is for Daily Millions only."},
        HeaderCase{"DailyPickOnMidday", 5, "3", 6, 3, ""},
        HeaderCase{"TriWestOnLotto", 11, "6", 7, 6, ""},
        HeaderCase{"NoNumbers", 7, "0", 7, 6,
                   "PLAY.TIC is damaged: a ticket must have 1 to 99 numbers, not 0."},
        HeaderCase{"TooManyNumbers", 3, "100000", 3, 20,
                   "PLAY.TIC is damaged: a ticket must have 1 to 99 numbers, not 100000."},
        HeaderCase{"NoGameType", 13, "6", 7, 6, "PLAY.TIC is damaged: 13 is no game type."}));

// Writes test files into a temporary directory that is removed along with the fixture.
class TicketFiles : public ::testing::Test {
protected:
    QString Write(const char* name, const QByteArray& bytes) {
        const QString path = dir_.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(TicketFiles, HeaderValuesAreReadOrRefusedNamingFileAndLine) {
    // LF-only endings are accepted. KText keeps the leading blank of " 5" while K is 5, and the
    // fourth header line is read but not checked here.
    const auto header = play::ReadTicketHeaderValues(Write("A.TIC", "2\n 5\n8\nPowerball\n"));
    EXPECT_EQ(header.K, 5);
    EXPECT_EQ(header.KText, " 5");
    EXPECT_EQ(header.GameType, 8);
    const struct {
        const char* bytes;
        const char* message;
    } damaged[] = {
        {"2\r\nfive\r\n8\r\n", "B.TIC, line 2: 'five' is not a valid integer value"},
        {"2\r\n5\r\n\r\n", "B.TIC, line 3: '' is not a valid integer value"},
        {"2\r\n5", "B.TIC, line 3: the file ends before its header does"},
        {"2\r5\r8\rPowerball\r010203040517\r",
         "B.TIC, line 1: the lines end in CR only, not in CR LF or LF"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.bytes);
        try {
            play::ReadTicketHeaderValues(Write("B.TIC", d.bytes));
            ADD_FAILURE() << "no error";
        } catch (const play::EPlayFileError& error) {
            EXPECT_EQ(error.Message(), d.message);
        }
    }
}

// ---------------------------------------------------------------- drawn values

TEST(DrawnValuesTest, NormalisedToTheFormOfTicketFields) {
    // Digits get their leading zero.
    EXPECT_EQ(play::NormaliseDrawnValues({"7", "0", "3"}, 5, 3).Values,
              (QStringList{"07", "00", "03"}));
    // Cards lose the blank after a one-character rank and get the rank's leading zero.
    EXPECT_EQ(play::NormaliseDrawnValues({"AC ", "10H", "QS "}, 9, 3).Values,
              (QStringList{"0AC", "10H", "0QS"}));
    // The card-rank bonus of the Tri-State card game.
    EXPECT_EQ(play::NormaliseDrawnValues({"01", "02", "03", "04", "05", "J "}, 10, 5).Values,
              (QStringList{"01", "02", "03", "04", "05", "0J"}));
    // The card-rank bonus keeps a two-character value such as "10" unchanged, while a
    // one-character rank such as "J " becomes "0J".
    EXPECT_EQ(play::NormaliseDrawnValues({"01", "02", "03", "04", "05", "10"}, 10, 5).Values.last(),
              "10");
    // The same bonus field of any other game stays as drawn.
    EXPECT_EQ(play::NormaliseDrawnValues({"01", "02", "03", "04", "05", "7 "}, 7, 5).Values.last(),
              "7 ");
}

// NumbersDrawnText lists only the first 5 drawn values, each followed by a space, and leaves the
// bonus 17 to the caption. Which note and caption appear depends on the file type; for file type 7
// there is no note.
TEST(DrawnValuesTest, LabelsShowEachGamesNoteAndBonusCaption) {
    const play::TDrawnValues drawn{{"05", "12", "23", "34", "45", "17"}};
    TCheckLottery lottery;
    lottery.NumbersDrawn = 6;
    lottery.BonusNumbers = 1;
    EXPECT_EQ(play::NumbersDrawnText(drawn, 5), "Numbers Drawn: 05 12 23 34 45 ");
    const struct {
        int fileType;
        const char* note;
        const char* bonus;
    } cases[] = {
        {0, "The last column is the bonus number", "Bonus Number: 17 "},
        {4, "The last column is the Key Ball", "Key Ball: 17 "},
        {8, "The last column is the Powerball", "Powerball: 17 "},
        {12, "The last column is the Lucky number", "Lucky Number: 17 "},
        {10, "The last column is the bonus number", "Bonus Number: 17 "},
        {7, nullptr, "Bonus Number: 17 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileType);
        EXPECT_EQ(play::CheckNoteText(c.fileType, lottery),
                  c.note ? std::optional<QString>(c.note) : std::nullopt);
        EXPECT_EQ(play::DrawnBonusText(drawn, c.fileType, lottery), QString(c.bonus));
    }
    // With no bonus numbers, file type 1 gets the column-group note and no bonus caption at all.
    lottery.NumbersDrawn = 6;
    lottery.BonusNumbers = 0;
    EXPECT_EQ(play::CheckNoteText(1, lottery), "The columns represent R R W W B B");
    EXPECT_EQ(play::DrawnBonusText(drawn, 1, lottery), std::nullopt);
}

// ---------------------------------------------------------------- the check of one ticket

struct CheckCase {
    const char* name;
    int fileType;
    int k;
    int lotteryType;
    int numbersDrawn;
    int bonusNumbers;
    const char* bonusCounts; // flags 0..6 as "0123456" digits that are set
    // Drawn values as the draw gives them; they are normalised before the checker sees them.
    std::vector<const char*> fields;
    // The raw ticket line in the file's fixed-width form, for example "010203040506" for six
    // two-digit numbers.
    const char* ticket;
    // Ticket number shown at the start of the result line.
    int number;
    const char* line;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, CountsAndShowsTheTicket) {
    const CheckCase& c = GetParam();
    TCheckLottery lottery;
    lottery.GameType = c.lotteryType;
    lottery.NumbersDrawn = c.numbersDrawn;
    lottery.BonusNumbers = c.bonusNumbers;
    // The digits "015" set BonusCounts[0], [1] and [5]; each flag marks a count of regular matches
    // at which a matching bonus adds one.
    for (const char* flag = c.bonusCounts; *flag; ++flag)
        lottery.BonusCounts[static_cast<std::size_t>(*flag - '0')] = true;
    QStringList fields;
    for (const char* field : c.fields)
        fields.append(QString::fromLatin1(field));
    // The drawn values are normalised against lottery.RegularCount(), so the regular numbers and
    // the bonus number take the same field form as the ticket.
    const play::TTicketChecker checker(
        lottery, c.fileType, c.k,
        play::NormaliseDrawnValues(fields, c.fileType, lottery.RegularCount()));
    const QByteArrayView ticket(c.ticket);
    // Powerball example: the draw holds 01 02 10 20 30 with bonus 06, and ticket 01 02 03 04 05 06
    // has 2 regular matches. With flag 2 set the bonus adds one, making 3; with flags 0, 1 and 5
    // the count stays 2.
    const int matches = checker.Matches(ticket);
    // Result lines read as the ticket number (five digits or more), a period, the fields separated
    // by single spaces, two spaces before a bonus field, and the match count in parentheses.
    EXPECT_EQ(checker.ResultLine(c.number, ticket, matches), c.line);
    // The count parsed back from the line must equal the count computed, which keeps the filter's
    // MatchCountOfLine in step with ResultLine.
    EXPECT_EQ(play::MatchCountOfLine(checker.ResultLine(c.number, ticket, matches)), matches);
}

// Five regular numbers and a bonus of 06.
const std::vector<const char*> kPowerballDraw = {"01", "02", "10", "20", "30", "06"};
// Six regular numbers with no bonus, used by the cases whose lottery draws six and has no bonus.
const std::vector<const char*> kLottoDraw = {"05", "11", "16", "21", "26", "45"};

// Worked cases: a ticket 05 05 11 16 21 26 against 05 11 16 21 26 45 scores 5, since a number held
// twice counts once. Bonus flags are read at the count reached so far: with bonuses 07 and 08 and
// flags "23", ticket 01 02 07 08 10 11 reaches 2, then 3 with 07, then 4 with 08. With flags 0 to
// 6, a ticket reaching 7 gets nothing for its second bonus, since no flag covers 7. Blank fields
// are left out of the line.
INSTANTIATE_TEST_SUITE_P(Tickets, CheckTest,
                         ::testing::Values(
                             CheckCase{"PowerballCountsAtTwo", 8, 5, 8, 6, 1, "2", kPowerballDraw,
                                       "010203040506", 1, "00001. 01 02 03 04 05  06 (3)"},
                             CheckCase{"PowerballNotAtTwo", 8, 5, 8, 6, 1, "015", kPowerballDraw,
                                       "010203040506", 1, "00001. 01 02 03 04 05  06 (2)"},
                             CheckCase{"PowerballAloneAtZero", 8, 5, 8, 6, 1, "0", kPowerballDraw,
                                       "070809111206", 2, "00002. 07 08 09 11 12  06 (1)"},
                             CheckCase{"PowerballAloneNotAtZero", 8, 5, 8, 6, 1, "12345",
                                       kPowerballDraw, "070809111206", 2,
                                       "00002. 07 08 09 11 12  06 (0)"},
                             CheckCase{"KeystoneBall",
                                       4,
                                       6,
                                       4,
                                       7,
                                       1,
                                       "0123456",
                                       {"01", "02", "03", "04", "05", "06", "33"},
                                       "01020304050633",
                                       3,
                                       "00003. 01 02 03 04 05 06  33 (7)"},
                             CheckCase{"LuckyNumber",
                                       12,
                                       3,
                                       12,
                                       4,
                                       1,
                                       "3",
                                       {"07", "04", "26", "12"},
                                       "07042612",
                                       4,
                                       "00004. 07 04 26  12 (4)"},
                             CheckCase{"DrawnOnceCountsOnce", 7, 6, 7, 6, 0, "", kLottoDraw,
                                       "050511162126", 5, "00005. 05 05 11 16 21 26 (5)"},
                             CheckCase{"EmptyFieldsLeftOut", 7, 6, 7, 6, 0, "", kLottoDraw,
                                       "05  11  2645", 6, "00006. 05 11 26 45 (4)"},
                             CheckCase{"DigitsOfPick3",
                                       5,
                                       3,
                                       5,
                                       3,
                                       0,
                                       "",
                                       {"7", "0", "7"},
                                       "070701",
                                       7,
                                       "00007. 07 07 01 (2)"},
                             CheckCase{"CardEachEqualDrawnCard",
                                       9,
                                       5,
                                       9,
                                       5,
                                       0,
                                       "",
                                       {"AC ", "10H", "QS ", "2D ", "5C "},
                                       "0AC0AC10H0KS02D",
                                       8,
                                       "00008. 0AC 0AC 10H 0KS 02D (4)"},
                             CheckCase{"CardOnceForEachEqualDrawnValue",
                                       2,
                                       3,
                                       2,
                                       3,
                                       0,
                                       "",
                                       {"AC ", "AC ", "10H"},
                                       "0AC0KD10H",
                                       9,
                                       "00009. 0AC 0KD 10H (3)"},
                             CheckCase{"DailyMillionsColourGroups",
                                       1,
                                       6,
                                       1,
                                       6,
                                       0,
                                       "",
                                       {"05", "07", "05", "09", "11", "12"},
                                       "070905121101",
                                       10,
                                       "00010. 07 09 05 12 11 01 (3)"},
                             CheckCase{"PoolBonusAtCountSoFar",
                                       7,
                                       6,
                                       7,
                                       7,
                                       1,
                                       "3",
                                       {"01", "02", "03", "04", "05", "06", "07"},
                                       "010203080907",
                                       11,
                                       "00011. 01 02 03 08 09 07 (4)"},
                             CheckCase{"PoolBonusNotAtThatCount",
                                       7,
                                       6,
                                       7,
                                       7,
                                       1,
                                       "3",
                                       {"01", "02", "03", "04", "05", "06", "07"},
                                       "010208091007",
                                       12,
                                       "00012. 01 02 08 09 10 07 (2)"},
                             CheckCase{"SecondBonusAtCountAfterFirst",
                                       7,
                                       6,
                                       7,
                                       8,
                                       2,
                                       "2",
                                       {"01", "02", "03", "04", "05", "06", "07", "08"},
                                       "010207081011",
                                       13,
                                       "00013. 01 02 07 08 10 11 (3)"},
                             CheckCase{"BothBonusesCount",
                                       7,
                                       6,
                                       7,
                                       8,
                                       2,
                                       "23",
                                       {"01", "02", "03", "04", "05", "06", "07", "08"},
                                       "010207081011",
                                       14,
                                       "00014. 01 02 07 08 10 11 (4)"},
                             CheckCase{"BonusHeldTwiceCountsOnce",
                                       7,
                                       6,
                                       7,
                                       8,
                                       2,
                                       "234",
                                       {"01", "02", "03", "04", "05", "06", "07", "08"},
                                       "010207071011",
                                       15,
                                       "00015. 01 02 07 07 10 11 (3)"},
                             CheckCase{"NoFlagForSevenMatches",
                                       3,
                                       8,
                                       7,
                                       9,
                                       2,
                                       "0123456",
                                       {"01", "02", "03", "04", "05", "06", "07", "08", "09"},
                                       "0102030405060809",
                                       16,
                                       "00016. 01 02 03 04 05 06 08 09 (7)"},
                             CheckCase{"CardRankBonus",
                                       10,
                                       5,
                                       10,
                                       6,
                                       1,
                                       "5",
                                       {"01", "02", "03", "04", "05", "J "},
                                       "01020304050J",
                                       17,
                                       "00017. 01 02 03 04 05  0J (6)"},
                             CheckCase{"AboveTenShown",
                                       3,
                                       12,
                                       3,
                                       20,
                                       0,
                                       "",
                                       {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
                                        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"},
                                       "010203040506070809101112",
                                       18,
                                       "00018. 01 02 03 04 05 06 07 08 09 10 11 12 (12)"},
                             CheckCase{"ShortLineStopsAtItsEnd", 7, 6, 7, 6, 0, "", kLottoDraw,
                                       "0511", 19, "00019. 05 11 (2)"},
                             // A short row of a bonus-column file has no bonus to show, as
                             // does a row whose bonus is blank; an empty row has no column.
                             CheckCase{"ShortLineShowsNoBonus", 8, 5, 8, 6, 1, "0123456",
                                       kPowerballDraw, "0102", 20, "00020. 01 02   (2)"},
                             CheckCase{"ShortLineAsTheFileHoldsIt", 8, 5, 8, 6, 1, "0123456",
                                       kPowerballDraw, "0102        ", 20, "00020. 01 02   (2)"},
                             CheckCase{"BlankBonus", 8, 5, 8, 6, 1, "0123456", kPowerballDraw,
                                       "0102030405  ", 20, "00020. 01 02 03 04 05   (2)"},
                             CheckCase{"EmptyRowOfABonusFile", 8, 5, 8, 6, 1, "0123456",
                                       kPowerballDraw, "            ", 20, "00020. (0)"},
                             CheckCase{"ShortCardLine",
                                       9,
                                       5,
                                       9,
                                       5,
                                       0,
                                       "",
                                       {"AC ", "10H", "QS ", "2D ", "5C "},
                                       "0AC",
                                       21,
                                       "00021. 0AC (1)"},
                             CheckCase{"WholeNumberPastFiveDigits", 7, 6, 7, 6, 0, "", kLottoDraw,
                                       "050711162126", 123456, "123456. 05 07 11 16 21 26 (5)"}));

// ---------------------------------------------------------------- tally, summary, filter

TEST(SummaryTest, TopByFileAndBonusKind) {
    play::TMatchTally tally{};
    // The tally is indexed by match count. Counts 11 and 12 fall outside its 11 slots and are not
    // counted, so the eight inputs leave only six tallied.
    for (int matches : {0, 0, 3, 6, 7, 10, 11, 12})
        play::AddToTally(tally, matches);
    EXPECT_EQ(tally, (play::TMatchTally{2, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1}));

    TCheckLottery keno{3, 20, 0, {}};
    // For this lottery the top of the summary is the K passed in, 10, so the summary lists Match
    // 10 down to Match 0 and has 11 lines.
    EXPECT_EQ(play::SummaryTop(3, 10, keno), 10);
    EXPECT_EQ(play::SummaryLines(tally, play::SummaryTop(3, 10, keno)),
              (QStringList{"Match 10: 1", "Match 9: 0", "Match 8: 0", "Match 7: 1", "Match 6: 1",
                           "Match 5: 0", "Match 4: 0", "Match 3: 1", "Match 2: 0", "Match 1: 0",
                           "Match 0: 2"}));
    TCheckLottery pool{7, 7, 1, {}};
    // SummaryTop stays at K = 6 for game type 7, even though a ticket there can reach 7 matches
    // with the bonus.
    EXPECT_EQ(play::SummaryTop(7, 6, pool), 6); // even when a ticket reached 7 with the bonus
    TCheckLottery powerball{8, 6, 1, {}};
    // For game type 8 the top is K + 1, 5 + 1 = 6, leaving room for a ticket that also matches the
    // Powerball.
    EXPECT_EQ(play::SummaryTop(8, 5, powerball), 6);
    TCheckLottery pick3{5, 3, 0, {}};
    // A top of 3 lists only Match 3 to Match 0; slots above 3 are left out even when nonzero.
    EXPECT_EQ(play::SummaryLines(tally, play::SummaryTop(5, 3, pick3)),
              (QStringList{"Match 3: 1", "Match 2: 0", "Match 1: 0", "Match 0: 2"}));
}

TEST(FilterTest, MinimumDigitListsTicketsAtOrAbove) {
    // The match counts of six tickets, one per row.
    const std::vector<std::uint16_t> counts{0, 5, 10, 4, 12, 5};
    const struct {
        const char* text;
        std::vector<int> rows;
    } cases[] = {
        {"5", {1, 2, 4, 5}}, {"0", {0, 1, 2, 3, 4, 5}}, {"", {}}, {" ", {}}, {"9", {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // "9" keeps rows 2 and 4, whose counts 10 and 12 are at or above 9. An empty or blank text
        // keeps no rows, while "0" keeps every row.
        EXPECT_EQ(play::RowsAtLeast(counts, play::MinimumOfText(c.text)), c.rows);
    }
    // The count is taken from the last parenthesised number, 11, not from (02). A line with no
    // parentheses gives -1.
    EXPECT_EQ(play::MatchCountOfLine("100000. 01 (02) 03 (11)"), 11);
    EXPECT_EQ(play::MatchCountOfLine("00001. 01"), -1);
}

// ---------------------------------------------------------------- whole files

std::shared_ptr<const play::TTicketFile> Read(const QString& path) {
    return std::make_shared<const play::TTicketFile>(play::ReadTicketFile(path));
}

TEST_F(TicketFiles, FileIsCheckedWithTallyAndSummary) {
    // LF-only lines and no final break.
    const QString path = Write("LOTTO.TIC", "3\n6\n7\nLotto\n050711162126\n010203040607\n"
                                            "  05    1145");
    // Blank fields are skipped, so the third ticket "  05    1145" reads 05 11 45 and matches all
    // 3, while the first ticket matches 05 11 16 21 26 for 5.
    TCheckLottery lotto{7, 6, 0, {}};
    const play::TCheckResult result =
        play::CheckTickets(Read(path), lotto, {"05", "11", "16", "21", "26", "45"});
    EXPECT_EQ(result.Counts, (std::vector<std::uint16_t>{5, 0, 3}));
    // Line takes a zero-based row, so row 2 is ticket 00003.
    EXPECT_EQ(result.Line(2), "00003. 05 11 45 (3)");
    EXPECT_EQ(result.Summary.first(), "Match 6: 0");
    EXPECT_EQ(result.Summary[1], "Match 5: 1");
    // The summary runs from Match 6, the top for K = 6, down to Match 0, which counts the second
    // ticket.
    EXPECT_EQ(result.Summary.last(), "Match 0: 1");
    // The widest line fits the extent the list is given.
    for (int row = 0; row < result.TicketCount(); ++row)
        EXPECT_LE(result.Line(row).size(), result.LongestLine);

    // A final line break is no ticket.
    EXPECT_EQ(play::CheckTickets(Read(Write("ONE.TIC", "1\r\n6\r\n7\r\nLotto\r\n010203040506\r\n")),
                                 lotto, {"05", "11", "16", "21", "26", "45"})
                  .TicketCount(),
              1);
}

// A ticket file saved as UTF-8 by a text editor starts with a byte-order mark: its header
// passes the test and its tickets check as those of the file without the mark.
TEST_F(TicketFiles, AFileWithAByteOrderMarkChecksAsTheFileWithout) {
    const QByteArray bytes = "3\r\n5\r\n8\r\nPowerball\r\n050711162117\r\n010203040506\r\n"
                             "  05    1117\r\n";
    const QString plain = Write("PLAIN.TIC", bytes);
    // The three bytes EF BB BF are the UTF-8 byte-order mark placed before the same content.
    const QString marked = Write("MARKED.TIC", "\xEF\xBB\xBF" + bytes);
    const play::TTicketHeaderValues header = play::ReadTicketHeaderValues(marked);
    EXPECT_EQ(header.KText, "5");
    EXPECT_EQ(header.K, 5);
    EXPECT_EQ(header.GameType, 8);
    // An empty QString means the marked file's header is accepted for game type 8 with 5 regular
    // numbers.
    EXPECT_EQ(play::TicketHeaderRefusal("MARKED.TIC", header, 8, 5), QString());
    // The mark takes none of the room a long line 1 has.
    const QByteArray longLine = QByteArray(250, ' ') + "3\r\n5\r\n8\r\nPowerball\r\n";
    const play::TTicketHeaderValues longHeader =
        play::ReadTicketHeaderValues(Write("LONG.TIC", "\xEF\xBB\xBF" + longLine));
    EXPECT_EQ(longHeader.K, 5);
    EXPECT_EQ(longHeader.GameType, 8);

    const TCheckLottery powerball{8, 6, 1, {}};
    const QStringList drawn{"05", "11", "16", "21", "26", "17"};
    const play::TCheckResult fromPlain = play::CheckTickets(Read(plain), powerball, drawn);
    const play::TCheckResult fromMarked = play::CheckTickets(Read(marked), powerball, drawn);
    // The ticket count text is "3", with no mark bytes left in front of it.
    EXPECT_EQ(fromMarked.File->CountText, "3");
    EXPECT_EQ(fromMarked.Counts, fromPlain.Counts);
    ASSERT_EQ(fromMarked.TicketCount(), 3);
    for (int row = 0; row < fromPlain.TicketCount(); ++row)
        EXPECT_EQ(fromMarked.Line(row), fromPlain.Line(row));
    EXPECT_EQ(fromMarked.Summary, fromPlain.Summary);
}

TEST_F(TicketFiles, MoreTicketsThanTheLimitAreRefused) {
    QByteArray bytes = "0\r\n1\r\n7\r\nLotto\r\n";
    // One ticket line past kMaxTicketFileTickets, after a four-line header.
    bytes += QByteArray("01\n").repeated(play::kMaxTicketFileTickets + 1);
    try {
        play::ReadTicketFile(Write("OVER.TIC", bytes));
        ADD_FAILURE() << "no error";
    } catch (const play::EPlayFileError& error) {
        EXPECT_TRUE(error.Message().startsWith("OVER.TIC, line 1000005: ")) << error.what();
    }
}

} // namespace
