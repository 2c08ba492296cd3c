/*
 * Drives the drawing summary command end to end through the main window. The fixture builds
 * drawing sets in a temporary program folder, the main window opens one, and a kit::DialogRecorder
 * answers each modal dialog in place of a user. The recorder's onModal callback sees every modal
 * window in turn. So the callback both checks what a window shows and clicks its buttons, and
 * those clicks open further modal windows that come back to the same callback. The shared globals
 * HotCutoffCount, BonusForm and the bonus mode are set in SetUp and cleared in TearDown, so each
 * test starts from the same state.
 */
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/Bonus.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"
#include "stats/Graph4.h"
#include "stats/Summary.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drawing sets made as the program makes them (table, date index, definition) in the data
// folder, opened by the main window.
class MainWindowSummaryTest : public ::testing::Test {
protected:
    // The program folder points at the temporary directory before the data folder is made, so
    // every set MakeSet writes lies inside it. The hot cutoff of 10 and bonus mode 0 are the
    // defaults the tests' row counts rely on.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
        ASSERT_TRUE(QDir(dir_.path()).mkdir("data"));
        shell::HotCutoffCount = 10;
        // BonusForm is a global that the summary command shows. It is created with main_ passed
        // in, and TearDown only nulls the pointer without deleting it.
        shell::BonusForm = new shell::TBonusForm(&main_);
        shell::SetBonusMode(0);
    }
    void TearDown() override {
        // Closes the open set and nulls BonusForm, so later code does not reach a form tied to
        // this fixture's window.
        main_.CloseDrawingFile();
        shell::BonusForm = nullptr;
        kit::SetProgramFolder(QString());
    }

    QString DataFolder() const { return dir_.path() + "/data/"; }

    // A set of `drawings` drawings; the numbers cycle through the game's range, the bonus
    // ball last.
    void MakeSet(const QString& stem, int gameType, int drawn, int bonus, int highest,
                 int drawings) {
        // Every set shares the description 'Main Test', which the summary window's title shows. A
        // set with a bonus gets a bonus range up to 20.
        shell::TLotteryInfo info;
        info.GameType = std::int16_t(gameType);
        info.Description = "Main Test";
        info.NumbersDrawn = std::int16_t(drawn);
        info.LowestNumber = 1;
        info.HighestNumber = std::int16_t(highest);
        info.BonusNumbers = std::int16_t(bonus);
        info.HighestBonus = std::int16_t(bonus > 0 ? 20 : 0);
        info.TicketsPerSlip = 5;
        info.RowsPerTicket = 10;
        info.ColumnsPerTicket = 5;
        shell::CreateDrawingSet(DataFolder(), stem, info);
        tbl::TTable table;
        tbl::TEngine engine(&table);
        table.DatabaseName = DataFolder().toStdString();
        table.TableName = (stem + ".DBF").toStdString();
        table.Open();
        // Writes one record per drawing, a day apart from 01/01/2024, so drawing i is dated
        // 01/(i+1)/2024 for the first 31 drawings; the tests read these dates back.
        for (int i = 0; i < drawings; ++i) {
            table.AppendBlankRecord();
            engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText,
                                QDate(2024, 1, 1).addDays(i).toString("MM/dd/yyyy").toStdString());
            for (int p = 1; p <= drawn; ++p) {
                // The last `bonus` positions take values in 1..20, matching HighestBonus, and the
                // others take 1..highest. Example: drawing 0, position 1 of a 52-number game gives
                // (0 + 5) % 52 + 1 = 6, and drawing 1 gives (3 + 5) % 52 + 1 = 9.
                const int top = p > drawn - bonus ? 20 : highest;
                const int value = (i * 3 + p * 5) % top + 1;
                const std::string field = "P" + std::to_string(p);
                const int width = engine.FieldWidth(field);
                // Zero-pads to the field's width but never beyond two digits, so 6 is written '06'
                // in a two-wide field and '6' in a one-wide field.
                engine.ReplaceField(field, tbl::TEngine::rfText,
                                    QString::number(value)
                                        .rightJustified(std::min(width, 2), QLatin1Char('0'))
                                        .toStdString());
            }
            table.PostEdit();
        }
    }

    QTemporaryDir dir_;
    shell::TMainForm main_;
};

} // namespace

TEST_F(MainWindowSummaryTest, CommandFollowsTheOpenSetAndCardGamesKeepItOff) {
    // The set of game type 9 leaves both the menu command and speed button 10 disabled. Opening
    // BG552 then enables both, and speed button 10 maps to the same command.
    MakeSet("DEQ", 9, 5, 0, 52, 3);
    MakeSet("BG552", 0, 6, 1, 52, 14);
    ASSERT_TRUE(main_.OpenDrawingFile(DataFolder(), "DEQ.DBF", shell::TOpenRoute::Dialog));
    EXPECT_FALSE(main_.DrawingSummary1->isEnabled());
    EXPECT_FALSE(main_.SpeedButton10->isEnabled());
    ASSERT_TRUE(main_.OpenDrawingFile(DataFolder(), "BG552.DBF", shell::TOpenRoute::Dialog));
    EXPECT_TRUE(main_.CommandAvailable(main_.DrawingSummary1));
    EXPECT_TRUE(main_.DrawingSummary1->isEnabled());
    EXPECT_EQ(main_.SpeedButtonCommand(10), main_.DrawingSummary1);
    EXPECT_TRUE(main_.SpeedButton10->isEnabled());
}

TEST_F(MainWindowSummaryTest, RefusalWindowBonusGraphAndPdf) {
    MakeSet("BG552", 0, 6, 1, 52, 14);
    ASSERT_TRUE(main_.OpenDrawingFile(DataFolder(), "BG552.DBF", shell::TOpenRoute::Dialog));
    kit::DialogRecorder recorder;
    int windows = 0;
    recorder.onModal = [&](QDialog&) {
        ++windows;
        return int(QDialog::Rejected);
    };
    shell::HotCutoffCount = 14; // no drawing left after the look-back
    // With 14 drawings and a hot cutoff of 14, the command shows one message and opens no window.
    // The windows counter proves that no modal dialog was shown.
    main_.DrawingSummary1Click();
    EXPECT_EQ(windows, 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "There are not enough drawings in your drawing file for the Drawing Summary Chart.");

    shell::HotCutoffCount = 10;
    shell::SetBonusMode(2); // the command starts from regular numbers
    const QString pdf = dir_.path() + "/summary.pdf";
    QStringList seen;
    // Dispatches on the dialog's identity and type. The order recorded in `seen` shows that the
    // summary opens first, and each of its buttons opens its own modal window from inside the
    // summary's callback.
    recorder.onModal = [&](QDialog& dialog) {
        if (&dialog == shell::BonusForm) {
            seen << "bonus";
            // Choosing item 2 switches the open summary to bonus numbers only. The label and
            // SummaryHighest then show this, the latter holding the set's HighestBonus of 20.
            shell::BonusForm->SetItemIndex(2);
            return int(QDialog::Accepted);
        }
        if (auto* graph = qobject_cast<stats::TGraph4Form*>(&dialog)) {
            seen << "graph";
            graph->show();
            EXPECT_EQ(graph->GraphWindow1->Data().RowLabels.size(), 4);
            return int(QDialog::Accepted);
        }
        if (auto* form = qobject_cast<stats::TSummaryForm*>(&dialog)) {
            seen << "summary";
            form->show();
            EXPECT_EQ(form->windowTitle(), "Drawing Summary Chart (Main Test)");
            EXPECT_EQ(form->UseBonusLabel->text(), "Use Bonus: No");
            // 14 drawings, cutoff 14, hot cutoff 10: four rows.
            EXPECT_EQ(form->DBGrid1->model()->rowCount(), 4);
            // The first row is dated 01/11/2024, the eleventh of the fourteen drawings.
            EXPECT_EQ(form->Result().Rows.front().Date, "01/11/2024");
            form->BonusBtn->click();
            EXPECT_EQ(form->UseBonusLabel->text(), "Use Bonus: Yes (No regular numbers)");
            EXPECT_EQ(stats::SummaryHighest, 20);
            EXPECT_EQ(form->DBGrid1->model()->rowCount(), 4);
            form->GraphBtn->click();
            form->PrintBtn->click();
            form->CloseBtn->click();
            // Passes back whatever result the CloseBtn click left on the summary.
            return form->result();
        }
        // Any other dialog is the print setup opened by PrintBtn. Choosing the file radio and a
        // path sends the report to a PDF in the temporary directory.
        seen << "setup";
        EXPECT_EQ(dialog.windowTitle(), "Drawing Summary Chart Setup");
        dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
        dialog.findChild<QLineEdit*>("FileNameEdit")->setText(pdf);
        return int(QDialog::Accepted);
    };
    main_.SpeedButton10->click();
    // The message count still holds only the refusal from the first part, so the successful run
    // raised no further message.
    EXPECT_EQ(seen, (QStringList{"summary", "bonus", "graph", "setup"}));
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(shell::AnalysisWindow, 4);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the header bytes are checked, which is enough to tell that a PDF was written.
    EXPECT_EQ(file.read(4), "%PDF");
    // The walk leaves the main window's table at its last drawing.
    EXPECT_EQ(main_.Engine1.FieldDateText("DRAWDATE"), "01/14/2024");
}

// One game for the parameterized suite: the MakeSet arguments plus the column heads line expected
// on the first printed page.
struct GameCase {
    const char* Stem;
    int GameType;
    int Drawn;
    int Bonus;
    int Highest;
    const char* PrintHeads;
};

void PrintTo(const GameCase& c, std::ostream* os) {
    *os << c.Stem;
}

class MainWindowSummaryGames : public MainWindowSummaryTest,
                               public ::testing::WithParamInterface<GameCase> {};

TEST_P(MainWindowSummaryGames, ChartGraphAndPrintout) {
    const GameCase& c = GetParam();
    // 25 drawings against the fixture's hot cutoff of 10 leave 25 - 10 = 15 rows in both the chart
    // and the graph.
    MakeSet(c.Stem, c.GameType, c.Drawn, c.Bonus, c.Highest, 25);
    ASSERT_TRUE(main_.OpenDrawingFile(DataFolder(), QString::fromLatin1(c.Stem) + ".DBF",
                                      shell::TOpenRoute::Dialog));
    kit::DialogRecorder recorder;
    const QString pdf = dir_.path() + "/summary.pdf";
    QStringList heads;
    recorder.onModal = [&](QDialog& dialog) {
        if (auto* graph = qobject_cast<stats::TGraph4Form*>(&dialog)) {
            graph->show();
            EXPECT_EQ(graph->GraphWindow1->Data().RowLabels.size(), 15);
            EXPECT_EQ(graph->GraphWindow1->FirstRow(), 5); // the tenth row from the end
            return int(QDialog::Accepted);
        }
        if (auto* form = qobject_cast<stats::TSummaryForm*>(&dialog)) {
            form->show();
            EXPECT_EQ(form->DBGrid1->model()->rowCount(), 15);
            // The bonus button is hidden exactly when the game draws no bonus number.
            EXPECT_EQ(form->BonusBtn->isHidden(), c.Bonus == 0);
            // Takes the fourth line of the report's first page, where the column heads sit. The
            // number range columns grow with the game's highest number: they end at 41-50 for 49,
            // at 51-60 for 52, and at 0-10 for 9.
            heads = form->ReportSystem1.Generate().PageLines(1).mid(3, 1);
            form->GraphBtn->click();
            form->PrintBtn->click();
            return int(QDialog::Accepted);
        }
        dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
        dialog.findChild<QLineEdit*>("FileNameEdit")->setText(pdf);
        return int(QDialog::Accepted);
    };
    // Triggering the action, rather than clicking speed button 10 as the previous test does,
    // reaches the same command.
    main_.DrawingSummary1->trigger();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(heads, QStringList{QString::fromLatin1(c.PrintHeads)});
    EXPECT_TRUE(QFile::exists(pdf));
}

INSTANTIATE_TEST_SUITE_P(
    Games, MainWindowSummaryGames,
    ::testing::Values(
        GameCase{"FL649", 7, 6, 0, 49,
                 "Date 0-10 11-20 21-30 31-40 41-50 Hot Prior Cold Due Odd Even Sum"},
        GameCase{"NYP3", 5, 3, 0, 9, "Date 0-10 Hot Prior Cold Due Odd Even Sum"},
        GameCase{"BG552", 0, 6, 1, 52,
                 "Date 0-10 11-20 21-30 31-40 41-50 51-60 Hot Prior Cold Due Odd Even Sum"}),
    [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.Stem); });
