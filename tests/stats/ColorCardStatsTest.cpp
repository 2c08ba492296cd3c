// The colour-group (Daily Millions) and card paths of the number statistics chart: the item
// layer, the plain functions and the statistics window on tables made by code.
#include "DrawingTableFixture.h"

#include "kit/Dialogs.h"
#include "stats/ChartItems.h"
#include "stats/NumberStats.h"
#include "stats/Stats.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace stats;
using stats_test::Fields;

namespace {

// Daily Millions, newest first: 7 is drawn in group R of the newest drawing and in group W of
// the one before, so 07R and 07W must come out apart.
std::vector<TDrawing> DailyMillionsDrawings() {
    // The six positions of a drawing form groups two at a time, R, then W, then B, as the expected
    // lists bear out. In the newest drawing, 7 and 1 are R, 2 and 3 are W, and 4 and 5 are B.
    return {{"01/03/2024", {7, 1, 2, 3, 4, 5}},
            {"01/02/2024", {2, 3, 7, 8, 9, 10}},
            {"01/01/2024", {7, 11, 12, 13, 14, 15}}};
}

// A five-card game, newest first: ten of hearts and ace fields, the ace of clubs at two
// positions of one drawing, an unknown suit ("2X") and an unknown rank ("1C").
std::vector<TDrawingTexts> CardDrawings() {
    // ReadCard reads these texts. With the suit numbers the tests expect (C 1, D 2, H 3, S 4) and
    // ace as rank 1, the oldest drawing holds the ace of clubs once and the newest holds it twice.
    return {{"03/03/2024", {"10H", "AC", "QS", "AC", "2X"}},
            {"03/02/2024", {"1C", "10H", "3D", "KS", "5C"}},
            {"03/01/2024", {"AC", "4H", "JD", "9S", "5C"}}};
}

} // namespace

// Surrounding spaces and a space between rank and suit are accepted. A zero-padded rank, rank 1 or
// 11, an unknown letter, a lone rank or an empty text gives no card.
TEST(ChartItemsTest, CardsAreReadFromPositionTexts) {
    const struct {
        const char* Text;
        int Rank; // 0: no card
        int Suit;
    } cases[] = {
        {"10H", 10, 3}, {"AC ", 1, 1}, {"AC", 1, 1},  {" KS", 13, 4}, {"Q D", 12, 2},
        {"2X", 0, 0},   {"1C", 0, 0},  {"11C", 0, 0}, {"", 0, 0},     {"  ", 0, 0},
        {"02C", 0, 0},  {"J  ", 0, 0}, {"ZC", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto card = ReadCard(QString::fromLatin1(c.Text));
        if (c.Rank == 0) {
            EXPECT_FALSE(card.has_value());
        } else {
            ASSERT_TRUE(card.has_value());
            EXPECT_EQ(card->Rank, c.Rank);
            EXPECT_EQ(card->Suit, c.Suit);
        }
    }
}

// 21 numbers in three groups give 63 items, and 13 ranks in four suits give 52. Labels run by
// number or rank first, then by group R, W, B or suit C, D, H, S, padded to three characters
// ("0AC" but "10H"). NumberTexts drop the padding ("7R", "AC"). Plain number items pad their
// labels to two digits but not their texts.
TEST(ChartItemsTest, LabelsAndNumberTextsFollowTheGridOrder) {
    const TChartItems groups = ColorGroupItems();
    ASSERT_EQ(groups.Count, 63);
    EXPECT_EQ(groups.Labels.mid(0, 4), (QStringList{"01R", "01W", "01B", "02R"}));
    EXPECT_EQ(groups.Labels.last(), "21B");
    EXPECT_EQ(groups.NumberTexts[ColorGroupItem(7, 0)], "7R");
    EXPECT_EQ(groups.NumberTexts[ColorGroupItem(21, 2)], "21B");

    const TChartItems cards = CardItems();
    ASSERT_EQ(cards.Count, 52);
    EXPECT_EQ(cards.Labels.mid(0, 5), (QStringList{"0AC", "0AD", "0AH", "0AS", "02C"}));
    EXPECT_EQ(cards.Labels.last(), "0KS");
    EXPECT_EQ(cards.NumberTexts[CardItem({10, 3})], "10H");
    EXPECT_EQ(cards.NumberTexts[CardItem({1, 1})], "AC");

    const TChartItems digits = NumberItems(0, 9);
    EXPECT_EQ(digits.Count, 10);
    EXPECT_EQ(digits.Labels.first(), "00");
    EXPECT_EQ(digits.NumberTexts.first(), "0");
}

// Group values must lie in 1..21. Each bad value sits in the fifth field, so the message must name
// P5, with positions counted from 1, along with the drawing's date.
TEST(ChartItemsTest, ColorGroupValueOutsideItsRangeNamesTheDrawingAndField) {
    for (int bad : {0, 22, 99}) {
        try {
            ColorGroupItemDrawings({{"05/06/2024", {1, 2, 3, 4, bad, 6}}});
            ADD_FAILURE() << bad << " was accepted";
        } catch (const EChartError& error) {
            EXPECT_TRUE(error.Message().contains("05/06/2024")) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains("P5"));
        }
    }
}

// With hot cutoff 1 over three drawings, the hot entries are the six items of the newest drawing.
// Cold: 63 items minus 6 hot minus 11 seen only in older drawings leaves 46 never drawn, each
// shown with (03). 07R is hot, so only five items of the oldest drawing appear with skip 2.
TEST(ColorGroupStatsTest, EachGroupIsClassifiedOnItsOwn) {
    const TStatsResult result = ComputeColorGroupStatistics(DailyMillionsDrawings(), 1, 3);
    EXPECT_EQ(result.HotList, (QStringList{" *01R (1)", " *02W (1)", " *03W (1)", " *04B (1)",
                                           " *05B (1)", " *07R (1)"}));
    // 46 entries never drawn, then the skips: 2 before 1, each by number, then R, W, B.
    ASSERT_EQ(result.ColdList.size(), 46 + 11);
    EXPECT_EQ(result.ColdList.mid(0, 3), (QStringList{"  01W (03)", "  01B (03)", "  02B (03)"}));
    EXPECT_EQ(result.ColdList.mid(46),
              (QStringList{" #11R (02)", " #12W (02)", " #13W (02)", " #14B (02)", " #15B (02)",
                           " #02R (01)", " #03R (01)", " #07W (01)", " #08W (01)", " #09B (01)",
                           " #10B (01)"}));

    // The frequency list runs from the most hits down. 07R leads with two hits, in the newest and
    // oldest drawings, and is dated by its latest hit; never-drawn items carry no date.
    ASSERT_EQ(result.FrequencyList.size(), 63);
    ASSERT_EQ(result.HitIndexList.size(), 63);
    EXPECT_EQ(
        result.FrequencyList.mid(0, 3),
        (QStringList{"*07R (02) 01/03/2024", "*01R (01) 01/03/2024", " 02R (01) 01/02/2024"}));
    EXPECT_TRUE(result.FrequencyList.contains(" 07W (01) 01/02/2024"));
    EXPECT_EQ(result.FrequencyList.last(), " 21B (00)");
    // The hit index is hits times item count over drawings times numbers drawn. For 07R that is 2
    // × 63 / (3 × 6) = 7.0, and for 01R it is 3.5.
    EXPECT_EQ(result.HitIndexList.mid(0, 2), (QStringList{" 07R (7.0)", " 01R (3.5)"}));
    EXPECT_EQ(result.AverageCaption, "Average # Draws: 0.3"); // 18 / 63
    EXPECT_TRUE(result.UseBonusCaption.isEmpty());

    // Every entry has a category here: records by number, then category, then group.
    ASSERT_EQ(result.Records.size(), 63u);
    // Flattens a record into field name and text, taking Integer where Code is 1 and Text
    // otherwise, so that records compare as plain maps.
    auto fields = [](const TChartRecord& record) {
        std::map<std::string, QString> out;
        for (const TChartValue& value : record)
            out[value.Field] = value.Code == 1 ? QString::number(value.Integer) : value.Text;
        return out;
    };
    using F = std::map<std::string, QString>;
    EXPECT_EQ(fields(result.Records[0]), (F{{"COLD", "0"}, {"NUMBER", "1W"}}));
    EXPECT_EQ(fields(result.Records[1]), (F{{"COLD", "0"}, {"NUMBER", "1B"}}));
    EXPECT_EQ(fields(result.Records[2]), (F{{"PRIOR", "1"}, {"NUMBER", "1R"}}));
}

// With the hot cutoff equal to the three-drawing cutoff, no cold list is expected. There are
// twelve hot items because the two newest drawings share none: 2 and 3 appear once as W and once
// as R. Records are written for those twelve only.
TEST(ColorGroupStatsTest, WithoutColdEntriesOnlyHotAndPriorGetRecords) {
    const TStatsResult result = ComputeColorGroupStatistics(DailyMillionsDrawings(), 3, 3);
    EXPECT_TRUE(result.ColdList.isEmpty());
    // The hot window is the two newest drawings (Dc - 1).
    EXPECT_EQ(result.HotList.size(), 12);
    EXPECT_EQ(result.Records.size(), 12u);
    EXPECT_EQ(result.FrequencyList.size(), 63);
}

TEST(ColorGroupStatsTest, RuleAloneKeepsTheGroupTables) {
    const TItemClassification classes = ClassifyColorGroups(DailyMillionsDrawings(), 1, 3);
    // 7 counts twice as R, in the newest and oldest drawings, and once as W. Only the R item is in
    // the latest drawing, and the W item has a skip of one drawing. The highest window frequency,
    // 2, is 07R's; the highest skip, 2, belongs to items drawn only in the oldest drawing.
    EXPECT_EQ(classes.WindowFrequency[ColorGroupItem(7, 0)], 2);
    EXPECT_EQ(classes.WindowFrequency[ColorGroupItem(7, 1)], 1);
    EXPECT_TRUE(classes.InLatestDrawing[ColorGroupItem(7, 0)]);
    EXPECT_FALSE(classes.InLatestDrawing[ColorGroupItem(7, 1)]);
    EXPECT_EQ(classes.SkipCount[ColorGroupItem(7, 1)], 1);
    EXPECT_EQ(classes.HighestWindow, 2);
    EXPECT_EQ(classes.HighestSkip, 2);
}

TEST(CardStatsTest, CardsAreCountedPerSuitAndListedInTheirOrders) {
    // The arguments are five numbers drawn, hot cutoff 1 and three drawings. The ace of clubs
    // counts twice in the newest drawing, once per position, and "2X" is left out, which leaves
    // three hot cards.
    const TStatsResult result = ComputeCardStatistics(CardDrawings(), 5, 1, 3);
    EXPECT_EQ(result.HotList, (QStringList{" *0AC (2)", " *10H (1)", " *0QS (1)"}));
    // Of the 52 cards, 3 are hot and 6 were drawn only earlier (3D, KS, 5C, 4H, JD, 9S), which
    // leaves 43 never drawn. "1C" is no card and counts for nothing. Within one skip count the
    // expected order follows suit C, D, H, S.
    ASSERT_EQ(result.ColdList.size(), 43 + 6);
    EXPECT_EQ(result.ColdList.first(), "  0AD (03)");
    EXPECT_EQ(result.ColdList.mid(43), (QStringList{"  0JD (02)", "  04H (02)", "  09S (02)",
                                                    " #05C (01)", "  03D (01)", "  0KS (01)"}));
    ASSERT_EQ(result.FrequencyList.size(), 52);
    // Card entries have no space before the bracket, unlike colour-group entries. The ace of clubs
    // leads with three hits in the window.
    EXPECT_EQ(result.FrequencyList.mid(0, 4),
              (QStringList{"*0AC(03) 03/03/2024", " 05C(02) 03/02/2024", "*10H(02) 03/03/2024",
                           " 03D(01) 03/02/2024"}));
    EXPECT_EQ(result.FrequencyList.last(), " 0KH(00)");
    // 0AC gives 3 × 52 / (3 × 5) = 10.4, cut to three characters as "10.". 05C gives 2 × 52 / 15 =
    // 6.93, shown as 6.9.
    EXPECT_EQ(result.HitIndexList.mid(0, 3), (QStringList{" 0AC(10.)", " 05C(6.9)", " 10H(6.9)"}));

    auto fields = [](const TChartRecord& record) {
        std::map<std::string, QString> out;
        for (const TChartValue& value : record)
            out[value.Field] = value.Code == 1 ? QString::number(value.Integer) : value.Text;
        return out;
    };
    using F = std::map<std::string, QString>;
    // Records run rank by rank in label order, four suits each, so ranks A to 9 fill indices 0 to
    // 35 and rank 10 starts at 36.
    ASSERT_EQ(result.Records.size(), 52u);
    EXPECT_EQ(fields(result.Records[0]), (F{{"COLD", "0"}, {"NUMBER", "AD"}}));
    EXPECT_EQ(fields(result.Records[3]), (F{{"PRIOR", "3"}, {"NUMBER", "AC"}}));
    // Rank 10: three cold suits, then the ten of hearts drawn in the latest drawing.
    EXPECT_EQ(fields(result.Records[39]), (F{{"PRIOR", "2"}, {"NUMBER", "10H"}}));
}

TEST(CardStatsTest, HitIndexFollowsTheNumbersDrawn) {
    // A card drawn 5 times in 50 drawings of five cards: (5 x 52) / 250 = 1.04.
    std::vector<TDrawingTexts> drawings(50, {"01/01/2024", {"2C", "3C", "4C", "5C", "6C"}});
    for (int i = 5; i < 50; ++i)
        drawings[i].Texts[0] = "7D";
    const TStatsResult result = ComputeCardStatistics(drawings, 5, 10, 50);
    // The drawing cutoff of 50 covers every drawing, and the index of 1.04 shows to one decimal.
    EXPECT_TRUE(result.HitIndexList.contains(" 02C(1.0)"));
}

// The statistics window on card and Daily Millions tables.
class ColorCardStatsFormTest : public stats_test::DrawingTableFixture {};

// GameType 9 takes the card path. The table holds the same cards as CardDrawings but oldest first
// by date, the reverse of the plain functions' input, so the hot list must match
// ComputeCardStatistics.
TEST_F(ColorCardStatsFormTest, CardSetFillsTheListsAndPrintsItsFiftyTwoLines) {
    TChartLottery& lottery = source_.Settings.Lottery;
    lottery.GameType = 9;
    lottery.Description = "Card Test";
    lottery.NumbersDrawn = 5;
    lottery.HighestNumber = 10; // not 52: the print still follows the 52 cards
    lottery.BonusNumbers = 1;
    lottery.HighestBonus = 13;
    source_.Settings.HotCutoffCount = 1;
    source_.Settings.DrawingCutoffCount = 3;
    MakeTable("CARDS.DBF", 5, 3,
              {{"03/01/2024", {"AC", "4H", "JD", "9S", "5C"}},
               {"03/02/2024", {"1C", "10H", "3D", "KS", "5C"}},
               {"03/03/2024", {"10H", "AC", "QS", "AC", "2X"}}});
    mode_ = bmBonusOnly; // ignored by the card path
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    // FormActivate fills the lists. The recorder catches any message box, and the override cursor
    // must be gone afterwards.
    form.FormActivate();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(TStatsForm::Lines(form.HotList),
              (QStringList{" *0AC (2)", " *10H (1)", " *0QS (1)"}));
    EXPECT_EQ(form.FrequencyList->count(), 52);
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: "); // left alone
    EXPECT_FALSE(form.BonusBtn->isHidden());              // the statistics window's own rule

    const auto records = ChartRecords();
    ASSERT_EQ(records.size(), 52u);
    EXPECT_EQ(records[3], (Fields{{"NUMBER", "AC"}, {"PRIOR", "3"}}));

    // The report rows follow the 52 cards, not HighestNumber.
    EXPECT_EQ(form.ReportData().Rows, 52);
    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    // Counts the lines on every page that hold "(0" or "(1"; the test expects exactly one such
    // line per card.
    int bodyLines = 0;
    for (int page = 1; page <= report.PageCount; ++page)
        for (const QString& line : report.PageLines(page))
            if (line.contains("(0") || line.contains("(1"))
                ++bodyLines;
    EXPECT_EQ(bodyLines, 52);
}

// GameType 1 takes the colour-group path with the DailyMillionsDrawings values, oldest first, so
// the first frequency line and the average match the plain function's.
TEST_F(ColorCardStatsFormTest, DailyMillionsFillsSixtyThreeEntries) {
    TChartLottery& lottery = source_.Settings.Lottery;
    lottery.GameType = 1;
    lottery.Description = "Daily Millions";
    lottery.NumbersDrawn = 6;
    lottery.HighestNumber = 21;
    source_.Settings.HotCutoffCount = 1;
    source_.Settings.DrawingCutoffCount = 3;
    MakeTable("DM.DBF", 6, 2,
              {{"01/01/2024", {"07", "11", "12", "13", "14", "15"}},
               {"01/02/2024", {"02", "03", "07", "08", "09", "10"}},
               {"01/03/2024", {"07", "01", "02", "03", "04", "05"}}});
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(form.FrequencyList->count(), 63);
    EXPECT_EQ(TStatsForm::Lines(form.FrequencyList)[0], "*07R (02) 01/03/2024");
    EXPECT_EQ(form.AverageLabel->text(), "Average # Draws: 0.3");
    EXPECT_EQ(ChartRecords().size(), 63u);
    EXPECT_EQ(form.ReportData().Rows, 63);
}

// 27, in the third field of 01/02/2024, is above 21. The window must show one message naming that
// date and P3, write no records, leave the frequency list empty and still restore the cursor.
TEST_F(ColorCardStatsFormTest, BadColorGroupValueWritesNoRecord) {
    source_.Settings.Lottery.GameType = 1;
    source_.Settings.DrawingCutoffCount = 2;
    MakeTable("DMBAD.DBF", 6, 2,
              {{"01/01/2024", {"07", "11", "12", "13", "14", "15"}},
               {"01/02/2024", {"02", "03", "27", "08", "09", "10"}}});
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.contains("01/02/2024"));
    EXPECT_TRUE(recorder.messages[0].text.contains("P3"));
    EXPECT_TRUE(ChartRecords().empty());
    EXPECT_EQ(form.FrequencyList->count(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
