/*
 * Makes real drawing sets on disk, opens them through the main window, and drives the repeating
 * pairs and triples commands. It checks which commands each game type enables, the occurrence and
 * pair lines each chart shows, its help contexts, the bonus check box and printing to a PDF file.
 * Each set is written with CreateDrawingSet and filled through a table of its own, which is closed
 * again before the window opens the set by the dialog route. Every modal window is answered inside
 * a DialogRecorder callback, so the checks run while the window is showing.
 */
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"
#include "shell/HelpContext.h"
#include "shell/LotteryInfo.h"
#include "shell/Main.h"
#include "stats/Pairs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A drawing file set made and opened as the program makes and opens one: an indexed table
// in the data directory, opened shared by the main window.
class MainWindowPairsTest : public ::testing::Test {
protected:
    // Both the program folder and the data directory point at the temporary directory, so sets are
    // made and found there.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
        shell::DataDirectory = dir_.path() + "/";
    }
    // Closes the set while its files still exist and before the folder is reset.
    void TearDown() override {
        main_.CloseDrawingFile();
        kit::SetProgramFolder(QString());
    }

    void OpenSet(const QString& stem, const shell::TLotteryInfo& info,
                 const std::vector<std::vector<const char*>>& drawings) {
        shell::CreateDrawingSet(dir_.path(), stem, info);
        {
            tbl::TTable table;
            tbl::TEngine engine(&table);
            table.DatabaseName = dir_.path().toStdString();
            table.TableName = (stem + ".DBF").toStdString();
            table.Open();
            // Dates run 03/01/2024, 03/02/2024 and so on; the day is zero-padded to two digits.
            int day = 1;
            for (const std::vector<const char*>& fields : drawings) {
                table.AppendBlankRecord();
                engine.ReplaceField(
                    "DRAWDATE", tbl::TEngine::rfDateText,
                    QStringLiteral("03/%1/2024").arg(day++, 2, 10, QChar('0')).toStdString());
                for (std::size_t p = 0; p < fields.size(); ++p)
                    engine.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText,
                                        fields[p]);
                table.PostEdit();
            }
        }
        ASSERT_TRUE(
            main_.OpenDrawingFile(dir_.path() + "/", stem + ".DBF", shell::TOpenRoute::Dialog));
    }

    // HighestBonus follows HighestNumber only when the game draws bonus numbers, and is 0
    // otherwise.
    static shell::TLotteryInfo Info(int gameType, const char* description, int drawn, int bonus,
                                    int low, int high) {
        shell::TLotteryInfo info;
        info.GameType = gameType;
        info.Description = description;
        info.NumbersDrawn = drawn;
        info.BonusNumbers = bonus;
        info.LowestNumber = low;
        info.HighestNumber = high;
        info.HighestBonus = bonus > 0 ? high : 0;
        return info;
    }

    QTemporaryDir dir_;
    shell::TMainForm main_;
};

} // namespace

// A 5 + 1 game: both commands from the Statistics menu and the speed buttons, the bonus box,
// choosing a line and printing to a PDF file.
TEST_F(MainWindowPairsTest, BothChartsOnABonusBallGame) {
    // Without the bonus, 01-02 is in all three drawings and 01-10 and 02-10 are in two, giving one
    // pair at 3 and two at 2. Counting the bonus, the first drawing holds 05 twice, so 01-05 and
    // 02-05 reach 3 while 03-05 and 04-05 reach 2. Each copy of 05 pairs on its own.
    OpenSet("BB551", Info(0, "Bonus Ball", 6, 1, 1, 52),
            {{"01", "02", "03", "04", "05", "05"},
             {"01", "02", "10", "11", "12", "05"},
             {"01", "02", "10", "20", "30", "40"}});
    EXPECT_TRUE(main_.RepeatingPairs1->isEnabled());
    EXPECT_TRUE(main_.RepeatingTriples1->isEnabled());
    EXPECT_TRUE(main_.SpeedButton6->isEnabled());
    EXPECT_TRUE(main_.SpeedButton7->isEnabled());

    const QString pdf = dir_.path() + "/pairs.pdf";
    kit::DialogRecorder recorder;
    int windows = 0;
    recorder.onModal = [&](QDialog& dialog) {
        auto* form = qobject_cast<stats::TPairForm*>(&dialog);
        if (!form) { // the report's setup window: a PDF file
            EXPECT_EQ(dialog.windowTitle(), "Repeating Pairs Setup");
            dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
            dialog.findChild<QLineEdit*>("FileNameEdit")->setText(pdf);
            return int(QDialog::Accepted);
        }
        ++windows;
        form->show();
        if (form->Kind() == stats::TPairKind::Pairs) {
            EXPECT_EQ(form->windowTitle(), "Repeating Pairs Chart");
            EXPECT_EQ(shell::HelpContextOf(form->OccurencesList), 278);
            EXPECT_EQ(shell::HelpContextOf(form->OKBtn), 282);
            EXPECT_EQ(form->OccurrenceLines(),
                      (QStringList{"   03              (001)", "   02              (002)"}));
            EXPECT_FALSE(form->IncludeBonus->isHidden());
            form->IncludeBonus->click();
            EXPECT_EQ(form->OccurrenceLines(),
                      (QStringList{"   03              (003)", "   02              (004)"}));
            EXPECT_EQ(form->PairLines(),
                      (QStringList{"          01 - 02", "          01 - 05", "          02 - 05"}));
            // Choosing the second occurrence line lists the pairs seen twice.
            form->OccurencesList->setCurrentIndex(1);
            EXPECT_EQ(form->PairLines(), (QStringList{"          01 - 10", "          02 - 10",
                                                      "          03 - 05", "          04 - 05"}));
            form->PrintButton->click();
        } else {
            EXPECT_EQ(form->windowTitle(), "Repeating Triples Chart");
            EXPECT_EQ(shell::HelpContextOf(form->PairList), 284);
            EXPECT_EQ(form->OccurrenceLines(), QStringList{"   02              (001)"});
            EXPECT_EQ(form->PairLines(), QStringList{"        01 - 02 - 10"});
        }
        form->OKBtn->click();
        return form->result();
    };
    // Pairs comes from the menu action and triples from speed button 7. Only the pairs form
    // prints, so only its setup window is expected.
    main_.RepeatingPairs1->trigger();
    main_.SpeedButton7->click();
    EXPECT_EQ(windows, 2);
    EXPECT_TRUE(recorder.messages.empty());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), "%PDF");
    EXPECT_EQ(shell::PairsMode, 0);
    EXPECT_EQ(shell::TriplesMode, 1);
}

// A Pick 3 game: digits of one character, repeated within drawings.
TEST_F(MainWindowPairsTest, PickThreeDigitsRepeatWithinDrawings) {
    // Pick 3 has no bonus numbers, so the bonus box is hidden. Any window other than a pair form
    // is rejected, and each form's lines are kept by its kind for the checks after both commands
    // return.
    OpenSet("PK3", Info(5, "Pick 3", 3, 0, 0, 9),
            {{"7", "7", "3"}, {"0", "2", "4"}, {"5", "5", "5"}, {"5", "5", "5"}});
    kit::DialogRecorder recorder;
    QStringList pairs, triples;
    recorder.onModal = [&](QDialog& dialog) {
        auto* form = qobject_cast<stats::TPairForm*>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        EXPECT_TRUE(form->IncludeBonus->isHidden());
        (form->Kind() == stats::TPairKind::Pairs ? pairs : triples) = form->OccurrenceLines();
        return int(QDialog::Accepted);
    };
    main_.RepeatingPairs1Click();
    main_.RepeatingTriples1Click();
    EXPECT_EQ(pairs, QStringList{"   02              (001)"});
    EXPECT_EQ(triples, QStringList{"   02              (000)"});
    EXPECT_TRUE(recorder.messages.empty());
}

// Card games have no pairs or triples: both commands and their speed buttons stay off.
TEST_F(MainWindowPairsTest, CardGamesKeepBothCommandsOff) {
    // The set is empty; enabling depends on the game type alone, and Number Statistics stays on
    // for cards.
    OpenSet("QU", Info(9, "Quinto", 5, 0, 1, 52), {});
    EXPECT_FALSE(main_.RepeatingPairs1->isEnabled());
    EXPECT_FALSE(main_.RepeatingTriples1->isEnabled());
    EXPECT_FALSE(main_.SpeedButton6->isEnabled());
    EXPECT_FALSE(main_.SpeedButton7->isEnabled());
    EXPECT_TRUE(main_.NumberStatistics1->isEnabled());
}
