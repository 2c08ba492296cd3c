// The random and favourite windows driven through their handlers: the wheel list, ApplyWheel,
// typed tickets, the saved files and the printouts.
#include "PlayFixture.h"

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "kit/Report.h"
#include "play/Favorite.h"
#include "play/PlayFrame.h"
#include "play/Random1.h"
#include "play/RandomSource.h"
#include "play/Smart.h"
#include "play/SmartNumbers.h"
#include "play/core/TicketFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using shell::TLotteryInfo;

using playtest::Lottery;

using playtest::ReadAll;

using playtest::Lines;

// A program folder with a wheels/ folder, recorders for messages and help, and a fixed clock.
class PlayWindowTest : public ::testing::Test {
protected:
    // The program folder path ends in a slash, and the wheels folder is made inside it; the fixed
    // day clock makes the random tickets repeat from run to run.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + QLatin1Char('/'));
        QDir(dir_.path()).mkdir(QStringLiteral("wheels"));
        play::SetDayClock([] { return 45296789u; });
    }
    void TearDown() override { play::SetDayClock({}); }

    // Wheel files written here are the ones the play windows list when activated.
    QString Wheels() const { return dir_.path() + QStringLiteral("/wheels/"); }
    QString File(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    QStringList Messages() const {
        QStringList texts;
        for (const auto& message : dialogs_.messages)
            texts << message.text;
        return texts;
    }

    QTemporaryDir dir_;
    kit::DialogRecorder dialogs_;
    kit::HelpRecorder help_;
};

// The ApplyWheel example: chosen 3 9 14 22 27 35 41 48 on a Powerball game with the bonus 12;
// the row 01 02 04 05 07 gives "00001. 03 09 22 27 41  12".
TEST(ApplyWheelTest, TheWorkedExampleAndEmptyRows) {
    // K 5 fields per ticket, N 8 chosen numbers, T 3 rows; the M and C values are those of the
    // worked example.
    play::TWheel wheel;
    wheel.K = 5;
    wheel.N = 8;
    wheel.T = 3;
    wheel.M = 3;
    wheel.C = 4;
    // Positions are stored row by row, K per row: row 1 is 1 2 4 5 7, row 2 is all 0 (empty), and
    // row 3 is 8 6 3 followed by two empty cells.
    wheel.Positions = {1, 2, 4, 5, 7, 0, 0, 0, 0, 0, 8, 6, 3, 0, 0};
    // Position p takes chosen[p - 1]. Row 1 gives 03 09 22 27 41, and row 3 gives 48 35 14
    // followed by two blank fields.
    const std::vector<std::string> chosen = {"03", "09", "14", "22", "27", "35", "41", "48"};
    for (const bool skip : {true, false}) {
        // The Powerball layout with 5 regular fields adds a bonus column after two spaces.
        play::TTicketStore tickets(play::PlayLayout(Lottery(8, 6, 1, 1, 69, 26), 5));
        play::ApplyWheelRows(
            wheel, chosen, skip, [] { return std::string("12"); }, tickets);
        QStringList expected = {QStringLiteral("00001. 03 09 22 27 41  12")};
        // Without skipping, the empty row becomes a blank line numbered 00002 with no bonus; the
        // third row keeps the number 00003 either way.
        if (!skip)
            expected << QStringLiteral("00002.                   ");
        expected << QStringLiteral("00003. 48 35 14        12");
        EXPECT_EQ(Lines(tickets), expected) << skip;
    }
}

// A 6-of-49 lotto opens on Abbreviated (index 1) and lists only the six-number abbreviated wheel,
// even with a lowercase extension. The Keno and full wheels are not listed; Full (index 0) lists
// FULL08.F06.
TEST_F(PlayWindowTest, WheelListFollowsTheWheelTypeAndTheLottery) {
    playtest::WriteAll(Wheels() + "FULL08.F06", "6\r\n8\r\n28\r\n6\r\n6\r\n010203040506\r\n");
    playtest::WriteAll(Wheels() + "small.a06",
                       "6\r\n10\r\n2\r\n3\r\n4\r\n010203040506\r\n050607080910\r\n");
    playtest::WriteAll(Wheels() + "KENO.A10",
                       "10\r\n12\r\n1\r\n5\r\n6\r\n01020304050607080910\r\n");
    play::TRandomForm1 lotto(Lottery(7, 6, 0, 1, 49));
    lotto.FormActivate();
    EXPECT_EQ(lotto.WheelType->ItemIndex(), 1);
    ASSERT_EQ(lotto.WheelList->count(), 1);
    // The list text is built from the wheel file's header: 10 numbers, 2 tickets padded to three
    // digits, and the 3/4 pair, then the file name.
    EXPECT_EQ(lotto.WheelList->item(0)->text(),
              QStringLiteral("10 numbers, 002 tickets 3/4  (small.a06)"));
    lotto.WheelType->Item(0)->click();
    ASSERT_EQ(lotto.FileListBox1, QStringList{QStringLiteral("FULL08.F06")});
    EXPECT_TRUE(lotto.WheelType->isEnabled());

    // Keno of 20 numbers: abbreviated ten-number wheels, the type fixed.
    play::TRandomForm1 keno(Lottery(3, 20, 0, 1, 80));
    keno.FormActivate();
    EXPECT_EQ(keno.WheelType->ItemIndex(), 1);
    EXPECT_FALSE(keno.WheelType->isEnabled());
    EXPECT_EQ(keno.FileListBox1, QStringList{QStringLiteral("KENO.A10")});

    // Pick 3 has no wheel at all: only own tickets remain.
    play::TRandomForm1 pick3(Lottery(5, 3, 0, 0, 9));
    pick3.FormActivate();
    EXPECT_EQ(pick3.WheelType->ItemIndex(), 0);
    EXPECT_FALSE(pick3.WheelType->isEnabled());
    EXPECT_TRUE(pick3.Tickets->isHidden());

    // A Powerball game with only a full wheel of five keeps the wheel method reachable.
    playtest::WriteAll(Wheels() + "PB.F05", "5\r\n6\r\n6\r\n5\r\n5\r\n0102030405\r\n");
    play::TRandomForm1 powerball(Lottery(8, 6, 1, 1, 69, 26));
    powerball.FormActivate();
    EXPECT_EQ(powerball.WheelList->count(), 0);
    EXPECT_FALSE(powerball.Tickets->isHidden());
    EXPECT_EQ(powerball.BonusLabel->text(), QStringLiteral("The last column is the Powerball"));
}

// The wheel page opens on Abbreviated; with only full wheels in the folder it says why its
// list is empty and how to get a wheel, and says nothing once a wheel is listed.
TEST_F(PlayWindowTest, TheWheelPageSaysWhyNoWheelIsListed) {
    // The folder holds only a full wheel of five numbers, so a Powerball game finds nothing under
    // Abbreviated.
    playtest::WriteAll(Wheels() + "FULL06.F05", "5\r\n6\r\n6\r\n5\r\n5\r\n0102030405\r\n");
    const QString none = QStringLiteral(
        "The wheels folder holds no abbreviated wheel for this lottery. Choose Full, "
        "or make an abbreviated wheel in the wheel editor (File > New > Wheeling "
        "System File...) and save it under a name ending in .A05.");
    play::TRandomForm1 random(Lottery(8, 6, 1, 1, 69, 26));
    play::TFavForm favorite(Lottery(8, 6, 1, 1, 69, 26));
    // Both windows share TPlayForm, so the wheel page is driven the same way in each.
    for (play::TPlayForm* form : std::initializer_list<play::TPlayForm*>{&random, &favorite}) {
        SCOPED_TRACE(form->windowTitle().toStdString());
        // The windows are shown because isVisible is false for any widget whose window is hidden.
        form->show();
        form->FormActivate();
        // Item(1) of Tickets picks the wheel method, so Next leads to the wheel page (page 1)
        // instead of the results.
        form->Tickets->Item(1)->click();
        form->NextBtnClick();
        ASSERT_EQ(form->CurrentPage(), 1);
        EXPECT_EQ(form->WheelList->count(), 0);
        // With no wheel listed, Next stays off, and only the label explains why.
        EXPECT_FALSE(form->NextBtn->isEnabled());
        EXPECT_TRUE(form->NoWheelLabel->isVisible());
        EXPECT_EQ(form->NoWheelLabel->text(), none);
        // Full lists the five-number wheel, which enables Next and hides the note; going back to
        // Abbreviated shows the note again.
        form->WheelType->Item(0)->click();
        EXPECT_EQ(form->WheelList->count(), 1);
        EXPECT_TRUE(form->NextBtn->isEnabled());
        EXPECT_FALSE(form->NoWheelLabel->isVisible());
        form->WheelType->Item(1)->click();
        EXPECT_TRUE(form->NoWheelLabel->isVisible());
    }
    // The note is a label on the page, so no message box is raised.
    EXPECT_TRUE(Messages().isEmpty());
}

TEST(NoWheelTextTest, SaysHowToGetAWheelOfTheChosenType) {
    const QString editor = QStringLiteral(
        "in the wheel editor (File > New > Wheeling System File...) and save it under a name "
        "ending in ");
    struct TCase {
        const char* name;
        TLotteryInfo info;
        int wheelType;
        QString text;
    };
    // The second sentence changes with the game: a game that allows both types points to the other
    // type, and Keno or Pick 3 say that only one type is possible.
    const TCase cases[] = {
        {"lotto, abbreviated", Lottery(7, 6, 0, 1, 49), 1,
         "The wheels folder holds no abbreviated wheel for this lottery. Choose Full, or make an "
         "abbreviated wheel " +
             editor + ".A06."},
        {"lotto, full", Lottery(7, 6, 0, 1, 49), 0,
         "The wheels folder holds no full wheel for this lottery. Choose Abbreviated, or make a "
         "full wheel " +
             editor + ".F06."},
        {"Keno", Lottery(3, 20, 0, 1, 80), 1,
         "The wheels folder holds no abbreviated wheel for this lottery. This game can only use "
         "abbreviated wheels: make an abbreviated wheel " +
             editor + ".A10."},
        {"Pick 3", Lottery(5, 3, 0, 0, 9), 0,
         "The wheels folder holds no full wheel for this lottery. This game can only use full "
         "wheels: make a full wheel " +
             editor + ".F03."},
        {"Daily Millions", Lottery(1, 6, 0, 1, 21), 1,
         "The wheels folder holds no abbreviated wheel for this lottery. Choose Full, or make an "
         "abbreviated wheel " +
             editor + ".Adm."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(play::NoWheelText(c.info, c.wheelType), c.text);
    }
}

// Own tickets skip the wheel pages: with the method left on own tickets, Next goes straight to the
// results.
TEST_F(PlayWindowTest, RandomOwnTicketsSaveTheirFieldsByGameType) {
    struct TCase {
        TLotteryInfo info;
        QByteArray line2;
        int rowBytes;
    };
    // The row widths follow the layout. Keno has 10 fields of 2 characters (20), Quinto has 5 card
    // codes of 3 (15), and Powerball has 5 fields of 2 plus a 2-character bonus (12). The second
    // header line is the field count, 10 for Keno even though it draws 20.
    const TCase cases[] = {
        {Lottery(3, 20, 0, 1, 80), "10", 20},   // Keno: ten numbers
        {Lottery(9, 5, 0, 1, 52), "5", 15},     // Quinto: card codes
        {Lottery(8, 6, 1, 1, 69, 26), "5", 12}, // Powerball: the bonus column
    };
    for (const TCase& c : cases) {
        play::TRandomForm1 form(c.info);
        form.FormActivate();
        form.NumberOfTickets->setValue(7);
        form.NextBtnClick();
        ASSERT_EQ(form.CurrentPage(), form.ResultPage());
        EXPECT_FALSE(form.NextBtn->isEnabled());
        EXPECT_TRUE(form.Label5->isHidden());
        ASSERT_EQ(form.TicketModel.Store().Count(), 7u);
        const QString path = File("own.tic");
        dialogs_.files.push_back(path);
        form.SaveButtonClick();
        // Splitting on '\n' leaves the '\r' on each line, so every row is rowBytes + 1 long. There
        // are 4 header lines plus 7 rows, 11 in all.
        const QList<QByteArray> lines = ReadAll(path).split('\n');
        ASSERT_GE(lines.size(), 11);
        EXPECT_EQ(lines[0], "7\r");
        EXPECT_EQ(lines[1], c.line2 + "\r");
        EXPECT_EQ(lines[2], QByteArray::number(c.info.GameType) + "\r");
        // The description saved is the lottery's own, here the default from Lottery.
        EXPECT_EQ(lines[3], "Test Game\r");
        for (int i = 4; i < 11; ++i)
            EXPECT_EQ(lines[i].size(), c.rowBytes + 1) << lines[i].toStdString();
        // The ticket file reads back as the list shows it.
        const play::TTicketFile file = play::ReadTicketFile(path);
        // Reading the file back gives the same ticket lines, numbers included, as the list shows.
        EXPECT_EQ(Lines(file.Tickets), Lines(form.TicketModel.Store()));
    }
}

TEST_F(PlayWindowTest, RandomNumbersOverAWheel) {
    // K 5, N 7, T 3, then 3 and 4; the blank third row line makes ticket 2 an empty row.
    playtest::WriteAll(Wheels() + "W.A05",
                       "5\r\n7\r\n3\r\n3\r\n4\r\n0102030405\r\n\r\n0304050607\r\n");
    play::TRandomForm1 form(Lottery(8, 6, 1, 1, 69, 26));
    form.FormActivate();
    form.Tickets->Item(1)->click();
    // Choosing the wheel method turns off the ticket count, because the wheel decides how many
    // tickets are made.
    EXPECT_FALSE(form.NumberOfTickets->isEnabled());
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 1);
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 2);
    // The sentence comes from the wheel's last two header values: 4 correct numbers guarantee one
    // ticket with 3.
    EXPECT_EQ(form.Label5->text(),
              QStringLiteral("If 4 numbers played are correct, at least 1 ticket will match 3 "
                             "numbers"));
    // Label7 lists the 7 random numbers chosen for the wheel, one per word.
    EXPECT_EQ(form.Label7->text().split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 7);
    // The empty row uses up ticket 2 without a line; every ticket has its own Powerball.
    const play::TTicketStore& tickets = form.TicketModel.Store();
    // Empty rows are skipped here, so 3 wheel rows give 2 tickets numbered 1 and 3.
    ASSERT_EQ(tickets.Count(), 2u);
    EXPECT_EQ(tickets.Number(0), 1u);
    EXPECT_EQ(tickets.Number(1), 3u);
    EXPECT_EQ(form.K, 5);
    EXPECT_EQ(form.ResultTitle(),
              QStringLiteral("Random Number Abbreviated Wheel - 7 numbers, 3 tickets (Test Game)"));
    // The same clock gives the same tickets.
    play::TRandomForm1 again(Lottery(8, 6, 1, 1, 69, 26));
    again.FormActivate();
    again.Tickets->Item(1)->click();
    again.NextBtnClick();
    again.NextBtnClick();
    EXPECT_EQ(Lines(again.TicketModel.Store()), Lines(tickets));

    // A wheel of more numbers than the lottery has is refused; the list stays as it was.
    playtest::WriteAll(Wheels() + "W.A05", "5\r\n70\r\n1\r\n3\r\n4\r\n0102030405\r\n");
    // After going back, FormActivate runs again before Next. The refusal leaves the window on page
    // 1 with a message, and the results from the earlier run keep their 2 tickets.
    form.PreviousBtnClick();
    form.FormActivate();
    form.NextBtnClick();
    EXPECT_EQ(form.CurrentPage(), 1);
    EXPECT_EQ(tickets.Count(), 2u);
    EXPECT_FALSE(Messages().isEmpty());
}

// Enter on a focused button presses it: Next and Previous step the pages, and on the last page
// Enter on Previous does not press Save, the page's default button.
TEST_F(PlayWindowTest, EnterOnAFocusedButtonPressesIt) {
    playtest::WriteAll(Wheels() + "W.A05",
                       "5\r\n7\r\n3\r\n3\r\n4\r\n0102030405\r\n\r\n0304050607\r\n");
    play::TRandomForm1 form(Lottery(8, 6, 1, 1, 69, 26));
    form.show();
    form.FormActivate();
    form.Tickets->Item(1)->click();
    // Only a key press is sent, with no release; the focused button acts on the press alone.
    const auto enter = [](QPushButton* button) {
        button->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
    };
    enter(form.NextBtn);
    ASSERT_EQ(form.CurrentPage(), 1);
    enter(form.NextBtn);
    ASSERT_EQ(form.CurrentPage(), 2);
    // Save, the default button of the last page, is visible here, so Enter could go to it instead
    // of to Previous.
    ASSERT_TRUE(form.SaveButton->isVisible());
    enter(form.PreviousBtn);
    EXPECT_EQ(form.CurrentPage(), 1);
    // An empty picker list shows that Save's file dialog never opened.
    EXPECT_TRUE(dialogs_.pickerTitles.empty());
    EXPECT_TRUE(Messages().isEmpty());
}

// The box count follows the layout, not always the numbers drawn: 15-number Keno gets 15 boxes,
// 20-number Keno gets 10. Label12 carries the note on the last column or on the colour columns.
TEST_F(PlayWindowTest, TypedTicketBoxesByGameType) {
    struct TCase {
        TLotteryInfo info;
        int boxes;
        const char* label12;
    };
    const TCase cases[] = {
        {Lottery(8, 6, 1, 1, 69, 26), 6, "The last column is the Powerball"},
        {Lottery(4, 7, 1, 1, 40, 20), 7, "The last column is the Key ball"},
        {Lottery(12, 4, 1, 1, 31, 30), 4, "The last column is the bonus number"},
        {Lottery(1, 6, 0, 1, 21), 6, "The columns represent R R W W B B"},
        {Lottery(3, 15, 0, 1, 80), 15, ""}, // fifteen regular numbers: one box each
        {Lottery(3, 20, 0, 1, 80), 10, ""},
        {Lottery(9, 5, 0, 1, 52), 5, ""},
    };
    for (const TCase& c : cases) {
        play::TFavForm form(c.info);
        EXPECT_EQ(static_cast<int>(form.FavBoxes.size()), c.boxes);
        // The note is hidden exactly when a game has no note.
        EXPECT_EQ(form.Label12->isHidden(), QByteArray(c.label12).isEmpty());
        if (!QByteArray(c.label12).isEmpty()) {
            EXPECT_EQ(form.Label12->text(), QLatin1String(c.label12));
        }
    }
}

// Page 4 is the typed-ticket page, reached from page 0 with the default method.
TEST_F(PlayWindowTest, TypedTicketsPadWalkAndSave) {
    play::TFavForm form(Lottery(8, 6, 1, 1, 69, 26));
    form.FormActivate();
    form.NumberOfTickets->setValue(3);
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 4);
    EXPECT_EQ(form.Label8->text(), QStringLiteral("3 Tickets"));
    EXPECT_EQ(form.Label11->text(), QStringLiteral("Ticket 1"));
    const QStringList first = {"7", "11", "25", "31", "42", "9"};
    for (int i = 0; i < 6; ++i)
        form.FavBoxes[static_cast<std::size_t>(i)]->setText(first[i]);
    // Leaving a box pads its entry to the field width ("7" becomes "07") and writes the ticket's
    // line, which makes the typed tickets count as unsaved.
    ASSERT_TRUE(form.Fav1Exit());
    EXPECT_EQ(form.FavBoxes[0]->text(), QStringLiteral("07"));
    EXPECT_EQ(form.TicketModel2.Store().Line(0), QStringLiteral("00001. 07 11 25 31 42  09"));
    EXPECT_TRUE(form.TypedTicketsUnsaved());
    // Tabbing onto Save walks on to ticket 2; on the last ticket it stays.
    form.SaveButton2Enter();
    EXPECT_EQ(form.EditedTicket(), 1u);
    EXPECT_EQ(form.Label11->text(), QStringLiteral("Ticket 2"));
    EXPECT_TRUE(form.FavBoxes[0]->text().isEmpty());
    form.FavBoxes[0]->setText(QStringLiteral("1"));
    ASSERT_TRUE(form.Fav1Exit());
    // The second call is made on the last ticket (index 2), so the ticket stays.
    form.SaveButton2Enter();
    form.SaveButton2Enter();
    EXPECT_EQ(form.EditedTicket(), 2u);
    // A box left empty keeps its place as blanks.
    EXPECT_EQ(form.TicketModel2.Store().Line(1), QStringLiteral("00002. 01                "));

    const QString path = File("typed.tic");
    dialogs_.files.push_back(path);
    // Saving clears the unsaved mark. The rows join the fields without separators: ticket 1 is 07
    // 11 25 31 42 and bonus 09, ticket 2 is 01 and ten spaces, and ticket 3 is 12 spaces.
    form.SaveButton2Click();
    EXPECT_FALSE(form.TypedTicketsUnsaved());
    EXPECT_EQ(ReadAll(path).toStdString(),
              "3\r\n5\r\n8\r\nTest Game\r\n071125314209\r\n01          \r\n            \r\n");
    // The printout: the label note and the title, then the tickets.
    const kit::TRecordedReport printed = form.ReportSystem2.Generate();
    const QStringList page = printed.PageLines(1);
    EXPECT_TRUE(page.contains(QStringLiteral("The last column is the Powerball")));
    EXPECT_TRUE(page.contains(QStringLiteral("Favorite Number Tickets (Test Game)")));
    EXPECT_TRUE(page.contains(QStringLiteral("00001.   07 11 25 31 42  09")));
    // The number is bold, the fields are not.
    for (const kit::TReportRun& run : printed.RunsOnPage(1)) {
        if (run.Text.startsWith(QStringLiteral("00001."))) {
            EXPECT_TRUE(run.Bold);
        }
        if (run.Text.startsWith(QStringLiteral("07 11"))) {
            EXPECT_FALSE(run.Bold);
        }
    }
}

TEST_F(PlayWindowTest, TypedEntriesAreNormalisedByGameType) {
    {
        // A Quinto card code is upper-cased and zero-padded to its three characters: "ah" becomes
        // "0AH".
        play::TFavForm quinto(Lottery(9, 5, 0, 1, 52));
        quinto.FormActivate();
        quinto.NextBtnClick();
        quinto.FavBoxes[0]->setText(QStringLiteral("ah"));
        ASSERT_TRUE(quinto.Fav1Exit());
        EXPECT_EQ(quinto.FavBoxes[0]->text(), QStringLiteral("0AH"));
    }
    {
        // On game type 10 the bonus box takes a rank letter, padded to two characters: "j" becomes
        // "0J".
        play::TFavForm triState(Lottery(10, 6, 1, 1, 52, 5));
        triState.FormActivate();
        triState.NextBtnClick();
        triState.FavBoxes[5]->setText(QStringLiteral("j"));
        ASSERT_TRUE(triState.Fav1Exit());
        EXPECT_EQ(triState.FavBoxes[5]->text(), QStringLiteral("0J"));
    }
    // Starting typed tickets anew over unsaved ones asks first.
    play::TFavForm form(Lottery(7, 6, 0, 1, 49));
    form.FormActivate();
    form.NextBtnClick();
    form.FavBoxes[0]->setText(QStringLiteral("5"));
    ASSERT_TRUE(form.Fav1Exit());
    // Back on page 0 with a typed ticket not saved, Next asks a yes/no question first.
    form.PreviousBtnClick();
    // The queued No is consumed by that question. The window stays on page 0, and the typed ticket
    // is kept.
    dialogs_.answers.push_back(kit::Answer::No);
    form.NextBtnClick();
    EXPECT_EQ(form.CurrentPage(), 0);
    EXPECT_EQ(dialogs_.messages.back().kind, QStringLiteral("yesno"));
    EXPECT_EQ(form.TicketModel2.Store().Line(0).left(9), QStringLiteral("00001. 05"));
}

// Typed tickets are checked box by box as the entry page checks favourites, through real key
// presses: a wrong value is refused when its box is left, the box keeps the focus, and the
// ticket's line stays as it was.
TEST_F(PlayWindowTest, TypedTicketBoxesRefuseWrongValuesAsTheyAreLeft) {
    play::TFavForm form(Lottery(8, 6, 1, 1, 69, 26));
    form.FormActivate();
    form.NumberOfTickets->setValue(2);
    // The window is shown and made active so that focus and key presses go through real focus
    // handling.
    form.show();
    QApplication::setActiveWindow(&form);
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 4);
    const auto box = [&](int i) { return form.FavBoxes[static_cast<std::size_t>(i)]; };
    const auto line = [&] { return form.TicketModel2.Store().Line(0); };
    // Ctrl+A selects what the box holds, the typed text replaces it, and Tab leaves the box.
    const auto type = [&](const QString& text) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, text);
        QTest::keyClick(focused, Qt::Key_Tab);
    };
    ASSERT_EQ(QApplication::focusWidget(), box(0));
    type("5");
    ASSERT_EQ(QApplication::focusWidget(), box(1));
    const QString typed = line();
    // After 05 come 4 blank fields of " " plus two spaces (12 characters) and the two spaces and
    // blank bonus (4), 16 in all.
    EXPECT_EQ(typed, QStringLiteral("00001. 05") + QString(16, u' '));

    struct TCase {
        const char* text;
        const char* message;
    };
    // These are, in order, a number outside 1 to 69, a repeat of box 1's 5, and text that is not a
    // number.
    const TCase refused[] = {
        {"77", "Favorite number 2: 77 is not a number from 1 to 69."},
        {"5", "Favorite number 2: 5 is entered twice."},
        {"x", "Favorite number 2: 'x' is not a valid integer value"},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.text);
        const std::size_t before = dialogs_.messages.size();
        type(QLatin1String(c.text));
        ASSERT_EQ(dialogs_.messages.size(), before + 1);
        EXPECT_EQ(Messages().back(), QLatin1String(c.message));
        EXPECT_EQ(QApplication::focusWidget(), box(1));
        // A refused value is never written to the ticket's line.
        EXPECT_EQ(line(), typed);
    }
    // A click on another ticket is a way out of the box too: refused, the ticket stays.
    const std::size_t before = dialogs_.messages.size();
    // A click on ticket 2's row while box 2 still holds "x" is also a way out of the box.
    const QRect second = form.TicketList2->visualRect(form.TicketModel2.index(1));
    QTest::mouseClick(form.TicketList2->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(dialogs_.messages.size(), before + 1);
    EXPECT_EQ(form.EditedTicket(), 0u);
    // The refusal keeps ticket 1 current in both the list and the edited index.
    EXPECT_EQ(form.TicketList2->currentIndex().row(), 0);
    EXPECT_EQ(QApplication::focusWidget(), box(1));
    EXPECT_EQ(box(1)->text(), QStringLiteral("x"));

    // A repeat made by changing the earlier box is put on the box just left.
    type("12");
    ASSERT_EQ(QApplication::focusWidget(), box(2));
    // Changing box 1 to 12 repeats box 2, and the message names box 1, the box just left.
    box(0)->setFocus();
    type("12");
    EXPECT_EQ(Messages().back(), QStringLiteral("Favorite number 1: 12 is entered twice."));
    EXPECT_EQ(QApplication::focusWidget(), box(0));
    type("3");
    // Empty boxes stay allowed; the Powerball is checked against its own range.
    for (int i = 1; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box(5));
    type("27");
    EXPECT_EQ(Messages().back(), QStringLiteral("Bonus number: 27 is not a number from 1 to 26."));
    EXPECT_EQ(QApplication::focusWidget(), box(5));
    // The line still has 03 12, then 3 blank fields (9 characters) and a blank bonus after two
    // spaces (4), 13 in all.
    EXPECT_EQ(line(), QStringLiteral("00001. 03 12") + QString(13, u' '));

    // Save uses the typed tickets only once every box passes: nothing is asked or written.
    const QString path = File("typed.tic");
    // A path is queued for the file dialog, but the failing bonus stops Save before any dialog or
    // write.
    dialogs_.files.push_back(path);
    form.SaveButton2->click();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Messages().back(), QStringLiteral("Bonus number: 27 is not a number from 1 to 26."));
    type("26");
    form.SaveButton2->click();
    // After 26 is accepted, the row is 03 12, six spaces for three empty fields, then 26; ticket 2
    // is all spaces.
    EXPECT_EQ(ReadAll(path).toStdString(),
              "2\r\n5\r\n8\r\nTest Game\r\n0312      26\r\n            \r\n");
}

// A refused favourite comes back selected, so that typing the right number replaces the wrong
// one: the box is full and would take nothing more. Typed tickets are refused as a box is
// left, a wheel's favourites as Next is pressed; messages are shown as a message box shows
// them, running the events queued meanwhile.
TEST_F(PlayWindowTest, ARefusedFavoriteIsSelectedSoThatTypingReplacesIt) {
    // Each message now runs the queued events while it is up, as a real message box's loop would.
    playtest::RunEventsWhileMessagesShow(dialogs_);
    {
        play::TFavForm form(Lottery(7, 6, 0, 1, 49));
        form.FormActivate();
        form.NumberOfTickets->setValue(1);
        form.show();
        QApplication::setActiveWindow(&form);
        form.NextBtnClick();
        ASSERT_EQ(form.CurrentPage(), 4);
        QLineEdit* first = form.FavBoxes[0];
        ASSERT_EQ(QApplication::focusWidget(), first);
        QTest::keyClicks(first, "77");
        QTest::keyClick(first, Qt::Key_Tab);
        EXPECT_EQ(Messages(), QStringList{"Favorite number 1: 77 is not a number from 1 to 49."});
        playtest::ExpectRefusedBoxRetyped(first, "77", "12");
        QTest::keyClick(first, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form.FavBoxes[1]);
        EXPECT_EQ(form.TicketModel2.Store().Line(0).left(10), QStringLiteral("00001. 12 "));
        EXPECT_EQ(Messages().size(), 1);
    }
    // This is a full wheel of 6 numbers in one ticket for a 6-of-49 lotto.
    playtest::WriteAll(Wheels() + "F.F06", "6\r\n6\r\n1\r\n6\r\n6\r\n010203040506\r\n");
    play::TFavForm form(Lottery(7, 6, 0, 1, 49));
    form.FormActivate();
    // Full type and the wheel method: the first Next opens the wheel list, and the second opens
    // the favourites page (page 2).
    form.WheelType->Item(0)->click();
    form.Tickets->Item(1)->click();
    form.show();
    QApplication::setActiveWindow(&form);
    form.NextBtnClick();
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 2);
    const QStringList favorites = {"3", "9", "77", "22", "27", "35"};
    // The favourite boxes are addressed from index 1 here, so box 3 holds the 77.
    for (int j = 1; j <= 6; ++j)
        form.EditBoxes[static_cast<std::size_t>(j)]->setText(favorites[j - 1]);
    // A real mouse click on Next checks the favourites, and the refusal names box 3.
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    EXPECT_EQ(Messages().back(),
              QStringLiteral("Favorite number 3: 77 is not a number from 1 to 49."));
    playtest::ExpectRefusedBoxRetyped(form.EditBoxes[3], "77", "14");
    QTest::mouseClick(form.NextBtn, Qt::LeftButton);
    EXPECT_EQ(form.CurrentPage(), 3);
}

// Typed tickets allow empty boxes, which wheel favourites do not. Repeats count as equal after
// padding ("07" and "7"). Pick 3 allows a digit twice, and game type 1 refuses a repeat only
// within one colour pair.
TEST(FavoriteChecksTest, TypedTicketsFollowTheGame) {
    using play::TFavoriteUse;
    struct TCase {
        const char* name;
        TLotteryInfo info;
        QStringList entries;
        std::optional<QString> bonus;
        // A bonus problem is reported as -1.
        int box; // -2: accepted
    };
    // For game type 12 the boxes are checked as a month (13 refused at box 0) and a day (32
    // refused at box 1), and the bonus range ends at 30.
    const TCase cases[] = {
        {"empty boxes pass", Lottery(7, 6, 0, 1, 49), {"", "7", " ", "9"}, std::nullopt, -2},
        {"outside the game", Lottery(7, 6, 0, 1, 49), {"1", "", "50"}, std::nullopt, 2},
        {"twice", Lottery(7, 6, 0, 1, 49), {"07", "", "7"}, std::nullopt, 2},
        {"a digit twice", Lottery(5, 3, 0, 0, 9), {"7", "0", "7"}, std::nullopt, -2},
        {"a digit of two", Lottery(5, 3, 0, 0, 9), {"10"}, std::nullopt, 0},
        {"colour pairs", Lottery(1, 6, 0, 1, 21), {"5", "6", "5", "6", "5", "7"}, std::nullopt, -2},
        {"within a pair", Lottery(1, 6, 0, 1, 21), {"5", "6", "9", "9"}, std::nullopt, 3},
        {"above 21", Lottery(1, 6, 0, 1, 21), {"22"}, std::nullopt, 0},
        {"a Lucky Day date", Lottery(12, 4, 1, 1, 99, 30), {"12", "12", "00"}, QString("30"), -2},
        {"month 13", Lottery(12, 4, 1, 1, 99, 30), {"13", "1", "1"}, std::nullopt, 0},
        {"day 32", Lottery(12, 4, 1, 1, 99, 30), {"1", "32", "1"}, std::nullopt, 1},
        {"Lucky number 31", Lottery(12, 4, 1, 1, 99, 30), {"1", "1", "1"}, QString("31"), -1},
        {"an empty bonus", Lottery(8, 6, 1, 1, 69, 26), {"1"}, QString(""), -2},
        {"a card twice", Lottery(9, 5, 0, 1, 52), {"ah", "", "0AH"}, std::nullopt, 2},
        {"no card", Lottery(2, 4, 0, 1, 52), {"1h"}, std::nullopt, 0},
        {"a Tri-State rank", Lottery(10, 6, 1, 1, 52, 5), {"1"}, QString("q"), -2},
        {"no rank", Lottery(10, 6, 1, 1, 52, 5), {"1"}, QString("9"), -1},
        {"Keno", Lottery(3, 20, 0, 1, 80), {"80", "81"}, std::nullopt, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem =
            play::CheckFavorites(c.info, c.entries, c.bonus, TFavoriteUse::TypedTicket);
        EXPECT_EQ(problem ? problem->Box : -2, c.box)
            << (problem ? problem->Message.toStdString() : std::string());
    }
    // The box just left takes the blame for a repeat it is part of.
    const auto repeat = play::CheckFavorites(Lottery(7, 6, 0, 1, 49), {"4", "9", "4"}, std::nullopt,
                                             TFavoriteUse::TypedTicket, 0);
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->Box, 0);
    EXPECT_EQ(repeat->Message, QStringLiteral("Favorite number 1: 4 is entered twice."));
    // In game type 1, boxes 1 and 2 form a colour pair, so 3 twice is refused with the pair named.
    const auto pair = play::CheckFavorites(Lottery(1, 6, 0, 1, 21), {"3", "3"}, std::nullopt,
                                           TFavoriteUse::TypedTicket);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Message,
              QStringLiteral("Favorite number 2: 3 is entered twice in its colour pair."));
}

TEST_F(PlayWindowTest, FavoritesAreCheckedBeforeTheWheel) {
    // K 5, N 6, T 2: a full wheel of 6 numbers whose two rows differ only in the last position.
    playtest::WriteAll(Wheels() + "F.F05", "5\r\n6\r\n2\r\n5\r\n5\r\n0102030405\r\n0102030406\r\n");
    play::TFavForm form(Lottery(8, 6, 1, 1, 69, 26));
    form.FormActivate();
    form.WheelType->Item(0)->click();
    form.Tickets->Item(1)->click();
    form.NextBtnClick();
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 2);
    // The wheel has N 6, so six boxes are shown (1 to 6) and box 7 is hidden.
    EXPECT_EQ(form.Label9->text(), QStringLiteral("Enter 6 of your favorite numbers to play:"));
    EXPECT_FALSE(form.EditBoxes[6]->isHidden());
    EXPECT_TRUE(form.EditBoxes[7]->isHidden());
    EXPECT_EQ(form.Label10->text(),
              QStringLiteral("Enter a favorite number for the Powerball number:"));

    // The checks come in order: all favourites entered, then the bonus entered, then the bonus
    // range, then repeats; each Next shows only the first problem found.
    form.NextBtnClick();
    EXPECT_EQ(Messages().back(),
              QStringLiteral("All favorite numbers must be entered before proceeding."));
    const QStringList favorites = {"3", "9", "14", "22", "27", "35"};
    for (int j = 1; j <= 6; ++j)
        form.EditBoxes[static_cast<std::size_t>(j)]->setText(favorites[j - 1]);
    form.NextBtnClick();
    EXPECT_EQ(Messages().back(),
              QStringLiteral("A bonus number must be entered before proceeding."));
    form.BonusText->setText(QStringLiteral("30"));
    form.NextBtnClick();
    EXPECT_EQ(Messages().back(), QStringLiteral("Bonus number: 30 is not a number from 1 to 26."));
    form.BonusText->setText(QStringLiteral("4"));
    form.EditBoxes[6]->setText(QStringLiteral("9"));
    form.NextBtnClick();
    EXPECT_EQ(Messages().back(), QStringLiteral("Favorite number 6: 9 is entered twice."));
    EXPECT_EQ(form.CurrentPage(), 2);
    form.EditBoxes[6]->setText(QStringLiteral("35"));
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 3);
    // Rows 0102030405 and 0102030406 take chosen numbers 1 to 5 and 1 to 4 with 6. With 3 9 14 22
    // 27 35 they give these two tickets, each with the bonus 04.
    EXPECT_EQ(Lines(form.TicketModel.Store()),
              (QStringList{"00001. 03 09 14 22 27  04", "00002. 03 09 14 22 35  04"}));
    // Label7 lists the favourites, each followed by a space.
    EXPECT_EQ(form.Label7->text(), QStringLiteral("3 9 14 22 27 35 "));
    // Previous keeps the favourites; going back to the wheel list empties the boxes.
    form.PreviousBtnClick();
    EXPECT_EQ(form.EditBoxes[1]->text(), QStringLiteral("3"));
    form.PreviousBtnClick();
    EXPECT_TRUE(form.EditBoxes[1]->text().isEmpty());
    EXPECT_TRUE(form.EditBoxes[1]->isHidden());
}

TEST(FavoriteChecksTest, RefusalsAsATable) {
    struct TCase {
        TLotteryInfo info;
        QStringList favorites;
        std::optional<QString> bonus;
        int box; // -2: accepted
    };
    // Favourites must all parse and fall in range, and cards count as equal after normalising
    // ("ah" and "0AH"). A bonus outside its range, such as 0 for a 1 to 36 bonus, is reported as
    // -1.
    const TCase cases[] = {
        {Lottery(7, 6, 0, 1, 49), {"1", "49", "7"}, std::nullopt, -2},
        {Lottery(7, 6, 0, 1, 49), {"1", "50"}, std::nullopt, 1},
        {Lottery(7, 6, 0, 1, 49), {"0"}, std::nullopt, 0},
        {Lottery(7, 6, 0, 1, 49), {"x1"}, std::nullopt, 0},
        {Lottery(7, 6, 0, 1, 49), {"07", "7"}, std::nullopt, 1},
        {Lottery(9, 5, 0, 1, 52), {"ah", "10s", "0QD"}, std::nullopt, -2},
        {Lottery(9, 5, 0, 1, 52), {"ah", "0AH"}, std::nullopt, 1},
        {Lottery(9, 5, 0, 1, 52), {"1x"}, std::nullopt, 0},
        {Lottery(10, 6, 1, 1, 52, 5), {"1", "2"}, QStringLiteral("k"), -2},
        {Lottery(10, 6, 1, 1, 52, 5), {"1", "2"}, QStringLiteral("9"), -1},
        {Lottery(0, 6, 1, 1, 50, 36), {"1", "2"}, QStringLiteral("0"), -1},
    };
    for (const TCase& c : cases) {
        const auto problem = play::CheckFavorites(c.info, c.favorites, c.bonus);
        EXPECT_EQ(problem ? problem->Box : -2, c.box) << c.favorites.join(',').toStdString();
    }
}

TEST_F(PlayWindowTest, ApplyingHalfAMillionTicketsKeepsAFewBytesEach) {
    // A long list saves whole past ticket 99,999.
    play::TWheel wheel;
    // The wheel has 100002 rows, each holding positions 1 to 6 in order.
    wheel.K = 6;
    wheel.N = 6;
    wheel.T = 100002;
    wheel.M = 6;
    wheel.C = 6;
    wheel.Positions.assign(static_cast<std::size_t>(wheel.T) * 6, 0);
    for (std::size_t i = 0; i < wheel.Positions.size(); ++i)
        wheel.Positions[i] = static_cast<std::uint8_t>(i % 6 + 1);
    play::TTicketStore tickets(play::PlayLayout(Lottery(7, 6, 0, 1, 49), 6));
    // This game has no bonus numbers, so its layout has no bonus column, and the bonus source is
    // left empty.
    play::ApplyWheelRows(wheel, {"01", "02", "03", "04", "05", "06"}, true, {}, tickets);
    ASSERT_EQ(tickets.Count(), 100002u);
    // Past 99999, the ticket number widens to six digits.
    EXPECT_EQ(tickets.Line(100001), QStringLiteral("100002. 01 02 03 04 05 06 "));
    const QString path = File("long.tic");
    // The header holds the count, 6 and 7, and the description; the count must also widen past
    // five digits.
    play::WriteTicketFile(path, 6, 7, "Test Game", tickets);
    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.startsWith("100002\r\n6\r\n7\r\nTest Game\r\n"));
    EXPECT_TRUE(bytes.endsWith("010203040506\r\n"));
    // There are 4 header lines and one line per ticket, so the last ticket was written too.
    EXPECT_EQ(bytes.count('\n'), 4 + 100002);
}

// ApplyWheelRows against the plain step it stands for: each row's fields copied one at a time
// from the chosen numbers, the bonus asked for once per row that is not empty. Random wheels
// with empty cells and empty rows, numbers and card codes, with and without a bonus column.
TEST(ApplyWheelTest, MatchesThePlainStepOnRandomWheels) {
    // The fixed seed makes every run build the same wheels.
    std::mt19937 random(1215);
    struct TShape {
        int gameType, k, fieldWidth;
        bool bonus;
    };
    // Each shape gives a game type, K, the expected field width and whether a bonus column exists.
    // Game type 9 has 3-character card fields; types 8 and 10 have a bonus column.
    for (const TShape shape :
         {TShape{7, 6, 2, false}, TShape{8, 5, 2, true}, TShape{9, 5, 3, false},
          TShape{10, 5, 2, true}, TShape{3, 10, 2, false}}) {
        for (const bool skip : {true, false}) {
            play::TWheel wheel;
            wheel.K = shape.k;
            // N is between K and K + 19.
            wheel.N = shape.k + int(random() % 20);
            wheel.T = 2000;
            wheel.Positions.assign(std::size_t(wheel.T) * wheel.K, 0);
            for (int r = 0; r < wheel.T; ++r) {
                // About one row in eight fills only 0 to K of its cells; the remaining cells stay
                // 0, so some rows are fully empty.
                const int filled = random() % 8 == 0 ? int(random() % (wheel.K + 1)) : wheel.K;
                for (int c = 0; c < filled; ++c)
                    wheel.Positions[std::size_t(r) * wheel.K + c] =
                        std::uint8_t(1 + random() % unsigned(wheel.N));
            }
            std::vector<std::string> chosen;
            // Three-character shapes get card codes; the others get two-digit numbers from i * 3
            // modulo 100.
            for (int i = 1; i <= wheel.N; ++i)
                chosen.push_back(shape.fieldWidth == 3 ? std::string(i % 2 ? "0AH" : "10C")
                                                       : play::NumberField(i * 3 % 100));
            const play::TTicketLayout layout = play::TTicketLayout::For(shape.gameType, shape.k);
            ASSERT_EQ(layout.FieldWidth, shape.fieldWidth);
            ASSERT_EQ(layout.Bonus, shape.bonus);
            int asked = 0;
            play::TTicketStore tickets(layout);
            // The bonus source counts its calls, so the model below can rebuild the same bonus
            // values in the same order.
            play::ApplyWheelRows(
                wheel, chosen, skip, [&asked] { return play::NumberField(++asked % 60); }, tickets);

            // The model walks the rows as plain code: an empty cell becomes fieldWidth spaces, and
            // any other cell copies its chosen number.
            std::size_t at = 0;
            int bonus = 0;
            for (int r = 0; r < wheel.T; ++r) {
                std::string row;
                bool empty = true;
                for (int c = 0; c < wheel.K; ++c) {
                    const int position = wheel.At(r, c);
                    row += position == 0 ? std::string(std::size_t(shape.fieldWidth), ' ')
                                         : chosen[std::size_t(position - 1)];
                    empty = empty && position == 0;
                }
                if (empty && skip)
                    continue;
                if (shape.bonus)
                    row += empty ? std::string("  ") : play::NumberField(++bonus % 60);
                ASSERT_LT(at, tickets.Count());
                // A ticket keeps its wheel row number (r + 1) even after skipped rows.
                ASSERT_EQ(tickets.Number(at), std::uint32_t(r + 1));
                ASSERT_EQ(tickets.Row(at), row) << "row " << r + 1;
                ++at;
            }
            EXPECT_EQ(at, tickets.Count());
            // The bonus source was called exactly once for each row that is not empty and has a
            // bonus column.
            EXPECT_EQ(asked, bonus);
        }
    }
}

// A wheel position beyond the numbers chosen stops the step with the ticket and the position.
TEST(ApplyWheelTest, APositionBeyondTheChosenNumbersIsRefused) {
    play::TWheel wheel;
    wheel.K = 3;
    wheel.N = 4;
    wheel.T = 2;
    // Row 2 is 1 4 2; position 4 needs a fourth chosen number, but only 3 are given.
    wheel.Positions = {1, 2, 3, 1, 4, 2};
    play::TTicketStore tickets(play::PlayLayout(Lottery(7, 6, 0, 1, 49), 3));
    try {
        // ApplyWheelRows throws EPlayFileError, naming the ticket and the number.
        play::ApplyWheelRows(wheel, {"01", "02", "03"}, true, {}, tickets);
        FAIL() << "applied a wheel to too few numbers";
    } catch (const play::EPlayFileError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Ticket 2 of the wheel plays number 4, but only 3 numbers were "
                                 "chosen."));
    }
}

// Previous from a wheel page that lists no wheel brings back a first page whose Next works, in
// every play window.
TEST_F(PlayWindowTest, PreviousFromAnEmptyWheelPageLeavesNextOn) {
    playtest::WriteAll(Wheels() + "FULL06.F05", "5\r\n6\r\n6\r\n5\r\n5\r\n0102030405\r\n");
    play::TRandomForm1 random(Lottery(8, 6, 1, 1, 69, 26));
    play::TFavForm favorite(Lottery(8, 6, 1, 1, 69, 26));
    // The smart window is given an empty analysis.
    play::TSmartAnalysis analysis;
    play::TSmartForm smart(Lottery(8, 6, 1, 1, 69, 26), analysis);
    for (play::TPlayForm* form :
         std::initializer_list<play::TPlayForm*>{&random, &favorite, &smart}) {
        SCOPED_TRACE(form->windowTitle().toStdString());
        form->show();
        form->FormActivate();
        // The wheel method with Abbreviated finds no wheel for this game, which leaves Next off on
        // page 1.
        form->Tickets->Item(1)->click();
        form->NextBtnClick();
        ASSERT_EQ(form->CurrentPage(), 1);
        ASSERT_EQ(form->WheelList->count(), 0); // Abbreviated: none for this game
        ASSERT_FALSE(form->NextBtn->isEnabled());
        form->PreviousBtnClick();
        ASSERT_EQ(form->CurrentPage(), 0);
        // Back on page 0, Previous is off and Next must be on again, even though the wheel page
        // had turned it off.
        EXPECT_FALSE(form->PreviousBtn->isEnabled());
        EXPECT_TRUE(form->NextBtn->isEnabled());
        // Next goes to the wheel page again, and Full there lists the wheel.
        form->NextBtnClick();
        EXPECT_EQ(form->CurrentPage(), 1);
        form->WheelType->Item(0)->click();
        EXPECT_TRUE(form->NextBtn->isEnabled());
    }
    // The whole round trip raises no message.
    EXPECT_TRUE(Messages().isEmpty());
}

} // namespace
