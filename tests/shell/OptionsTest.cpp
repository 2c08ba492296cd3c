// The print-range dialog: its reset at every showing and the two choices.
#include "shell/Options.h"
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "shell/HelpContext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// Drives the print-range dialog against a real drawings table built in a temporary folder for each
// test. SetUp creates DRAWS.DBF with a date field and a two-character field P1, opens it through
// table_, and points the dialog's Engine at the engine that wraps that table. Store appends
// records, and Show installs a recorder hook so that Execute hands the dialog to a test lambda
// whose return value the tests treat as the user's answer. The tests expect every showing, through
// Execute or show(), to reset to All with From 1 and To equal to the record count.
class PrintOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The fields are declared between CreateNew and CreateExec, and the table is opened only
        // after CreateExec, once both fields exist.
        ASSERT_TRUE(engine_.CreateNew((dir_.path() + "/DRAWS.DBF").toStdString(), 3, 2));
        ASSERT_TRUE(engine_.CreateField("DRAWDATE", "D", 8, 0));
        ASSERT_TRUE(engine_.CreateField("P1", "C", 2, 0));
        ASSERT_TRUE(engine_.CreateExec());
        // table_ finds the file by folder plus file name, which is the same path the engine
        // created above.
        table_.DatabaseName = dir_.path().toStdString();
        table_.TableName = "DRAWS.DBF";
        table_.Open();
        // The dialog's To value comes through this pointer; the last test sets it to null to check
        // the fallback of "0".
        options_.Engine = &engine_;
    }

    // Records only accumulate across calls, so Store(7) followed by Store(2) leaves nine records;
    // DRAWDATE is left blank and only P1 is filled.
    void Store(int count) {
        for (int k = 0; k < count; ++k) {
            table_.AppendBlankRecord();
            table_.FieldNamed("P1").SetTextValue("01");
            table_.PostEdit();
        }
    }

    // Shows the dialog; `drive` works its controls as the user would and answers.
    int Show(const std::function<int(TPrintOptions&)>& drive) {
        kit::DialogRecorder recorder;
        // dynamic_cast on a reference throws std::bad_cast rather than yielding null if the dialog
        // handed over is not a TPrintOptions.
        recorder.onModal = [&](QDialog& dialog) {
            return drive(dynamic_cast<TPrintOptions&>(dialog));
        };
        return options_.Execute();
    }

    // Members are built in declaration order, so table_ exists before engine_ takes its address
    // and dir_ exists before SetUp uses it; destruction runs in reverse, so options_ goes before
    // the engine it points at.
    QTemporaryDir dir_;
    tbl::TTable table_;
    tbl::TEngine engine_{&table_};
    TPrintOptions options_;
};

TEST_F(PrintOptionsTest, EveryShowingStartsWithAllOfTheDrawings) {
    Store(7);
    EXPECT_EQ(options_.windowTitle(), "Print Options");
    Show([](TPrintOptions& dialog) {
        EXPECT_TRUE(dialog.AllButton->isChecked());
        EXPECT_EQ(dialog.FromText->text(), "1");
        EXPECT_EQ(dialog.ToText->text(), "7");
        EXPECT_FALSE(dialog.FromText->isEnabled());
        EXPECT_FALSE(dialog.ToText->isEnabled());
        dialog.RangeButton->click();
        EXPECT_TRUE(dialog.FromText->isEnabled());
        EXPECT_TRUE(dialog.ToText->isEnabled());
        dialog.FromText->setText("3");
        dialog.ToText->setText("5");
        return int(QDialog::Accepted);
    });
    // The accepted range can still be read from the fields after Execute returns, until the next
    // showing resets them.
    EXPECT_EQ(options_.FromText->text(), "3");
    EXPECT_EQ(options_.ToText->text(), "5");

    // 7 + 2 gives To "9", and the range typed earlier has been replaced by All.
    Store(2);
    Show([](TPrintOptions& dialog) {
        EXPECT_TRUE(dialog.AllButton->isChecked());
        EXPECT_FALSE(dialog.RangeButton->isChecked());
        EXPECT_EQ(dialog.FromText->text(), "1");
        EXPECT_EQ(dialog.ToText->text(), "9");
        EXPECT_FALSE(dialog.FromText->isEnabled());
        return int(QDialog::Rejected);
    });
}

// The Range choice and the "2" are made before show(), so any reset seen afterwards comes from
// showing itself; hide() keeps the window from staying up past the test.
TEST_F(PrintOptionsTest, ShowingItDirectlyStartsAfreshToo) {
    Store(5);
    options_.RangeButton->click();
    options_.FromText->setText("2");
    options_.show();
    EXPECT_TRUE(options_.AllButton->isChecked());
    EXPECT_EQ(options_.FromText->text(), "1");
    EXPECT_EQ(options_.ToText->text(), "5");
    EXPECT_FALSE(options_.FromText->isEnabled());
    options_.hide();
}

TEST_F(PrintOptionsTest, AllPutsTheWholeRangeBackAndLocksIt) {
    Store(4);
    Show([](TPrintOptions& dialog) {
        dialog.RangeButton->click();
        dialog.FromText->setText("2");
        dialog.ToText->setText("3");
        // With four records, clicking All after typing 2 and 3 brings back 1 and 4 and locks both
        // edits again.
        dialog.AllButton->click();
        EXPECT_EQ(dialog.FromText->text(), "1");
        EXPECT_EQ(dialog.ToText->text(), "4");
        EXPECT_FALSE(dialog.FromText->isEnabled());
        EXPECT_FALSE(dialog.ToText->isEnabled());
        return int(QDialog::Accepted);
    });
}

// The dialog checks neither "abc" nor an empty To; clicking OK sets the result, which the lambda
// returns as dialog.result().
TEST_F(PrintOptionsTest, TheRangeAcceptsAnyTextForTheCallerToJudge) {
    Store(3);
    const int result = Show([](TPrintOptions& dialog) {
        dialog.RangeButton->click();
        dialog.FromText->setText("abc");
        dialog.ToText->setText("");
        dialog.OKBtn->click();
        return dialog.result();
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(options_.FromText->text(), "abc");
    EXPECT_EQ(options_.ToText->text(), "");
}

TEST_F(PrintOptionsTest, AnEmptyTableOrNoTableShowsToAsZero) {
    Show([](TPrintOptions& dialog) {
        EXPECT_EQ(dialog.ToText->text(), "0");
        return int(QDialog::Rejected);
    });
    // The three showings cover an open but empty table, a closed table and no engine at all, in
    // that order, each giving To "0".
    table_.Close();
    Show([](TPrintOptions& dialog) {
        EXPECT_EQ(dialog.ToText->text(), "0");
        return int(QDialog::Rejected);
    });
    options_.Engine = nullptr;
    Show([](TPrintOptions& dialog) {
        EXPECT_EQ(dialog.ToText->text(), "0");
        return int(QDialog::Rejected);
    });
}

TEST_F(PrintOptionsTest, KeepsTheCallersCaptionAndHelpContexts) {
    options_.setWindowTitle("Search Drawings Options");
    options_.PrintRangeForSearch = true;
    // The second of the six contexts lands on RangeButton and the sixth on CancelBtn; the caption
    // and PrintRangeForSearch must survive Execute.
    options_.SetHelpContexts(220, 221, 222, 223, 224, 225);
    Show([](TPrintOptions& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Search Drawings Options");
        EXPECT_EQ(HelpContextOf(dialog.RangeButton), 221);
        EXPECT_EQ(HelpContextOf(dialog.CancelBtn), 225);
        return int(QDialog::Rejected);
    });
}

} // namespace
