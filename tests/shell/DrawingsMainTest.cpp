// The drawing editor opened from the main window's Drawings command: the status panels and the
// shared values follow every write, and nothing is left pending for other windows.
#include "ShellFixture.h"

#include "shell/Drawings.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// Each character goes as a key press whose text is that character and whose key code is 0, so the
// box inserts it as typed text and the editor's key handlers run as they would for a keystroke.
void Type(QLineEdit* edit, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Types one drawing into the boxes shown, box after box.
void TypeNumbers(TDrawingsForm& form, const QStringList& numbers) {
    // k counts the entries used, so hidden boxes are passed over, entries beyond the boxes shown
    // are dropped, and boxes after the last entry keep their text.
    int k = 0;
    for (QLineEdit* edit : form.PText)
        if (!edit->isHidden() && k < numbers.size())
            Type(edit, numbers[k++]);
}

// Each test starts on the Florida Lotto set opened from the main window, with three drawings and
// Monday as its only draw day.
class DrawingsCommandTest : public shelltest::ShellTest {
protected:
    // The base SetUp runs first so that main_ and dialogs_ exist; a skip here ends the test before
    // its body runs.
    void SetUp() override {
        ShellTest::SetUp();
        if (!NeedsIndexDriver())
            GTEST_SKIP() << "the index driver cannot build the date index yet";
        TLotteryInfo info = shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10);
        // The description is what the editor's title shows, "Edit Drawings (Florida Lotto)".
        info.Description = QStringLiteral("Florida Lotto");
        info.DrawDays = {false, true, false, false, false, false, false}; // Mondays
        shelltest::MakeSet(DataFolder(), QStringLiteral("FL649"), info, 3);
        ASSERT_TRUE(
            main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
        // Messages from the open are dropped so that each test counts only the editor's.
        dialogs_->messages.clear();
    }

    // Runs the Drawings command; `work` drives the editor while it is open.
    void RunEditor(const std::function<void(TDrawingsForm&)>& work) {
        // The hook takes the place of the modal run of each dialog the command opens. A dialog
        // that is not the editor is rejected; the editor is shown so that visibility and focus
        // behave as on screen, driven by work, then accepted.
        dialogs_->onModal = [&](QDialog& dialog) {
            auto* form = dynamic_cast<TDrawingsForm*>(&dialog);
            if (form == nullptr)
                return int(QDialog::Rejected);
            form->show();
            work(*form);
            return int(QDialog::Accepted);
        };
        main_->Drawings1->trigger();
        // The hook captures work by reference, so it is removed as soon as the command returns,
        // before work goes out of scope.
        dialogs_->onModal = nullptr;
    }
};

TEST_F(DrawingsCommandTest, SaveAndDeleteKeepThePanelsAndSharedValuesRight) {
    EXPECT_EQ(main_->TotDrawings->text(), "Total Drawings: 3");
    RunEditor([](TDrawingsForm& form) {
        EXPECT_EQ(form.windowTitle(), "Edit Drawings (Florida Lotto)");
        // The editor opens on the newest drawing; Add proposes the next Monday, seven days on.
        EXPECT_EQ(form.DateEdit->text(), "01/18/1999");
        form.AddButton->click();
        EXPECT_EQ(form.DateEdit->text(), "01/25/1999");
        TypeNumbers(form, {"01", "02", "03", "04", "05", "06"});
        form.SaveButton->click();
    });
    // With four drawings, fewer than fifty, the cutoff equals the total.
    EXPECT_EQ(main_->TotDrawings->text(), "Total Drawings: 4");
    EXPECT_EQ(main_->DrawingCutoff->text(), "Drawing Cutoff: 4");
    EXPECT_EQ(main_->LastDrawing->text(), "Last Draw: 01/25/1999");
    EXPECT_EQ(TotalDrawings, 4);
    EXPECT_EQ(DrawingCutoffCount, 4);

    // The editor reopens on the newest drawing, the one saved above, so Delete takes it and the
    // panels go back to three drawings and 01/18/1999.
    RunEditor([](TDrawingsForm& form) {
        form.DeleteButton->click(); // the recorder answers Yes
    });
    EXPECT_EQ(main_->TotDrawings->text(), "Total Drawings: 3");
    EXPECT_EQ(main_->DrawingCutoff->text(), "Drawing Cutoff: 3");
    EXPECT_EQ(main_->LastDrawing->text(), "Last Draw: 01/18/1999");
    EXPECT_EQ(TotalDrawings, 3);
    EXPECT_EQ(main_->Engine1.Count(), 3);
}

TEST_F(DrawingsCommandTest, AYearOfDrawingsTypedQuicklyIsStoredInDateOrder) {
    // Each Add proposes the Monday after the last drawing, so the 52 drawings are a week apart;
    // the last number, 10 to 49, never repeats one of 01 to 05, so no save is refused.
    RunEditor([](TDrawingsForm& form) {
        for (int week = 0; week < 52; ++week) {
            form.AddButton->click();
            ASSERT_TRUE(form.AddingDrawing());
            TypeNumbers(form, {"01", "02", "03", "04", "05", QString::number(week % 40 + 10)});
            ASSERT_EQ(form.focusWidget(), form.SaveButton);
            form.SaveButton->click();
        }
        // 3 stored drawings plus 52 added make the last one drawing 55.
        EXPECT_EQ(form.DrawLabel->text(), "Draw #: 55");
    });
    EXPECT_TRUE(dialogs_->messages.empty());
    EXPECT_EQ(TotalDrawings, 55);
    EXPECT_EQ(DrawingCutoffCount, 50);
    // 52 weeks after 01/18/1999 is 364 days on, 01/17/2000.
    EXPECT_EQ(main_->LastDrawing->text(), "Last Draw: 01/17/2000");
    main_->Engine1.GoTop();
    int count = 0;
    QString previous;
    do {
        const QString date = QString::fromStdString(main_->Engine1.FieldDateText("DRAWDATE"));
        // right(4) + left(5) turns MM/dd/yyyy into "yyyyMM/dd", for example "01/25/1999" into
        // "199901/25", which sorts as the dates do; the first comparison is against an empty
        // string, which any date passes.
        EXPECT_LT(previous, date.right(4) + date.left(5)) << date.toStdString();
        previous = date.right(4) + date.left(5);
        ++count;
    } while (main_->Engine1.Skip(1) == 1);
    EXPECT_EQ(count, 55);
}

TEST_F(DrawingsCommandTest, ADrawingLeftUnsavedIsNeverPostedByAnotherWindow) {
    dialogs_->answers.push_back(kit::Answer::No);
    RunEditor([](TDrawingsForm& form) {
        // Without a proposed date the new drawing stays incomplete.
        form.CalculateDate->setChecked(false);
        form.AddButton->click();
        Type(form.PText[0], "0"); // half typed
        form.OKBtn->click();
        EXPECT_FALSE(form.isVisible());
    });
    ASSERT_EQ(dialogs_->messages.size(), 1u);
    EXPECT_EQ(dialogs_->messages[0].kind, "yesnocancel");
    // A chart walking the table afterwards writes nothing.
    main_->Engine1.GoTop();
    // A record left pending would show here as a fourth drawing or a table not in browse.
    main_->Engine1.GoBottom();
    EXPECT_EQ(main_->Engine1.Count(), 3);
    EXPECT_EQ(main_->Table1.State(), tbl::TDataSetState::dsBrowse);
    EXPECT_EQ(main_->TotDrawings->text(), "Total Drawings: 3");
}

} // namespace
