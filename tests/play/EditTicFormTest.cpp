/*
 * Tests the ticket-file editor dialog, both built directly and opened from the main window's
 * menus. Open writes the bytes into the fixture folder, reads them into a form and activates it;
 * the helpers then act as the user would. Type sets one entry and calls AddToList. Select moves
 * the current row of whichever list is visible. Bounds sets a filter's two bounds and calls only
 * the From exit handler, which applies both. When the main window drives the dialog, dialogs_
 * supplies the picked files and the message-box answers in order, and onModal runs inside the
 * modal dialog while Messages() collects the texts shown.
 */
#include "PlayFixture.h"

#include "play/Edittic.h"
#include "shell/DrawingFiles.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

using namespace playtest;
using play::TEditTicForm;

// Sums 15, 12 (an empty field), 150, 75; odd counts 3, 2, 0, 5.
const QByteArray kPowerball = "4\r\n5\r\n8\r\nPowerball\r\n010203040517\r\n0102  040511\r\n"
                              "102030405001\r\n111315171902\r\n";

// Each Open sets path_ to the file it wrote, so after a second Open it names the later file, not
// the first.
class TicketEditorTest : public PlayTest {
protected:
    std::unique_ptr<TEditTicForm> Open(const QByteArray& bytes,
                                       const QString& name = QStringLiteral("PB.TIC")) {
        path_ = Folder() + name;
        WriteAll(path_, bytes);
        // The ticket file is read here, before the form is built, so a file that cannot be read
        // fails in ReadTicketFile and no form is made.
        auto form = std::make_unique<TEditTicForm>(path_, play::ReadTicketFile(path_),
                                                   &shell::LotteryInfo, &main_->Engine1);
        // Tests that never show the form still need it filled, so FormActivate is called before
        // the form is returned.
        form->FormActivate();
        return form;
    }
    // Reads the visible model, so with a filter on it gives the filtered list, not the full one.
    static QStringList Lines(const TEditTicForm& form) {
        QStringList lines;
        const play::TTicketStore& store = form.VisibleModel().Store();
        for (std::size_t i = 0; i < store.Count(); ++i)
            lines << store.Line(i);
        return lines;
    }
    static void Type(TEditTicForm& form, int edit, const QString& text) {
        // The edit number is 1-based, as the field names count them, so edit 1 is Edits[0].
        form.Edits[static_cast<std::size_t>(edit - 1)]->setText(text);
        form.AddToList(); // the edit is left
    }
    static void Select(TEditTicForm& form, int row) {
        form.VisibleList()->setCurrentIndex(form.VisibleModel().index(row));
    }
    static void Bounds(TEditTicForm& form, bool sum, const QString& from, const QString& to) {
        (sum ? form.FromSum : form.FromOdd)->setText(from);
        (sum ? form.ToSum : form.ToOdd)->setText(to);
        // Only the From exit is called, yet the tests see both bounds applied, so a single call
        // filters by the pair.
        if (sum)
            form.FromSumExit();
        else
            form.FromOddExit();
    }
    QString path_;
};

TEST_F(TicketEditorTest, OpensFromTheMainWindowWithCountsAndDrawingAverages) {
    WriteAll(Folder() + "PB.TIC", kPowerball);
    dialogs_.files.push_back(Folder() + "PB.TIC");
    int windows = 0;
    dialogs_.onModal = [&](QDialog& dialog) {
        auto* form = qobject_cast<TEditTicForm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        ++windows;
        EXPECT_EQ(form->windowTitle(), "Edit Tickets (PB.TIC)");
        // The labels are filled from the four tickets of kPowerball.
        EXPECT_EQ(form->TicketsLabel->text(), "4 Tickets");
        EXPECT_EQ(Lines(*form),
                  (QStringList{"00001. 01 02 03 04 05  17", "00002. 01 02    04 05  11",
                               "00003. 10 20 30 40 50  01", "00004. 11 13 15 17 19  02"}));
        EXPECT_FALSE(form->Edits[5]->isHidden()); // Edit6: the Powerball
        EXPECT_TRUE(form->Edits[6]->isHidden());
        // With five numbers and a Powerball, the sixth edit is the bonus edit and the seventh is
        // hidden.
        EXPECT_EQ(form->BonusEdit(), form->Edits[5]);
        EXPECT_EQ(form->TypeLabel->text(), "Game Type: Powerball");
        EXPECT_TRUE(
            form->BonusLabel->text().startsWith("The number in the last column is the Powerball."));
        // The three latest drawings (4 drawings, hot cutoff 1): sums 150, 75, 29; odd 0, 5, 1.
        EXPECT_EQ(shell::AnalysisWindow, 3);
        EXPECT_EQ(form->AverageSumLabel->text(), "Drawing Average Sum: 84.7");
        EXPECT_EQ(form->AverageOddLabel->text(), "Drawing Average Odd:  2.0");
        EXPECT_EQ(form->GroupBox3->title(), "Ticket 1");
        EXPECT_EQ(form->Edits[0]->text(), "01");
        EXPECT_EQ(form->Edits[5]->text(), "17");
        // Ticket 1's sum leaves out the Powerball: 1+2+3+4+5 = 15. Its odd numbers are 01, 03 and
        // 05, and its even numbers are 02 and 04.
        EXPECT_EQ(form->TicketSum->text(), "Sum: 15");
        EXPECT_EQ(form->TicketOdd->text(), "Odd: 3");
        EXPECT_EQ(form->TicketEven->text(), "Even: 2");
        // The sum bounds start at the lowest and highest ticket sums, 12 and 150. The odd bounds
        // start at the lowest and highest odd counts, 0 and 5.
        EXPECT_EQ(form->FromSum->text(), "12");
        EXPECT_EQ(form->ToSum->text(), "150");
        EXPECT_EQ(form->FromOdd->text(), "0");
        EXPECT_EQ(form->ToOdd->text(), "5");
        form->HelpBtnClick();
        form->CancelBtn->click(); // nothing changed: no question
        return form->result();
    };
    main_->Tickets1Click(); // Edit > Tickets...
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(dialogs_.pickerTitles, std::vector<QString>{"Edit Ticket File"});
    ASSERT_EQ(help_.requests.size(), 1u);
    // The help button asks once for help context 129.
    EXPECT_EQ(help_.requests[0].context, 129);
}

// A ticket file saved as UTF-8 by a text editor starts with a byte-order mark: opened from the
// main window, it shows what the file without the mark shows, and a save over it writes the
// file without the mark.
TEST_F(TicketEditorTest, AFileWithAByteOrderMarkOpensAsTheFileWithoutAndSavesWithoutIt) {
    WriteAll(Folder() + "MARK.TIC", "\xEF\xBB\xBF" + kPowerball);
    // The first name answers the open picker and the second answers the save picker.
    dialogs_.files = {Folder() + "MARK.TIC", Folder() + "MARK.TIC"}; // opened, then saved over
    // A second copy without the mark, opened directly, gives the lines the marked file must show.
    const QStringList shown = Lines(*Open(kPowerball));
    int windows = 0;
    dialogs_.onModal = [&](QDialog& dialog) {
        auto* form = qobject_cast<TEditTicForm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        ++windows;
        EXPECT_EQ(form->TicketsLabel->text(), "4 Tickets");
        EXPECT_EQ(Lines(*form), shown);
        EXPECT_EQ(form->AverageSumLabel->text(), "Drawing Average Sum: 84.7");
        form->SaveButtonClick();
        return int(QDialog::Accepted);
    };
    main_->Tickets1Click();
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    // The save writes back exactly kPowerball, which has no mark.
    EXPECT_EQ(ReadAll(Folder() + "MARK.TIC"), kPowerball);
}

TEST_F(TicketEditorTest, ADamagedFileIsRefusedAndTheEditorDoesNotOpen) {
    WriteAll(Folder() + "BAD.TIC", "2\r\n5\r\n8\r\nPowerball\r\n010203040517\r\n01020304xx17\r\n");
    dialogs_.files.push_back(Folder() + "BAD.TIC");
    main_->Tickets1Click();
    // No dialog was shown, only the message naming the file, the line and the bad field.
    EXPECT_EQ(dialogs_.modalCount, 0);
    EXPECT_EQ(Messages(), QStringList{"BAD.TIC, line 6: 'xx' is not a number of two digits"});
}

TEST_F(TicketEditorTest, AveragesHideForAnotherDescriptionOrAnEmptyWindow) {
    // The description is 'powerball' in lower case. Because it does not match 'Powerball', the
    // averages are hidden.
    auto other = Open("1\r\n5\r\n8\r\npowerball\r\n010203040517\r\n", "CASE.TIC");
    EXPECT_TRUE(other->AverageSumLabel->isHidden());
    shell::HotCutoffCount = 4; // the window is 4 - 4 = 0 drawings
    auto empty = Open(kPowerball);
    EXPECT_TRUE(empty->AverageSumLabel->isHidden());
    EXPECT_TRUE(empty->AverageOddLabel->isHidden());
    // Hiding the averages leaves the tickets loaded.
    EXPECT_EQ(Lines(*empty).size(), 4);
}

TEST_F(TicketEditorTest, EditsRebuildTheLineWithEmptyFieldsInPlace) {
    auto form = Open(kPowerball);
    // Row 1 is ticket 2, whose third field is blank, so its sum is 1+2+4+5 = 12.
    Select(*form, 1);
    EXPECT_EQ(form->GroupBox3->title(), "Ticket 2");
    EXPECT_EQ(form->Edits[2]->text(), "");
    EXPECT_EQ(form->TicketSum->text(), "Sum: 12");
    Type(*form, 1, "7");
    // A single digit is padded to two, so 7 becomes 07 and the sum becomes 7+2+4+5 = 18.
    EXPECT_EQ(form->Edits[0]->text(), "07");
    EXPECT_EQ(Lines(*form)[1], "00002. 07 02    04 05  11");
    EXPECT_EQ(form->TicketSum->text(), "Sum: 18");
    EXPECT_EQ(form->ToSum->text(), "150"); // an incomplete ticket moves no bound
    Type(*form, 3, "90");
    // The third field is now 90, so the sum is 7+2+90+4+5 = 108.
    EXPECT_EQ(form->TicketSum->text(), "Sum: 108");
    Type(*form, 3, "99");
    Type(*form, 2, "98");
    // With all five fields filled, the sum 7+98+99+4+5 = 213 is above the old top of 150, so ToSum
    // follows it.
    EXPECT_EQ(form->ToSum->text(), "213"); // complete: the bound grows
    Type(*form, 4, "x");
    // 'x' is padded to '0x' before it is checked, and the message quotes the padded text.
    EXPECT_EQ(Messages(), QStringList{"'0x' is not a number of two digits."});
    EXPECT_EQ(Lines(*form)[1], "00002. 07 98 99 04 05  11"); // unchanged by the bad entry
    Type(*form, 4, "");
    Type(*form, 6, "3");
    // Clearing edit 4 leaves a blank in its place, and the Powerball 3 is padded to 03.
    EXPECT_EQ(Lines(*form)[1], "00002. 07 98 99    05  03");
    EXPECT_TRUE(form->Modified());
}

// A refused entry or filter bound comes back selected, so that typing replaces it: an entry
// is full at two characters and would take nothing more. Messages are shown as a message box
// shows them, running the events queued meanwhile.
TEST_F(TicketEditorTest, ARefusedEntryOrBoundIsSelectedSoThatTypingReplacesIt) {
    // Set first, so message boxes shown during this test run the events queued meanwhile.
    RunEventsWhileMessagesShow(dialogs_);
    auto form = Open(kPowerball);
    form->show();
    QApplication::setActiveWindow(form.get());
    // Ctrl+A selects everything, so the typed text replaces the field, and Tab leaves the field,
    // which is when it is checked.
    const auto type = [](QLineEdit* edit, const QString& text) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    QLineEdit* third = form->Edits[2];
    third->setFocus(Qt::MouseFocusReason);
    type(third, "x");
    EXPECT_EQ(Messages(), QStringList{"'0x' is not a number of two digits."});
    ExpectRefusedBoxRetyped(third, "x", "33");
    QTest::keyClick(third, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Edits[3]);
    // The retyped 33 was taken, and Tab went on to the next entry.
    EXPECT_EQ(Lines(*form)[0], "00001. 01 02 33 04 05  17");

    QTest::mouseClick(form->RangeSumBtn, Qt::LeftButton);
    form->FromSum->setFocus(Qt::MouseFocusReason);
    type(form->FromSum, "abc");
    // This is the second message, after the one for the entry above.
    EXPECT_EQ(Messages().value(1), "'abc' is not a valid floating point value");
    EXPECT_EQ(Lines(*form).size(), 4); // not filtered
    ExpectRefusedBoxRetyped(form->FromSum, "abc", "20");
    QTest::keyClick(form->FromSum, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->ToSum);
    // Ticket 1 now sums 1+2+33+4+5 = 45. It is kept with 150 and 75, while ticket 2's sum of 12 is
    // below 20.
    EXPECT_EQ(form->TicketsLabel->text(), "3 Tickets"); // sums 45, 150 and 75
    EXPECT_EQ(Messages().size(), 2);
}

TEST_F(TicketEditorTest, AddAndDeleteKeepNumbersAndSelection) {
    auto form = Open(kPowerball);
    // The new ticket takes the next number, 5, and is selected. SelectedTicket is its 0-based row.
    form->AddButtonClick();
    EXPECT_EQ(form->TicketsLabel->text(), "5 Tickets");
    EXPECT_EQ(form->GroupBox3->title(), "Ticket 5");
    EXPECT_EQ(form->SelectedTicket, 4);
    Type(*form, 1, "9");
    // Only the first field is filled, and the rest of the line is blank-padded.
    EXPECT_EQ(Lines(*form)[4], "00005. 09                ");
    Select(*form, 1);
    form->DeleteButtonClick();
    EXPECT_EQ(form->TicketsLabel->text(), "4 Tickets");
    // Numbers are not reassigned: deleting ticket 2 leaves row 1 holding ticket 3.
    EXPECT_EQ(form->GroupBox3->title(), "Ticket 3"); // the line that took its place
    Select(*form, 3);
    form->DeleteButtonClick(); // the last: the new last is selected
    // The rows now hold tickets 1, 3 and 4. Deleting ticket 5, the last row, selects ticket 4.
    EXPECT_EQ(form->GroupBox3->title(), "Ticket 4");
    for (int i = 0; i < 3; ++i)
        form->DeleteButtonClick();
    EXPECT_EQ(form->TicketsLabel->text(), "0 Tickets");
    EXPECT_EQ(form->GroupBox3->title(), "");
    // With no tickets left, the title is empty and the entries are disabled.
    EXPECT_FALSE(form->Edits[0]->isEnabled());
    form->DeleteButtonClick(); // nothing left: nothing happens
    EXPECT_EQ(form->TicketsLabel->text(), "0 Tickets");
}

TEST_F(TicketEditorTest, FiltersKeepInclusiveBoundsAndNarrowInPlace) {
    auto form = Open(kPowerball);
    form->RangeSumBtn->setChecked(true);
    EXPECT_TRUE(form->Filtered());
    // Turning a range on switches the visible list to the second list.
    EXPECT_EQ(form->VisibleList(), form->TicketList2);
    EXPECT_EQ(Lines(*form).size(), 4); // nothing filtered until a bound is left
    EXPECT_TRUE(form->FromSum->isEnabled());

    Bounds(*form, true, "15", "75");
    // Sums 15 and 75 fall within 15..75 inclusive, while 12 and 150 do not. The second row shown
    // is ticket 4.
    EXPECT_EQ(form->TicketsLabel->text(), "2 Tickets");
    EXPECT_EQ(Lines(*form)[1].left(7), "00004. ");
    Bounds(*form, true, "12.5", "74.5"); // halves go to the even neighbour
    EXPECT_EQ(form->FromSum->text(), "12");
    EXPECT_EQ(form->ToSum->text(), "74");
    EXPECT_EQ(Lines(*form).size(), 2);   // sums 15 and 12
    Bounds(*form, true, "99.6", "1e30"); // rounded, and clamped
    EXPECT_EQ(form->FromSum->text(), "100");
    // 99.6 rounds to 100, and 1e30 is held at 1000000. Only ticket 3, with sum 150, lies in that
    // range.
    EXPECT_EQ(form->ToSum->text(), "1000000");
    EXPECT_EQ(Lines(*form).size(), 1);
    Bounds(*form, true, "abc", "5");
    // The bad bound only produces a message; the next call sets both bounds again.
    EXPECT_EQ(Messages().value(0), "'abc' is not a valid floating point value");

    Bounds(*form, true, "0", "100"); // made again from the full list
    // Sums 15, 12 and 75 lie in 0..100.
    EXPECT_EQ(Lines(*form).size(), 3);
    form->RangeOddBtn->setChecked(true);
    // Tickets 1, 2 and 4 have odd counts 3, 2 and 5. With 2..5 all three stay, and with 3..5
    // ticket 2 is dropped.
    Bounds(*form, false, "2", "5"); // odd 3, 2, 5 stay
    EXPECT_EQ(Lines(*form).size(), 3);
    Bounds(*form, false, "3", "5");
    EXPECT_EQ(Lines(*form).size(), 2);
    Bounds(*form, true, "0", "1000"); // widening brings nothing back
    EXPECT_EQ(Lines(*form).size(), 2);
    form->AllSumsBtn->setChecked(true);
    // Turning the sum range off puts back the full-list bounds, 12 and 150, while the odd range
    // keeps the two rows.
    EXPECT_EQ(form->FromSum->text(), "12");
    EXPECT_EQ(form->ToSum->text(), "150");
    EXPECT_EQ(Lines(*form).size(), 2);
    form->AllOddBtn->setChecked(true);
    EXPECT_EQ(form->VisibleList(), form->TicketList);
    // Turning both ranges off shows the first list again with all four tickets.
    EXPECT_EQ(form->TicketsLabel->text(), "4 Tickets");
    // The one message is the one for 'abc'.
    EXPECT_EQ(Messages().size(), 1); // no changes: no question
}

// Typing a sum range with the keyboard: the focus stays in the filter from step to step, so
// nothing typed for a bound lands in a ticket.
TEST_F(TicketEditorTest, TypingASumRangeKeepsTheFocusInTheFilterAndChangesNoTicket) {
    auto form = Open(kPowerball);
    form->show();
    QApplication::setActiveWindow(form.get());
    const QStringList tickets = Lines(*form);
    const auto typeInto = [](QWidget* edit, const QString& text) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    };
    QTest::mouseClick(form->RangeSumBtn, Qt::LeftButton);
    ASSERT_TRUE(form->RangeSumBtn->isChecked());
    // A mouse click leaves the focus on the radio button and not in a bound.
    EXPECT_EQ(QApplication::focusWidget(), form->RangeSumBtn);
    form->FromSum->setFocus(Qt::MouseFocusReason);
    typeInto(form->FromSum, "20");
    QTest::keyClick(form->FromSum, Qt::Key_Tab);
    // Leaving From filtered the list (sums 75 and 150) and Tab went on to To.
    EXPECT_EQ(form->TicketsLabel->text(), "2 Tickets");
    ASSERT_EQ(QApplication::focusWidget(), form->ToSum);
    typeInto(QApplication::focusWidget(), "150");
    EXPECT_EQ(form->ToSum->text(), "150");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form->TicketsLabel->text(), "2 Tickets");
    // Tab leaves To and goes to the odd filter's first button, not to a ticket entry.
    EXPECT_EQ(QApplication::focusWidget(), form->AllOddBtn); // on to the odd filter
    EXPECT_EQ(Lines(*form), (QStringList{tickets[2], tickets[3]}));
    // Ticket 3 stands in the edits as it is, and the full list is as it was loaded.
    EXPECT_EQ(form->GroupBox3->title(), "Ticket 3");
    EXPECT_EQ(form->Edits[0]->text(), "10");
    // Turning the sum range off shows the full list unchanged. Clicking the button keeps the focus
    // on it.
    QTest::mouseClick(form->AllSumsBtn, Qt::LeftButton);
    EXPECT_EQ(Lines(*form), tickets);
    EXPECT_EQ(QApplication::focusWidget(), form->AllSumsBtn);
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(TicketEditorTest, ChangesInTheFilteredViewAreCarriedByTicketNumberWhenAsked) {
    // Each pass opens a fresh form, so the three answers see the same edits.
    for (const kit::Answer answer : {kit::Answer::Yes, kit::Answer::No, kit::Answer::Cancel}) {
        SCOPED_TRACE(static_cast<int>(answer));
        auto form = Open(kPowerball);
        form->RangeSumBtn->setChecked(true);
        // Within 70..200 only tickets 3 (sum 150) and 4 (sum 75) stay, in that order.
        Bounds(*form, true, "70", "200"); // tickets 3 and 4
        Select(*form, 1);
        Type(*form, 1, "21"); // ticket 4 changed
        Select(*form, 0);
        form->DeleteButtonClick(); // ticket 3 deleted
        form->AddButtonClick();    // a new ticket, numbered 2 in the view like ticket 2 of the file
        EXPECT_EQ(form->GroupBox3->title(), "Ticket 2");
        Type(*form, 1, "33");
        dialogs_.answers = {answer};
        const std::size_t asked = dialogs_.messages.size();
        // Leaving the filtered view with changes in it asks one yes/no/cancel question, whose
        // answer is taken from dialogs_.answers.
        form->AllSumsBtn->setChecked(true);
        ASSERT_EQ(dialogs_.messages.size(), asked + 1);
        EXPECT_EQ(dialogs_.messages.back().kind, "yesnocancel");
        if (answer == kit::Answer::Cancel) {
            // Cancel keeps the range on and the filtered rows as they were.
            EXPECT_TRUE(form->RangeSumBtn->isChecked());
            EXPECT_EQ(Lines(*form).size(), 2);
            continue;
        }
        const QStringList full = Lines(*form);
        // Yes removes ticket 3, changes ticket 4 and adds the new ticket after the file's last as
        // 00005, whatever its number was in the view.
        if (answer == kit::Answer::Yes)
            EXPECT_EQ(full,
                      (QStringList{"00001. 01 02 03 04 05  17", "00002. 01 02    04 05  11",
                                   "00004. 21 13 15 17 19  02", "00005. 33                "}));
        else
            EXPECT_EQ(full, Lines(*Open(kPowerball)));
    }
}

TEST_F(TicketEditorTest, SavesTheVisibleListAfterSayingHowManyAndAsksBeforeReplacing) {
    auto form = Open(kPowerball);
    // Unchanged, over itself: byte for byte, no questions.
    dialogs_.files.push_back(path_);
    form->SaveButtonClick();
    // An unchanged list saved over its own file gives the same bytes and asks nothing.
    EXPECT_EQ(ReadAll(path_), kPowerball);
    EXPECT_TRUE(Messages().isEmpty());

    form->RangeSumBtn->setChecked(true);
    Bounds(*form, true, "15", "75");
    WriteAll(Folder() + "OTHER.TIC", "keep");
    dialogs_.files.push_back(Folder() + "OTHER.TIC");
    // Yes answers the question about saving a filtered list, and No answers the replace question,
    // so nothing is written.
    dialogs_.answers = {kit::Answer::Yes, kit::Answer::No};
    form->SaveButtonClick(); // declined at the replace question
    EXPECT_EQ(Messages(),
              (QStringList{"A filter is on: 2 of the 4 tickets will be saved.\nSave them?",
                           "OTHER.TIC already exists.\nDo you want to replace it?"}));
    EXPECT_EQ(ReadAll(Folder() + "OTHER.TIC"), "keep");

    dialogs_.files.push_back(Folder() + "NEW.TIC");
    // NEW.TIC does not exist yet, so only the filter question is asked.
    dialogs_.answers = {kit::Answer::Yes};
    form->SaveButtonClick();
    // The header count becomes 2, and only tickets 1 and 4, the visible ones, are written.
    EXPECT_EQ(ReadAll(Folder() + "NEW.TIC"),
              "2\r\n5\r\n8\r\nPowerball\r\n010203040517\r\n111315171902\r\n");
    // The title now names the file last saved to.
    EXPECT_EQ(form->windowTitle(), "Edit Tickets (NEW.TIC)");
}

TEST_F(TicketEditorTest, ClosingWithUnsavedChangesAsks) {
    auto form = Open(kPowerball);
    form->show();
    Type(*form, 1, "09");
    dialogs_.answers = {kit::Answer::Cancel};
    form->CancelBtn->click();
    // Cancel at the save question keeps the form open.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Messages().value(0), "Save the changes to PB.TIC?");
    dialogs_.answers = {kit::Answer::Yes};
    // Yes saves through the picker, so this file name is needed. The form then closes.
    dialogs_.files.push_back(path_);
    form->CancelBtn->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ReadAll(path_).contains("090203040517"));

    // Open resets path_, so the checks below read B.TIC.
    auto discard = Open(kPowerball, "B.TIC");
    discard->show();
    Type(*discard, 2, "44");
    dialogs_.answers = {kit::Answer::No};
    discard->CancelBtn->click();
    EXPECT_FALSE(discard->isVisible());
    // No closes the form and leaves B.TIC as written.
    EXPECT_EQ(ReadAll(path_), kPowerball);
}

TEST_F(TicketEditorTest, CardFilesAndWideTickets) {
    // Each card field is three characters, so the lines show three-character fields.
    auto cards = Open("1\r\n5\r\n9\r\nQuinto\r\n0AC10H0KS02D03C\r\n", "Q.TIC");
    EXPECT_EQ(Lines(*cards), QStringList{"00001. 0AC 10H 0KS 02D 03C "});
    // Card tickets have no sums, so the sum filter and the ticket sum are hidden, and there is no
    // bonus edit.
    EXPECT_TRUE(cards->SumFilter->isHidden());
    EXPECT_TRUE(cards->TicketSum->isHidden());
    EXPECT_EQ(cards->BonusEdit(), nullptr);
    Type(*cards, 1, "ad");
    // 'ad' is padded to three characters and upper-cased.
    EXPECT_EQ(cards->Edits[0]->text(), "0AD");
    EXPECT_EQ(Lines(*cards), QStringList{"00001. 0AD 10H 0KS 02D 03C "});

    auto keno = Open("1\r\n12\r\n3\r\nKeno\r\n010203040506070809101112\r\n", "K.TIC");
    // One edit is made per number in the file, so twelve here, and the twelfth is shown.
    EXPECT_EQ(keno->Edits.size(), 12u); // one edit per number
    EXPECT_EQ(keno->Edits[11]->text(), "12");
    EXPECT_FALSE(keno->Edits[11]->isHidden());
    EXPECT_EQ(keno->TypeLabel->text(), "Game Type: Keno");
    EXPECT_TRUE(keno->BonusLabel->isHidden());
}

TEST_F(TicketEditorTest, PrintsFilterLineTitleAndTickets) {
    auto form = Open(kPowerball);
    // The form's own report is generated directly, without the print setup dialog.
    const kit::TRecordedReport report = form->ReportSystem1.Generate();
    const QStringList lines = report.PageLines(1);
    // The filter line gives the bounds from the loaded tickets, as in the labels.
    EXPECT_EQ(lines.value(1),
              "Sum Filter: 12 to 150     Odd Filter: 0 to 5     Game Type: Powerball");
    EXPECT_TRUE(lines.value(2).startsWith("The number in the last column is the Powerball."));
    EXPECT_EQ(lines.value(3), "Edit Tickets (PB.TIC)");
    EXPECT_TRUE(lines.value(4).startsWith("00001.")) << lines.value(4).toStdString();
    EXPECT_TRUE(lines.value(4).contains("01 02 03 04 05  17"));
    const auto runs = report.RunsOnPage(1);
    const auto head = std::find_if(runs.begin(), runs.end(), [](const kit::TReportRun& run) {
        // Each ticket number is a run of its own, so that it can be printed in bold.
        return run.Text == "00001.  ";
    });
    ASSERT_NE(head, runs.end());
    EXPECT_TRUE(head->Bold);
    // Five numbers per ticket print in three columns, and ten in two.
    EXPECT_EQ(play::TicketPrintColumns(5, &shell::LotteryInfo), 3);
    EXPECT_EQ(play::TicketPrintColumns(10, &shell::LotteryInfo), 2);
}

TEST_F(TicketEditorTest, OpensChangesFiltersSavesAndPrintsFromTheMainWindow) {
    WriteAll(Folder() + "PB.TIC", kPowerball);
    // The first name answers the open picker and the second answers the save picker. Yes answers
    // the filtered-save question.
    dialogs_.files = {Folder() + "PB.TIC", Folder() + "PB.TIC"};
    dialogs_.answers = {kit::Answer::Yes};
    const QString pdf = Folder() + "PB.pdf";
    dialogs_.onModal = [&](QDialog& dialog) {
        if (auto* form = qobject_cast<TEditTicForm*>(&dialog)) {
            // Ticket 1 becomes 06 02 03 04 05, whose odd numbers are only 03 and 05.
            Type(*form, 1, "06");
            form->RangeOddBtn->setChecked(true);
            Bounds(*form, false, "3", "5"); // tickets 1 and 4
            form->PrintButton->click();
            form->SaveButton->click();
            form->CancelBtn->click();
            return form->result();
        }
        // Any other modal dialog here is the print setup, where output to a file is chosen.
        EXPECT_EQ(dialog.windowTitle(), "Print Tickets Setup");
        dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
        dialog.findChild<QLineEdit*>("FileNameEdit")->setText(pdf);
        return int(QDialog::Accepted);
    };
    main_->Tickets1Click();
    EXPECT_EQ(Messages(),
              QStringList{"A filter is on: 1 of the 4 tickets will be saved.\nSave them?"});
    // Only ticket 4, with five odd numbers, is within the odd range 3..5, so the count is 1.
    EXPECT_EQ(ReadAll(Folder() + "PB.TIC"), "1\r\n5\r\n8\r\nPowerball\r\n111315171902\r\n");
    // The print went to the named file, which starts with the PDF signature.
    EXPECT_EQ(ReadAll(pdf).left(4), "%PDF");
}

TEST_F(TicketEditorTest, DeleteTicketFileFromTheMainWindow) {
    WriteAll(Folder() + "OLD.TIC", kPowerball);
    dialogs_.files.push_back(Folder() + "OLD.TIC");
    dialogs_.answers = {kit::Answer::Yes};
    // The delete asks for confirmation first and then reports the deletion.
    main_->DeletePickorGameFile1Click();
    EXPECT_EQ(Messages(), (QStringList{"Are you sure you want to delete the file OLD.TIC?",
                                       "OLD.TIC has been deleted."}));
    EXPECT_FALSE(QFile::exists(Folder() + "OLD.TIC"));
    // The picker was opened once, with the delete title.
    EXPECT_EQ(dialogs_.pickerTitles, std::vector<QString>{"Delete Ticket File"});
}

} // namespace
