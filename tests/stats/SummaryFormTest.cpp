/*
 * Drives the drawing summary window end to end. Each test builds a DBF drawing table in a
 * temporary program folder, points a TChartSource at it and opens TSummaryForm. While it is being
 * built, the form writes one chart row per drawing in the analysis window into a chart table. It
 * shows those rows in a grid with an averages grid below and prints them through its report
 * system. Tests read the results back through a separate table handle, the grids, the recorded
 * report lines and a PDF's media box, with dialogs and help requests caught by recorders. Settings
 * must be made before Source() is called, since the form gets a copy taken then.
 */
#include "DrawingTableFixture.h"

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "shell/DataBinding.h"
#include "stats/Graph4.h"
#include "stats/Summary.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace stats;

namespace {

// One drawing to append: its date as MM/dd/yyyy text and the texts of its number fields in P1, P2
// order.
struct Drawing {
    QString Date;
    std::vector<QString> Fields;
};

using stats_test::Fields;

// A drawing table made by code in a temporary program folder, oldest drawing first, and the
// summary window's source on it.
class SummaryFormTest : public ::testing::Test {
protected:
    // Points the program folder at the temporary directory, with a trailing slash, and wires the
    // bonus callbacks to the fixture's own mode fields. Because the lambdas capture this, every
    // copy of source_ handed out by Source() still reads and sets mode_.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
        source_.BonusMode = [this] { return mode_; };
        source_.ShowBonusOptions = [this](QWidget*) { mode_ = chosenMode_; };
    }
    // Closes the drawing table before clearing the program folder, so no handle stays open on the
    // temporary directory when it is removed.
    void TearDown() override {
        drawings_.Close();
        kit::SetProgramFolder(QString());
    }

    // Creates DRAWINGS.DBF with a DRAWDATE date field and character fields P1 to P<fields> of the
    // given width, so six numbers give seven fields. It then opens the table through drawings_ and
    // appends each row through engine_. The width must hold the longest text a test writes.
    void MakeTable(int fields, int width, const std::vector<Drawing>& rows) {
        tbl::TEngine maker;
        ASSERT_TRUE(maker.CreateNew((dir_.path() + "/DRAWINGS.DBF").toStdString(), 3, fields + 1));
        maker.CreateField("DRAWDATE", "D", 8, 0);
        for (int p = 1; p <= fields; ++p)
            maker.CreateField("P" + std::to_string(p), "C", width, 0);
        ASSERT_TRUE(maker.CreateExec());
        drawings_.DatabaseName = dir_.path().toStdString();
        drawings_.TableName = "DRAWINGS.DBF";
        drawings_.Open();
        for (const Drawing& row : rows) {
            // Each record is appended, filled field by field through the engine bound to
            // drawings_, and posted before the next one.
            drawings_.AppendBlankRecord();
            engine_.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, row.Date.toStdString());
            for (std::size_t p = 0; p < row.Fields.size(); ++p)
                engine_.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText,
                                     row.Fields[p].toStdString());
            drawings_.PostEdit();
        }
        // Both counts equal the rows written, so the report's "Drawing Cutoff" line shows the
        // table's size, 4 in the lotto case.
        source_.Settings.TotalDrawings = int(rows.size());
        source_.Settings.DrawingCutoffCount = int(rows.size());
    }

    // Sets the game the summary is computed for; its description shows in the window title and the
    // report heading as "Test Game".
    void SetLottery(int gameType, int drawn, int bonus, int lowest, int highest,
                    int highestBonus = 0) {
        TChartLottery& lottery = source_.Settings.Lottery;
        lottery.GameType = gameType;
        lottery.Description = "Test Game";
        lottery.NumbersDrawn = drawn;
        lottery.BonusNumbers = bonus;
        lottery.LowestNumber = lowest;
        lottery.HighestNumber = highest;
        lottery.HighestBonus = highestBonus;
    }

    // The analysis window sets how many of the newest drawings get a chart row: 2 with four
    // drawings gives rows for the third and fourth only.
    void SetWindow(int analysisWindow, int hotCutoff) {
        source_.Settings.AnalysisWindow = analysisWindow;
        source_.Settings.HotCutoffCount = hotCutoff;
    }

    // The 6/49 worked out by hand for the breakdown: a window of two after two drawings.
    void MakeLotto() {
        // Game type 7, six numbers from 1 to 49 and no bonus. The first two drawings serve only as
        // look-back. Example: the third drawing holds 1, 7, 13, 14, 15, 16, so two lie in 0-10,
        // four in 11-20, the sum is 66, and one number, 7, was in the drawing before.
        SetLottery(7, 6, 0, 1, 49);
        SetWindow(2, 2);
        MakeTable(6, 2,
                  {{"01/01/2024", {"01", "02", "03", "04", "05", "06"}},
                   {"01/02/2024", {"07", "08", "09", "10", "11", "12"}},
                   {"01/03/2024", {"01", "07", "13", "14", "15", "16"}},
                   {"01/04/2024", {"01", "13", "20", "30", "40", "49"}}});
    }

    // Drawings of `drawn` numbers with a bonus ball of 1..highestBonus last.
    void MakeBonusGame(int highest, int highestBonus, const std::vector<int>& bonusBalls) {
        // Six numbers with one bonus ball, the window covering all but the first two drawings:
        // five balls give a window of three. The five regular numbers are the same in every
        // drawing, so only the bonus mode changes what the chart counts.
        SetLottery(0, 6, 1, 1, highest, highestBonus);
        SetWindow(int(bonusBalls.size()) - 2, 2);
        std::vector<Drawing> rows;
        for (std::size_t i = 0; i < bonusBalls.size(); ++i)
            rows.push_back({QStringLiteral("02/%1/2024").arg(i + 1, 2, 10, QLatin1Char('0')),
                            {"01", "12", "23", "34", "45", NumberText(bonusBalls[i])}});
        MakeTable(6, 2, rows);
    }

    // Binds the drawing engine, then hands out a copy of source_. Settings made before the call
    // are in the copy and later changes to source_ are not, though the bonus callbacks still reach
    // the fixture's mode fields.
    TChartSource Source() {
        source_.DrawingEngine = &engine_;
        return source_;
    }

    // The records of the chart table, opened by a handle of the test's own.
    std::vector<Fields> ChartRecords() { return stats_test::ChartTableRecords(dir_.path()); }

    // The texts of one row of a widget grid, with an empty string where a cell has no item, so
    // rows compare column by column.
    static QStringList Row(const QTableWidget* grid, int row) {
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return texts;
    }

    // The header titles of the columns a view shows, skipping hidden ones, in model order.
    static QStringList ShownTitles(const QTableView* grid) {
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    }

    // Prints the chart to a PDF file through the report's setup window.
    void PrintToPdf(TSummaryForm& form, const QString& path) {
        // The recorder answers the setup window in place of a user: it picks file output, enters
        // the path and accepts. Any message box shown while printing then fails the check below.
        kit::DialogRecorder recorder;
        recorder.onModal = [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Drawing Summary Chart Setup");
            dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
            dialog.findChild<QLineEdit*>("FileNameEdit")->setText(path);
            return int(QDialog::Accepted);
        };
        form.PrintBtn->click();
        EXPECT_TRUE(recorder.messages.empty());
    }

    // The page of a PDF file written by Qt: "landscape" or "portrait" from its media box.
    static QString PdfOrientation(const QString& path) {
        // A file that cannot be opened, or that holds no media box, gives a word of its own, so
        // the orientation check fails with a readable value. The first media box found decides: a
        // box of 0 0 842 595 reads as landscape.
        QFile pdf(path);
        if (!pdf.open(QIODevice::ReadOnly))
            return QStringLiteral("missing");
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])"))
                .match(QString::fromLatin1(pdf.readAll()));
        if (!box.hasMatch())
            return QStringLiteral("no media box");
        return box.captured(1).toDouble() > box.captured(2).toDouble() ? QStringLiteral("landscape")
                                                                       : QStringLiteral("portrait");
    }

    // Declared first so it is destroyed last, after the table and engine that use files inside it.
    QTemporaryDir dir_;
    tbl::TTable drawings_;
    // Bound to drawings_, which is declared before it and so exists when it is built. MakeTable
    // writes fields through it and Source passes it to the form.
    tbl::TEngine engine_{&drawings_};
    TChartSource source_;
    // What the source's BonusMode callback reports; starts as regular numbers only.
    TBonusMode mode_ = bmRegularOnly;
    // What the next bonus options call adopts, as if the user had chosen it.
    TBonusMode chosenMode_ = bmRegularOnly;
};

} // namespace

// The hand-worked 6/49 case: the two chart records, the grid, the averages and their layout at the
// default size.
TEST_F(SummaryFormTest, LottoRowsAveragesAndGrids) {
    MakeLotto();
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    form.show();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form.windowTitle(), "Drawing Summary Chart (Test Game)");
    // SummaryHighest follows the game's highest number, 49 here.
    EXPECT_EQ(SummaryHighest, 49);
    // The game has no bonus numbers, so the bonus button is hidden.
    EXPECT_TRUE(form.BonusBtn->isHidden());

    const std::vector<Fields> records = ChartRecords();
    ASSERT_EQ(records.size(), 2u);
    // Third drawing against the second: 1 and 7 fall in 0-10 and 13 to 16 in 11-20. The odd
    // numbers are 1, 7, 13 and 15, the even ones 14 and 16, and the sum is 66.
    EXPECT_EQ(records[0], (Fields{{"DRAWDATE", "01/03/2024"},
                                  {"R0TO10", "2"},
                                  {"R11TO20", "4"},
                                  {"R21TO30", "0"},
                                  {"R31TO40", "0"},
                                  {"R41TO50", "0"},
                                  {"R51TO60", "0"},
                                  {"R61TO70", "0"},
                                  {"R71TO80", "0"},
                                  {"R81TO90", "0"},
                                  {"R91TO99", "0"},
                                  {"HOT", "1"},
                                  {"PRIOR", "1"},
                                  {"COLD", "3"},
                                  {"DUE", "1"},
                                  {"ODD", "4"},
                                  {"EVEN", "2"},
                                  {"SUM", "66"}}));
    // Fourth drawing: 1 and 13 were in the third, giving Prior 2; 1 + 13 + 20 + 30 + 40 + 49 =
    // 153.
    EXPECT_EQ(records[1].at("PRIOR"), "2");
    EXPECT_EQ(records[1].at("SUM"), "153");

    // The grid lists the rows oldest first, under the layout's titles, with the ranges above
    // 50 hidden.
    ASSERT_EQ(form.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(form.DBGrid1->model()->index(0, 0).data().toString(), "01/03/2024");
    // Column 17 is Sum: the date, ten ranges and seven counts make 18 model columns.
    EXPECT_EQ(form.DBGrid1->model()->index(1, 17).data().toString(), "153");
    // Column 3 is the 21-30 range; count columns are centred.
    EXPECT_EQ(form.DBGrid1->model()->index(0, 3).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignCenter));
    EXPECT_EQ(ShownTitles(form.DBGrid1),
              (QStringList{"     Date", "0 - 10", "11 - 20", "21 - 30", "31 - 40", "41 - 50",
                           " Hot", "Prior", "Cold", " Due", " Odd", "Even", "Sum"}));

    // The label column plus the twelve shown value columns.
    EXPECT_EQ(form.StringGrid1->columnCount(), 13);
    // Each average is the mean over the two rows, for example 0-10 is (2 + 1) / 2 = 1.5 and Sum is
    // (66 + 153) / 2 = 109.5.
    EXPECT_EQ(Row(form.StringGrid1, 0),
              (QStringList{"Average:", "  1.5", "  3.0", "  0.5", "  0.5", "  0.5", " 0.5", " 1.5",
                           " 3.5", " 0.5", " 3.5", " 2.5", "109.5"}));
    // Percent is the average over the six numbers drawn: 1.5 / 6 = 25.0 and 3.5 / 6 = 58.3. The
    // Sum column shows 100.0.
    EXPECT_EQ(Row(form.StringGrid1, 1),
              (QStringList{"Percent:", " 25.0", " 50.0", "  8.3", "  8.3", "  8.3", " 8.3", "25.0",
                           "58.3", " 8.3", "58.3", "41.7", "100.0"}));

    // Every grid column shows whole at the window's default size, the averages under them.
    form.adjustSize();
    QApplication::processEvents();
    // The shown widths add up to no more than the viewport, and the averages line up under the
    // chart columns. The Sum average, column 12, is at least as wide as the grid's Sum, column 17.
    EXPECT_FALSE(form.DBGrid1->horizontalScrollBar()->isVisible());
    int columns = 0;
    for (int c = 0; c < 18; ++c)
        if (!form.DBGrid1->isColumnHidden(c))
            columns += form.DBGrid1->columnWidth(c);
    EXPECT_LE(columns, form.DBGrid1->viewport()->width());
    EXPECT_EQ(form.StringGrid1->columnWidth(1), form.DBGrid1->columnWidth(1));
    EXPECT_GE(form.StringGrid1->columnWidth(12), form.DBGrid1->columnWidth(17));
}

// The window keeps its chart table open, not exclusive, so another handle can read it. The graph
// opens its own, and the summary's row comes back afterwards.
TEST_F(SummaryFormTest, ChartTableIsOpenForTheWindowsLifeAndSharedWithTheGraph) {
    MakeLotto();
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    EXPECT_TRUE(form.Table1.Active());
    EXPECT_FALSE(form.Table1.Exclusive);
    EXPECT_EQ(ChartRecords().size(), 2u); // a second handle while the window holds its own

    // The grid's row stays where the user left it across the graph.
    form.DBGrid1->selectRow(1);
    // Selecting a grid row moves the table to the record that row shows.
    const std::uint32_t record = form.Table1.RecNo();
    EXPECT_EQ(record, form.GridModel->RecordAt(1));
    bool shown = false;
    // The graph window runs modal; the recorder checks it while shown and then accepts it.
    recorder.onModal = [&](QDialog& dialog) {
        auto* graph = qobject_cast<TGraph4Form*>(&dialog);
        EXPECT_NE(graph, nullptr);
        if (!graph)
            return int(QDialog::Rejected);
        shown = true;
        graph->show();
        EXPECT_TRUE(graph->Table1.Active());
        EXPECT_TRUE(form.Table1.Active());
        EXPECT_EQ(graph->windowTitle(), "Drawing Summary Graph");
        EXPECT_EQ(graph->GraphWindow1->GraphTitle(), "Drawing Summary Graph (Test Game)");
        EXPECT_EQ(graph->GraphWindow1->Data().RowLabels, (QStringList{"01/03/2024", "01/04/2024"}));
        // Seventeen series, every chart column but the date; Values[1].back() is the second row's
        // Sum, 153.
        EXPECT_EQ(graph->GraphWindow1->Data().Columns.size(), 17);
        EXPECT_EQ(graph->GraphWindow1->Data().Values[1].back(), 153.0);
        // Fewer than ten rows: the graph starts at the first.
        EXPECT_EQ(graph->Engine1.RecNo(), 1u);
        EXPECT_EQ(form.Table1.RecNo(), 2u); // the summary's table went to its last row
        return int(QDialog::Accepted);
    };
    form.GraphBtnClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(recorder.messages.empty());
    // After the graph the table is back on the remembered record, the grid is on row 1, and
    // controls are no longer suspended.
    EXPECT_EQ(form.Table1.RecNo(), record);
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1);
    EXPECT_FALSE(form.Table1.ControlsSuspended());

    form.CloseBtn->click(); // FormClose
    // Closing deactivates the table but leaves TEMP.DBT on disk.
    EXPECT_FALSE(form.Table1.Active());
    EXPECT_TRUE(QFile::exists(dir_.path() + "/TEMP.DBT"));
}

// One highest number to check: the fields and width of the drawings, the game's range, and what
// the grids, report heads and PDF page must show.
struct RangeCase {
    const char* Name;
    int Fields;
    int Width;
    int Lowest;
    int Highest;
    int GridColumns; // the chart grid's shown columns, the date included
    // The averages grid's columns: its label column plus one per shown range and the seven counts.
    int AverageColumns;
    // The report's column-heads line as PageLines gives it.
    const char* PrintHeads;
    // "portrait" or "landscape", as PdfOrientation reads it.
    const char* Orientation;
};

// Lets googletest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.Name;
}

class SummaryRangeColumnsTest : public SummaryFormTest,
                                public ::testing::WithParamInterface<RangeCase> {};

// Three drawings whose numbers spread down from the highest, so the grids, report heads and PDF
// page depend on the highest number.
TEST_P(SummaryRangeColumnsTest, GridsPrintHeadsAndOrientationFollowTheHighestNumber) {
    const RangeCase& c = GetParam();
    SetLottery(7, c.Fields, 0, c.Lowest, c.Highest);
    SetWindow(2, 1);
    std::vector<Drawing> rows;
    for (int i = 0; i < 3; ++i) {
        Drawing row{QStringLiteral("03/0%1/2024").arg(i + 1), {}};
        for (int p = 0; p < c.Fields; ++p)
            row.Fields.push_back(QString::number((c.Highest - p * 7 - i + 700) % (c.Highest + 1))
                                     .rightJustified(c.Width, QLatin1Char('0')));
        rows.push_back(row);
    }
    MakeTable(c.Fields, c.Width, rows);
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(SummaryHighest, c.Highest);
    EXPECT_EQ(ShownTitles(form.DBGrid1).size(), c.GridColumns);
    EXPECT_EQ(form.StringGrid1->columnCount(), c.AverageColumns);

    const kit::TRecordedReport report = form.ReportSystem1.Generate(11, 8.5);
    const QStringList lines = report.PageLines(1);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[1], "Drawing Cutoff: 3");
    EXPECT_EQ(lines[2], "Test Game Drawing Summary Chart");
    EXPECT_EQ(lines[3], QString::fromLatin1(c.PrintHeads));

    const QString pdf = dir_.path() + "/summary.pdf";
    PrintToPdf(form, pdf);
    EXPECT_EQ(PdfOrientation(pdf), c.Orientation);
}

// Nine fits one range, 49 five, 60 six and 99 ten. The shown columns are these plus the date and
// seven counts, and of these four cases only the eighteen columns of 99 print landscape.
INSTANTIATE_TEST_SUITE_P(
    Highest, SummaryRangeColumnsTest,
    ::testing::Values(RangeCase{"Digits", 3, 1, 0, 9, 9, 9,
                                "Date 0-10 Hot Prior Cold Due Odd Even Sum", "portrait"},
                      RangeCase{"Lotto49", 6, 2, 1, 49, 13, 13,
                                "Date 0-10 11-20 21-30 31-40 41-50 Hot Prior Cold Due Odd Even Sum",
                                "portrait"},
                      RangeCase{"Sixty", 6, 2, 1, 60, 14, 14,
                                "Date 0-10 11-20 21-30 31-40 41-50 51-60 Hot Prior Cold Due Odd "
                                "Even Sum",
                                "portrait"},
                      RangeCase{"Ninety Nine", 6, 2, 1, 99, 18, 18,
                                "Date 0-10 11-20 21-30 31-40 41-50 51-60 61-70 71-80 81-90 91-99 "
                                "Hot Prior Cold Due Odd Even Sum",
                                "landscape"}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
        // Test names may not hold spaces, so "Ninety Nine" becomes NinetyNine.
        return QString::fromLatin1(info.param.Name).remove(' ').toStdString();
    });

// Regular numbers up to 75 give eight ranges and a landscape page. Switching to bonus-only
// rebuilds the chart for balls up to 15, which prints portrait.
TEST_F(SummaryFormTest, BonusButtonRecreatesTheTableAndPrintsPortraitAgain) {
    // Numbers up to 75, a bonus ball up to 15; the bonus balls 7, 3, 7, 7, 14.
    MakeBonusGame(75, 15, {7, 3, 7, 7, 14});
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    // The game has a bonus ball, so the bonus button and its labels show.
    EXPECT_FALSE(form.BonusBtn->isHidden());
    EXPECT_FALSE(form.BonusLabel->isHidden());
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: No");
    EXPECT_EQ(SummaryHighest, 75);
    const QString pdf = dir_.path() + "/summary.pdf";
    PrintToPdf(form, pdf);
    EXPECT_EQ(PdfOrientation(pdf), "landscape");
    EXPECT_EQ(form.ReportSystem1.Orientation, kit::TReportOrientation::Landscape);

    // The fake options window will switch mode_ to bonus only. BonusBtnClick runs it and rebuilds
    // the chart table without closing the window, whose result stays 0.
    chosenMode_ = bmBonusOnly;
    form.BonusBtnClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: Yes (No regular numbers)");
    // The highest number becomes the highest bonus ball.
    EXPECT_EQ(SummaryHighest, 15);
    EXPECT_TRUE(form.Table1.Active());
    // A window of three: rows for the third, fourth and fifth drawings, balls 7, 7 and 14.
    ASSERT_EQ(form.DBGrid1->model()->rowCount(), 3);
    const std::vector<Fields> records = ChartRecords();
    ASSERT_EQ(records.size(), 3u);
    // 7 two drawings back is hot, then prior; 14 is cold.
    EXPECT_EQ(records[0].at("HOT"), "1");
    EXPECT_EQ(records[1].at("PRIOR"), "1");
    EXPECT_EQ(records[2].at("COLD"), "1");
    EXPECT_EQ(records[2].at("R11TO20"), "1");
    // One position counted: the percentages divide by one, not by the six drawn.
    EXPECT_EQ(Row(form.StringGrid1, 0), (QStringList{"Average:", "  0.7", "  0.3", " 0.3", " 0.3",
                                                     " 0.3", " 0.0", " 0.7", " 0.3", " 9.3"}));
    EXPECT_EQ(Row(form.StringGrid1, 1), (QStringList{"Percent:", " 66.7", " 33.3", "33.3", "33.3",
                                                     "33.3", " 0.0", "66.7", "33.3", "100.0"}));

    // The same form prints portrait now that its chart has fewer columns.
    PrintToPdf(form, pdf);
    EXPECT_EQ(PdfOrientation(pdf), "portrait");
    // Another report keeps its own orientation.
    kit::TReportSystem other;
    EXPECT_EQ(other.Orientation, kit::TReportOrientation::Portrait);
}

// Twenty numbers from 1 to 80 with a window of one: the only row is the drawing of 1 to 20, which
// follows a drawing of 61 to 80.
TEST_F(SummaryFormTest, KenoRangeCountOfTenIsStored) {
    SetLottery(3, 20, 0, 1, 80);
    SetWindow(1, 1);
    std::vector<QString> low, high;
    for (int n = 1; n <= 20; ++n)
        low.push_back(NumberText(n));
    for (int n = 61; n <= 80; ++n)
        high.push_back(NumberText(n));
    MakeTable(20, 2, {{"04/01/2024", high}, {"04/02/2024", low}});
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    EXPECT_TRUE(recorder.messages.empty());
    const std::vector<Fields> records = ChartRecords();
    ASSERT_EQ(records.size(), 1u);
    // 1 to 10 and 11 to 20 put ten numbers in each range, and 1 + 2 + ... + 20 = 210.
    EXPECT_EQ(records[0].at("R0TO10"), "10");
    EXPECT_EQ(records[0].at("R11TO20"), "10");
    EXPECT_EQ(records[0].at("SUM"), "210");
    EXPECT_EQ(records[0].at("COLD"), "0");
    EXPECT_EQ(records[0].at("DUE"), "20");
}

// The report walks the chart table itself; afterwards the table must be back on the row the grid
// selected.
TEST_F(SummaryFormTest, PrintReadsTheRowsBackFromTheChartTable) {
    MakeLotto();
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    form.DBGrid1->selectRow(1);
    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    const QStringList lines = report.PageLines(1);
    // Page header, cutoff, title, heads, the two rows, then the averages and the percents.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[0].contains("Sortilan"));
    EXPECT_TRUE(lines[0].endsWith("Page 1"));
    // Cutoff 4 is the number of drawings in the table, not of chart rows.
    EXPECT_EQ(lines[1], "Drawing Cutoff: 4");
    EXPECT_EQ(lines[2], "Test Game Drawing Summary Chart");
    EXPECT_EQ(lines[3], "Date 0-10 11-20 21-30 31-40 41-50 Hot Prior Cold Due Odd Even Sum");
    EXPECT_EQ(lines[4], "01/03/2024 2 4 0 0 0 1 1 3 1 4 2 66");
    EXPECT_EQ(lines[5], "01/04/2024 1 2 1 1 1 0 2 4 0 3 3 153");
    EXPECT_EQ(lines[6].simplified(), "Average: 1.5 3.0 0.5 0.5 0.5 0.5 1.5 3.5 0.5 3.5 2.5 109.5");
    EXPECT_EQ(lines[7].simplified(),
              "Percent: 25.0 50.0 8.3 8.3 8.3 8.3 25.0 58.3 8.3 58.3 41.7 100.0");
    // Heads and rows share their centred half-inch stops.
    const std::vector<kit::TReportRun> runs = report.RunsOnPage(1);
    const auto centre = [&](const QString& text) {
        for (const kit::TReportRun& run : runs)
            if (run.Text == text)
                return run.X + run.Width / 2;
        return -1.0;
    };
    // Column centres: the date at 1.0, then 0-10 at 1.75 and each later column 0.5 further on.
    // Sum, eleven columns after 0-10, lands at 1.75 + 11 × 0.5 = 7.25.
    EXPECT_NEAR(centre("Date"), 1.0, 1e-6);
    EXPECT_NEAR(centre("0-10"), 1.75, 1e-6);
    EXPECT_NEAR(centre("Sum"), 7.25, 1e-6);
    EXPECT_NEAR(centre("153"), 7.25, 1e-6);
    // The walk leaves the table on the grid's row.
    EXPECT_EQ(form.Table1.RecNo(), form.GridModel->RecordAt(1));
    EXPECT_FALSE(form.Table1.ControlsSuspended());
}

// 121 drawings of one-digit numbers with a window of 120 give 120 rows, more than two pages hold.
TEST_F(SummaryFormTest, LongChartsGoOnNewPagesWithTheirHeads) {
    SetLottery(5, 3, 0, 0, 9);
    SetWindow(120, 1);
    std::vector<Drawing> rows;
    for (int i = 0; i < 121; ++i)
        rows.push_back({QDate(2024, 1, 1).addDays(i).toString("MM/dd/yyyy"),
                        {QString::number(i % 10), QString::number((i + 3) % 10), "5"}});
    MakeTable(3, 1, rows);
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    ASSERT_GE(report.PageCount, 3);
    int listed = 0;
    for (int page = 1; page <= report.PageCount; ++page) {
        const QStringList lines = report.PageLines(page);
        EXPECT_EQ(lines[3], "Date 0-10 Hot Prior Cold Due Odd Even Sum") << page;
        for (const QString& line : lines)
            if (line.count('/') == 2 && !line.contains("Sortilan"))
                ++listed;
    }
    EXPECT_EQ(listed, 120);
    // The averages and percents close the last page.
    EXPECT_TRUE(report.PageLines(report.PageCount).last().startsWith("Percent:"));
}

// A drawing with one unusable field: where that field sits, and the message the form must show.
struct BadInputCase {
    const char* Name;
    int Position; // 0-based position of the bad field
    int Drawing;  // 0: the oldest, read for the look-back only
    // The field's text, at most three characters to fit the table's width here.
    const char* Text;
    const char* Message;
};

void PrintTo(const BadInputCase& c, std::ostream* os) {
    *os << c.Name;
}

class SummaryBadInputTest : public SummaryFormTest,
                            public ::testing::WithParamInterface<BadInputCase> {};

// Three drawings with a window of two, so drawing 0 is read only as look-back. A bad field in any
// of them stops the form before it writes a chart row.
TEST_P(SummaryBadInputTest, StopsBeforeAnyRowWithItsMessage) {
    const BadInputCase& c = GetParam();
    SetLottery(7, 6, 0, 1, 49);
    SetWindow(2, 1);
    std::vector<Drawing> rows = {{"05/01/2024", {"01", "02", "03", "04", "05", "06"}},
                                 {"05/02/2024", {"01", "02", "03", "04", "05", "06"}},
                                 {"05/03/2024", {"01", "02", "03", "04", "05", "06"}}};
    // Overwrites one field of one drawing with the case's text.
    rows[std::size_t(c.Drawing)].Fields[std::size_t(c.Position)] = QString::fromLatin1(c.Text);
    // Width 3 lets "100" and "4 4" be stored whole.
    MakeTable(6, 3, rows);
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QString::fromLatin1(c.Message));
    // No override cursor is left behind after the stop.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The chart table is there, empty, open for the window, and whole.
    EXPECT_TRUE(form.Table1.Active());
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 0);
    EXPECT_TRUE(ChartRecords().empty());
    EXPECT_EQ(Row(form.StringGrid1, 0).first(), "Average:");
}

// Text that is not an integer gets a conversion message. A number outside 0..99 gets one naming
// the drawing's date, the value and its field, P4 for position 3.
INSTANTIATE_TEST_SUITE_P(
    Drawings, SummaryBadInputTest,
    ::testing::Values(
        BadInputCase{"NoNumberInTheLookBack", 2, 0, "A1", "'A1' is not a valid integer value"},
        BadInputCase{"NoNumberInTheWindow", 5, 2, "4 4", "'4 4' is not a valid integer value"},
        BadInputCase{"AboveNinetyNine", 3, 1, "100",
                     "The drawing of 05/02/2024 holds 100 in field P4; drawing "
                     "numbers must lie between 0 and 99."},
        BadInputCase{"NegativeInTheLookBack", 0, 0, "-3",
                     "The drawing of 05/01/2024 holds -3 in field P1; drawing "
                     "numbers must lie between 0 and 99."}),
    [](const ::testing::TestParamInfo<BadInputCase>& info) { return info.param.Name; });

// The chart table cannot be made, yet the averages are still computed, shown and printed.
TEST_F(SummaryFormTest, WithoutAChartTableTheAveragesAreStillShownAndPrinted) {
    MakeLotto();
    // A folder named TEMP.DBT stands where the chart table would be made.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("TEMP.DBT"));
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Could not create the temporary graph file.");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(form.Table1.Active());
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(Row(form.StringGrid1, 0)[1], "  1.5");
    const QStringList lines = form.ReportSystem1.Generate().PageLines(1);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[4].simplified(), "Average: 1.5 3.0 0.5 0.5 0.5 0.5 1.5 3.5 0.5 3.5 2.5 109.5");
}

// The Help button opens topic 134, and each control carries its own help context.
TEST_F(SummaryFormTest, HelpTopicsAndContexts) {
    MakeLotto();
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    kit::HelpRecorder help;
    form.HelpBtnClick();
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 134);
    const std::pair<QWidget*, int> contexts[] = {{form.DBGrid1, 260},  {form.StringGrid1, 260},
                                                 {form.BonusBtn, 261}, {form.GraphBtn, 262},
                                                 {form.PrintBtn, 263}, {form.CloseBtn, 264}};
    for (const auto& [control, context] : contexts)
        EXPECT_EQ(control->property("helpContext").toInt(), context)
            << control->objectName().toStdString();
    // Every topic the window opens is in the program's help file.
    const std::vector<kit::HelpTopic> topics =
        kit::LoadHelpFile(QStringLiteral(SORTILAN_ASSETS_DIR "/help/sortilan.hlp"));
    // Every context the window uses, 134 and 260 to 264, must be a topic of the help file.
    for (int context : {134, 260, 261, 262, 263, 264})
        EXPECT_NE(kit::FindHelpTopic(topics, context), nullptr) << context;
}

// Fields are read as integers, so spaces around a digit leave the number unchanged.
TEST_F(SummaryFormTest, NumbersAreTheSameByValueWhateverTheirText) {
    SetLottery(7, 6, 0, 1, 49);
    SetWindow(1, 1);
    // A hand-made " 7" and "7 " are the 07 of the drawing before.
    MakeTable(6, 2,
              {{"06/01/2024", {"07", "09", "21", "22", "23", "24"}},
               {"06/02/2024", {" 7", "7 ", "9", "31", "32", "33"}}});
    kit::DialogRecorder recorder;
    TSummaryForm form(Source());
    EXPECT_TRUE(recorder.messages.empty());
    // A window of one: a single row, for the second drawing.
    ASSERT_EQ(form.Result().Rows.size(), 1u);
    // Both 7s and the 9 were in the first drawing, giving 3.
    EXPECT_EQ(form.Result().Rows[0].Prior, 3);
    EXPECT_EQ(form.Result().Rows[0].Sum, 7 + 7 + 9 + 31 + 32 + 33);
}
