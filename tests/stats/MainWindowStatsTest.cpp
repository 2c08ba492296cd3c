/*
 * Runs the number statistics command from the main window on a 5 + 1 game. It checks the frequency
 * and hot lists under each bonus dialog choice and prints the chart to a PDF file. The fixture
 * builds the table itself and sets the shared lottery values an open drawing file would set. Each
 * test answers modal windows in a DialogRecorder callback, and the checks on the statistics form
 * run there while it is showing.
 */
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/Bonus.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"
#include "stats/ShellCharts.h"
#include "stats/Stats.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The main window's drawing table on a 5 + 1 game made by code, the shared values of the
// run set as an open drawing file sets them, and the bonus option dialog of the run.
class MainWindowStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
        tbl::TEngine maker;
        // The table has seven fields: the date and six numbers, the last of them the bonus.
        ASSERT_TRUE(maker.CreateNew((dir_.path() + "/BG552.DBF").toStdString(), 3, 7));
        maker.CreateField("DRAWDATE", "D", 8, 0);
        for (int p = 1; p <= 6; ++p)
            maker.CreateField("P" + std::to_string(p), "C", 2, 0);
        ASSERT_TRUE(maker.CreateExec());
        main_.Table1.DatabaseName = dir_.path().toStdString();
        main_.Table1.TableName = "BG552.DBF";
        main_.Table1.Open();
        const std::vector<std::pair<const char*, std::vector<const char*>>> rows = {
            {"02/01/2024", {"01", "02", "03", "04", "06", "07"}},
            {"02/02/2024", {"05", "11", "16", "21", "26", "45"}},
            {"02/03/2024", {"05", "10", "15", "20", "25", "07"}}};
        for (const auto& [date, fields] : rows) {
            main_.Table1.AppendBlankRecord();
            main_.Engine1.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, date);
            for (std::size_t p = 0; p < fields.size(); ++p)
                main_.Engine1.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText,
                                           fields[p]);
            main_.Table1.PostEdit();
        }
        shell::LotteryInfo = {};
        shell::LotteryInfo.GameType = 0;
        shell::LotteryInfo.Description = "Big Test";
        shell::LotteryInfo.NumbersDrawn = 6;
        shell::LotteryInfo.LowestNumber = 1;
        shell::LotteryInfo.HighestNumber = 52;
        shell::LotteryInfo.BonusNumbers = 1;
        shell::LotteryInfo.HighestBonus = 45;
        shell::CurrentDrawingFile = "BG552.DBF";
        shell::TotalDrawings = 3;
        // Two of the three drawings fall inside the drawing cutoff.
        shell::DrawingCutoffCount = 2;
        shell::HotCutoffCount = 1;
        // The command shows this dialog when the form's Bonus button is pressed. Mode 0 makes the
        // form open on regular numbers only.
        shell::BonusForm = new shell::TBonusForm(&main_);
        shell::SetBonusMode(0);
    }
    void TearDown() override {
        shell::BonusForm = nullptr;
        main_.Table1.Close();
        kit::SetProgramFolder(QString());
    }

    QTemporaryDir dir_;
    shell::TMainForm main_;
};

} // namespace

// The window opens with one line per regular number (52). The Bonus button is answered with item
// 2, giving mode 2, bonus numbers only, with one line per number up to HighestBonus (45). After
// the run the command has left TEMP.DBT in the program folder.
TEST_F(MainWindowStatsTest, WindowOpensOnTheMainTableAndFollowsTheBonusDialog) {
    kit::DialogRecorder recorder;
    int windows = 0;
    recorder.onModal = [&](QDialog& dialog) {
        if (&dialog == shell::BonusForm) {
            shell::BonusForm->SetItemIndex(2); // "Use Bonus Numbers Only"
            return int(QDialog::Accepted);
        }
        auto* form = qobject_cast<stats::TStatsForm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        ++windows;
        form->show(); // showing the window computes
        EXPECT_EQ(form->FrequencyList->count(), 52);
        EXPECT_EQ(form->UseBonusLabel->text(), "Use Bonus: No");
        EXPECT_FALSE(form->BonusBtn->isHidden());

        form->BonusBtn->click();
        EXPECT_EQ(shell::BonusMode(), 2);
        EXPECT_EQ(form->UseBonusLabel->text(), "Use Bonus: Yes (No regular numbers)");
        EXPECT_EQ(form->FrequencyList->count(), 45);
        EXPECT_EQ(stats::TStatsForm::Lines(form->HotList), QStringList{" *07 (1)"});
        form->CloseBtn->click();
        return form->result();
    };
    main_.NumberStatistics1Click(); // the Statistics menu command
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(QFile::exists(dir_.path() + "/TEMP.DBT"));
}

// The statistics form's Print button opens the setup window. Choosing the file radio and a path
// sends the chart to a PDF file. The checks then read back the PDF signature and require more than
// 1000 bytes.
TEST_F(MainWindowStatsTest, ChartPrintsToAPdfFile) {
    const QString path = dir_.path() + "/Big Test.pdf";
    kit::DialogRecorder recorder;
    recorder.onModal = [&](QDialog& dialog) {
        if (auto* form = qobject_cast<stats::TStatsForm*>(&dialog)) {
            form->show();
            form->PrintBtn->click();
            return int(QDialog::Accepted);
        }
        // The report's setup window: a PDF file.
        EXPECT_EQ(dialog.windowTitle(), "Number Statistics Setup");
        dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
        dialog.findChild<QLineEdit*>("FileNameEdit")->setText(path);
        return int(QDialog::Accepted);
    };
    main_.NumberStatistics1Click(); // the Statistics menu command
    EXPECT_TRUE(recorder.messages.empty());
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(4), "%PDF");
    EXPECT_GT(pdf.size(), 1000);
}
