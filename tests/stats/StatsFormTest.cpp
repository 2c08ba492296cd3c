/*
 * Tests for the number statistics window. Each test builds a drawing table with the fixture's
 * MakeTable in a temporary program folder, oldest drawing first, and opens a TStatsForm on
 * Source(). It then checks what activation produces: the frequency, hit index, hot and cold lists,
 * the captions, the chart table read back through ChartRecords(), and the messages caught by
 * kit::DialogRecorder. Bonus, graph, help and print buttons are driven by calling their click
 * handlers directly, with chosenMode_ and recorder.onModal standing in for the user's choices in
 * the dialogs they open.
 */
#include "DrawingTableFixture.h"

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "stats/Graph1.h"
#include "stats/Stats.h"

#include "tests/support/LayoutCheck.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stats;

namespace {

using Drawing = stats_test::Row;

// A drawing table made by code in a temporary program folder, oldest drawing first, and a
// statistics window on it.
class StatsFormTest : public stats_test::DrawingTableFixture {
protected:
    // A 6/49 game with two-digit fields and five drawings; with a drawing cutoff of 4, only the
    // drawings from 01/02 to 01/05 count as recent.
    void MakeLotto() {
        source_.Settings.Lottery.Description = "Test 6/49";
        source_.Settings.HotCutoffCount = 2;
        source_.Settings.DrawingCutoffCount = 4;
        MakeTable("LOTTO.DBF", 6, 2,
                  {{"01/01/2024", {"22", "23", "24", "25", "26", "27"}},
                   {"01/02/2024", {"01", "12", "18", "19", "20", "21"}},
                   {"01/03/2024", {"12", "13", "14", "15", "16", "17"}},
                   {"01/04/2024", {"01", "07", "08", "09", "10", "11"}},
                   {"01/05/2024", {"01", "02", "03", "04", "05", "06"}}});
    }

    // A six-field game with one bonus number, where the sixth field is the bonus (highest 45) and
    // the regular numbers run up to 52; the file name is a parameter because the tests below show
    // that the name alone changes how the bonus controls behave.
    void MakeFivePlusOne(const QString& fileName) {
        TChartLottery& lottery = source_.Settings.Lottery;
        lottery.GameType = 0;
        lottery.Description = "Big Test";
        lottery.BonusNumbers = 1;
        lottery.HighestNumber = 52;
        lottery.HighestBonus = 45;
        source_.Settings.HotCutoffCount = 1;
        source_.Settings.DrawingCutoffCount = 2;
        MakeTable(fileName, 6, 2,
                  {{"02/01/2024", {"01", "02", "03", "04", "06", "07"}},
                   {"02/02/2024", {"05", "11", "16", "21", "26", "45"}},
                   {"02/03/2024", {"05", "10", "15", "20", "25", "07"}}});
    }
};

using stats_test::Fields;

} // namespace

// show() runs the activation itself, so after it the cursor must be restored and the drawing table
// closed again, with no message raised for good data.
TEST_F(StatsFormTest, OpeningComputesListsAndWritesTheChartTable) {
    MakeLotto();
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Number Statistics Chart");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(form.Table1.Active());

    // 01 is drawn on 01/02, 01/04 and 01/05, hence "(03)" and the last date; the star marks that
    // it was in the latest drawing.
    const QStringList frequency = TStatsForm::Lines(form.FrequencyList);
    ASSERT_EQ(frequency.size(), 49);
    EXPECT_EQ(frequency[0], "*01 (03) 01/05/2024");
    EXPECT_EQ(TStatsForm::Lines(form.HitIndexList)[0], " 01 (6.1)");
    // The hot and cold lists split all 49 numbers between them: 11 + 38 = 49.
    EXPECT_EQ(TStatsForm::Lines(form.HotList).size(), 11);
    EXPECT_EQ(TStatsForm::Lines(form.ColdList).size(), 38);
    EXPECT_EQ(form.AverageLabel->text(), "Average # Draws: 0.5");
    EXPECT_TRUE(form.BonusBtn->isHidden()); // no bonus numbers

    const auto records = ChartRecords();
    ASSERT_EQ(records.size(), 49u);
    // Number 1 is in the latest drawing, so its chart row is PRIOR with its count of 3; 12 (in
    // 01/02 and 01/03) is DUE with 2; 22 appears only on 01/01/2024, outside the four-drawing
    // cutoff, so it is COLD with 0.
    EXPECT_EQ(records[0], (Fields{{"NUMBER", "1"}, {"PRIOR", "3"}}));
    EXPECT_EQ(records[11], (Fields{{"NUMBER", "12"}, {"DUE", "2"}}));
    EXPECT_EQ(records[21], (Fields{{"NUMBER", "22"}, {"COLD", "0"}}));

    // Opening again (the bonus button) rebuilds the table from nothing.
    form.FormActivate();
    // The record count stays at 49 rather than doubling to 98, which shows that a second
    // activation replaces the chart table instead of appending to it.
    EXPECT_EQ(ChartRecords().size(), 49u);
    EXPECT_EQ(TStatsForm::Lines(form.FrequencyList).size(), 49);
}

// FormActivate is called directly here, so the window is never shown.
TEST_F(StatsFormTest, BonusButtonRecomputesInTheChosenMode) {
    MakeFivePlusOne("BG552.DBF");
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    EXPECT_FALSE(form.BonusBtn->isHidden());
    EXPECT_FALSE(form.UseBonusLabel->isHidden());
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: No");
    // In the default regular-only mode the list covers 1 to HighestNumber, so it has 52 lines.
    EXPECT_EQ(form.FrequencyList->count(), 52);

    // chosenMode_ is the answer the fixture gives to the bonus dialog that BonusBtnClick opens;
    // result() stays 0 because the statistics form itself is not closed.
    chosenMode_ = bmBonusOnly;
    form.BonusBtnClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.UseBonusLabel->text(), "Use Bonus: Yes (No regular numbers)");
    // In bonus-only mode the range becomes 1 to HighestBonus, so 45 lines. The report rows and the
    // chart records shrink to 45 along with the list.
    EXPECT_EQ(form.FrequencyList->count(), 45);
    // 07 is the bonus in two of the three drawings (02/01 and 02/03); it is the only hot bonus
    // within the two-drawing cutoff, at a count of 1.
    EXPECT_EQ(TStatsForm::Lines(form.HitIndexList)[0], " 07 (22.)");
    EXPECT_EQ(TStatsForm::Lines(form.HotList), QStringList{" *07 (1)"});
    EXPECT_EQ(form.ReportData().Rows, 45);
    EXPECT_EQ(ChartRecords().size(), 45u);
}

// Only the file name differs from the game set up in the previous test, so the hidden controls
// follow from the table's name, not from the lottery settings.
TEST_F(StatsFormTest, TriStateFiveOneHidesTheBonusControlsInAnyCase) {
    MakeFivePlusOne("ts531.dbf");
    TStatsForm form(Source());
    form.FormActivate();
    EXPECT_TRUE(form.BonusBtn->isHidden());
    EXPECT_TRUE(form.BonusLabel->isHidden());
    EXPECT_TRUE(form.UseBonusLabel->isHidden());
}

TEST_F(StatsFormTest, PickThreeListsTenDigits) {
    TChartLottery& lottery = source_.Settings.Lottery;
    // Fields one character wide make this a digit game, so the range is 0 to 9 and the numbers
    // appear unpadded in the chart table.
    lottery.GameType = 10; // Tri-State Pick 3: a digit game by its field width
    lottery.NumbersDrawn = 3;
    lottery.LowestNumber = 0;
    lottery.HighestNumber = 9;
    source_.Settings.HotCutoffCount = 1;
    source_.Settings.DrawingCutoffCount = 3;
    MakeTable("TSP3.DBF", 3, 1,
              {{"03/01/2024", {"0", "1", "9"}},
               {"03/02/2024", {"3", "3", "3"}},
               {"03/03/2024", {"1", "1", "2"}}});
    TStatsForm form(Source());
    form.FormActivate();
    EXPECT_EQ(form.FrequencyList->count(), 10);
    // Both 1 (once on 03/01, twice on 03/03) and 3 (three times on 03/02) have three hits; the
    // first line is 1, which was also in the latest drawing.
    EXPECT_EQ(TStatsForm::Lines(form.FrequencyList)[0], "*01 (03) 03/03/2024");
    EXPECT_EQ(form.AverageLabel->text(), "Average # Draws: 0.9");
    EXPECT_EQ(form.ReportData().Rows, 10);
    // With a cutoff of 3, every drawing is recent. Digit 0 was drawn once, on 03/01 but not in the
    // latest drawing, so its row is COLD 1.
    EXPECT_EQ(ChartRecords()[0], (Fields{{"NUMBER", "0"}, {"COLD", "1"}}));
}

// The negative value sits in the third field of the middle drawing. The message has to name both
// that drawing's date and the field P3, and the run must end with the cursor restored, the table
// closed and the lists left empty.
TEST_F(StatsFormTest, BadDrawingStopsWithAMessageAndRestoresEverything) {
    source_.Settings.Lottery.Description = "Test 6/49";
    source_.Settings.DrawingCutoffCount = 3;
    MakeTable("BAD.DBF", 6, 2,
              {{"01/01/2024", {"1", "2", "3", "4", "5", "6"}},
               {"01/02/2024", {"1", "2", "-5", "4", "5", "6"}},
               {"01/03/2024", {"1", "2", "3", "4", "5", "6"}}});
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.contains("01/02/2024"));
    EXPECT_TRUE(recorder.messages[0].text.contains("P3"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(form.Table1.Active());
    EXPECT_EQ(form.FrequencyList->count(), 0);
}

// A non-numeric field produces the integer conversion text as the whole message, not a message
// naming the drawing.
TEST_F(StatsFormTest, TextThatIsNoNumberGivesTheConversionMessage) {
    source_.Settings.DrawingCutoffCount = 3;
    MakeTable("TEXT.DBF", 6, 2, {{"01/01/2024", {"01", "02", "AB", "04", "05", "06"}}});
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "'AB' is not a valid integer value");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StatsFormTest, WithoutAChartTableTheListsAreStillComputed) {
    MakeLotto();
    // A folder named TEMP.DBT stands where the chart table would be made.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("TEMP.DBT"));
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    ASSERT_EQ(recorder.messages.size(), 1u);
    // Failing to write the chart table gives one message, yet the 49 list lines are still filled
    // and the cursor is restored.
    EXPECT_EQ(recorder.messages[0].text, "Could not create the temporary graph file.");
    EXPECT_EQ(form.FrequencyList->count(), 49);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StatsFormTest, FieldsWiderThanCardsWriteNoRecords) {
    source_.Settings.DrawingCutoffCount = 1;
    // Here the fields are four characters wide instead of two. The run must raise no message, yet
    // it fills no list lines and writes no chart records.
    MakeTable("WIDE.DBF", 6, 4, {{"01/01/2024", {"1", "2", "3", "4", "5", "6"}}});
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(form.FrequencyList->count(), 0);
    EXPECT_TRUE(ChartRecords().empty());
    // The report prints the header and the legend only.
    EXPECT_EQ(form.ReportSystem1.Generate().PageLines(1).size(), 3 + 2);
}

TEST_F(StatsFormTest, CountsOfAThousandOrMoreReachTheChartTableWhole) {
    source_.Settings.HotCutoffCount = 1;
    source_.Settings.DrawingCutoffCount = 1100;
    // 1100 copies of the same drawing, so 01 through 06 each reach a count of 1100.
    std::vector<Drawing> rows(1100, {"06/01/2020", {"01", "02", "03", "04", "05", "06"}});
    MakeTable("MANY.DBF", 6, 2, rows);
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    EXPECT_TRUE(recorder.messages.empty());
    // A four-digit count goes in the parentheses as it is, in place of the two-digit "(03)" form,
    // and the chart field keeps all four digits.
    EXPECT_EQ(TStatsForm::Lines(form.FrequencyList)[0], "*01 (1100) 06/01/2020");
    EXPECT_EQ(ChartRecords()[0], (Fields{{"NUMBER", "1"}, {"PRIOR", "1100"}}));
}

TEST_F(StatsFormTest, CutoffAboveTheDrawingsStaysWithinTheTable) {
    MakeLotto();
    // Only five drawings exist, so a cutoff of 60 must be limited to the table. The run raises no
    // message, and the hit index changes from 6.1 at cutoff 4 to 4.9.
    source_.Settings.DrawingCutoffCount = 60;
    TStatsForm form(Source());
    kit::DialogRecorder recorder;
    form.FormActivate();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(TStatsForm::Lines(form.HitIndexList)[0], " 01 (4.9)");
}

TEST_F(StatsFormTest, GraphShowsTheChartTable) {
    MakeLotto();
    TStatsForm form(Source());
    form.FormActivate();
    // The recorder is created after activation so that it only catches the dialog GraphBtnClick
    // opens. onModal runs in place of that dialog's modal loop and returns its result.
    kit::DialogRecorder recorder;
    bool shown = false;
    recorder.onModal = [&](QDialog& dialog) {
        auto* graph = qobject_cast<TGraphForm*>(&dialog);
        EXPECT_NE(graph, nullptr);
        if (!graph)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(graph->windowTitle(), "Frequency Graph");
        EXPECT_EQ(graph->GraphWindow1->GraphTitle(), "Frequency Graph (Test 6/49)");
        EXPECT_EQ(graph->GraphWindow1->RowsShown(), 49);
        EXPECT_EQ(graph->GraphWindow1->Data().RowLabels.size(), 49);
        EXPECT_EQ(graph->GraphWindow1->Data().RowLabels[0], "1");
        // The graph's columns are the four chart categories, in the order HOT, PRIOR, COLD, DUE.
        EXPECT_EQ(graph->GraphWindow1->ShownColumns(),
                  (QStringList{"HOT", "PRIOR", "COLD", "DUE"}));
        const QStringList hints = graph->GraphWindow1->ToolBarHints();
        EXPECT_EQ(hints.size(), 27);
        EXPECT_EQ(hints[2], "Move To First Number");
        EXPECT_EQ(hints[6], "Show All Categories");
        EXPECT_EQ(hints[11], "Display More Categories");
        EXPECT_EQ(hints[12], "Display Bar Graph");
        EXPECT_EQ(hints.last(), "No Function");
        // The graph window's own copy of the chart table is still open while it is modal.
        EXPECT_TRUE(graph->Table1.Active());
        return int(QDialog::Accepted);
    };
    form.GraphBtnClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(StatsFormTest, EnterOnAFocusedButtonPressesIt) {
    MakeLotto();
    TStatsForm form(Source());
    stats_test::ExpectEnterPressesGraphThenClose<TGraphForm>(form);
}

TEST_F(StatsFormTest, KeepsItsSizeWhateverTheBonusOption) {
    MakeFivePlusOne("BIG.DBF");
    // The whole check is repeated at normal and 1.5 times font size; ScopedFontScale applies the
    // scale only for one pass of the loop.
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const layoutcheck::ScopedFontScale font(scale);
        kit::DialogRecorder recorder;
        TStatsForm form(Source());
        form.show();
        QApplication::processEvents();
        const QSize opened = form.size();
        // Three modes are cycled in turn, ending at regular-only. A change of the use-bonus
        // caption must not resize the window, and the caption text is printed if the size changes.
        for (const TBonusMode mode : {bmBonusOnly, bmRegularAndBonus, bmRegularOnly}) {
            chosenMode_ = mode;
            form.BonusBtnClick();
            QApplication::processEvents();
            EXPECT_EQ(form.size(), opened) << form.UseBonusLabel->text().toStdString();
        }
        EXPECT_TRUE(recorder.messages.empty());
    }
}

TEST_F(StatsFormTest, KeepsTheLayoutRuleAtBothFontSizes) {
    MakeFivePlusOne("BIG.DBF");
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const layoutcheck::ScopedFontScale font(scale);
        TStatsForm form(Source());
        form.FormActivate();
        const QStringList failures = layoutcheck::CheckLayout(form, true);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
}

TEST_F(StatsFormTest, HelpButtonShowsItsTopic) {
    MakeLotto();
    TStatsForm form(Source());
    kit::HelpRecorder help;
    form.HelpBtnClick();
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].context, 137);
    EXPECT_EQ(form.FrequencyList->property("helpContext").toInt(), 270);
    EXPECT_EQ(form.CloseBtn->property("helpContext").toInt(), 277);
    // The window's topic and each of its controls' have a topic of their own.
    const auto topics = kit::LoadHelpFile(QStringLiteral(SORTILAN_ASSETS_DIR "/help/sortilan.hlp"));
    // The window's own topic plus eight controls with a nonzero helpContext make nine. Each of
    // them must find a topic with text in the shipped help file.
    std::vector<int> contexts = {TStatsForm::HelpTopic};
    for (const QWidget* child : form.findChildren<QWidget*>())
        if (const int context = child->property("helpContext").toInt())
            contexts.push_back(context);
    EXPECT_EQ(contexts.size(), 9u);
    for (const int context : contexts) {
        const kit::HelpTopic* topic = kit::FindHelpTopic(topics, context);
        ASSERT_NE(topic, nullptr) << context;
        EXPECT_FALSE(topic->text.isEmpty()) << context;
    }
}

TEST_F(StatsFormTest, PrintButtonWritesThePdfChosenInTheSetupWindow) {
    MakeLotto();
    TStatsForm form(Source());
    form.FormActivate();
    const QString path = dir_.path() + "/stats.pdf";
    kit::DialogRecorder recorder;
    QString setupTitle;
    // The setup dialog is filled in without being shown: the file radio button is checked and the
    // path entered, so printing writes a PDF to the temporary folder.
    recorder.onModal = [&](QDialog& dialog) {
        setupTitle = dialog.windowTitle();
        dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
        dialog.findChild<QLineEdit*>("FileNameEdit")->setText(path);
        return int(QDialog::Accepted);
    };
    form.PrintBtnClick();
    EXPECT_EQ(setupTitle, "Number Statistics Setup");
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The first four bytes of any PDF file are "%PDF".
    EXPECT_TRUE(pdf.read(4) == "%PDF");

    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    // Generate() runs the same report again so its pages can be checked as text. The frequency,
    // hit index, hot and cold columns share one line per row, and the cutoff legend ends page 2.
    ASSERT_EQ(report.PageCount, 2);
    EXPECT_EQ(report.PageLines(1)[1], "Test 6/49 Number Statistics");
    EXPECT_EQ(report.PageLines(1)[3], "*01 (03) 01/05/2024  01 (6.1)  *01 (2)   22 (04)");
    EXPECT_EQ(report.PageLines(2).last(), "Drawing Cutoff: 4 Hot # Cutoff: 2");
}
