// The hit sequence chart: marks and counts as plain functions, then the window on tables made
// by code (grid, chart table, report, bonus modes).
#include "DrawingTableFixture.h"

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "stats/Graph3.h"
#include "stats/Sequence.h"
#include "tests/support/ReportCheck.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace stats;
using stats_test::Fields;

namespace {

// `count` drawings, newest first, where drawing k (1 = newest) holds item 0 when k is listed.
std::vector<TItemDrawing> ItemZeroIn(int count, std::initializer_list<int> drawnIn) {
    // Every drawing starts with item -1 (no row). Drawing k, counted from the newest, sits at
    // index k - 1 and gets item 0.
    std::vector<TItemDrawing> drawings(std::size_t(count), {"01/01/2024", {-1}});
    for (int k : drawnIn)
        drawings[std::size_t(k - 1)].Items = {0};
    return drawings;
}

} // namespace

TEST(HitSequenceTest, MarksAndCounts) {
    // Newest holds the expected cells from the newest drawing back; Shown is how many cells are
    // filled.
    const struct {
        const char* Name;
        std::vector<TItemDrawing> Drawings;
        int Cutoff;
        std::vector<int> Newest; // cells j = 1, 2, ...
        int Shown;
    } cases[] = {
        {"hit in the newest", ItemZeroIn(30, {1}), 30, {kRegularHit, 29, 28}, 25},
        {"hit three drawings ago", ItemZeroIn(30, {3}), 30, {2, 1, kRegularHit, 27}, 25},
        {"never drawn in 100", ItemZeroIn(150, {}), 150, {100, 99, 98}, 25},
        {"drawn only before the 100 examined", ItemZeroIn(150, {120}), 150, {100}, 25},
        {"cutoff below 25",
         ItemZeroIn(30, {10}),
         10,
         {9, 8, 7, 6, 5, 4, 3, 2, 1, kRegularHit, -1},
         10},
        {"fewer drawings than the cutoff", ItemZeroIn(4, {2}), 50, {1, kRegularHit, 2, 1, -1}, 4},
        {"cutoff 0", ItemZeroIn(4, {1}), 0, {-1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // In "hit three drawings ago", cells before the hit count the distance to it (2, 1). Cells
        // after it count the drawings left in the window, so cell 4 is 30 - 4 + 1 = 27. Counts are
        // capped at 100 drawings looked at. Shown is the smallest of 25, the cutoff and the
        // drawings, and later cells hold -1.
        const TSequenceCells cells = HitSequence(c.Drawings, 1, 1, c.Cutoff);
        EXPECT_EQ(cells.Shown, c.Shown);
        for (std::size_t j = 0; j < c.Newest.size(); ++j)
            EXPECT_EQ(cells.Cells[0][j], c.Newest[j]) << "drawing " << j + 1;
    }
}

TEST(HitSequenceTest, BonusMarkWinsWithinOneDrawing) {
    // One regular slot, one bonus slot; item 0 in both of the newest, bonus only before.
    const std::vector<TItemDrawing> drawings = {{"01/02/2024", {0, 0}}, {"01/01/2024", {-1, 0}}};
    const TSequenceCells cells = HitSequence(drawings, 1, 1, 2);
    // Item 0 fills both slots in the newest drawing, and the bonus mark replaces the regular one.
    EXPECT_EQ(cells.Cells[0][0], kBonusHit);
    // The older drawing has item 0 only in the bonus slot.
    EXPECT_EQ(cells.Cells[0][1], kBonusHit);
    EXPECT_EQ(SequenceCellText(kBonusHit), "BB");
    // Hit values are what the chart table stores in its HIT_ fields: 2 for regular, 1 for bonus, 0
    // for a count.
    EXPECT_EQ(SequenceHitValue(kBonusHit), 1);
    EXPECT_EQ(SequenceCellText(kRegularHit), "##");
    EXPECT_EQ(SequenceHitValue(kRegularHit), 2);
    // Counts print with two digits; -1 prints as an empty cell.
    EXPECT_EQ(SequenceCellText(7), "07");
    EXPECT_EQ(SequenceHitValue(7), 0);
    EXPECT_EQ(SequenceCellText(-1), "");
}

class SequenceFormTest : public stats_test::DrawingTableFixture {
protected:
    // A 5 + 1 game: 7 regular in the newest drawing, bonus in the one before; 5 regular and
    // bonus in one drawing.
    void MakeFivePlusOne() {
        SetFivePlusOneLottery();
        source_.Settings.DrawingCutoffCount = 3;
        MakeTable("BG552.DBF", 6, 2,
                  {{"02/01/2024", {"01", "02", "03", "04", "05", "05"}},
                   {"02/02/2024", {"08", "11", "16", "21", "26", "07"}},
                   {"02/03/2024", {"07", "10", "15", "20", "25", "45"}}});
    }
};

TEST_F(SequenceFormTest, GridAndChartTableInTheThreeBonusModes) {
    MakeFivePlusOne();
    kit::DialogRecorder recorder;
    TSequenceForm form(Source());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), "Hit Sequence Chart (Big Test)");
    // One head row and a row for each of the 52 numbers.
    ASSERT_EQ(form.RowCount(), 53);
    // Column heads run from 25 on the left to 01 on the right, so grid column 25 is the newest
    // drawing.
    EXPECT_EQ(form.Cells(1, 0), "25");
    EXPECT_EQ(form.Cells(25, 0), "01");
    EXPECT_EQ(form.Cells(0, 7), "07");
    // Three drawings: columns 1..22 empty; the newest under 01.
    EXPECT_EQ(form.Cells(22, 7), "");
    EXPECT_EQ(form.Cells(23, 7), "01");
    EXPECT_EQ(form.Cells(24, 7), "02");
    // 07 is regular in the newest drawing (02/03). Its bonus on 02/02 is ignored in this mode, so
    // the two older cells count the drawings left: 3 - 2 + 1 = 2, then 1.
    EXPECT_EQ(form.Cells(25, 7), "##");
    EXPECT_EQ(form.Cells(23, 5), "##");
    EXPECT_FALSE(form.BonusBtn->isHidden());
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: No");
    auto records = ChartRecords();
    ASSERT_EQ(records.size(), 52u);
    // Records run in number order, so index 6 is 07; NUMBER has no leading zero.
    EXPECT_EQ(records[6].at("NUMBER"), "7");
    EXPECT_EQ(records[6].at("HIT_1"), "2");
    EXPECT_EQ(records[6].at("HIT_2"), "0");
    EXPECT_EQ(records[6].at("HIT_4"), "0");
    EXPECT_EQ(records[6].at("HIT_25"), "0");

    // chosenMode_ picks the mode the following click applies.
    chosenMode_ = bmRegularAndBonus;
    form.BonusBtnClick();
    // The mode change leaves the form itself open with no result.
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.Cells(24, 7), "BB");
    // 05 is regular and bonus on 02/01, and the bonus mark wins.
    EXPECT_EQ(form.Cells(23, 5), "BB"); // regular and bonus in one drawing: bonus
    records = ChartRecords();
    EXPECT_EQ(records[6].at("HIT_2"), "1");
    // HIT_3 is the oldest of the three drawings; record 4 is number 05.
    EXPECT_EQ(records[4].at("HIT_3"), "1");

    chosenMode_ = bmBonusOnly;
    form.BonusBtnClick();
    // Bonus-only lists just the 45 bonus numbers plus the head row.
    EXPECT_EQ(form.RowCount(), 46);
    EXPECT_EQ(form.Cells(25, 45), "BB");
    // 07 is now counted only as the bonus on 02/02, one drawing back from the newest.
    EXPECT_EQ(form.Cells(25, 7), "01");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(SequenceFormTest, ColorGroupsAndCardsNeverShowBonusHits) {
    source_.Settings.Lottery.GameType = 9;
    source_.Settings.Lottery.NumbersDrawn = 5;
    source_.Settings.Lottery.BonusNumbers = 1;
    source_.Settings.DrawingCutoffCount = 2;
    MakeTable("CARDS.DBF", 5, 3,
              {{"03/01/2024", {"10H", "AC", "2X", "1C", "KS"}},
               {"03/02/2024", {"QS", "AC", "AC", "3D", "4D"}}});
    TSequenceForm form(Source());
    // The bonus button stays hidden for card games even with a bonus number set.
    EXPECT_TRUE(form.BonusBtn->isHidden());
    ASSERT_EQ(form.RowCount(), 53);
    EXPECT_EQ(form.Cells(0, 52), "0KS");
    // AC is drawn in both drawings, so both of its cells are hits.
    EXPECT_EQ(form.Cells(24, 1), "##");
    EXPECT_EQ(form.Cells(25, 1), "##");
    EXPECT_EQ(form.Cells(24, 39), "##"); // 10H
    EXPECT_EQ(form.Cells(25, 39), "01");
    // A card never drawn counts the two drawings of the window.
    EXPECT_EQ(form.Cells(25, 2), "02"); // AD never drawn
    const auto records = ChartRecords();
    EXPECT_EQ(records[51].at("NUMBER"), "KS");
    EXPECT_EQ(records[51].at("HIT_2"), "2");
}

TEST_F(SequenceFormTest, ReportFollowsTheGrid) {
    MakeFivePlusOne();
    TSequenceForm form(Source());
    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    ASSERT_GE(report.PageCount, 2);
    const QStringList lines = report.PageLines(1);
    EXPECT_EQ(lines[1], "Drawing Cutoff: 3");
    EXPECT_EQ(lines[2], "Big Test Hit Sequence Chart");
    EXPECT_EQ(lines[3], "Hit Performance (## = Regular Hit, BB = Bonus Hit)");
    // Page heads list the columns in the grid's order, 25 down to 01.
    EXPECT_TRUE(lines[4].startsWith("25 24 23")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].endsWith("02 01"));
    // 01 is drawn only in the oldest of the three (head 03), so the row reads ## there. The newer
    // cells give the distance back to it, 01 and 02; empty columns print nothing.
    EXPECT_EQ(lines[5], "01) ## 01 02");
    // Every page repeats the header; the rows run on.
    EXPECT_EQ(report.PageLines(2)[2], "Big Test Hit Sequence Chart");
    EXPECT_EQ(report.PageLines(report.PageCount).last().left(3), "52)");
}

// Over 100 drawings a number never drawn counts up to 100 in the newest column: three digits
// that touch the next in a quarter-inch column of Times New Roman 12. The printout widens its
// columns (and sets the counts smaller where the page is too narrow), so nothing touches.
TEST_F(SequenceFormTest, ThreeDigitCountsNeverTouchTheirNeighbours) {
    SetFivePlusOneLottery();
    source_.Settings.DrawingCutoffCount = 120;
    std::vector<std::string> texts;
    // Rows keep char pointers into texts, so the reserve (a date and six numbers per drawing)
    // stops reallocation from leaving them dangling.
    texts.reserve(120 * 7);
    std::vector<stats_test::Row> rows;
    for (int drawing = 0; drawing < 120; ++drawing) {
        texts.push_back(QDate(2020, 1, 1).addDays(drawing).toString("MM/dd/yyyy").toStdString());
        stats_test::Row row{texts.back().c_str(), {}};
        for (int p = 0; p < 6; ++p) { // numbers 1 to 50 only: 51 and 52 are never drawn
            // The values stay within 1 to 50, so 51 and 52 are never drawn.
            texts.push_back(QString::number((drawing * 7 + p * 9) % 50 + 1)
                                .rightJustified(2, '0')
                                .toStdString());
            row.Fields.push_back(texts.back().c_str());
        }
        rows.push_back(row);
    }
    MakeTable("BG552.DBF", 6, 2, rows);
    TSequenceForm form(Source());
    // 52 never drawn in 120 drawings hits the cap of 100 in the newest column.
    ASSERT_EQ(form.Cells(25, 52), "100");

    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    const QStringList faults = reportcheck::TouchingPieces(report, 0.02, 8.0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    QStringList printed;
    for (int page = 1; page <= report.PageCount; ++page)
        printed += report.PageLines(page).mid(5);
    ASSERT_EQ(printed.size(), 52);
    EXPECT_TRUE(printed.last().startsWith("52) ")) << printed.last().toStdString();
    // Printed rows run oldest to newest, so the capped 100 comes last.
    EXPECT_TRUE(printed.last().endsWith(" 98 99 100")) << printed.last().toStdString();
}

TEST_F(SequenceFormTest, GraphAndHelpOpenTheirOwnWindows) {
    MakeFivePlusOne();
    TSequenceForm form(Source());
    // The graph window lists all 52 numbers.
    stats_test::ExpectGraphWindow<TGraph3Form>(form, "Hit Sequence Graph (Big Test)", 52);

    kit::HelpRecorder help;
    form.HelpBtnClick();
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 136);
    // Help contexts are stored as a widget property on each control.
    EXPECT_EQ(form.SkipHit->property("helpContext").toInt(), 265);
    EXPECT_EQ(form.BonusBtn->property("helpContext").toInt(), 266);
}

TEST_F(SequenceFormTest, DigitAndLottoGamesListTheirNumbers) {
    const struct {
        const char* File;
        int Width;
        int Lowest, Highest, Drawn;
        std::vector<stats_test::Row> Rows;
        int RowCount;
        QString FirstLabel;
        int Row;            // a row to look at
        QStringList Newest; // its columns 23..25
    } cases[] = {
        {"PICK3.DBF",
         1,
         0,
         9,
         3,
         {{"03/01/2024", {"1", "2", "3"}},
          {"03/02/2024", {"4", "4", "4"}},
          {"03/03/2024", {"5", "6", "4"}}},
         11,
         "00",
         5, // digit 4: three times in one drawing is one hit
         {"01", "##", "##"}},
        {"LOTTO.DBF",
         2,
         1,
         49,
         6,
         {{"01/01/2024", {"01", "02", "03", "04", "05", "49"}},
          {"01/02/2024", {"11", "12", "13", "14", "15", "16"}},
          {"01/03/2024", {"21", "22", "23", "24", "25", "49"}}},
         50,
         "01",
         49,
         {"##", "01", "##"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        // Each case closes the previous table before writing its own.
        drawings_.Close();
        TChartLottery& lottery = source_.Settings.Lottery;
        // Single-character fields are digit games (type 5); wider ones are lotto (type 7).
        lottery.GameType = c.Width == 1 ? 5 : 7;
        lottery.NumbersDrawn = c.Drawn;
        lottery.LowestNumber = c.Lowest;
        lottery.HighestNumber = c.Highest;
        source_.Settings.DrawingCutoffCount = 50;
        MakeTable(c.File, c.Drawn, c.Width, c.Rows);
        kit::DialogRecorder recorder;
        TSequenceForm form(Source());
        EXPECT_TRUE(recorder.messages.empty());
        // Rows are one head plus every value from lowest to highest: 10 digits or 49 numbers.
        ASSERT_EQ(form.RowCount(), c.RowCount);
        EXPECT_EQ(form.Cells(0, 1), c.FirstLabel);
        EXPECT_EQ(
            (QStringList{form.Cells(23, c.Row), form.Cells(24, c.Row), form.Cells(25, c.Row)}),
            c.Newest);
        EXPECT_EQ(form.Cells(22, c.Row), ""); // three drawings: three columns
        // The chart table holds one record per grid row below the head.
        EXPECT_EQ(ChartRecords().size(), std::size_t(c.RowCount - 1));
    }
}

TEST_F(SequenceFormTest, ValueOutsideTheTablesStopsBeforeAnyRecord) {
    source_.Settings.DrawingCutoffCount = 2;
    MakeTable("BAD.DBF", 6, 3,
              {{"01/01/2024", {"01", "02", "03", "04", "05", "06"}},
               {"01/02/2024", {"01", "02", "03", "04", "05", "100"}}});
    kit::DialogRecorder recorder;
    TSequenceForm form(Source());
    // A three-character field takes the card path: 100 is no card and is left out.
    EXPECT_TRUE(recorder.messages.empty());
    // All 52 card rows remain even though the odd field matched none.
    EXPECT_EQ(form.RowCount(), 53);

    drawings_.Close();
    // A two-character field of -5 is out of range for this game.
    MakeTable("BAD2.DBF", 6, 2,
              {{"01/01/2024", {"01", "02", "03", "04", "05", "06"}},
               {"01/02/2024", {"01", "02", "03", "04", "-5", "06"}}});
    TSequenceForm bad(Source());
    // One message names the drawing's date and the field.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.contains("01/02/2024"));
    EXPECT_TRUE(recorder.messages[0].text.contains("P5"));
    // The failure stops the chart before any record is written, leaving only the head row.
    EXPECT_TRUE(ChartRecords().empty());
    EXPECT_EQ(bad.RowCount(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
