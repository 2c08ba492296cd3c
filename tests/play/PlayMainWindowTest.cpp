// The random and favourite windows from the main window's Play menu on a Powerball set: random
// numbers over a ready-made full wheel, saved and opened in the ticket editor; typed favourite
// tickets saved and printed to a PDF file. The commands that read the drawings on a set they
// cannot use.
#include "PlayFixture.h"

#include "play/Edittic.h"
#include "play/Favorite.h"
#include "play/PlayCommands.h"
#include "play/Random1.h"
#include "play/RandomSource.h"
#include "play/core/FullWheel.h"
#include "play/core/TicketFile.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using playtest::PlayTest;

class PlayMainWindowTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        play::SetDayClock([] { return 1234567u; });
    }
    void TearDown() override {
        play::SetDayClock({});
        PlayTest::TearDown();
    }
};

TEST_F(PlayMainWindowTest, RandomNumbersOverAReadyMadeWheelOpenInTheTicketEditor) {
    play::WriteFullWheel(WheelsFolder() + play::FullWheelFileName(5, 8), 5, 8);
    ASSERT_TRUE(main_->CommandAvailable(main_->RandomNumbers1));
    const QString saved = Folder() + QStringLiteral("wheeled.tic");
    QStringList shown;
    dialogs_.files.push_back(saved);
    dialogs_.onModal = [&](QDialog& dialog) {
        auto* form = dynamic_cast<play::TRandomForm1*>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Play Random Numbers"));
        form->WheelType->Item(0)->click();
        EXPECT_EQ(form->WheelList->count(), 1);
        form->Tickets->Item(1)->click();
        form->NextBtnClick();
        form->NextBtnClick();
        EXPECT_EQ(form->CurrentPage(), form->ResultPage());
        for (std::size_t i = 0; i < form->TicketModel.Store().Count(); ++i)
            shown << form->TicketModel.Store().Line(i);
        form->SaveButtonClick();
        return int(QDialog::Rejected);
    };
    main_->RandomNumbers1Click();
    ASSERT_EQ(shown.size(), 56); // C(8, 5)
    EXPECT_EQ(shown.front().size(), QStringLiteral("00001. 01 02 03 04 05  06").size());

    // The saved file opens in the ticket editor with the same lines.
    QStringList edited;
    dialogs_.files.push_back(saved);
    dialogs_.onModal = [&](QDialog& dialog) {
        if (auto* editor = dynamic_cast<play::TEditTicForm*>(&dialog)) {
            const play::TTicketStore& tickets = editor->TicketListModel->Store();
            for (std::size_t i = 0; i < tickets.Count(); ++i)
                edited << tickets.Line(i);
        }
        return int(QDialog::Rejected);
    };
    main_->Tickets1Click();
    EXPECT_EQ(edited, shown);
}

TEST_F(PlayMainWindowTest, TypedFavoriteTicketsSavedAndPrintedToPdf) {
    ASSERT_TRUE(main_->CommandAvailable(main_->FavoriteNumbers1));
    const QString saved = Folder() + QStringLiteral("typed.tic");
    const QString pdf = Folder() + QStringLiteral("typed.pdf");
    dialogs_.files.push_back(saved);
    dialogs_.onModal = [&](QDialog& dialog) {
        auto* form = dynamic_cast<play::TFavForm*>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->NumberOfTickets->setValue(2);
        form->NextBtnClick();
        const QStringList numbers = {"5", "12", "23", "34", "45", "6"};
        for (int i = 0; i < 6; ++i)
            form->FavBoxes[static_cast<std::size_t>(i)]->setText(numbers[i]);
        EXPECT_TRUE(form->Fav1Exit());
        form->SaveButton2Click();
        QString error;
        EXPECT_TRUE(form->ReportSystem2.PrintToPdf(pdf, &error)) << error.toStdString();
        return int(QDialog::Rejected);
    };
    main_->FavoriteNumbers1Click();
    EXPECT_EQ(playtest::ReadAll(saved),
              QByteArray("2\r\n5\r\n8\r\nPowerball\r\n051223344506\r\n            \r\n"));
    EXPECT_TRUE(playtest::ReadAll(pdf).startsWith("%PDF"));
}

// Smart numbers and ticket checking read the drawings: on a new set without any they are
// refused before a window or a file dialog opens, as the Statistics menu refuses its charts.
TEST_F(PlayMainWindowTest, CommandsThatReadTheDrawingsRefuseASetWithoutAny) {
    ASSERT_TRUE(main_->CreateDrawingFile(QStringLiteral("EMPTY"), shell::LotteryInfo));
    ASSERT_EQ(shell::TotalDrawings, 0);
    ASSERT_TRUE(main_->SmartPick1->isEnabled());
    ASSERT_TRUE(main_->CheckTickets1->isEnabled());
    const std::size_t before = dialogs_.messages.size();
    main_->SmartPick1->trigger();
    main_->CheckTickets1->trigger();
    EXPECT_EQ(Messages().mid(static_cast<qsizetype>(before)),
              (QStringList{"There are no drawings in your drawing file for Smart Numbers.",
                           "There are no drawings in your drawing file for Check Tickets."}));
    EXPECT_EQ(dialogs_.modalCount, 0);
    EXPECT_TRUE(dialogs_.pickerTitles.empty());
    // With drawings but a drawing cutoff of 0 smart numbers analyse nothing either: refused as
    // Number Statistics is; checking tickets goes on to its file dialog.
    shell::TotalDrawings = 3;
    main_->SmartPick1->trigger();
    main_->CheckTickets1->trigger();
    EXPECT_EQ(Messages().mid(static_cast<qsizetype>(before) + 2),
              QStringList{shell::NumberStatisticsRefusal(0)});
    EXPECT_EQ(dialogs_.pickerTitles, std::vector<QString>{"Check Ticket File"});
}

TEST(PlayRefusalTest, OneRuleForTheCommandsThatReadTheDrawings) {
    const QString cutoff = shell::NumberStatisticsRefusal(0);
    ASSERT_FALSE(cutoff.isEmpty());
    struct TCase {
        int total, cutoff;
        QString smart, check;
    };
    const TCase cases[] = {
        {0, 0, "There are no drawings in your drawing file for Smart Numbers.",
         "There are no drawings in your drawing file for Check Tickets."},
        // A cutoff typed in while the set was empty: still nothing to analyse.
        {0, 5, "There are no drawings in your drawing file for Smart Numbers.",
         "There are no drawings in your drawing file for Check Tickets."},
        {12, 0, cutoff, ""},
        {1, 1, "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.total * 100 + c.cutoff);
        EXPECT_EQ(play::SmartNumbersRefusal(c.total, c.cutoff), c.smart);
        EXPECT_EQ(play::NoDrawingsRefusal(QStringLiteral("Check Tickets"), c.total), c.check);
    }
}

} // namespace
