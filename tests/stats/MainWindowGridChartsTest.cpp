// The skip-and-hit and hit-sequence commands and the statistics of a card set, run from the
// main window through its command table.
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/Bonus.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"
#include "stats/Graph2.h"
#include "stats/Graph3.h"
#include "stats/Sequence.h"
#include "stats/Skip.h"
#include "stats/Stats.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The main window's drawing table made by code, with the shared values of an open set.
class MainWindowGridChartsTest : public ::testing::Test {
protected:
    // Points the program folder at the temporary directory so any file a command writes lands
    // there and goes away with it. The bonus dialog is made with the main window as its owner, and
    // the mode is set to 2 so that a test can tell the command has reset it.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
        shell::BonusForm = new shell::TBonusForm(&main_);
        shell::SetBonusMode(2); // the commands reset it
    }
    // Clears the shared bonus dialog pointer before the window that owns the dialog is destroyed.
    // The table is closed before the program folder is reset.
    void TearDown() override {
        shell::BonusForm = nullptr;
        main_.Table1.Close();
        kit::SetProgramFolder(QString());
    }

    // Builds a table with DRAWDATE plus `fields` text fields P1 to Pn, each `width` wide (`fields
    // + 1` fields in all), using an engine of its own. It then opens that table on the main
    // window's Table1 and appends the rows through the window's Engine1.
    void Open(const char* fileName, int fields, int width,
              const std::vector<std::pair<const char*, std::vector<const char*>>>& rows) {
        tbl::TEngine maker;
        ASSERT_TRUE(maker.CreateNew((dir_.path() + "/" + fileName).toStdString(), 3, fields + 1));
        maker.CreateField("DRAWDATE", "D", 8, 0);
        for (int p = 1; p <= fields; ++p)
            maker.CreateField("P" + std::to_string(p), "C", width, 0);
        ASSERT_TRUE(maker.CreateExec());
        main_.Table1.DatabaseName = dir_.path().toStdString();
        main_.Table1.TableName = fileName;
        main_.Table1.Open();
        // For each row: append a blank record, fill it through Engine1, then post it. A
        // ReplaceField call made outside an append/post pair has no record to land in.
        for (const auto& [date, values] : rows) {
            main_.Table1.AppendBlankRecord();
            main_.Engine1.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, date);
            for (std::size_t p = 0; p < values.size(); ++p)
                main_.Engine1.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText,
                                           values[p]);
            main_.Table1.PostEdit();
        }
        // These are the shared values the commands read instead of the table itself. The cutoff
        // equals the row count, so every drawing is inside it.
        shell::CurrentDrawingFile = fileName;
        shell::TotalDrawings = int(rows.size());
        shell::DrawingCutoffCount = int(rows.size());
        shell::HotCutoffCount = 1;
    }

    // Builds a 5 + 1 game: six fields, the last being the bonus, with regular numbers 1 to 52 and
    // bonus numbers up to 45. Bonus 07 in the first drawing and regular 07 in the third give
    // number 7 a hit of each kind.
    void OpenFivePlusOne() {
        shell::LotteryInfo = {};
        shell::LotteryInfo.GameType = 0;
        shell::LotteryInfo.Description = "Big Test";
        shell::LotteryInfo.NumbersDrawn = 6;
        shell::LotteryInfo.LowestNumber = 1;
        shell::LotteryInfo.HighestNumber = 52;
        shell::LotteryInfo.BonusNumbers = 1;
        shell::LotteryInfo.HighestBonus = 45;
        Open("BG552.DBF", 6, 2,
             {{"02/01/2024", {"01", "02", "03", "04", "06", "07"}},
              {"02/02/2024", {"05", "11", "16", "21", "26", "45"}},
              {"02/03/2024", {"07", "10", "15", "20", "25", "05"}}});
    }

    // `main_` is declared after `dir_`, so it is destroyed first, while the table files in the
    // directory still exist.
    QTemporaryDir dir_;
    shell::TMainForm main_;
};

} // namespace

// Speed button 8 is checked to be the skip-and-hit command before it is clicked. The recorder
// answers every modal window. The form opens reading "Use Bonus: No"; its Bonus button shows the
// bonus dialog, which is answered with item 1, so the mode becomes 1. The form's Graph button then
// opens a graph with one row per regular number (52).
TEST_F(MainWindowGridChartsTest, SkipAndHitFollowsTheBonusDialogAndOpensItsGraph) {
    OpenFivePlusOne();
    kit::DialogRecorder recorder;
    int windows = 0, graphs = 0;
    recorder.onModal = [&](QDialog& dialog) {
        if (&dialog == shell::BonusForm) {
            shell::BonusForm->SetItemIndex(1); // "Use Regular and Bonus Numbers"
            return int(QDialog::Accepted);
        }
        if (auto* graph = qobject_cast<stats::TGraph2Form*>(&dialog)) {
            ++graphs;
            graph->show();
            EXPECT_EQ(graph->GraphWindow1->Data().RowLabels.size(), 52);
            return int(QDialog::Accepted);
        }
        auto* form = qobject_cast<stats::TSkipForm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        ++windows;
        form->show();
        EXPECT_EQ(form->windowTitle(), "Skip and Hit Chart (Big Test)");
        EXPECT_EQ(form->UseBonusLabel->text(), "Use Bonus: No");
        EXPECT_EQ(form->Cells(2, 7), "00");
        form->BonusBtn->click();
        EXPECT_EQ(shell::BonusMode(), 1);
        EXPECT_EQ(form->UseBonusLabel->text(), "Use Bonus: Yes");
        EXPECT_EQ(form->Cells(2, 7), "01"); // bonus 7, then regular 7
        form->GraphBtn->click();
        form->CloseBtn->click();
        return form->result();
    };
    main_.ApplyFileOpenEnabling();
    ASSERT_EQ(main_.SpeedButtonCommand(8), main_.SkipandHit1);
    EXPECT_TRUE(main_.SkipandHit1->isEnabled());
    EXPECT_TRUE(main_.SpeedButton8->isEnabled());
    main_.SpeedButton8->click();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(graphs, 1);
    EXPECT_TRUE(recorder.messages.empty());
}

// The command is called directly here, after checking that it is what speed button 9 runs. The
// bonus dialog is answered with item 2, and the graph shows 45 rows, one per bonus number up to
// HighestBonus. After the Bonus click the form has 46 rows, one more than those 45.
TEST_F(MainWindowGridChartsTest, HitSequenceFollowsTheBonusDialogAndOpensItsGraph) {
    OpenFivePlusOne();
    kit::DialogRecorder recorder;
    int windows = 0, graphs = 0;
    recorder.onModal = [&](QDialog& dialog) {
        if (&dialog == shell::BonusForm) {
            shell::BonusForm->SetItemIndex(2); // "Use Bonus Numbers Only"
            return int(QDialog::Accepted);
        }
        if (auto* graph = qobject_cast<stats::TGraph3Form*>(&dialog)) {
            ++graphs;
            graph->show();
            EXPECT_EQ(graph->GraphWindow1->RowsShown(), 45);
            return int(QDialog::Accepted);
        }
        auto* form = qobject_cast<stats::TSequenceForm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        ++windows;
        EXPECT_EQ(shell::BonusMode(), 0); // reset by the command
        EXPECT_EQ(form->Cells(25, 7), "##");
        form->BonusBtn->click();
        EXPECT_EQ(form->RowCount(), 46);
        EXPECT_EQ(form->Cells(25, 5), "BB");
        form->GraphBtn->click();
        return int(QDialog::Accepted);
    };
    main_.ApplyFileOpenEnabling();
    ASSERT_EQ(main_.SpeedButtonCommand(9), main_.HitSequence1);
    EXPECT_TRUE(main_.SpeedButton9->isEnabled());
    main_.HitSequence1Click();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(graphs, 1);
    EXPECT_TRUE(recorder.messages.empty());
}

// Card game type 9, with fields three characters wide so "10H" fits. AC occurs once in the first
// drawing and twice in the second, which gives "(03)" with the last date 03/02/2024. The frequency
// list has one line per card, 52 in all.
TEST_F(MainWindowGridChartsTest, NumberStatisticsOnACardSet) {
    shell::LotteryInfo = {};
    shell::LotteryInfo.GameType = 9;
    shell::LotteryInfo.Description = "Quinto";
    shell::LotteryInfo.NumbersDrawn = 5;
    shell::LotteryInfo.LowestNumber = 1;
    shell::LotteryInfo.HighestNumber = 52;
    Open("QUINTO.DBF", 5, 3,
         {{"03/01/2024", {"AC", "4H", "JD", "9S", "5C"}},
          {"03/02/2024", {"10H", "AC", "QS", "AC", "KD"}}});
    kit::DialogRecorder recorder;
    int windows = 0;
    recorder.onModal = [&](QDialog& dialog) {
        auto* form = qobject_cast<stats::TStatsForm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        ++windows;
        form->show();
        EXPECT_EQ(form->FrequencyList->count(), 52);
        EXPECT_EQ(stats::TStatsForm::Lines(form->FrequencyList)[0], "*0AC(03) 03/02/2024");
        EXPECT_EQ(stats::TStatsForm::Lines(form->HotList)[0], " *0AC (2)");
        return int(QDialog::Accepted);
    };
    main_.NumberStatistics1Click();
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(recorder.messages.empty());
}
