// The smart numbers window driven through its handlers over an analysis given by the test:
// the recommended breakdowns, the count edit rule and the count test, own tickets and wheel
// tickets with their sorted list, the saved files and the printout; then the window from the
// main window on the ready-made Florida Lotto set.
#include "PlayFixture.h"

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "kit/Report.h"
#include "play/RandomSource.h"
#include "play/Smart.h"
#include "play/core/TicketFile.h"
#include "shell/DrawingFiles.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"
#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#ifdef SORTILAN_DRAWSET_SOURCES
#include "tools/drawsets/DrawSetWriter.h"
#endif

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace {

using play::TSmartAnalysis;
using shell::TLotteryInfo;

// Wraps the fixture's lottery builder with the fixed name "Smart Test", which the saved ticket
// files carry as their fourth line and the printout puts in its title.
TLotteryInfo Lottery(int gameType, int drawn, int bonus, int low, int high, int highBonus = 0) {
    return playtest::Lottery(gameType, drawn, bonus, low, high, highBonus,
                             QStringLiteral("Smart Test"));
}

// Builds a QStringList from Latin-1 literals, so expected lists and analysis lists can be written
// as brace lists.
QStringList List(std::initializer_list<const char*> entries) {
    QStringList list;
    for (const char* entry : entries)
        list << QString::fromLatin1(entry);
    return list;
}

// Gives each category an unsorted list (hot 14 03 41 22 09, prior 07 33 48, cold 01 02 05 19 27 38
// 44, due 12 30), so drawn order and sorted order differ in the tickets. The list sizes 5, 3, 7
// and 2 are the caps the count edits are checked against, and "17" is the bonus pick.
TSmartAnalysis Analysis(std::array<double, 4> fractions) {
    TSmartAnalysis analysis;
    analysis.Fractions = fractions;
    analysis.Numbers[play::scHot] = List({"14", "03", "41", "22", "09"});
    analysis.Numbers[play::scPrior] = List({"07", "33", "48"});
    analysis.Numbers[play::scCold] = List({"01", "02", "05", "19", "27", "38", "44"});
    analysis.Numbers[play::scDue] = List({"12", "30"});
    analysis.Bonus = QStringLiteral("17");
    return analysis;
}

using playtest::Lines;

using playtest::ReadAll;

// Reads the count edits in category index order, the same order as Fractions, so {"2","1","2","1"}
// pairs one to one with fractions {0.25, 0.2, 0.4, 0.15}.
QStringList Counts(const play::TSmartForm& form) {
    QStringList counts;
    for (int c = 0; c < play::kSmartCategories; ++c)
        counts << form.CountEdit(c)->text();
    return counts;
}

class SmartFormTest : public ::testing::Test {
protected:
    // Points the program folder at a fresh temporary directory, with a trailing slash, and creates
    // its wheels folder, where the wheel tests write their files. The day clock returns one fixed
    // value for every test in this fixture.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + QLatin1Char('/'));
        QDir(dir_.path()).mkdir(QStringLiteral("wheels"));
        play::SetDayClock([] { return 45296789u; });
    }
    // Undoes both settings, so later tests see neither this folder nor the fixed clock.
    void TearDown() override {
        play::SetDayClock({});
        kit::SetProgramFolder(QString());
    }

    // Wheel files go into the program folder's wheels subfolder, where the form finds them when
    // wheel tickets are chosen.
    QString Wheels() const { return dir_.path() + QStringLiteral("/wheels/"); }
    QString File(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    // Keeps only the text of each recorded message, in the order the messages were shown.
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

TEST_F(SmartFormTest, OwnTicketBreakdownShowsPercentsAndCappedCounts) {
    {
        // Game 7 with 6 drawn and no bonus, so all 6 numbers are played.
        play::TSmartForm form(Lottery(7, 6, 0, 1, 49), Analysis({0.25, 0.2, 0.4, 0.15}));
        form.FormActivate();
        form.NextBtnClick();
        ASSERT_EQ(form.CurrentPage(), 2);
        EXPECT_TRUE(form.PreviousBtn->isEnabled());
        EXPECT_EQ(form.PlayCount(), 6);
        EXPECT_EQ(form.Label15->text(),
                  QStringLiteral("Based on an analysis of previous drawings, it is recommended "
                                 "that each ticket have the following breakdown:"));
        // The expected counts agree with 6 times each fraction, rounded: 1.5, 1.2, 2.4 and 0.9
        // give 2, 1, 2 and 1, which sum to 6.
        EXPECT_EQ(Counts(form), List({"2", "1", "2", "1"}));
        EXPECT_EQ(form.HotLabel->text(), QStringLiteral("(25.0%):"));
        EXPECT_EQ(form.DueLabel->text(), QStringLiteral("(15.0%):"));
        EXPECT_EQ(form.ColdPercent->text(), QStringLiteral("Cold Numbers:"));
        EXPECT_TRUE(form.BonusText->isHidden());
    }
    // A hot count of 3 from a list of 2: capped without a message; the due count makes up
    // the sum. The Powerball shows its bonus edit with the bonus pick.
    TSmartAnalysis analysis = Analysis({0.5, 0.2, 0.2, 0.1});
    analysis.Numbers[play::scHot] = List({"14", "03"});
    play::TSmartForm form(Lottery(8, 7, 1, 1, 59, 39), analysis);
    form.FormActivate();
    form.NextBtnClick();
    // Seven drawn with one bonus leaves 6 played. 0.5, 0.2, 0.2 and 0.1 of 6 are 3, 1.2, 1.2 and
    // 0.6. With hot held to its list of 2, due rises to 2 so the sum stays 6.
    EXPECT_EQ(form.PlayCount(), 6);
    EXPECT_EQ(Counts(form), List({"2", "1", "1", "2"}));
    EXPECT_EQ(form.DueLabel->text(), QStringLiteral("(10.0%):"));
    EXPECT_FALSE(form.BonusText->isHidden());
    EXPECT_EQ(form.Label16->text(), QStringLiteral("Powerball:"));
    EXPECT_EQ(form.BonusText->text(), QStringLiteral("17"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SmartFormTest, CountEditRuleAndCountTest) {
    play::TSmartForm form(Lottery(7, 6, 0, 1, 49), Analysis({0.25, 0.2, 0.4, 0.15}));
    form.FormActivate();
    form.NextBtnClick();
    // Above the list: the message, and the edit set to the list's count; the label keeps its
    // percentage with own tickets.
    form.PriorText->setText(QStringLiteral("9"));
    // The prior list has 3 entries, so 9 is replaced by 3.
    EXPECT_EQ(form.PriorText->text(), QStringLiteral("3"));
    EXPECT_EQ(form.PriorLabel->text(), QStringLiteral("(20.0%):"));
    form.DueText->setText(QStringLiteral("-1"));
    // A negative count is replaced by 0, with its own message.
    EXPECT_EQ(form.DueText->text(), QStringLiteral("0"));
    form.ColdText->setText(QStringLiteral("x"));
    EXPECT_EQ(Messages(),
              List({"You have entered a value greater than the number of Prior numbers that "
                    "are available.",
                    "The number of Due numbers cannot be less than 0.",
                    "'x' is not a valid integer value"}));
    // Cleared so the next check sees only the messages raised by Next.
    dialogs_.messages.clear();

    // The count test: a word, too few, too many; the window stays on page 2.
    form.NextBtnClick();
    // With cold still "x", the first Next repeats the integer message. Cold 0 then gives 2 + 3 + 0
    // + 0 = 5, below 6. Hot 4 gives 4 + 3 + 0 + 0 = 7, above 6.
    form.ColdText->setText(QStringLiteral("0"));
    form.NextBtnClick();
    form.HotText->setText(QStringLiteral("4"));
    form.NextBtnClick();
    EXPECT_EQ(form.CurrentPage(), 2);
    EXPECT_EQ(Messages(),
              List({"'x' is not a valid integer value", "You must select a minimum of 6 numbers.",
                    "You have selected too many numbers. You must select only 6 "
                    "numbers."}));
}

TEST_F(SmartFormTest, OwnTicketsSortedOrAsDrawnSavedAndPrinted) {
    // Game 8 with 6 drawn and 1 bonus plays 5. Fractions 0.4, 0.2, 0.2 and 0.2 of 5 give 2, 1, 1
    // and 1.
    play::TSmartForm form(Lottery(8, 6, 1, 1, 59, 39), Analysis({0.4, 0.2, 0.2, 0.2}));
    form.FormActivate();
    form.NumberOfTickets->setValue(12);
    form.NextBtnClick();
    ASSERT_EQ(Counts(form), List({"2", "1", "1", "1"}));
    // The bonus set here, 5, appears at the end of each drawn line as "  05".
    form.BonusText->setText(QStringLiteral("5"));
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 3);
    EXPECT_FALSE(form.NextBtn->isEnabled());
    EXPECT_TRUE(form.Label5->isHidden());
    EXPECT_TRUE(form.TicketList->isHidden());
    EXPECT_FALSE(form.TicketList2->isHidden());
    // The Sorted box starts checked, so the sorted list is shown and ResultTickets returns the
    // sorted store.
    ASSERT_EQ(form.TicketModel2.Store().Count(), 12u);
    EXPECT_EQ(&form.ResultTickets(), &form.TicketModel2.Store());
    EXPECT_TRUE(form.TicketModel.Store().Line(0).endsWith(QStringLiteral("  05")));

    const QString sortedPath = File("sorted.tic");
    // Each save takes the next file name from the recorder's queue, so a path is pushed before
    // every click.
    dialogs_.files.push_back(sortedPath);
    form.SaveButtonClick();
    // Clicking Sorted switches the display to drawn order, and the following save writes those
    // lines.
    form.Sorted->click();
    EXPECT_FALSE(form.TicketList->isHidden());
    EXPECT_TRUE(form.TicketList2->isHidden());
    const QString drawnPath = File("drawn.tic");
    dialogs_.files.push_back(drawnPath);
    form.SaveButtonClick();
    EXPECT_EQ(Lines(play::ReadTicketFile(sortedPath).Tickets), Lines(form.TicketModel2.Store()));
    EXPECT_EQ(Lines(play::ReadTicketFile(drawnPath).Tickets), Lines(form.TicketModel.Store()));
    // The header lines are the ticket count 12, the 5 numbers per ticket, the game type 8 and the
    // lottery name, each ended by CRLF.
    EXPECT_TRUE(ReadAll(drawnPath).startsWith("12\r\n5\r\n8\r\nSmart Test\r\n"));
    EXPECT_NE(ReadAll(drawnPath), ReadAll(sortedPath));

    // The printout lists the shown (drawn) lines under the own-ticket title.
    const QStringList page = form.ReportSystem1.Generate().PageLines(1);
    EXPECT_TRUE(page.contains(QStringLiteral("Smart Number Tickets (Smart Test)")));
    // mid(7) drops the "00001. " prefix, so only the numbers are looked for in the page text.
    EXPECT_TRUE(page.join(QLatin1Char(' ')).contains(form.TicketModel.Store().Line(0).mid(7)));

    // Previous returns to the counts as they were.
    form.PreviousBtnClick();
    EXPECT_EQ(form.CurrentPage(), 2);
    EXPECT_TRUE(form.NextBtn->isEnabled());
    // Going back keeps the edited counts: the breakdown is not recomputed.
    EXPECT_EQ(Counts(form), List({"2", "1", "1", "1"}));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(SmartFormTest, WheelTicketsTakeTheListsInCategoryOrder) {
    playtest::WriteAll(Wheels() + "W8.A06",
                       "6\r\n8\r\n3\r\n3\r\n4\r\n010203040506\r\n030405060708\r\n0102\r\n");
    TSmartAnalysis analysis = Analysis({0.375, 0.25, 0.25, 0.125});
    // The due list is cut to one entry, so a due count of 2 is over its list on re-entry.
    analysis.Numbers[play::scDue] = List({"12"});
    play::TSmartForm form(Lottery(7, 6, 0, 1, 49), analysis);
    form.FormActivate();
    // Item 1 chooses wheel tickets, which add page 1 before the count page.
    form.Tickets->Item(1)->click();
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 1);
    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 2);
    EXPECT_EQ(form.PlayCount(), 8);
    EXPECT_EQ(form.Label15->text(),
              QStringLiteral("Based on an analysis of previous drawings, it is recommended that "
                             "you play the following 8 numbers:"));
    EXPECT_EQ(form.HotPercent->text(), QStringLiteral("Hot (37.5%):"));
    EXPECT_EQ(form.DuePercent->text(), QStringLiteral("Due (12.5%):"));
    // 0.375, 0.25, 0.25 and 0.125 of 8 are exactly 3, 2, 2 and 1.
    EXPECT_EQ(Counts(form), List({"3", "2", "2", "1"}));
    // With wheel tickets, the labels list the first count entries of each list, each followed by a
    // space.
    EXPECT_EQ(form.HotLabel->text(), QStringLiteral("14 03 41 "));
    EXPECT_EQ(form.ColdLabel->text(), QStringLiteral("01 02 "));

    // Re-entry: a count above the list is replaced, and the label follows the new count.
    form.DueText->setText(QStringLiteral("2"));
    EXPECT_EQ(form.DueText->text(), QStringLiteral("1"));
    EXPECT_EQ(form.DueLabel->text(), QStringLiteral("12 "));
    // Clearing an edit empties its label without a message: only two messages are expected below.
    form.ColdText->clear();
    EXPECT_EQ(form.ColdLabel->text(), QString());
    // Cold 3 gives 3 + 2 + 3 + 1 = 9, over 8, so Next refuses and the window stays on page 2.
    form.ColdText->setText(QStringLiteral("3"));
    form.NextBtnClick();
    EXPECT_EQ(form.CurrentPage(), 2);
    // Cold 2 brings the sum back to 8, so the next Next goes on.
    form.ColdText->setText(QStringLiteral("2"));
    EXPECT_EQ(Messages(), List({"You have entered a value greater than the number of Due "
                                "numbers that are available.",
                                "You have selected more numbers than are in the wheel. You must "
                                "select only 8 numbers."}));

    form.NextBtnClick();
    ASSERT_EQ(form.CurrentPage(), 3);
    // The played numbers are taken in category order (hot, prior, cold, due), each list from its
    // start.
    EXPECT_EQ(form.Label7->text(), QStringLiteral("14 03 41 07 33 01 02 12 "));
    // Positions 01–06 give 14 03 41 07 33 01, and positions 03–08 give 41 07 33 01 02 12. The
    // short third line is padded with spaces to full width.
    EXPECT_EQ(Lines(form.TicketModel.Store()),
              List({"00001. 14 03 41 07 33 01 ", "00002. 41 07 33 01 02 12 ",
                    "00003. 14 03             "}));
    EXPECT_EQ(Lines(form.TicketModel2.Store()),
              List({"00001. 01 03 07 14 33 41 ", "00002. 01 02 07 12 33 41 ",
                    "00003. 03 14             "}));
    const QString path = File("wheel.tic");
    dialogs_.files.push_back(path);
    form.SaveButtonClick();
    // Sorted is shown first, so the file holds the sorted lines, each as unspaced two-digit
    // fields. The short ticket is padded to 12 characters.
    EXPECT_EQ(ReadAll(path), QByteArray("3\r\n6\r\n7\r\nSmart Test\r\n010307143341\r\n"
                                        "010207123341\r\n0314        \r\n"));
    form.Sorted->click();
    dialogs_.files.push_back(path);
    // The same path is queued again, so this save overwrites the file with the drawn-order lines.
    form.SaveButtonClick();
    EXPECT_EQ(ReadAll(path), QByteArray("3\r\n6\r\n7\r\nSmart Test\r\n140341073301\r\n"
                                        "410733010212\r\n1403        \r\n"));
    const QStringList page = form.ReportSystem1.Generate().PageLines(1);
    // A wheel printout lists the played numbers on a "Numbers Played:" line.
    EXPECT_TRUE(page.join(QLatin1Char('|'))
                    .contains(QStringLiteral("Numbers Played: 14 03 41 07 33 01 02 12")));
}

TEST_F(SmartFormTest, AWheelCountAboveItsListIsCappedWithTheMessage) {
    playtest::WriteAll(Wheels() + "W8.A06", "6\r\n8\r\n1\r\n3\r\n4\r\n010203040506\r\n");
    TSmartAnalysis analysis = Analysis({0.375, 0.25, 0.25, 0.125});
    // Hot is cut to two entries, so the computed hot count of 3 exceeds its list.
    analysis.Numbers[play::scHot] = List({"14", "03"});
    play::TSmartForm form(Lottery(7, 6, 0, 1, 49), analysis);
    form.FormActivate();
    form.Tickets->Item(1)->click();
    form.NextBtnClick();
    form.NextBtnClick();
    // Hot 3 of a list of 2: the message, then 2; the due count makes up the sum.
    EXPECT_EQ(Messages(), List({"You have entered a value greater than the number of Hot "
                                "numbers that are available."}));
    // Due was 0.125 of 8 = 1; the 1 taken from hot brings it to 2.
    EXPECT_EQ(Counts(form), List({"2", "2", "2", "2"}));
    EXPECT_EQ(form.HotLabel->text(), QStringLiteral("14 03 "));
    EXPECT_EQ(form.DueLabel->text(), QStringLiteral("12 30 "));
}

TEST_F(SmartFormTest, GameTypesOfTheirOwn) {
    // Lucky Day: tickets as drawn, the Sorted box gone.
    TSmartAnalysis analysis;
    analysis.Numbers[play::scHot] = List({"40", "31", "13", "12", "45", "02"});
    // All weight is on hot, so every played number comes from the hot list.
    analysis.Fractions = {1.0, 0, 0, 0};
    play::TSmartForm luckyDay(Lottery(12, 4, 1, 1, 47, 47), analysis);
    luckyDay.FormActivate();
    luckyDay.NextBtnClick();
    EXPECT_EQ(luckyDay.Label16->text(), QStringLiteral("Lucky Number:"));
    luckyDay.BonusText->setText(QStringLiteral("3"));
    luckyDay.NextBtnClick();
    ASSERT_EQ(luckyDay.CurrentPage(), 3);
    // For this game the Sorted box is hidden, and only the drawn-order list is shown.
    EXPECT_TRUE(luckyDay.Sorted->isHidden());
    EXPECT_TRUE(luckyDay.TicketList2->isHidden());
    EXPECT_FALSE(luckyDay.TicketList->isHidden());
    // With no sorting, ResultTickets is the drawn store.
    EXPECT_EQ(&luckyDay.ResultTickets(), &luckyDay.TicketModel.Store());

    // The Tri-State card bonus: the rank drawn most often, kept as a card code.
    TSmartAnalysis cards = analysis;
    cards.Numbers[play::scHot] = List({"04", "11", "17", "25", "33", "38"});
    cards.Bonus = QStringLiteral("0J");
    play::TSmartForm triState(Lottery(10, 6, 1, 1, 39), cards);
    triState.FormActivate();
    triState.NextBtnClick();
    EXPECT_EQ(triState.Label16->text(), QStringLiteral("Bonus Number:"));
    EXPECT_EQ(triState.BonusText->text(), QStringLiteral("0J"));
    triState.NextBtnClick();
    ASSERT_EQ(triState.CurrentPage(), 3);
    // The card code goes into the sorted line unchanged, after two spaces, as a numeric bonus
    // does.
    EXPECT_TRUE(triState.TicketModel2.Store().Line(0).endsWith(QStringLiteral("  0J")));

    // Daily Millions: own tickets only.
    playtest::WriteAll(Wheels() + "DM.ADM", "6\r\n8\r\n1\r\n3\r\n4\r\n010203040506\r\n");
    play::TSmartForm dm(Lottery(1, 6, 0, 1, 21), TSmartAnalysis{});
    dm.FormActivate();
    EXPECT_TRUE(dm.Tickets->isHidden());
    EXPECT_EQ(dm.Tickets->ItemIndex(), 0);

    // Keno: ten numbers per ticket, 10 on line 2 of the file.
    TSmartAnalysis keno;
    // NumberField gives the same two-digit form as the analysis lists; 30 cold numbers leave
    // enough for a count of 10.
    for (int v = 1; v <= 30; ++v)
        keno.Numbers[play::scCold] << QString::fromStdString(play::NumberField(v));
    keno.Fractions = {0, 0, 1.0, 0};
    play::TSmartForm form(Lottery(3, 20, 0, 1, 80), keno);
    form.FormActivate();
    form.NextBtnClick();
    // With all weight on cold, 20 drawn yields a cold count of 10 and nothing else.
    EXPECT_EQ(Counts(form), List({"0", "0", "10", "0"}));
    form.NextBtnClick();
    const QString path = File("keno.tic");
    dialogs_.files.push_back(path);
    form.SaveButtonClick();
    // One ticket is saved under the default ticket count, with 10 numbers and game type 3 in the
    // header.
    EXPECT_TRUE(ReadAll(path).startsWith("1\r\n10\r\n3\r\n"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

// A refused bonus comes back selected, so that typing replaces it in the full box; messages
// are shown as a message box shows them, running the events queued meanwhile.
TEST_F(SmartFormTest, ImpossibleDrawAndBadBonusAreRefused) {
    // While a message is up, queued events run, as they would under a real message box.
    playtest::RunEventsWhileMessagesShow(dialogs_);
    TSmartAnalysis analysis;
    analysis.Numbers[play::scHot] = List({"40", "31", "13"});
    analysis.Fractions = {1.0, 0, 0, 0};
    play::TSmartForm form(Lottery(12, 4, 1, 1, 47, 47), analysis);
    // Shown and made active, so selection and focus in the bonus edit behave as on screen.
    form.show();
    QApplication::setActiveWindow(&form);
    form.FormActivate();
    form.NextBtnClick();
    // The first Next with bonus 3 is refused with the hot-number message and stays on page 2. The
    // second Next is refused because 99 is outside 1 to 47.
    form.BonusText->setText(QStringLiteral("3"));
    form.NextBtnClick();
    form.BonusText->setText(QStringLiteral("99"));
    analysis.Numbers[play::scHot] = List({"40", "31", "13"});
    form.NextBtnClick();
    EXPECT_EQ(form.CurrentPage(), 2);
    EXPECT_EQ(Messages(), List({"No Hot number of 12 or less is available for the month.",
                                "Bonus number: 99 is not a number from 1 to 47."}));
    playtest::ExpectRefusedBoxRetyped(form.BonusText, "99", "47");
}

TEST_F(SmartFormTest, EveryPageKeepsTheLayoutRule) {
    // A five-number wheel file, so method 1 can reach its result page with the 5 numbers this game
    // plays.
    playtest::WriteAll(Wheels() + "W8.A05", "5\r\n8\r\n1\r\n3\r\n4\r\n0102030405\r\n");
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const layoutcheck::ScopedFontScale font(scale);
        // Method 0 is own tickets and method 1 is wheel tickets, each checked at both font scales.
        for (const int method : {0, 1}) {
            play::TSmartForm form(Lottery(8, 6, 1, 1, 59, 39), Analysis({0.4, 0.2, 0.2, 0.2}));
            form.FormActivate();
            form.Tickets->Item(method)->click();
            QStringList failures;
            // Each page is checked before Next leaves it. The loop stops at the result page or
            // after four steps, whichever comes first.
            for (int step = 0; step < 4 && form.CurrentPage() != form.ResultPage(); ++step) {
                failures << layoutcheck::CheckLayout(form, false);
                form.NextBtnClick();
            }
            // Joining the messages shows which page refused to advance.
            ASSERT_EQ(form.CurrentPage(), form.ResultPage()) << Messages().join('|').toStdString();
            // The result page is checked last, with the second argument true.
            failures << layoutcheck::CheckLayout(form, true);
            EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        }
    }
}

TEST_F(SmartFormTest, HelpTopicsOfTheWindow) {
    const auto topics = kit::LoadHelpFile(QStringLiteral(SORTILAN_ASSETS_DIR "/help/sortilan.hlp"));
    play::TSmartForm form(Lottery(8, 6, 1, 1, 59, 39), TSmartAnalysis{});
    // Gathers the form's own help context and every nonzero context of its child widgets.
    std::set<int> contexts = {shell::HelpContextOf(&form)};
    for (const QWidget* child : form.findChildren<QWidget*>())
        if (const int context = shell::HelpContextOf(child))
            contexts.insert(context);
    // Exactly context 135 and 297 through 312 are expected: a context outside this set fails, and
    // so does one not found.
    std::set<int> expected = {135};
    for (int context = 297; context <= 312; ++context)
        expected.insert(context);
    EXPECT_EQ(contexts, expected);
    for (const int context : contexts) {
        const kit::HelpTopic* topic = kit::FindHelpTopic(topics, context);
        ASSERT_NE(topic, nullptr) << context;
        // Each context must have a topic in the help file with some non-blank text.
        EXPECT_FALSE(topic->text.trimmed().isEmpty()) << context;
    }
    form.HelpBtnClick();
    ASSERT_EQ(help_.requests.size(), 1u);
    // The Help button asks for the window's own context, 135.
    EXPECT_EQ(help_.requests[0].context, 135);
}

// The analysis from the main window's table (the Powerball fixture: four drawings, hot cutoff
// 1): the bonus pick and the lists; then a damaged regular field stops the next analysis with
// its message, and that window shows nothing of the earlier one.
class SmartTableTest : public playtest::PlayTest {};

TEST_F(SmartTableTest, AnalysisFromTheTableAndADamagedField) {
    ASSERT_TRUE(main_->CommandAvailable(main_->SmartPick1));
    TSmartAnalysis analysis;
    QString bonus;
    // The modal hook copies the analysis and the shown bonus, then rejects, so no window stays
    // open.
    dialogs_.onModal = [&](QDialog& dialog) {
        if (auto* form = dynamic_cast<play::TSmartForm*>(&dialog)) {
            analysis = form->Analysis();
            bonus = form->BonusText->text();
        }
        return int(QDialog::Rejected);
    };
    main_->SmartPick1Click();
    EXPECT_TRUE(Messages().isEmpty());
    // Window min(4, 4 - 1) = 3 drawings of 5 regular numbers; bonus 10 11 12 13 once each.
    EXPECT_EQ(analysis.AnalysisWindow, 3);
    EXPECT_EQ(shell::AnalysisWindow, 3);
    EXPECT_EQ(analysis.DrawingsAnalysed, 3);
    EXPECT_EQ(bonus, QStringLiteral("10"));
    EXPECT_EQ(analysis.Numbers[play::scPrior], List({"02", "04", "06", "08", "09"}));
    EXPECT_TRUE(analysis.Numbers[play::scHot].isEmpty());
    EXPECT_FALSE(analysis.Numbers[play::scCold].isEmpty());

    main_->Engine1.GoBottom();
    main_->Table1.EditRecord();
    // Puts non-numeric text into field P3 of the last record, so reading it as an integer fails.
    main_->Engine1.ReplaceField("P3", tbl::TEngine::rfText, "ab");
    main_->Table1.PostEdit();
    // The hook runs again for the second window and overwrites analysis and bonus, so the checks
    // below read that window.
    main_->SmartPick1Click();
    EXPECT_EQ(Messages(), List({"'ab' is not a valid integer value"}));
    for (int c = 0; c < play::kSmartCategories; ++c) {
        EXPECT_TRUE(analysis.Numbers[std::size_t(c)].isEmpty());
        EXPECT_EQ(analysis.Fractions[std::size_t(c)], 0.0);
    }
    // With the empty analysis, the bonus edit shows "0".
    EXPECT_EQ(bonus, QStringLiteral("0"));
}

#ifdef SORTILAN_DRAWSET_SOURCES
// From the main window on the ready-made Florida Lotto set: own smart tickets saved and read
// back as a ticket file.
class SmartMainWindowTest : public playtest::PlayTest {};

TEST_F(SmartMainWindowTest, OwnSmartTicketsOnTheFloridaLottoSet) {
    const QString data = Folder() + QStringLiteral("data/");
    ASSERT_TRUE(QDir().mkpath(data));
    // Builds the drawing set from its CSV source into the data folder, then opens the resulting
    // table through the dialog route.
    drawsets::MakeDrawSet(QStringLiteral(SORTILAN_DRAWSET_SOURCES "/FL649.csv"), data);
    ASSERT_TRUE(
        main_->OpenDrawingFile(data, QStringLiteral("FL649.DBF"), shell::TOpenRoute::Dialog));
    // The hot cutoff is set after opening and before the window is raised.
    shell::HotCutoffCount = 10;
    ASSERT_TRUE(main_->SmartPick1->isEnabled());
    ASSERT_TRUE(main_->SpeedButton14->isEnabled());
    // A fixed day clock for this window only; it is cleared right after the trigger returns.
    play::SetDayClock([] { return 7654321u; });

    const QString saved = Folder() + QStringLiteral("smart.tic");
    dialogs_.files.push_back(saved);
    QStringList shown;
    TSmartAnalysis analysis;
    // The hook drives the whole window: 25 tickets, two Nexts to the result page, then a save to
    // the queued path.
    dialogs_.onModal = [&](QDialog& dialog) {
        auto* form = dynamic_cast<play::TSmartForm*>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Play Smart Numbers"));
        analysis = form->Analysis();
        form->NumberOfTickets->setValue(25);
        form->NextBtnClick();
        EXPECT_EQ(form->CurrentPage(), 2);
        form->NextBtnClick();
        EXPECT_EQ(form->CurrentPage(), 3);
        shown = Lines(form->ResultTickets());
        form->SaveButtonClick();
        return int(QDialog::Rejected);
    };
    // Goes through the action's trigger rather than calling the handler directly.
    main_->SmartPick1->trigger();
    play::SetDayClock({});
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    // 599 drawings, cutoff 50, hot cutoff 10: a window of 50 drawings.
    EXPECT_EQ(shell::AnalysisWindow, 50);
    EXPECT_EQ(analysis.AnalysisWindow, 50);
    double sum = 0;
    for (const double fraction : analysis.Fractions)
        sum += fraction;
    // The four fractions must add up to 1 within rounding.
    EXPECT_NEAR(sum, 1.0, 1e-9);
    EXPECT_FALSE(analysis.Numbers[play::scHot].isEmpty());
    EXPECT_EQ(analysis.Numbers[play::scPrior].size(), 6);
    ASSERT_EQ(shown.size(), 25);
    // The file reads back with the lines shown (the sorted ones) and the Florida header.
    const play::TTicketFile file = play::ReadTicketFile(saved);
    EXPECT_EQ(Lines(file.Tickets), shown);
    EXPECT_TRUE(playtest::ReadAll(saved).startsWith("25\r\n6\r\n7\r\n"));
    for (const QString& line : shown) {
        // mid(7) drops the line prefix. Zero-padded two-digit strings sort in numeric order, so a
        // string sort checks that each ticket is ascending.
        const QStringList numbers = line.mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(numbers.size(), 6) << line.toStdString();
        QStringList ascending = numbers;
        ascending.sort();
        EXPECT_EQ(numbers, ascending);
        // Six distinct numbers: no ticket repeats a number.
        EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 6);
    }
}
#endif

} // namespace
