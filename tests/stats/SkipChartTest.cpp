// The skip and hit chart: the gap rule as plain functions, then the window on tables made by
// code (grid, chart table, report, bonus modes, bad input).
#include "DrawingTableFixture.h"

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "stats/Graph2.h"
#include "stats/Skip.h"
#include "tests/support/ReportCheck.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

using namespace stats;
using stats_test::Fields;
using stats_test::Row;

namespace {

// Drawings of one item given oldest first as how often the item is drawn in each.
std::vector<TItemDrawing> OneItem(const std::vector<int>& hitsOldestFirst) {
    // The order is reversed so the result is newest first, the order the chart functions read.
    // Each drawing lists item 0 once per hit.
    std::vector<TItemDrawing> drawings;
    for (auto hits = hitsOldestFirst.rbegin(); hits != hitsOldestFirst.rend(); ++hits)
        drawings.push_back({"01/01/2024", std::vector<int>(std::size_t(*hits), 0)});
    return drawings;
}

// Positions are 1-based, oldest first, and each listed drawing gets one hit.
std::vector<int> HitsAt(int drawings, std::initializer_list<int> oneBased) {
    std::vector<int> hits(std::size_t(drawings), 0);
    for (int s : oneBased)
        hits[std::size_t(s - 1)] = 1;
    return hits;
}

} // namespace

TEST(SkipHistogramTest, GapRule) {
    const struct {
        const char* Name;
        std::vector<int> Hits;
        std::map<int, int> Expected; // gap -> count; all others 0
    } cases[] = {
        {"two drawings in a row", HitsAt(2, {1, 2}), {{0, 1}}},
        {"gap of 23", HitsAt(25, {1, 25}), {{23, 1}}},
        {"gap of 24", HitsAt(26, {1, 26}), {{24, 1}}},
        {"gap above 24", HitsAt(40, {1, 40}), {{24, 1}}},
        {"three hits", HitsAt(6, {1, 2, 6}), {{0, 1}, {3, 1}}},
        {"repeat within a drawing", {2, 0, 1}, {{1, 1}}},
        {"seen once", HitsAt(5, {3}), {}},
        {"never seen", HitsAt(5, {}), {}},
        {"cutoff 1", {1}, {}},
        {"300 in a row", std::vector<int>(300, 1), {{0, 299}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A gap is the number of drawings strictly between two drawings with the item, and gaps
        // over 24 land in bucket 24. "three hits" at drawings 1, 2 and 6 gives one gap of 0 and
        // one of 3. A second hit within one drawing adds nothing, and a single sighting gives no
        // gap.
        const std::vector<TGapCounts> counts = SkipHistogram(OneItem(c.Hits), 1);
        ASSERT_EQ(counts.size(), 1u);
        // Every bucket is checked, so any count outside the expected map must be zero.
        for (int gap = 0; gap < kGapLengths; ++gap) {
            const auto expected = c.Expected.find(gap);
            EXPECT_EQ(counts[0][std::size_t(gap)],
                      expected == c.Expected.end() ? 0 : expected->second)
                << "gap " << gap;
        }
    }
}

TEST(SkipHistogramTest, ItemsWithoutARowAreLeftOut) {
    // A 5 + 1 game of 1..35 whose bonus comes from 1..40: a bonus of 38 has no row.
    const std::vector<TDrawing> drawings = {{"01/02/2024", {1, 2, 3, 4, 5, 38}},
                                            {"01/01/2024", {0, 2, 6, 7, 8, 38}}};
    // Numbers 1..35 map to items 0..34. 0 and the bonus 38 have no row and become -1.
    const std::vector<TItemDrawing> items = NumberItemDrawings(drawings, 1, 35);
    EXPECT_EQ(items[0].Items, (std::vector<int>{0, 1, 2, 3, 4, -1}));
    EXPECT_EQ(items[1].Items, (std::vector<int>{-1, 1, 5, 6, 7, -1}));
    const std::vector<TGapCounts> counts = SkipHistogram(items, 35);
    // 02 is item 1 in both drawings, a gap of 0; 01 is seen once and has none.
    EXPECT_EQ(counts[1][0], 1); // 02 in both drawings
    EXPECT_EQ(counts[0][0], 0);
}

TEST(SkipHistogramTest, LayoutWidensOnlyForLongWindows) {
    // One NUMBER field and SKIP_0 through SKIP_24.
    EXPECT_EQ(SkipChartLayout(50).size(), 26u);
    EXPECT_STREQ(SkipChartLayout(50)[25].Name, "SKIP_24");
    // Widths follow the longest possible count, a window of n drawings with n - 1 gaps of 0. A
    // window of 1000 drawings gives 999 (three digits), 1001 gives 1000 (four), and 11000 gives
    // 10999 (five).
    EXPECT_EQ(SkipChartLayout(1000)[1].Width, 3);
    EXPECT_EQ(SkipChartLayout(1001)[1].Width, 4);
    EXPECT_EQ(SkipChartLayout(11000)[1].Width, 5);
}

class SkipFormTest : public stats_test::DrawingTableFixture {
protected:
    void SetPickThreeLottery(const char* description) {
        TChartLottery& lottery = source_.Settings.Lottery;
        lottery.GameType = 5;
        lottery.Description = description;
        lottery.NumbersDrawn = 3;
        lottery.LowestNumber = 0;
        lottery.HighestNumber = 9;
    }

    void MakePickThree() {
        SetPickThreeLottery("Pick 3");
        // The window holds the four newest drawings, 03/02 to 03/05, so 03/01 drops out.
        source_.Settings.DrawingCutoffCount = 4;
        MakeTable("PICK3.DBF", 3, 1,
                  {{"03/01/2024", {"1", "2", "3"}},
                   {"03/02/2024", {"1", "1", "4"}},
                   {"03/03/2024", {"5", "6", "7"}},
                   {"03/04/2024", {"1", "9", "9"}},
                   {"03/05/2024", {"0", "9", "8"}}});
    }

    // A 5 + 1 game of 1..52 with a bonus of 1..45.
    void MakeFivePlusOne() {
        SetFivePlusOneLottery();
        source_.Settings.DrawingCutoffCount = 3;
        MakeTable("BG552.DBF", 6, 2,
                  {{"02/01/2024", {"01", "02", "03", "04", "06", "07"}},
                   {"02/02/2024", {"05", "11", "16", "21", "26", "45"}},
                   {"02/03/2024", {"07", "10", "15", "20", "25", "05"}}});
    }
};

TEST_F(SkipFormTest, PickThreeCountsGapsAndNotRepeats) {
    MakePickThree();
    kit::DialogRecorder recorder;
    TSkipForm form(Source());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The chart table is not left open after the form is built.
    EXPECT_FALSE(form.Table1.Active());
    EXPECT_EQ(form.windowTitle(), "Skip and Hit Chart");
    // FormActivate appends the game description to the title.
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), "Skip and Hit Chart (Pick 3)");

    ASSERT_EQ(form.RowCount(), 11); // heads and 0..9
    EXPECT_EQ(form.Cells(1, 0), "00");
    // Column heads are the gap lengths, 00 up to 24+.
    EXPECT_EQ(form.Cells(25, 0), "24+");
    EXPECT_EQ(form.Cells(0, 1), "00");
    EXPECT_EQ(form.Cells(0, 10), "09");
    // Window: the four newest drawings. 1 in 1,1,4 then 1,9,9: one gap of 1; the repeated 1
    // and the repeated 9 add nothing; 9 then 9 again in a row: one gap of 0.
    EXPECT_EQ(form.Cells(2, 2), "01");
    EXPECT_EQ(form.Cells(1, 2), "00");
    EXPECT_EQ(form.Cells(1, 10), "01");
    EXPECT_EQ(form.Cells(1, 3), "00"); // 2 lies outside the window
    EXPECT_TRUE(form.BonusBtn->isHidden());

    // One record per digit, with NUMBER unpadded.
    const auto records = ChartRecords();
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].at("NUMBER"), "0");
    EXPECT_EQ(records[1].at("NUMBER"), "1");
    EXPECT_EQ(records[1].at("SKIP_1"), "1");
    EXPECT_EQ(records[1].at("SKIP_0"), "0");
    EXPECT_EQ(records[9].at("SKIP_0"), "1");
}

TEST_F(SkipFormTest, BonusModesChooseRowsAndPositions) {
    MakeFivePlusOne();
    kit::DialogRecorder recorder;
    TSkipForm form(Source());
    EXPECT_FALSE(form.BonusBtn->isHidden());
    EXPECT_FALSE(form.BonusLabel->isHidden());
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: No");
    EXPECT_EQ(form.RowCount(), 53);
    EXPECT_EQ(form.Cells(1, 7), "00"); // 7 as a bonus is not read
    // Column 2 is a gap of 1. 05 is regular only once here, so it has no gap.
    EXPECT_EQ(form.Cells(2, 5), "00");

    chosenMode_ = bmRegularAndBonus;
    form.BonusBtnClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: Yes");
    EXPECT_EQ(form.RowCount(), 53);
    // Bonus 07 on 02/01 and regular 07 on 02/03 have one drawing between them.
    EXPECT_EQ(form.Cells(2, 7), "01"); // bonus 7 in the first, regular 7 in the third
    EXPECT_EQ(form.Cells(1, 5), "01"); // 5 regular then bonus: in a row

    chosenMode_ = bmBonusOnly;
    form.BonusBtnClick();
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: Yes (No regular numbers)");
    // Bonus-only mode lists the 45 bonus numbers.
    EXPECT_EQ(form.RowCount(), 46);
    EXPECT_EQ(form.Cells(0, 45), "45");
    // 07 is the bonus only once, so no gap remains.
    EXPECT_EQ(form.Cells(2, 7), "00");
    EXPECT_EQ(ChartRecords().size(), 45u);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(SkipFormTest, ColorGroupsAndCardsKeepTheirItemsApart) {
    source_.Settings.Lottery.GameType = 1;
    // The bonus button stays hidden for game type 1 despite this setting.
    source_.Settings.Lottery.BonusNumbers = 1; // never offered on this variant
    source_.Settings.DrawingCutoffCount = 3;
    MakeTable("DM.DBF", 6, 2,
              {{"01/01/2024", {"05", "11", "05", "13", "14", "15"}},
               {"01/02/2024", {"05", "03", "07", "08", "09", "10"}},
               {"01/03/2024", {"07", "01", "05", "03", "04", "02"}}});
    {
        TSkipForm form(Source());
        EXPECT_TRUE(form.BonusBtn->isHidden());
        // Sixty-three items plus the head row.
        ASSERT_EQ(form.RowCount(), 64);
        EXPECT_EQ(form.Cells(0, 13), "05R");
        EXPECT_EQ(form.Cells(0, 14), "05W");
        // The two 05 rows fill from different drawings, so their items stay apart even where both
        // appear in one drawing.
        EXPECT_EQ(form.Cells(1, 13), "01"); // 05R in the first two drawings
        EXPECT_EQ(form.Cells(2, 14), "01"); // 05W in the first and third
        const auto records = ChartRecords();
        ASSERT_EQ(records.size(), 63u);
        EXPECT_EQ(records[12].at("NUMBER"), "5R");
        EXPECT_EQ(records[13].at("SKIP_1"), "1");
    }

    drawings_.Close();
    source_.Settings.Lottery.GameType = 9;
    source_.Settings.Lottery.NumbersDrawn = 5;
    MakeTable("CARDS.DBF", 5, 3,
              {{"03/01/2024", {"10H", "AC", "2X", "1C", "KS"}},
               {"03/02/2024", {"10H", "AC", "AC", "3D", "4D"}},
               {"03/03/2024", {"QS", "5C", "6C", "7C", "8C"}}});
    TSkipForm form(Source());
    ASSERT_EQ(form.RowCount(), 53);
    EXPECT_EQ(form.Cells(0, 1), "0AC");
    EXPECT_EQ(form.Cells(0, 39), "10H");
    // A second AC in one drawing adds no gap; the drawings 03/01 and 03/02 give one gap of 0.
    EXPECT_EQ(form.Cells(1, 1), "01");  // AC twice in the second drawing: one gap
    EXPECT_EQ(form.Cells(1, 39), "01"); // 10H
    const auto records = ChartRecords();
    ASSERT_EQ(records.size(), 52u);
    // The whole record is checked, so every bucket except SKIP_0 must be zero.
    EXPECT_EQ(records[0],
              (Fields{{"NUMBER", "AC"}, {"SKIP_0", "1"},  {"SKIP_1", "0"},  {"SKIP_2", "0"},
                      {"SKIP_3", "0"},  {"SKIP_4", "0"},  {"SKIP_5", "0"},  {"SKIP_6", "0"},
                      {"SKIP_7", "0"},  {"SKIP_8", "0"},  {"SKIP_9", "0"},  {"SKIP_10", "0"},
                      {"SKIP_11", "0"}, {"SKIP_12", "0"}, {"SKIP_13", "0"}, {"SKIP_14", "0"},
                      {"SKIP_15", "0"}, {"SKIP_16", "0"}, {"SKIP_17", "0"}, {"SKIP_18", "0"},
                      {"SKIP_19", "0"}, {"SKIP_20", "0"}, {"SKIP_21", "0"}, {"SKIP_22", "0"},
                      {"SKIP_23", "0"}, {"SKIP_24", "0"}}));
    EXPECT_EQ(records[38].at("NUMBER"), "10H");
}

TEST_F(SkipFormTest, ReportFollowsTheGrid) {
    MakePickThree();
    TSkipForm form(Source());
    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    ASSERT_EQ(report.PageCount, 1);
    const QStringList lines = report.PageLines(1);
    // Five header lines and ten digit rows fit on one page.
    ASSERT_EQ(lines.size(), 5 + 10);
    EXPECT_EQ(lines[1], "Drawing Cutoff: 4");
    EXPECT_EQ(lines[2], "Pick 3 Skip and Hit Chart");
    EXPECT_EQ(lines[3], "Number of Skips");
    EXPECT_TRUE(lines[4].startsWith("00 01 02")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].endsWith("23 24+"));
    // Digit 1 has no gap of 0, one gap of 1, and none of 2.
    EXPECT_TRUE(lines[6].startsWith("01) 00 01 00")) << lines[6].toStdString();
    EXPECT_EQ(lines.last().left(3), "09)");
}

namespace {

// The printed body as lines: each grid row's label and ")" and its counts.
QStringList GridBodyLines(const TChartGridForm& form) {
    // Rebuilds the expected printout from the grid: each label with ")" and then its non-empty
    // cells, space separated.
    QStringList lines;
    for (int row = 1; row < form.RowCount(); ++row) {
        QStringList texts = {form.Cells(0, row) + ")"};
        for (int column = 1; column <= kGridColumns; ++column)
            if (!form.Cells(column, row).isEmpty())
                texts.append(form.Cells(column, row));
        lines.append(texts.join(' '));
    }
    return lines;
}

} // namespace

// Two-digit counts print in quarter-inch columns from one inch, in Times New Roman 12. The
// daily Pick 3 over its whole history (16,361 drawings) counts gaps of 1000 and more, and of
// 100 and more in the next columns: those columns widen, and every count prints whole without
// touching the next.
TEST_F(SkipFormTest, PrintedCountsNeverTouchTheirNeighbours) {
    {
        SCOPED_TRACE("two-digit counts");
        MakePickThree();
        TSkipForm form(Source());
        const kit::TRecordedReport report = form.ReportSystem1.Generate();
        EXPECT_TRUE(reportcheck::TouchingPieces(report, 0.02, 8.0).isEmpty());
        const QStringList lines = report.PageLines(1);
        EXPECT_EQ(lines.mid(5), GridBodyLines(form));
        for (const kit::TReportRun& run : report.Runs)
            if (run.Text == "00" || run.Text == "01" || run.Text == "24+") {
                EXPECT_EQ(run.Size, 12);
                // Two-digit columns start at one inch, each a quarter inch on.
                const double column = (run.X - 1.0) / 0.25;
                EXPECT_NEAR(column, std::round(column), 1e-9) << run.Text.toStdString();
            }
        drawings_.Close();
    }
    SetPickThreeLottery("New York Numbers");
    // The drawing history comes from the folder named by the SORTILAN_DRAWSET_SOURCES build macro.
    QFile csv(QStringLiteral(SORTILAN_DRAWSET_SOURCES "/NY_NUMBERS_EVE.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    csv.readLine(); // the heads
    std::vector<std::string> texts;
    std::vector<QByteArrayList> parts;
    while (!csv.atEnd())
        if (const QByteArray line = csv.readLine().trimmed(); !line.isEmpty())
            parts.push_back(line.split(','));
    ASSERT_EQ(parts.size(), 16361u);
    // Four strings per drawing, reserved so the char pointers kept in rows never move.
    texts.reserve(parts.size() * 4);
    std::vector<stats_test::Row> rows;
    for (const QByteArrayList& fields : parts) {
        // Dates arrive as yyyy-MM-dd and are written in the table's MM/dd/yyyy form.
        texts.push_back(QDate::fromString(QString(fields[0]), "yyyy-MM-dd")
                            .toString("MM/dd/yyyy")
                            .toStdString());
        stats_test::Row row{texts.back().c_str(), {}};
        for (int p = 1; p <= 3; ++p) {
            texts.push_back(fields[p].toStdString());
            row.Fields.push_back(texts.back().c_str());
        }
        rows.push_back(row);
    }
    source_.Settings.DrawingCutoffCount = 16361;
    MakeTable("NY3.DBF", 3, 1, rows);
    TSkipForm form(Source());
    int most = 0;
    for (int row = 1; row < form.RowCount(); ++row)
        for (int column = 1; column <= kGridColumns; ++column)
            most = std::max(most, form.Cells(column, row).toInt());
    // At least one count of 1000 or more ensures the widened columns are exercised.
    ASSERT_GE(most, 1000);

    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    const QStringList faults = reportcheck::TouchingPieces(report, 0.02, 8.0);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_EQ(report.PageLines(1).mid(5), GridBodyLines(form));
}

TEST_F(SkipFormTest, BadInputStopsBeforeAnyRecord) {
    source_.Settings.DrawingCutoffCount = 3;
    MakeTable("BAD.DBF", 6, 2,
              {{"01/01/2024", {"01", "02", "03", "04", "05", "06"}},
               {"01/02/2024", {"01", "02", "X3", "04", "05", "06"}},
               {"01/03/2024", {"01", "02", "03", "04", "05", "06"}}});
    kit::DialogRecorder recorder;
    TSkipForm form(Source());
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The conversion message is shown as it stands, and no record is written.
    EXPECT_EQ(recorder.messages[0].text, "'X3' is not a valid integer value");
    EXPECT_TRUE(ChartRecords().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The chart table is closed again after the failure.
    EXPECT_FALSE(form.Table1.Active());
}

TEST_F(SkipFormTest, NoChartTableStillFillsTheGrid) {
    MakePickThree();
    // A folder named TEMP.DBT prevents the chart table file from being created.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("TEMP.DBT"));
    kit::DialogRecorder recorder;
    TSkipForm form(Source());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Could not create the temporary graph file.");
    // The grid still fills after the single message.
    EXPECT_EQ(form.Cells(2, 2), "01");
}

TEST_F(SkipFormTest, WideFieldsAndCutoffZeroGiveEmptyCharts) {
    source_.Settings.DrawingCutoffCount = 1;
    MakeTable("WIDE.DBF", 6, 4, {{"01/01/2024", {"1", "2", "3", "4", "5", "6"}}});
    kit::DialogRecorder recorder;
    {
        TSkipForm form(Source());
        // Four-character fields give no items, so only the head row remains.
        EXPECT_EQ(form.RowCount(), 1);
        EXPECT_TRUE(ChartRecords().empty());
    }
    drawings_.Close();
    source_.Settings.DrawingCutoffCount = 0;
    MakePickThree();
    // MakePickThree sets the cutoff to four, so zero is set again after it. The ten digit rows
    // still appear, all with zero counts.
    source_.Settings.DrawingCutoffCount = 0;
    TSkipForm form(Source());
    EXPECT_EQ(form.RowCount(), 11);
    EXPECT_EQ(form.Cells(1, 2), "00");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(SkipFormTest, GraphAndHelpOpenTheirOwnWindows) {
    MakePickThree();
    TSkipForm form(Source());
    // The graph window lists the ten digits.
    stats_test::ExpectGraphWindow<TGraph2Form>(form, "Skip and Hit Graph (Pick 3)", 10);

    kit::HelpRecorder help;
    form.HelpBtnClick();
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 139);
    EXPECT_EQ(form.SkipHit->property("helpContext").toInt(), 288);
    // The Close button carries the last of the control contexts.
    EXPECT_EQ(form.CloseBtn->property("helpContext").toInt(), 292);
}

// Close is the window's default button; Enter on the focused Graph presses Graph.
TEST_F(SkipFormTest, EnterPressesTheFocusedButtonNotTheDefaultClose) {
    MakePickThree();
    TSkipForm form(Source());
    // The shared check presses Enter on Graph and expects the graph window, then Close.
    stats_test::ExpectEnterPressesGraphThenClose<TGraph2Form>(form);
}

TEST_F(SkipFormTest, GridShowsEveryColumnWholeAtDefaultSize) {
    TChartLottery& lottery = source_.Settings.Lottery;
    lottery.GameType = 5;
    lottery.NumbersDrawn = 3;
    lottery.LowestNumber = 0;
    lottery.HighestNumber = 9;
    source_.Settings.DrawingCutoffCount = 1200;
    // 1,199 gaps of 0 for the digits 1, 2 and 3: four-digit counts.
    MakeTable("LONG.DBF", 3, 1, std::vector<Row>(1200, {"01/01/2020", {"1", "2", "3"}}));
    TSkipForm form(Source());
    // Each of the 1200 identical drawings repeats digit 1, so 1199 gaps of 0 give a four-digit
    // count.
    EXPECT_EQ(form.Cells(1, 2), "1199");
    form.show();
    QApplication::processEvents();
    // Columns sized for four digits still fit without a horizontal scroll bar.
    EXPECT_FALSE(form.SkipHit->horizontalScrollBar()->isVisible());
    const QFontMetrics metrics(form.SkipHit->font());
    for (int column = 0; column < kGridColumns; ++column)
        EXPECT_GE(form.SkipHit->columnWidth(column), metrics.horizontalAdvance("1199")) << column;
    EXPECT_NE(form.minimumSize(), form.maximumSize()); // resizable
    const QSize before = form.SkipHit->size();
    form.resize(form.width() + 100, form.height() + 100);
    QApplication::processEvents();
    EXPECT_GT(form.SkipHit->height(), before.height());
    // The chart table keeps the same four-digit count as the grid.
    EXPECT_EQ(ChartRecords()[1].at("SKIP_0"), "1199");
}
