/*
 * Tests the pairs and triples window (TPairForm) against small drawing tables that the fixture
 * writes into a temporary program folder. The subclass fixture fills the game settings in source_
 * and writes the table. Source() then sets PairsMode and TriplesMode as opposite flags before
 * handing the settings to the window. Each test builds its table before constructing a form,
 * because the window counts from the source it is given. DialogRecorder and HelpRecorder capture
 * the message boxes and help requests, so tests can check that none appeared, or exactly which one
 * did.
 */
#include "DrawingTableFixture.h"

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "shell/HelpContext.h"

#include "stats/Pairs.h"
#include "tests/support/ReportCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace stats;

namespace {

using Drawing = stats_test::Row;

// A file that cannot be opened yields an empty array, so a missing file compares equal to an empty
// one.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A drawing table made by code in a temporary program folder, oldest drawing first, and the
// source a pairs window reads.
class PairFormTest : public stats_test::DrawingTableFixture {
protected:
    // The cutoff is reset to the row count so every drawing is counted by default. Tests that want
    // a smaller window must set DrawingCutoffCount after this call.
    void MakeTable(int fields, int width, const std::vector<Drawing>& rows) {
        DrawingTableFixture::MakeTable("DRAW.DBF", fields, width, rows);
        source_.Settings.DrawingCutoffCount = int(rows.size());
    }
    // Must match the name passed to the base MakeTable above.
    QString TablePath() const { return dir_.path() + "/DRAW.DBF"; }

    // A 6/49 lotto; one drawing unsorted. 03-07 three times; 03 and 07 each with 12 and 41
    // twice; the oldest drawing lies beyond the cutoff of three.
    void MakeLotto() {
        TChartLottery& lottery = source_.Settings.Lottery;
        lottery.GameType = 7;
        lottery.Description = "Test 6/49";
        MakeTable(6, 2,
                  {{"01/01/2024", {"03", "07", "12", "41", "44", "45"}},
                   {"01/02/2024", {"12", "03", "07", "25", "30", "41"}},
                   {"01/03/2024", {"03", "07", "12", "44", "45", "46"}},
                   {"01/04/2024", {"07", "03", "20", "21", "22", "41"}}});
        // Set after MakeTable, which had made it four. With three, 01/01/2024 drops out, so 12 -
        // 41 is seen only on 01/02 and stays out of the lines counted twice.
        source_.Settings.DrawingCutoffCount = 3;
    }

    // A 5 + 1 game; 05 is drawn as a regular and as the bonus number on 02/01.
    void MakeFivePlusOne(int gameType) {
        TChartLottery& lottery = source_.Settings.Lottery;
        // The game type decides whether the bonus box is offered: 0 shows it, 10 hides it (see the
        // tri-state test).
        lottery.GameType = gameType;
        lottery.Description = "Big Test";
        lottery.NumbersDrawn = 6;
        lottery.BonusNumbers = 1;
        lottery.HighestNumber = 52;
        lottery.HighestBonus = 52;
        // The cutoff becomes two from MakeTable, so both drawings count.
        MakeTable(6, 2,
                  {{"02/01/2024", {"01", "02", "03", "04", "05", "05"}},
                   {"02/02/2024", {"01", "02", "10", "11", "12", "05"}}});
    }

    TChartSource Source(bool triples = false) {
        // Exactly one of the two modes is 1; triples gives PairsMode 0 and TriplesMode 1.
        source_.PairsMode = triples ? 0 : 1;
        source_.TriplesMode = triples ? 1 : 0;
        return DrawingTableFixture::Source();
    }
};

} // namespace

TEST_F(PairFormTest, PairsListTheCountsAndThePairsOfTheChosenLine) {
    MakeLotto();
    kit::DialogRecorder recorder;
    TPairForm form(Source());
    form.show();
    EXPECT_EQ(form.windowTitle(), "Repeating Pairs Chart");
    EXPECT_EQ(form.Label3->text(), "Pairs");
    EXPECT_TRUE(form.IncludeBonus->isHidden());
    EXPECT_EQ(form.ReportSystem1.SetupTitle, "Repeating Pairs Setup");
    EXPECT_EQ(form.ReportSystem1.PreviewTitle, "Repeating Pairs Preview");
    EXPECT_EQ(form.ReportSystem1.StatusTitle, "Repeating Pairs Status");
    // Each line is a count followed by the number of pairs reaching it in parentheses. The higher
    // count comes first: one pair seen three times, four seen twice.
    EXPECT_EQ(form.OccurrenceLines(),
              (QStringList{"   03              (001)", "   02              (004)"}));
    // The first line is selected on opening, so the pair list starts at the highest count.
    EXPECT_EQ(form.OccurencesList->currentIndex(), 0);
    EXPECT_EQ(form.PairLines(), QStringList{"          03 - 07"});
    EXPECT_EQ(form.PairList->model()->rowCount(), 1);

    form.OccurencesList->setCurrentIndex(1); // the user picks the second line
    // SelectedCount reports the count on the chosen line (2), not its index (1).
    EXPECT_EQ(form.SelectedCount(), 2u);
    EXPECT_EQ(form.PairLines(), (QStringList{"          03 - 12", "          03 - 41",
                                             "          07 - 12", "          07 - 41"}));
    EXPECT_EQ(form.PairList->model()->index(3, 0).data().toString(), "          07 - 41");
    EXPECT_TRUE(recorder.messages.empty());
    // No wait cursor is left set after the recount.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    kit::HelpRecorder help;
    form.HelpBtn->click();
    ASSERT_EQ(help.requests.size(), 1u);
    // The Help button asks for context 16 in pairs mode.
    EXPECT_EQ(help.requests[0].context, 16);
}

TEST_F(PairFormTest, TriplesHaveTheirCaptionLabelTitlesAndHelp) {
    MakeLotto();
    kit::DialogRecorder recorder;
    TPairForm form(Source(true));
    EXPECT_EQ(form.windowTitle(), "Repeating Pairs Chart"); // until the window opens
    form.show();
    EXPECT_EQ(form.windowTitle(), "Repeating Triples Chart");
    EXPECT_EQ(form.Label3->text(), "Triples");
    EXPECT_EQ(form.ReportSystem1.SetupTitle, "Repeating Triples Setup");
    // Within the three newest drawings, 03 - 07 - 12 occurs on 01/02 and 01/03, and 03 - 07 - 41
    // on 01/02 and 01/04. No triple reaches three, so one line remains.
    EXPECT_EQ(form.OccurrenceLines(), QStringList{"   02              (002)"});
    EXPECT_EQ(form.PairLines(), (QStringList{"        03 - 07 - 12", "        03 - 07 - 41"}));
    kit::HelpRecorder help;
    form.HelpBtn->click();
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 138);
    EXPECT_EQ(TPairForm::ControlHelpContexts(TPairKind::Triples),
              (std::array<int, 5>{283, 284, 285, 286, 287}));
    // The five contexts run from the first control (283 on OccurencesList) to the last (287 on
    // OKBtn).
    form.SetControlHelpContexts(TPairForm::ControlHelpContexts(form.Kind()));
    EXPECT_EQ(shell::HelpContextOf(form.OKBtn), 287);
    EXPECT_EQ(shell::HelpContextOf(form.OccurencesList), 283);
}

TEST_F(PairFormTest, IncludeBonusCountsTheBonusPositionsAgain) {
    MakeFivePlusOne(0);
    kit::DialogRecorder recorder;
    TPairForm form(Source());
    form.show();
    // Game type 0 with a bonus shows the box, unchecked at first.
    EXPECT_FALSE(form.IncludeBonus->isHidden());
    EXPECT_FALSE(form.IncludeBonus->isChecked());
    // Without the bonus column only 01 - 02 is in both drawings.
    EXPECT_EQ(form.OccurrenceLines(), QStringList{"   02              (001)"});
    EXPECT_EQ(form.PairLines(), QStringList{"          01 - 02"});

    form.IncludeBonus->click();
    // 05 drawn twice on 02/01 counts its pairs there twice.
    EXPECT_EQ(form.OccurrenceLines(),
              (QStringList{"   03              (002)", "   02              (003)"}));
    // 01 - 05 reaches three as two on 02/01 plus one on 02/02. 03 - 05 and 04 - 05 reach two from
    // 02/01 alone and join 01 - 02 in the second line.
    EXPECT_EQ(form.PairLines(), (QStringList{"          01 - 05", "          02 - 05"}));

    // Unchecking counts only the regular positions again.
    form.IncludeBonus->click();
    EXPECT_EQ(form.OccurrenceLines(), QStringList{"   02              (001)"});
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PairFormTest, TriStateGamesNeverOfferTheBonus) {
    // Game type 10 hides the box even with one bonus number, and counts as if it were unchecked.
    MakeFivePlusOne(10);
    TPairForm form(Source());
    form.show();
    EXPECT_TRUE(form.IncludeBonus->isHidden());
    EXPECT_EQ(form.OccurrenceLines(), QStringList{"   02              (001)"});
}

TEST_F(PairFormTest, CutoffsOfZeroAndBeyondTheDrawings) {
    MakeLotto();
    kit::DialogRecorder recorder;
    // With no drawings in the window, both lists stay empty and SelectedCount falls back to 0.
    source_.Settings.DrawingCutoffCount = 0;
    {
        TPairForm form(Source());
        EXPECT_TRUE(form.OccurrenceLines().isEmpty());
        EXPECT_TRUE(form.PairLines().isEmpty());
        EXPECT_EQ(form.SelectedCount(), 0u);
    }
    source_.Settings.DrawingCutoffCount = 50; // four drawings there
    TPairForm form(Source());
    // With all four drawings counted, 03 - 07 appears in every one.
    EXPECT_EQ(form.OccurrenceLines().first(), "   04              (001)");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(PairFormTest, BadFieldsStopTheChartWithTheirMessageAndChangeNothing) {
    struct Case {
        const char* field;
        const char* message;
    };
    for (const Case& c :
         {Case{"X1", "'X1' is not a valid integer value"}, Case{"150", "01/02/2024"}}) {
        SCOPED_TRACE(c.field);
        // Closing and deleting the table gives each case a fresh file.
        drawings_.Close();
        QFile::remove(TablePath());
        source_.Settings.Lottery.Description = "Bad";
        source_.Settings.Lottery.NumbersDrawn = 3;
        MakeTable(3, 3, {{"01/01/2024", {"1", "2", "3"}}, {"01/02/2024", {"1", "2", c.field}}});
        // Reopening reads the table back from disk before the form uses it.
        drawings_.Close();
        drawings_.Open();
        // The bytes taken here prove the failed chart writes nothing to the drawing table.
        const QByteArray before = FileBytes(TablePath());
        kit::DialogRecorder recorder;
        TPairForm form(Source());
        // Exactly one message per bad field: the chart stops at the first failure.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_TRUE(recorder.messages[0].text.contains(c.message))
            << recorder.messages[0].text.toStdString();
        EXPECT_TRUE(form.OccurrenceLines().isEmpty());
        EXPECT_TRUE(form.PairLines().isEmpty());
        // The wait cursor is restored even when counting fails.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Closing first makes the final comparison see the file as left on disk.
        drawings_.Close();
        EXPECT_EQ(FileBytes(TablePath()), before);
    }
}

TEST_F(PairFormTest, BothChartsLeaveTheChartTableAlone) {
    MakeLotto();
    // TEMP.DBT is prewritten so any write by either kind of chart would change its bytes.
    const QString chartTable = dir_.path() + "/TEMP.DBT";
    {
        QFile file(chartTable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left by another chart");
    }
    for (bool triples : {false, true}) {
        TPairForm form(Source(triples));
        form.show();
        form.IncludeBonus->click();
    }
    EXPECT_EQ(FileBytes(chartTable), QByteArray("left by another chart"));
}

// Two equal drawings of twenty-two numbers: 231 pairs or 1540 triples drawn twice, printed
// in columns a quarter inch apart over the pages, each page under the header with the count
// of the chosen line. In Times New Roman 12 a pair line (0.89 inch) is wider than a seventh of
// the page (0.86 inch) and a triple line (1.11 inches) wider than a sixth: the columns are as
// many as hold the lines, and no line touches the next column.
TEST_F(PairFormTest, PrintFillsTheColumnsThatHoldItsLinesAndBreaksPages) {
    const struct {
        bool Triples;
        int Lines;
        int Columns;
        const char* Title;
    } cases[] = {{false, 231, 6, "Lotto 22 Repeating Pairs (02 Occurrences)"},
                 {true, 1540, 5, "Lotto 22 Repeating Triples (02 Occurrences)"}};
    // Twenty-two numbers give C(22,2) = 231 pairs and C(22,3) = 1540 triples, and two equal
    // drawings put every one on the single line for count two.
    TChartLottery& lottery = source_.Settings.Lottery;
    lottery.GameType = 3;
    lottery.Description = "Lotto 22";
    lottery.NumbersDrawn = 22;
    lottery.HighestNumber = 80;
    const std::vector<const char*> numbers = {"01", "02", "03", "04", "05", "06", "07", "08",
                                              "09", "10", "11", "12", "13", "14", "15", "16",
                                              "17", "18", "19", "20", "21", "22"};
    MakeTable(22, 2, {{"01/01/2024", numbers}, {"01/02/2024", numbers}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        TPairForm form(Source(c.Triples));
        ASSERT_EQ(form.PairLines().size(), c.Lines);

        const kit::TRecordedReport recorded = form.ReportSystem1.Generate();
        // The 7.5-inch body less the quarter-inch gaps, shared by the columns. Six columns give
        // (7.5 - 1.25) / 6 = 1.04 inch each; five give (7.5 - 1.0) / 5 = 1.3.
        const double width = (7.5 - (c.Columns - 1) * 0.25) / c.Columns;
        QStringList printed;
        // Indexed by page number; slot 0 stays unused.
        std::vector<int> bodyLines(std::size_t(recorded.PageCount) + 1, 0);
        std::set<long> columnsOnPageOne;
        for (int page = 1; page <= recorded.PageCount; ++page) {
            const QStringList lines = recorded.PageLines(page);
            SCOPED_TRACE(page);
            // Every page repeats the three header lines: program name and page, cutoff, and title
            // with the chosen count.
            EXPECT_TRUE(lines[0].contains("Sortilan"));
            EXPECT_TRUE(lines[0].contains("Page " + QString::number(page)));
            EXPECT_EQ(lines[1], "Drawing Cutoff: 2");
            EXPECT_EQ(lines[2], c.Title);
            for (const kit::TReportRun& run : recorded.RunsOnPage(page))
                if (run.Y >= 1.5 - 1e-9) {
                    printed.append(run.Text);
                    ++bodyLines[std::size_t(page)];
                    EXPECT_LE(run.Y, 10.5);
                    EXPECT_LE(run.Width, width);
                    // Columns start at the 0.5-inch margin, one width plus a gap apart. Pair
                    // column 2 sits at 0.5 + 2 * 1.29 = 3.08 inches, which maps back to 2.0.
                    const double column = (run.X - 0.5) / (width + 0.25);
                    EXPECT_NEAR(column, std::round(column), 1e-9);
                    if (page == 1)
                        columnsOnPageOne.insert(std::lround(column));
                }
        }
        // Any pieces of text that touch come back as fault lines, printed on failure.
        const QStringList faults = reportcheck::TouchingPieces(recorded, 0.02, 8.0);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        // Every line once, in list order: down the first column, then the next.
        EXPECT_EQ(printed, form.PairLines());
        EXPECT_EQ(int(columnsOnPageOne.size()), c.Columns);
        // Every page between the first and last holds as many lines as page 1, and the last page
        // is not empty.
        for (int page = 2; page < recorded.PageCount; ++page)
            EXPECT_EQ(bodyLines[std::size_t(page)], bodyLines[1]);
        EXPECT_GT(bodyLines[std::size_t(recorded.PageCount)], 0);
    }
}

TEST_F(PairFormTest, PrintTitleHasNoCountWithoutALine) {
    MakeLotto();
    // One drawing cannot repeat any pair, so no occurrence line exists and the title is left with
    // an empty count.
    source_.Settings.DrawingCutoffCount = 1;
    TPairForm form(Source());
    ASSERT_TRUE(form.OccurrenceLines().isEmpty());
    const kit::TRecordedReport recorded = form.ReportSystem1.Generate();
    EXPECT_EQ(recorded.PageCount, 1);
    const QStringList lines = recorded.PageLines(1);
    // With nothing to list, the page holds only the three header lines.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "Drawing Cutoff: 1");
    EXPECT_EQ(lines[2], "Test 6/49 Repeating Pairs ( Occurrences)");
}

TEST_F(PairFormTest, WindowShowsEveryCaptionWholeAndGrowsWithItsList) {
    MakeLotto();
    TPairForm form(Source(true));
    form.show();
    // Sizing to the minimum hint tests the captions at their tightest.
    form.resize(form.minimumSizeHint());
    QApplication::processEvents();
    for (QLabel* label : {form.Label1, form.Label2, form.Label3})
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
            << label->text().toStdString();
    QStringList mnemonics;
    for (QPushButton* button : {form.PrintButton, form.OKBtn, form.HelpBtn}) {
        QString caption = button->text();
        // The letter after '&' is the mnemonic; the caption is measured without the '&'.
        mnemonics.append(caption.mid(caption.indexOf('&') + 1, 1).toUpper());
        caption.remove('&');
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(caption))
            << caption.toStdString();
    }
    mnemonics.removeDuplicates();
    // All three buttons need different mnemonics.
    EXPECT_EQ(mnemonics.size(), 3);
    const QFontMetrics list = form.PairList->fontMetrics();
    // The widest pair text must fit the list viewport without clipping.
    EXPECT_GE(form.PairList->viewport()->width(), list.horizontalAdvance(form.PairLines().first()));
    EXPECT_GE(form.OccurencesList->width(),
              form.OccurencesList->fontMetrics().horizontalAdvance(form.OccurrenceLines().first()));

    const QSize before = form.PairList->size();
    // Extra window size must flow into the pair list in both directions.
    form.resize(form.width() + 200, form.height() + 200);
    QApplication::processEvents();
    EXPECT_GT(form.PairList->width(), before.width());
    EXPECT_GT(form.PairList->height(), before.height());
}
