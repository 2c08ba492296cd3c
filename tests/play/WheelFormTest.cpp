/*
 * Drives the wheeling-system editor and its wheel picker through the main window's menu handlers
 * and checks the files, messages and help requests that result. Each test prepares wheel files in
 * WheelsFolder and queues file names or answers in dialogs_. It then calls a main_ handler, and
 * the handler's modal dialogs reach the onModal callback one by one; the callback acts on each
 * dialog like a user and returns its result. Some tests build a TWheelForm directly, load a wheel
 * read from disk, and check its model, report or grid. Wheel files are CRLF text with five header
 * lines (numbers per ticket, numbers, tickets, match, correct) followed by one row per ticket of
 * two-digit numbers.
 */
#include "PlayFixture.h"

#include "kit/ProgramFolder.h"
#include "play/Opwheel.h"
#include "play/Wheel.h"
#include "play/core/FullWheel.h"
#include "shell/DrawingFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

using namespace playtest;
using play::TOpenWheelForm;
using play::TWheelForm;

// Adds helpers that go through the form's item model, so cells are set and read the way the grid's
// editor sets and reads them.
class WheelWindowsTest : public PlayTest {
protected:
    // A refused setData fails the test and reports the row, column and text, so one helper call
    // serves both the good and the refused cases.
    static void SetCell(TWheelForm& form, int row, int column, const QString& text) {
        EXPECT_TRUE(form.Model().setData(form.Model().index(row, column), text))
            << row << "," << column << " " << text.toStdString();
    }
    // Joins every cell of a row with single spaces and trims the end, so a full row of five
    // numbers reads "01 02 03 04 05" and an empty cell leaves a gap.
    static QStringList Rows(const TWheelForm& form) {
        QStringList rows;
        const auto& model = const_cast<TWheelForm&>(form).Model();
        for (int r = 0; r < model.rowCount(); ++r) {
            QString row;
            for (int c = 0; c < model.columnCount(); ++c)
                row += model.data(model.index(r, c)).toString() + u' ';
            rows << row.trimmed();
        }
        return rows;
    }
};

// Header 5 per ticket, 6 numbers, 2 tickets, match 5, correct 5, then two rows; the picker shows
// this wheel as "06 numbers, 002 tickets 5/5".
const QByteArray kFiveOfSix = "5\r\n6\r\n2\r\n5\r\n5\r\n0102030405\r\n0102030406\r\n";

// The name typed in the save picker ends in .txt, but the file is written as mine.F05, and
// mine.txt is never created.
TEST_F(WheelWindowsTest, NewWheelIsCheckedThenSavedUnderTheRuleExtension) {
    dialogs_.files.push_back(WheelsFolder() + "mine.txt"); // a typed other extension
    int windows = 0;
    dialogs_.onModal = [&](QDialog& dialog) {
        auto* form = qobject_cast<TWheelForm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        ++windows;
        EXPECT_EQ(form->windowTitle(), "New Wheeling System File");
        // Before the counts are entered, the grid is disabled and the model starts with 6 columns
        // and 1 row.
        EXPECT_FALSE(form->GamesGrid->isEnabled());
        EXPECT_EQ(form->Model().columnCount(), 6);
        EXPECT_EQ(form->Model().rowCount(), 1);

        // Saving with every field empty stops at the first missing count, and that message is the
        // first one recorded.
        form->SaveButtonClick(); // nothing typed yet
        EXPECT_EQ(Messages().value(0), "Please enter the number of numbers per ticket.");

        form->NumbersPerTicket->setText("5");
        // Leaving the numbers-per-ticket edit sets the column count, and leaving the tickets edit
        // sets the row count and enables the grid.
        form->NumbersPerTicketExit();
        form->Numbers->setText("6");
        form->Tickets->setText("2");
        form->TicketsExit();
        EXPECT_TRUE(form->GamesGrid->isEnabled());
        EXPECT_EQ(form->Model().columnCount(), 5);
        form->NumbersPerTicket->setText("12");
        form->NumbersPerTicketExit(); // every column shows whole
        EXPECT_EQ(form->Model().columnCount(), 12);
        // With 12 columns the form is at least as wide as the row header plus 12 default column
        // widths, so no column is cut off.
        EXPECT_GE(form->width(),
                  form->GamesGrid->verticalHeader()->width() +
                      12 * form->GamesGrid->horizontalHeader()->defaultSectionSize());
        form->NumbersPerTicket->setText("5");
        form->NumbersPerTicketExit();
        // Row labels are four-digit ticket numbers followed by a period, so row index 1 is
        // "0002.".
        EXPECT_EQ(form->Model().headerData(1, Qt::Vertical).toString(), "0002.");
        form->Match->setText("5");
        form->Correct->setText("5");
        for (int c = 0; c < 5; ++c)
            SetCell(*form, 0, c, QString::number(c + 1));
        // setData takes 7 and 0 even though they lie outside 1 to 6; the range is checked only on
        // save. A 0 is shown as the two digits "00", and a non-digit such as "x" is refused
        // outright.
        SetCell(*form, 1, 0, "1");
        SetCell(*form, 1, 1, "7"); // above n
        SetCell(*form, 1, 2, "0"); // below 1: kept, and shown as typed
        EXPECT_EQ(form->Model().data(form->Model().index(1, 2)).toString(), "00");
        EXPECT_FALSE(form->Model().setData(form->Model().index(1, 2), "x"));

        // Save reports the first bad cell in row-then-column order and moves the grid's current
        // index onto it: 7 at (1,1) is found before 0 at (1,2).
        form->SaveButtonClick();
        EXPECT_EQ(Messages().value(1), "Ticket 0002, number 2: 7 is not a number from 1 to 6.");
        EXPECT_EQ(form->GamesGrid->currentIndex(), form->Model().index(1, 1));

        SetCell(*form, 1, 1, "06");
        form->SaveButtonClick();
        EXPECT_EQ(Messages().value(2), "Ticket 0002, number 3: 0 is not a number from 1 to 6.");
        EXPECT_EQ(form->GamesGrid->currentIndex(), form->Model().index(1, 2));
        // No save picker has opened yet, because each failed check returns before a file name is
        // asked for.
        EXPECT_TRUE(dialogs_.pickerTitles.empty());

        // With (1,2) cleared, row 2 holds 1 and 6 only; save accepts this shorter row and writes
        // it as "0106".
        SetCell(*form, 1, 2, ""); // the rest of row 2 stays empty: a shorter row
        form->SaveButtonClick();
        EXPECT_EQ(dialogs_.pickerTitles, std::vector<QString>{"Save Wheeling System File"});
        // The file is already written when Cancel is clicked; cancelling only closes the form.
        form->CancelBtn->click();
        return form->result();
    };
    main_->WheelingSystem1Click(); // File > New > Wheeling System File...
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(Messages().size(), 3);
    EXPECT_FALSE(QFile::exists(WheelsFolder() + "mine.txt"));
    // The extension is the rule letter followed by the two-digit numbers per ticket: F for match 5
    // of correct 5 with 5 per ticket gives F05.
    EXPECT_EQ(ReadAll(WheelsFolder() + "mine.F05"),
              "5\r\n6\r\n2\r\n5\r\n5\r\n0102030405\r\n0106\r\n");
}

// With the folder removed, saving creates it again. Match 2 below correct 3 makes the file an
// abbreviated wheel, and 3 per ticket gives .A03.
TEST_F(WheelWindowsTest, AnAbbreviatedWheelGetsTheAExtensionAndTheFolderIsMadeWhenMissing) {
    QDir(WheelsFolder()).removeRecursively();
    dialogs_.files.push_back(WheelsFolder() + "short");
    dialogs_.onModal = [&](QDialog& dialog) {
        auto& form = static_cast<TWheelForm&>(dialog);
        form.NumbersPerTicket->setText("3");
        form.Numbers->setText("4");
        form.Tickets->setText("1");
        form.Match->setText("2");
        form.Correct->setText("3");
        form.TicketsExit();
        for (int c = 0; c < 3; ++c)
            SetCell(form, 0, c, QString::number(c + 2));
        form.SaveButtonClick();
        return int(QDialog::Accepted);
    };
    main_->WheelingSystem1Click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    EXPECT_EQ(ReadAll(WheelsFolder() + "short.A03"), "3\r\n4\r\n1\r\n2\r\n3\r\n020304\r\n");
}

TEST_F(WheelWindowsTest, EditListsTheLotterysWheelsAndWarnsWhenTheNameNoLongerFits) {
    WriteAll(WheelsFolder() + "W1.F05", kFiveOfSix);
    WriteAll(WheelsFolder() + "w1.a05", "5\r\n9\r\n1\r\n3\r\n4\r\n0102030405\r\n");
    // W1.F06 is not listed in the picker, which shows two of the three files.
    WriteAll(WheelsFolder() + "W1.F06", "6\r\n6\r\n1\r\n6\r\n6\r\n010203040506\r\n");
    int step = 0;
    dialogs_.onModal = [&](QDialog& dialog) {
        ++step;
        if (auto* picker = qobject_cast<TOpenWheelForm*>(&dialog)) {
            EXPECT_EQ(picker->windowTitle(), "Open Wheeling System");
            EXPECT_EQ(picker->Label1->text(), "Select a Wheeling System to Edit:");
            EXPECT_EQ(picker->WheelList->count(), 2);
            EXPECT_EQ(picker->WheelList->item(0)->text(), "09 numbers, 001 tickets 3/4  (w1.a05)");
            EXPECT_EQ(picker->WheelList->item(1)->text(), "06 numbers, 002 tickets 5/5  (W1.F05)");
            // FileListBox1 holds the file names in the same order as the descriptions in
            // WheelList, so row 1 of one matches row 1 of the other.
            EXPECT_EQ(picker->FileListBox1->item(1)->text(), "W1.F05");
            // The picker opens with row 0 selected; the test moves the selection to row 1 so that
            // W1.F05 opens.
            EXPECT_EQ(picker->WheelList->currentRow(), 0);
            picker->WheelList->setCurrentRow(1);
            return int(QDialog::Accepted);
        }
        auto* form = qobject_cast<TWheelForm*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        EXPECT_EQ(form->windowTitle(), "Edit Wheeling System File");
        // The chosen file name is stored in shell::EditedWheelFile, which the later save writes
        // back to.
        EXPECT_EQ(shell::EditedWheelFile, "W1.F05");
        EXPECT_TRUE(form->GamesGrid->isEnabled());
        EXPECT_EQ(Rows(*form), (QStringList{"01 02 03 04 05", "01 02 03 04 06"}));
        // The help request is captured by the fixture's help_, and its context is checked after
        // the handler returns.
        form->HelpBtnClick();
        // A match of 4 below a correct of 5 now calls for the A rule, but an edited file keeps its
        // name; the message that follows names the .A05 extension it would otherwise have.
        form->Match->setText("4"); // now an abbreviated wheel
        form->SaveButtonClick();
        return int(QDialog::Accepted);
    };
    main_->Wheels1Click(); // Edit > Wheeling System...
    EXPECT_EQ(step, 2);
    ASSERT_EQ(help_.requests.size(), 1u);
    EXPECT_EQ(help_.requests[0].context, 130);
    EXPECT_EQ(ReadAll(WheelsFolder() + "W1.F05"),
              "5\r\n6\r\n2\r\n4\r\n5\r\n0102030405\r\n0102030406\r\n");
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("W1.F05 was saved under its name"))
        << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(".A05"));
}

TEST_F(WheelWindowsTest, AWheelWithMoreRowsThanItsHeaderOpensWithAWarning) {
    // LONG.F05's third line says 1 ticket but the file holds 2 rows. It opens with only the first
    // row, and the warning says that saving keeps one.
    WriteAll(WheelsFolder() + "LONG.F05", "5\r\n6\r\n1\r\n5\r\n5\r\n0102030405\r\n0102030406\r\n");
    WriteAll(WheelsFolder() + "BAD.F05", "5\r\n6\r\n1\r\n5\r\n5\r\n010203040506\r\n");
    int editors = 0, pickers = 0;
    dialogs_.onModal = [&](QDialog& dialog) {
        if (auto* picker = qobject_cast<TOpenWheelForm*>(&dialog)) {
            // The first call selects row 1 (LONG.F05) and the second selects row 0 (BAD.F05),
            // going by the order the picker lists them in.
            picker->WheelList->setCurrentRow(pickers++ == 0 ? 1 : 0);
            return int(QDialog::Accepted);
        }
        ++editors;
        EXPECT_EQ(Rows(static_cast<TWheelForm&>(dialog)), QStringList{"01 02 03 04 05"});
        return int(QDialog::Accepted);
    };
    main_->Wheels1Click(); // LONG.F05 (second line)
    EXPECT_EQ(Messages().value(0), "LONG.F05 holds 1 more ticket rows than the 1 its third line "
                                   "gives. Saving it keeps only the first 1.");
    main_->Wheels1Click(); // BAD.F05: damaged, the editor does not open
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(Messages().value(1), "BAD.F05, line 6: the row holds more than 5 positions");
}

// Unlike the edit picker, the delete picker lists every file in the folder. A file that can't be
// read as a wheel still gets a row, labelled "unreadable wheel".
TEST_F(WheelWindowsTest, DeleteListsEveryFileAndDeletesTheChosenOne) {
    WriteAll(WheelsFolder() + "W1.F05", kFiveOfSix);
    WriteAll(WheelsFolder() + "notes.txt", "hello\r\n");
    // The queued Yes answers the confirmation message before the deletion goes ahead.
    dialogs_.answers = {kit::Answer::Yes};
    dialogs_.onModal = [&](QDialog& dialog) {
        auto& picker = static_cast<TOpenWheelForm&>(dialog);
        picker.FormActivate();
        EXPECT_EQ(picker.windowTitle(), "Delete Wheeling System File");
        EXPECT_EQ(picker.Label1->text(), "Select a Wheeling System to Delete:");
        EXPECT_EQ(picker.WheelList->count(), 2);
        EXPECT_EQ(picker.WheelList->item(0)->text(), "unreadable wheel  (notes.txt)");
        picker.HelpBtnClick();
        // Accepting without changing the selection deletes the row-0 file, notes.txt, and leaves
        // W1.F05 in place.
        return int(QDialog::Accepted); // the first line is selected
    };
    main_->DeleteWheelingSystemFile1Click();
    EXPECT_EQ(Messages(), (QStringList{"Are you sure you want to delete the file notes.txt?",
                                       "notes.txt has been deleted."}));
    EXPECT_FALSE(QFile::exists(WheelsFolder() + "notes.txt"));
    EXPECT_TRUE(QFile::exists(WheelsFolder() + "W1.F05"));
    ASSERT_EQ(help_.requests.size(), 1u);
    EXPECT_EQ(help_.requests[0].context, 124);
}

TEST_F(WheelWindowsTest, AMissingWheelsFolderIsNamed) {
    QDir(WheelsFolder()).removeRecursively();
    main_->Wheels1Click();
    // The missing folder is reported before any picker is shown, so no modal dialog runs.
    EXPECT_EQ(dialogs_.modalCount, 0);
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("The wheels folder")) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains("wheels"));
}

TEST_F(WheelWindowsTest, PrintsHeaderAndRowsInColumns) {
    // A full wheel of 4 out of 9 holds every 4-number combination: 9!/(4!·5!) = 126 tickets, as
    // the third report line states.
    play::WriteFullWheel(WheelsFolder() + "FULL9.F04", 4, 9);
    TWheelForm form(&shell::LotteryInfo);
    form.LoadWheel(play::ReadWheelFile(WheelsFolder() + "FULL9.F04"), "FULL9.F04");
    const kit::TRecordedReport report = form.ReportSystem1.Generate();
    const QStringList lines = report.PageLines(1);
    EXPECT_TRUE(lines.value(0).contains("Sortilan"));
    EXPECT_EQ(lines.value(1), "Prize Guarantee: If 4 of the 9 numbers are correct, at least 1 "
                              "ticket will match 4 numbers");
    EXPECT_EQ(lines.value(2), "Full Wheeling System - 9 numbers, 126 tickets");
    // Three columns for a lottery drawing six: rows 1, 1 + L, 1 + 2L on the first line.
    EXPECT_TRUE(lines.value(3).startsWith("0001.   01 02 03 04")) << lines.value(3).toStdString();
    // Three periods on the first row line are three ticket labels, one per printed column.
    // WheelPrintColumns gives 3 columns for the lottery passed, and also for nullptr.
    EXPECT_EQ(lines.value(3).count('.'), 3);
    EXPECT_EQ(report.PageCount, 1);
    EXPECT_EQ(play::WheelPrintColumns(nullptr), 3);

    const QString pdf = Folder() + "wheel.pdf";
    // A PDF file starts with the bytes "%PDF", which is all this checks.
    ASSERT_TRUE(form.ReportSystem1.PrintToPdf(pdf));
    EXPECT_EQ(ReadAll(pdf).left(4), "%PDF");
}

TEST_F(WheelWindowsTest, ACellBeingTypedInIsSavedByTheSaveKey) {
    WriteAll(WheelsFolder() + "W1.F05", kFiveOfSix);
    // These are set to the values the edit command sets, so that save writes to W1.F05 without
    // asking for a file name.
    shell::NewWheel = 0;
    shell::EditedWheelFile = "W1.F05";
    TWheelForm form(&shell::LotteryInfo);
    form.LoadWheel(play::ReadWheelFile(WheelsFolder() + "W1.F05"), "W1.F05");
    form.show();
    QApplication::setActiveWindow(&form);
    const QModelIndex cell = form.Model().index(1, 4);
    form.GamesGrid->setCurrentIndex(cell);
    // The editor is opened and given text that has not been committed to the model yet.
    form.GamesGrid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("5");
    form.SaveButtonClick(); // Alt+S: the focus stays in the cell
    // Row 2 ends in 05 rather than 06, so save committed the open editor's text before it wrote
    // the file.
    EXPECT_EQ(ReadAll(WheelsFolder() + "W1.F05"),
              "5\r\n6\r\n2\r\n5\r\n5\r\n0102030405\r\n0102030405\r\n");
}

// The numbers per ticket and the tickets are refused as they are left when they are no count
// the grid can take: the edit gets the focus back with its text selected, so that typing
// replaces it. Messages are shown as a message box shows them, running the events queued
// meanwhile.
TEST_F(WheelWindowsTest, ARefusedCountIsSelectedSoThatTypingReplacesIt) {
    // Each message box runs the events queued meanwhile, as a real modal box would. Without this,
    // the refocus and selection queued by the exit check would not have run when the checks below
    // look at them.
    RunEventsWhileMessagesShow(dialogs_);
    shell::NewWheel = 1;
    TWheelForm form(&shell::LotteryInfo);
    form.show();
    QApplication::setActiveWindow(&form);
    // Each case types a bad value into one edit, checks the message, retypes a good value, and
    // tabs away.
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* message;
        const char* retyped;
    } refused[] = {
        {form.NumbersPerTicket, "x5", "'x5' is not a valid integer value", "5"},
        {form.NumbersPerTicket, "100", "The numbers per ticket must be from 1 to 99.", "6"},
        {form.Tickets, "2y", "'2y' is not a valid integer value", "3"},
        {form.Tickets, "1000001", "The number of tickets must be from 1 to 1,000,000.", "4"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        const std::size_t before = dialogs_.messages.size();
        c.edit->setFocus(Qt::MouseFocusReason);
        // Ctrl+A selects the whole text first, so the keys typed next replace the previous value.
        QTest::keyClick(c.edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.edit, c.typed);
        // Tab leaves the edit, which runs its exit check and shows the refusal.
        QTest::keyClick(c.edit, Qt::Key_Tab);
        ASSERT_EQ(dialogs_.messages.size(), before + 1);
        EXPECT_EQ(Messages().back(), c.message);
        // Checks that focus came back to the edit with its bad text selected, so typing the
        // retyped value replaces that text.
        ExpectRefusedBoxRetyped(c.edit, c.typed, c.retyped);
        // The second Tab leaves with a valid value, so focus moves on and no further message
        // appears.
        QTest::keyClick(c.edit, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), c.edit);
        EXPECT_EQ(dialogs_.messages.size(), before + 1);
    }
    // The last accepted values are 6 per ticket and 4 tickets, the final retyped entries, so the
    // grid has 6 columns and 4 rows.
    EXPECT_EQ(form.Model().columnCount(), 6);
    EXPECT_EQ(form.Model().rowCount(), 4);
}

// The Print button opens a setup dialog; choosing its file option and a file name prints the wheel
// to that PDF instead of a printer.
TEST_F(WheelWindowsTest, PrintsToAPdfFileFromTheEditCommand) {
    WriteAll(WheelsFolder() + "W1.F05", kFiveOfSix);
    const QString pdf = Folder() + "W1.pdf";
    dialogs_.onModal = [&](QDialog& dialog) {
        // The picker is accepted with its default selection, W1.F05, the only wheel in the folder.
        if (qobject_cast<TOpenWheelForm*>(&dialog))
            return int(QDialog::Accepted);
        if (auto* form = qobject_cast<TWheelForm*>(&dialog)) {
            form->PrintButton->click();
            return int(QDialog::Accepted);
        }
        EXPECT_EQ(dialog.windowTitle(), "Wheeling System Setup");
        dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
        dialog.findChild<QLineEdit*>("FileNameEdit")->setText(pdf);
        return int(QDialog::Accepted);
    };
    main_->Wheels1Click();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
    EXPECT_EQ(ReadAll(pdf).left(4), "%PDF");
}

TEST_F(WheelWindowsTest, TheLargestReadyMadeWheelOpensAndScrollsToItsLastRow) {
    // A full wheel of 6 out of 30 has 30!/(6!·24!) = 593775 rows, the most this test loads.
    play::WriteFullWheel(WheelsFolder() + "FULL30.F06", 6, 30);
    TWheelForm form(&shell::LotteryInfo);
    form.LoadWheel(play::ReadWheelFile(WheelsFolder() + "FULL30.F06"), "FULL30.F06");
    form.show();
    form.GamesGrid->scrollToBottom();
    EXPECT_EQ(form.Model().rowCount(), 593775);
    // The label of the last row, index 593774, has six digits and no padding: "593775.".
    EXPECT_EQ(form.Model().headerData(593774, Qt::Vertical).toString(), "593775.");
    const QModelIndex last = form.Model().index(593774, 5);
    EXPECT_EQ(form.Model().data(last).toString(), "30");
    // After scrollToBottom the last cell, whose value is 30 as in the last combination, lies
    // inside the visible viewport.
    EXPECT_TRUE(form.GamesGrid->viewport()->rect().intersects(form.GamesGrid->visualRect(last)));
}

} // namespace
