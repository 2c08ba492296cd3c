// The winnings file: its layout and index, the folder rules and refusals of creating, opening
// and deleting, the totals and report rows, and the editor driven from the main window.
#include "ShellFixture.h"

#include "kit/ProgramFolder.h"
#include "kit/ScreenFit.h"
#include "shell/Cal.h"
#include "shell/DrawingFiles.h"
#include "shell/Winnings.h"
#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

using namespace shell;

namespace {

// Sends one key press per character, carrying that character as its text, to the focused line
// edit. The text therefore passes through QLineEdit's own key handling, as typing would, and is
// inserted at the cursor. Existing text stays, so callers selectAll or clear first when they mean
// to replace it.
void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// One entry as the texts written into the fields; an empty Won or Lost leaves that amount blank.
struct Entry {
    const char* Date;
    const char* Comment;
    const char* Won;
    const char* Lost;
};

// Appends entries to the winnings table at `path`.
void AddEntries(const QString& path, const std::vector<Entry>& entries) {
    // The file is opened through OpenWinningsFile, so a refused or damaged file throws before
    // anything is appended. Each entry is posted on its own.
    tbl::TTable table;
    tbl::TEngine engine(&table);
    OpenWinningsFile(table, engine, path);
    for (const Entry& entry : entries) {
        table.AppendBlankRecord();
        table.FieldNamed(WinningsDateField).SetTextValue(entry.Date);
        table.FieldNamed(WinningsCommentField).SetTextValue(entry.Comment);
        table.FieldNamed(WinningsWonField).SetTextValue(entry.Won);
        table.FieldNamed(WinningsLostField).SetTextValue(entry.Lost);
        table.PostEdit();
    }
    table.Close();
}

QStringList FilesIn(const QString& folder) {
    // Only files are listed, sorted by name, so tests can compare whole folder listings as ordered
    // lists.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList Column(tbl::TTable& table, const char* field) {
    QStringList texts;
    const int index = table.FieldIndex(field);
    // Rows come in the order VisibleRecords gives; the creation test below expects that order to
    // be by date.
    for (const std::uint32_t recno : table.VisibleRecords())
        texts.append(QString::fromStdString(table.RecordFieldText(recno, index)));
    return texts;
}

class WinningsFileTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Without the index driver no winnings file can be made, so every derived test is skipped.
        // GTEST_SKIP only returns from SetUp, which is why WinningsCommandTest checks IsSkipped
        // before doing more.
        if (!NeedsIndexDriver())
            GTEST_SKIP() << "the index driver cannot build the date index yet";
        ASSERT_TRUE(other_.isValid());
        folder_ = other_.path() + QLatin1Char('/');
    }
    // Kept apart from the program folder so tests can show that creating a file writes nothing
    // there.
    QTemporaryDir other_; // a folder the user picked, not the program folder
    QString folder_;
};

} // namespace

TEST(WinningsFunctionsTest, AmountsAsTypedAndAsCurrency) {
    // Amounts are shown with a dollar sign, thousands separators and two decimals: 1234.5 gives
    // $1,234.50.
    EXPECT_EQ(CurrencyText(1234.5), "$1,234.50");
    EXPECT_EQ(CurrencyText(0), "$0.00");
    // Accepted forms: empty reads as 0, and a dollar sign, correct grouping, a leading minus,
    // surrounding spaces and a leading point are allowed. Twelve integer digits with two decimals
    // is the largest value listed.
    const std::pair<const char*, double> good[] = {{"", 0},
                                                   {"12.5", 12.5},
                                                   {"$1,234.50", 1234.5},
                                                   {"-3", -3},
                                                   {" 7 ", 7},
                                                   {".75", 0.75},
                                                   {"999999999999.99", 999999999999.99}};
    for (const auto& [text, value] : good)
        EXPECT_DOUBLE_EQ(ParseWinningsAmount("Amount Won", text), value) << text;
    // Each rejection throws EWinningsError, whose message quotes the text and names the field
    // passed in. Three decimals, wrong grouping, a trailing minus, a bare sign or point, and
    // thirteen integer digits all fail.
    for (const char* bad : {"abc", "1.234", "1,23", "12-", "$", ".", "9999999999999"}) {
        try {
            ParseWinningsAmount(QStringLiteral("Amount Lost"), QString::fromLatin1(bad));
            ADD_FAILURE() << bad << " was taken";
        } catch (const EWinningsError& error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("'%1'").arg(bad))) << bad;
            EXPECT_TRUE(error.Message().contains("Amount Lost")) << bad;
        }
    }
    // Date and comment pass through unchanged and both amounts are formatted: 20 and 1.5 become
    // $20.00 and $1.50.
    EXPECT_EQ(WinningsReportRow("01/05/2003", "Lotto", 20, 1.5),
              (QStringList{"01/05/2003", "Lotto", "$20.00", "$1.50"}));
}

TEST_F(WinningsFileTest, CreatedInThePickedFolderWithItsDateIndex) {
    // Creating writes the table and its NSX index into the picked folder only and leaves Table2
    // closed.
    CreateWinningsFile(main_->Engine2, folder_ + "MYWINS.DBF");
    EXPECT_EQ(FilesIn(folder_), (QStringList{"MYWINS.DBF", "MYWINS.NSX"}));
    EXPECT_EQ(FilesIn(ProgramFolder()), QStringList{});
    EXPECT_FALSE(main_->Table2.Active());

    // Entries are added out of date order and come back by date. Totals: won 5 + 10.25 = 15.25 and
    // lost 2.5 + 1 = 3.5, with a blank amount adding nothing.
    AddEntries(folder_ + "MYWINS.DBF", {{"03/01/2003", "third", "5", ""},
                                        {"01/01/2003", "first", "", "2.5"},
                                        {"02/01/2003", "second", "10.25", "1"}});
    tbl::TTable table;
    tbl::TEngine engine(&table);
    // Opened by a lower-case name, and the test expects this to succeed.
    OpenWinningsFile(table, engine, folder_ + "mywins.dbf");
    EXPECT_EQ(Column(table, WinningsCommentField), (QStringList{"first", "second", "third"}));
    const TWinningsTotals totals = ComputeWinningsTotals(table);
    EXPECT_DOUBLE_EQ(totals.Won, 15.25);
    EXPECT_DOUBLE_EQ(totals.Lost, 3.5);
}

TEST_F(WinningsFileTest, CreatingOverAFileLeavesNoStaleIndex) {
    CreateWinningsFile(main_->Engine2, folder_ + "MYWINS.DBF");
    AddEntries(folder_ + "MYWINS.DBF", {{"01/01/2003", "old", "1", "1"}});
    // The index is renamed to lower case before the second create, which still replaces it:
    // afterwards only the upper-case pair exists and the table is empty.
    QFile::rename(folder_ + "MYWINS.NSX", folder_ + "mywins.nsx");
    CreateWinningsFile(main_->Engine2, folder_ + "MYWINS.DBF");
    EXPECT_EQ(FilesIn(folder_), (QStringList{"MYWINS.DBF", "MYWINS.NSX"}));
    tbl::TTable table;
    tbl::TEngine engine(&table);
    OpenWinningsFile(table, engine, folder_ + "MYWINS.DBF");
    EXPECT_EQ(engine.Count(), 0);
    EXPECT_TRUE(table.VisibleRecords().empty());
}

TEST_F(WinningsFileTest, AFailedCreateSaysSoAndLeavesNothing) {
    try {
        // The subfolder does not exist, so nothing can be written. The error opens with a fixed
        // sentence and the picked folder stays empty.
        CreateWinningsFile(main_->Engine2, folder_ + "missing/MYWINS.DBF");
        FAIL() << "created";
    } catch (const EWinningsError& error) {
        EXPECT_TRUE(error.Message().startsWith("Could not create the Winnings file."));
    }
    EXPECT_EQ(FilesIn(folder_), QStringList{});
}

TEST_F(WinningsFileTest, AFailedIndexBuildSaysSoAndRemovesTheTable) {
    // A folder where the index file should go: the table is made, its index cannot be.
    ASSERT_TRUE(QDir().mkpath(folder_ + "MYWINS.NSX"));
    try {
        CreateWinningsFile(main_->Engine2, folder_ + "MYWINS.DBF");
        FAIL() << "created";
    } catch (const EWinningsError& error) {
        EXPECT_TRUE(error.Message().startsWith(
            "Could not create the index of the Winnings file MYWINS.DBF; the file was removed."))
            << error.Message().toStdString();
    }
    // The table made before the index failed is gone, and Table2 is left closed.
    EXPECT_FALSE(QFile::exists(folder_ + "MYWINS.DBF"));
    EXPECT_FALSE(main_->Table2.Active());
}

TEST_F(WinningsFileTest, DrawingTablesAreRefusedAndOtherLayoutsAreNamed) {
    shelltest::MakeSet(DataFolder(), QStringLiteral("FL649"),
                       shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10), 2);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    // The open drawing table is recognised even when the name given differs in case from the open
    // path.
    EXPECT_EQ(WinningsFileRefusal(DataFolder() + "fl649.dbf", main_->OpenTablePath()),
              "fl649.dbf is the open drawing file, not a winnings file.");
    // A definition file beside KENO.DBF, here named in lower case, is enough for the table to be
    // refused as part of a drawing set.
    QFile::copy(DataFolder() + "FL649.DBF", folder_ + "KENO.DBF");
    QFile::copy(DataFolder() + "FL649.INF", folder_ + "keno.inf");
    EXPECT_TRUE(WinningsFileRefusal(folder_ + "KENO.DBF", QString())
                    .startsWith("KENO.DBF belongs to a drawing file"));
    QFile::copy(DataFolder() + "FL649.DBF", folder_ + "OTHER.DBF");
    // A drawing table copied without its definition is not refused by name. Opening it fails on
    // the missing ENTRYDATE field instead, and the table is left closed.
    EXPECT_EQ(WinningsFileRefusal(folder_ + "OTHER.DBF", QString()), "");
    tbl::TTable table;
    tbl::TEngine engine(&table);
    try {
        OpenWinningsFile(table, engine, folder_ + "OTHER.DBF");
        FAIL() << "opened";
    } catch (const EWinningsError& error) {
        EXPECT_EQ(error.Message(),
                  "OTHER.DBF is not a winnings file: it has no winnings field ENTRYDATE.");
    }
    EXPECT_FALSE(table.Active());
}

TEST_F(WinningsFileTest, DeletingFindsTheIndexWithoutRegardToCase) {
    // A has its index renamed to lower case and B has none, yet deleting removes each table and
    // returns an empty list. C.DBF, never created, is the one name returned.
    CreateWinningsFile(main_->Engine2, folder_ + "A.DBF");
    QFile::rename(folder_ + "A.NSX", folder_ + "a.nsx");
    CreateWinningsFile(main_->Engine2, folder_ + "B.DBF");
    QFile::remove(folder_ + "B.NSX");
    EXPECT_EQ(DeleteWinningsFiles(folder_ + "A.DBF"), QStringList{});
    EXPECT_EQ(DeleteWinningsFiles(folder_ + "B.DBF"), QStringList{});
    EXPECT_EQ(FilesIn(folder_), QStringList{});
    EXPECT_EQ(DeleteWinningsFiles(folder_ + "C.DBF"), QStringList{"C.DBF"});
}

TEST_F(WinningsFileTest, ReportRepeatsHeaderAndTitlesOnEveryPage) {
    CreateWinningsFile(main_->Engine2, folder_ + "MYWINS.DBF");
    std::vector<Entry> entries;
    // Ninety identical entries are more than one page holds; the report must come out on exactly
    // two.
    for (int i = 0; i < 90; ++i)
        entries.push_back({"01/01/2003", "Daily game", "1", "2"});
    AddEntries(folder_ + "MYWINS.DBF", entries);
    tbl::TTable table;
    tbl::TEngine engine(&table);
    OpenWinningsFile(table, engine, folder_ + "MYWINS.DBF");
    kit::TReportSystem report;
    report.OnPrintHeader = [](kit::TBaseReport& page) {
        PrintWinningsHeader(page, QStringLiteral("MYWINS.DBF"));
    };
    report.OnPrint = [&](kit::TBaseReport& page) { PrintWinnings(page, table); };
    const kit::TRecordedReport recorded = report.Generate();
    ASSERT_EQ(recorded.PageCount, 2);
    int rows = 0;
    for (int page = 1; page <= 2; ++page) {
        const QStringList lines = recorded.PageLines(page);
        EXPECT_TRUE(lines.contains("Winnings (MYWINS.DBF)")) << page;
        EXPECT_TRUE(lines.contains("Date Comment Won Lost")) << page;
        // Rows are counted over both pages, so each of the 90 entries appears exactly once while
        // every page carries the title and the column line.
        rows += int(lines.filter("01/01/2003 Daily game $1.00 $2.00").size());
    }
    EXPECT_EQ(rows, 90);
}

namespace {

class WinningsCommandTest : public WinningsFileTest {
protected:
    void SetUp() override {
        WinningsFileTest::SetUp();
        if (IsSkipped())
            return;
        // A drawing set is opened as the current drawing file so the winnings commands have one to
        // refuse. The messages from opening it are cleared so each test sees only its own.
        shelltest::MakeSet(DataFolder(), QStringLiteral("FL649"),
                           shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10), 2);
        ASSERT_TRUE(
            main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
        dialogs_->messages.clear();
    }

    // Runs Edit > Winnings on `path`; `work` drives the editor while it is open.
    void RunEditor(const QString& path, const std::function<void(TWinningsForm&)>& work) {
        // The file picker's next answer is the path. The modal hook stands in for exec, so the
        // editor runs inside trigger() and work drives it while it is shown.
        dialogs_->files.push_back(path);
        bool shown = false;
        dialogs_->onModal = [&](QDialog& dialog) {
            auto* form = dynamic_cast<TWinningsForm*>(&dialog);
            // Any other modal dialog is rejected.
            if (form == nullptr)
                return int(QDialog::Rejected);
            shown = true;
            form->show();
            QApplication::processEvents();
            work(*form);
            // After work, the editor is always closed through OK, and its result is returned as
            // exec's would be.
            form->OKBtn->click();
            return form->result();
        };
        main_->Winnings1->trigger();
        // The hook captures this call's locals by reference, so it is removed before they go out
        // of scope. Each run must show the editor and leave Table2 closed.
        dialogs_->onModal = nullptr;
        EXPECT_TRUE(shown);
        EXPECT_FALSE(main_->Table2.Active());
    }
};

} // namespace

TEST_F(WinningsCommandTest, CreateEditPrintAndDeleteFromTheMainWindow) {
    const QString path = folder_ + "MYWINS.DBF";
    dialogs_->files.push_back(path);
    main_->WinningsFile1->trigger();
    // Creating through the menu names the new file and says where to add winnings.
    EXPECT_EQ(Messages(), QStringList{"MYWINS.DBF has been created. Select Winnings in the Edit "
                                      "menu to add your winnings to this file."});
    EXPECT_EQ(FilesIn(folder_), (QStringList{"MYWINS.DBF", "MYWINS.NSX"}));

    const QString pdf = folder_ + "winnings.pdf";
    RunEditor(path, [&](TWinningsForm& form) {
        EXPECT_EQ(form.windowTitle(), "Edit Winnings");
        EXPECT_EQ(form.WonLabel->text(), "$");
        EXPECT_EQ(form.LostLabel->text(), "$");
        // Save on an empty form stores nothing, and Delete on an empty file says so instead of
        // asking.
        form.SaveButton->click(); // nothing typed: nothing stored
        EXPECT_EQ(form.Engine1.Count(), 0);
        form.DeleteButton->click();
        EXPECT_EQ(Messages().last(), "The winnings file has no entry to delete.");

        form.AddButton->click();
        Type(form.DateEdit, "02/14/2003");
        Type(form.CommentEdit, "Florida Lotto");
        Type(form.WonEdit, "1,250.00");
        form.SaveButton->click();
        form.AddButton->click();
        Type(form.DateEdit, "01/03/2003");
        Type(form.CommentEdit, "Pick 3");
        Type(form.LostEdit, "3.5");
        form.SaveButton->click();
        // Totals after two saves: won $1,250.00 from the February entry and lost $3.50 from the
        // January one.
        EXPECT_EQ(form.WonLabel->text(), "$1,250.00");
        EXPECT_EQ(form.LostLabel->text(), "$3.50");
        EXPECT_EQ(form.GridModel->headerData(0, Qt::Horizontal), "Date");
        EXPECT_EQ(form.GridModel->headerData(3, Qt::Horizontal), "Amount Lost");
        // The grid is in date order, so the January Pick 3 entry is row 0 and the February entry
        // is row 1.
        EXPECT_EQ(form.GridModel->index(0, 1).data(), "Pick 3");
        EXPECT_EQ(form.GridModel->index(1, 2).data(), "$1,250.00");

        // A wrong amount is named and nothing is written.
        form.AddButton->click();
        Type(form.DateEdit, "03/01/2003");
        Type(form.WonEdit, "12x");
        form.SaveButton->click();
        // The amount 12x is rejected with a message naming the field, the count stays at 2, and
        // Abort drops the unsaved entry.
        EXPECT_TRUE(Messages().last().startsWith("'12x' is not a valid amount for Amount Won"));
        EXPECT_EQ(form.Engine1.Count(), 2);
        form.AbortButton->click();

        // Deleting leaves the totals until the next Save.
        form.GridModel->index(0, 0); // the January entry
        // The Yes answer is queued before Delete because the confirmation is asked during the
        // click.
        dialogs_->answers.push_back(kit::Answer::Yes);
        shelltest::ClickGridRow(*form.DBGrid1, 0);
        EXPECT_EQ(form.DateEdit->text(), "01/03/2003");
        form.DeleteButton->click();
        EXPECT_EQ(Messages().last(), "Are you sure you want to delete the entry on 01/03/2003?");
        EXPECT_EQ(form.Engine1.Count(), 1);
        // Deleting leaves the lost total at $3.50; only the next Save recomputes it to $0.00.
        EXPECT_EQ(form.LostLabel->text(), "$3.50");
        form.SaveButton->click();
        EXPECT_EQ(form.LostLabel->text(), "$0.00");

        QString error;
        // Printing to PDF must succeed, and the recorded report holds the remaining February row
        // with its blank lost amount shown as $0.00.
        ASSERT_TRUE(form.ReportSystem1.PrintToPdf(pdf, &error)) << error.toStdString();
        const kit::TRecordedReport recorded = form.ReportSystem1.Generate();
        EXPECT_TRUE(recorded.PageLines(1).contains("02/14/2003 Florida Lotto $1,250.00 $0.00"));
    });
    EXPECT_TRUE(shelltest::ReadAll(pdf).startsWith("%PDF"));

    // Opening again shows the totals at once.
    RunEditor(path, [](TWinningsForm& form) { EXPECT_EQ(form.WonLabel->text(), "$1,250.00"); });

    dialogs_->messages.clear();
    dialogs_->files.push_back(path);
    // Deleting the file asks first and then confirms. Afterwards no table or index of any letter
    // case remains.
    dialogs_->answers.push_back(kit::Answer::Yes);
    main_->DeleteWinningsfile1->trigger();
    EXPECT_EQ(Messages(), (QStringList{"Are you sure you want to delete the file MYWINS.DBF?",
                                       "MYWINS.DBF has been deleted."}));
    EXPECT_EQ(FilesIn(folder_).filter(".DBF", Qt::CaseInsensitive), QStringList{});
    EXPECT_EQ(FilesIn(folder_).filter(".NSX", Qt::CaseInsensitive), QStringList{});
}

TEST_F(WinningsCommandTest, TheCommandsRefuseTheDrawingFiles) {
    const QString drawingTable = DataFolder() + "FL649.DBF";
    // Each of the three commands, given the open drawing table, shows the same refusal. No dialog
    // is run modally, and the drawing table and its index survive.
    for (QAction* command : {main_->WinningsFile1, main_->DeleteWinningsfile1, main_->Winnings1}) {
        dialogs_->messages.clear();
        dialogs_->files.push_back(drawingTable);
        command->trigger();
        EXPECT_EQ(Messages(),
                  QStringList{"FL649.DBF is the open drawing file, not a winnings file."})
            << command->objectName().toStdString();
    }
    EXPECT_TRUE(QFile::exists(drawingTable));
    EXPECT_TRUE(QFile::exists(DataFolder() + "FL649.NSX"));
    EXPECT_EQ(dialogs_->modalCount, 0);
}

TEST_F(WinningsCommandTest, ABadDateIsNamedAndClosingAsksAboutTyping) {
    const QString path = folder_ + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    RunEditor(path, [&](TWinningsForm& form) {
        form.AddButton->click();
        // Month 13 and day 45 make no date; the message quotes the text and nothing is stored.
        Type(form.DateEdit, "13/45/2003");
        form.SaveButton->click();
        EXPECT_EQ(Messages().last(), "'13/45/2003' is not a valid date");
        EXPECT_EQ(form.Engine1.Count(), 0);
        form.DateEdit->clear();
        Type(form.DateEdit, "12/24/2003");
        // This Yes answers the question asked when RunEditor presses OK with the typed date
        // unsaved. The file then holds only that entry.
        dialogs_->answers.push_back(kit::Answer::Yes);
        // Closing stores the typed entry once the user says so.
    });
    EXPECT_EQ(Messages().last(), "Save the entry you changed before closing Edit Winnings?");
    tbl::TTable table;
    tbl::TEngine engine(&table);
    OpenWinningsFile(table, engine, path);
    EXPECT_EQ(Column(table, WinningsDateField), QStringList{"12/24/2003"});
}

TEST_F(WinningsCommandTest, TheCalendarFillsTheDateAndAGridClickSavesTheTypingFirst) {
    const QString path = folder_ + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    AddEntries(path, {{"01/10/2003", "first", "1", ""}, {"01/20/2003", "second", "2", ""}});
    RunEditor(path, [&](TWinningsForm& form) {
        // The editor opens on the latest entry, 01/20/2003, with both wins totalled to $3.00.
        EXPECT_EQ(form.DateEdit->text(), "01/20/2003"); // the most recent entry
        EXPECT_EQ(form.WonLabel->text(), "$3.00");
        int presetDay = 0;
        // A second recorder, alive only inside this lambda, answers the calendar. It records the
        // day the calendar was preset to and picks 02/14/2003.
        kit::DialogRecorder calendarAnswers; // answers the calendar while the editor runs
        calendarAnswers.onModal = [&](QDialog& dialog) {
            auto* calendar = dynamic_cast<TCalendarForm*>(&dialog);
            if (calendar == nullptr)
                return int(QDialog::Rejected);
            presetDay = calendar->Day();
            calendar->SetDate({2003, 2, 14});
            return int(QDialog::Accepted);
        };
        form.SpeedButton1->click();
        // The calendar starts on the day of the shown entry (20), and its choice fills the date
        // box as a pending change.
        EXPECT_EQ(presetDay, 20);
        EXPECT_EQ(form.DateEdit->text(), "02/14/2003");
        EXPECT_TRUE(form.HasPendingEntry());
        // Moving to another entry stores the change first, so it is not lost.
        shelltest::ClickGridRow(*form.DBGrid1, 0);
        EXPECT_FALSE(form.HasPendingEntry());
        EXPECT_EQ(form.DateEdit->text(), "01/10/2003");
        // The click stores the change before the grid moves. The former 01/20 entry now sorts as
        // 02/14/2003 in row 1, and row 0 is shown.
        EXPECT_EQ(form.GridModel->index(1, 0).data(), "02/14/2003");
    });
}

TEST_F(WinningsCommandTest, ATableThatCannotBeDeletedIsNamed) {
    // The file goes between the picker and the deletion.
    CreateWinningsFile(main_->Engine2, folder_ + "OTHER.DBF");
    dialogs_->files.push_back(folder_ + "OTHER.DBF");
    dialogs_->answers.push_back(kit::Answer::Yes);
    // The table is removed after the picker answer is queued but before the command runs. The
    // failure names the file, and the index beside it stays.
    QFile::remove(folder_ + "OTHER.DBF");
    main_->DeleteWinningsfile1->trigger();
    EXPECT_EQ(Messages().last(), "Could not delete OTHER.DBF.");
    EXPECT_TRUE(QFile::exists(folder_ + "OTHER.NSX"));
}

TEST(WinningsFunctionsTest, StoredAmountsAreNumbersOfTheirFieldOnly) {
    const std::pair<const char*, double> amounts[] = {
        {"", 0},
        {"          12.50", 12.5},
        {"-3", -3},
        {"+7.5", 7.5},
        {".25", 0.25},
        {"5.", 5},
        {"999999999999.99", 999999999999.99},
    };
    for (const auto& [text, value] : amounts) {
        // StoredAmount reads a field as written on disk, here 15 wide with 2 decimals. Leading
        // padding, a sign, and a leading or trailing point all read as numbers, and an empty field
        // reads as 0.
        const std::optional<double> amount = StoredAmount(QString::fromLatin1(text), 15, 2);
        ASSERT_TRUE(amount.has_value()) << text;
        EXPECT_DOUBLE_EQ(*amount, value) << text;
    }
    // What another program may leave in the field: exponents (1e999 is infinite, 1e300 has
    // 300 digits), words, overflow stars, more decimals or digits than the field holds.
    for (const char* text : {"1e999", "1e300", "1e2", "inf", "nan", "abc", "12x", "+", ".", "-.",
                             "***************", "12.345", "1,000", "9999999999999.99"})
        EXPECT_FALSE(StoredAmount(QString::fromLatin1(text), 15, 2).has_value()) << text;
}

namespace {

// The bytes of a winnings table: a header of 5 descriptors and the terminator, records of
// 79 bytes (flag, date 8, comment 40, won 15, lost 15).
constexpr int kWinningsHeader = 32 * 5 + 1;
// 79 = 1 flag + 8 date + 40 comment + 15 won + 15 lost, so kWonOffset is 49, where WON starts
// within a record.
constexpr int kWinningsRecord = 79;
constexpr int kWonOffset = 1 + 8 + 40;

// Puts `text` right-aligned into the WON field of record `recno`, as another program might.
void PutWon(QByteArray& bytes, int recno, const char* text) {
    // Records count from 1, so for record 2 the field starts at 161 + 79 + 49 = 289. "1e999" is
    // padded with ten leading spaces to fill all 15 bytes.
    const QByteArray field = QByteArray(text).rightJustified(15, ' ');
    bytes.replace(kWinningsHeader + (recno - 1) * kWinningsRecord + kWonOffset, 15, field);
}

struct DamagedWinnings {
    const char* name;
    std::function<void(const QString& folder, QByteArray& table)> damage;
    const char* message; // "{dir}" stands for the picked folder, without its trailing "/"
};

// Each case damages a freshly written four-entry file in one way. Its message is the one expected
// for the first damage met, with {dir} filled in by the test.
const DamagedWinnings kDamagedWinnings[] = {
    {"zero-filled tail",
     [](const QString&, QByteArray& b) { b.replace(b.size() - 170, 170, QByteArray(170, '\0')); },
     "Table file is damaged : {dir}/MYWINS.DBF (record 3 of 4 has the deletion flag 0x00 "
     "where a blank or \"*\" belongs)"},
    {"no index beside the table",
     [](const QString& folder, QByteArray&) { QFile::remove(folder + "MYWINS.NSX"); },
     "5700 Order select area invalid : {dir}/MYWINS.DBF (there is no index file MYWINS.NSX "
     "beside the table)"},
    {"an infinite amount", [](const QString&, QByteArray& b) { PutWon(b, 2, "1e999"); },
     "The winnings file MYWINS.DBF is damaged: the amount won of the entry on 01/02/2003 (row 2) "
     "is \"1e999\", not an amount of 15 characters with 2 decimals."},
    {"an amount of 300 digits", [](const QString&, QByteArray& b) { PutWon(b, 4, "1e300"); },
     "The winnings file MYWINS.DBF is damaged: the amount won of the entry on 01/04/2003 (row 4) "
     "is \"1e300\", not an amount of 15 characters with 2 decimals."},
    {"an amount with three decimals", [](const QString&, QByteArray& b) { PutWon(b, 1, "2.125"); },
     "The winnings file MYWINS.DBF is damaged: the amount won of the entry on 01/01/2003 (row 1) "
     "is \"2.125\", not an amount of 15 characters with 2 decimals."},
};

} // namespace

// Edit > Winnings on a damaged file: one message naming the file and the first damaged record
// or entry, no editor, no total, and the file as it was. Deleting it is still allowed.
TEST_F(WinningsCommandTest, DamagedFilesAreNamedAndNeitherShownNorTotalled) {
    for (const DamagedWinnings& c : kDamagedWinnings) {
        SCOPED_TRACE(c.name);
        const QString path = folder_ + "MYWINS.DBF";
        // Each case writes a new file over the previous one, with four entries dated 01/01 to
        // 01/04/2003, so the rows named in the messages are known.
        CreateWinningsFile(main_->Engine2, path);
        AddEntries(path, {{"01/01/2003", "one", "1", ""},
                          {"01/02/2003", "two", "2", ""},
                          {"01/03/2003", "three", "3", ""},
                          {"01/04/2003", "four", "4", ""}});
        QByteArray bytes = shelltest::ReadAll(path);
        c.damage(folder_, bytes);
        // The damaged bytes are written back and kept, so the file can be compared afterwards to
        // show the command wrote nothing.
        shelltest::WriteAll(path, bytes);

        dialogs_->messages.clear();
        dialogs_->files.push_back(path);
        // modalCount before the command; showing the editor would raise it.
        const int modals = dialogs_->modalCount;
        main_->Winnings1->trigger();
        QString expected = QString::fromUtf8(c.message);
        expected.replace("{dir}", other_.path());
        EXPECT_EQ(Messages(), QStringList{expected});
        EXPECT_EQ(dialogs_->modalCount, modals) << "the editor was shown";
        EXPECT_FALSE(main_->Table2.Active());
        EXPECT_EQ(shelltest::ReadAll(path), bytes);

        dialogs_->messages.clear();
        dialogs_->files.push_back(path);
        dialogs_->answers.push_back(kit::Answer::Yes);
        // Deleting still works on the damaged file, which also clears the way for the next case.
        main_->DeleteWinningsfile1->trigger();
        EXPECT_EQ(Messages().last(), "MYWINS.DBF has been deleted.");
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(WinningsCommandTest, TheKeysMoveTheEntryShownAndAWrongAmountKeepsTheEditorOnIt) {
    const QString path = folder_ + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    AddEntries(path, {{"01/10/2003", "first", "1", ""},
                      {"01/20/2003", "second", "2", "0.50"},
                      {"01/30/2003", "third", "", "3"}});
    RunEditor(path, [&](TWinningsForm& form) {
        // Checks that the grid's current row, its selected row and the comment box agree on the
        // shown entry.
        const auto shows = [&form](int row, const char* comment) {
            SCOPED_TRACE(comment);
            EXPECT_EQ(form.DBGrid1->currentIndex().row(), row);
            EXPECT_EQ(form.DBGrid1->selectionModel()->selectedRows().value(0).row(), row);
            EXPECT_EQ(form.CommentEdit->text(), comment);
        };
        // The editor opens on the last row; Up, Home and Down move the shown entry as they move
        // the grid.
        shows(2, "third");
        QTest::keyClick(form.DBGrid1, Qt::Key_Up);
        shows(1, "second");
        QTest::keyClick(form.DBGrid1, Qt::Key_Home);
        shows(0, "first");
        QTest::keyClick(form.DBGrid1, Qt::Key_Down);
        shows(1, "second");

        // Typing is stored before the grid moves on; a wrong amount keeps the editor there.
        form.WonEdit->selectAll();
        Type(form.WonEdit, "12x");
        // End first tries to store 12x, and the rejection keeps row 1 shown. Once the amount reads
        // 7, End stores it and moves to row 2, and row 1 then shows $7.00.
        QTest::keyClick(form.DBGrid1, Qt::Key_End);
        QApplication::processEvents();
        EXPECT_TRUE(Messages().last().startsWith("'12x' is not a valid amount for Amount Won"));
        shows(1, "second");
        form.WonEdit->selectAll();
        Type(form.WonEdit, "7");
        QTest::keyClick(form.DBGrid1, Qt::Key_End);
        shows(2, "third");
        EXPECT_EQ(form.GridModel->index(1, 2).data(), "$7.00");
    });
}

TEST_F(WinningsCommandTest, TheAmountBoxesShowWhatTheGridShows) {
    const QString path = folder_ + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    AddEntries(path, {{"01/10/2003", "first", "1250", ""}});
    RunEditor(path, [&](TWinningsForm& form) {
        EXPECT_EQ(form.GridModel->index(0, 2).data(), "$1,250.00");
        EXPECT_EQ(form.GridModel->index(0, 3).data(), "$0.00");
        // The edit boxes format stored amounts as the grid does, with an empty lost amount shown
        // as $0.00.
        EXPECT_EQ(form.WonEdit->text(), "$1,250.00");
        EXPECT_EQ(form.LostEdit->text(), "$0.00");
        // A new entry starts empty; saved, it shows as the grid shows it.
        form.AddButton->click();
        EXPECT_EQ(form.WonEdit->text(), "");
        EXPECT_EQ(form.LostEdit->text(), "");
        Type(form.DateEdit, "01/11/2003");
        Type(form.LostEdit, "2.5");
        form.SaveButton->click();
        // After Save, the new entry's boxes show its stored amounts formatted, with the blank won
        // amount as $0.00.
        EXPECT_EQ(form.WonEdit->text(), "$0.00");
        EXPECT_EQ(form.LostEdit->text(), "$2.50");
        // Saving a shown entry again keeps its amounts.
        Type(form.CommentEdit, " again");
        // Type appends to the comment. Saving the shown entry again keeps its lost amount at $2.50
        // and leaves both totals unchanged.
        form.SaveButton->click();
        EXPECT_EQ(form.GridModel->index(1, 3).data(), "$2.50");
        EXPECT_EQ(form.WonLabel->text(), "$1,250.00");
        EXPECT_EQ(form.LostLabel->text(), "$2.50");
    });
}

TEST_F(WinningsCommandTest, TheWindowKeepsItsSizeAndTheGridItsTitlesAsEntriesAreAdded) {
    const QString path = folder_ + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    RunEditor(path, [&](TWinningsForm& form) {
        // The size at opening is the reference; no added entry may change it.
        const QSize opened = form.size();
        // The date and comment titles as painted (the grid may have gained a scroll bar).
        QHeaderView* header = form.DBGrid1->horizontalHeader();
        // The date and comment titles are grabbed as an image, so any change in how they are
        // painted is caught.
        const auto titlesShown = [header] {
            return header
                ->grab(
                    QRect(0, 0, header->sectionSize(0) + header->sectionSize(1), header->height()))
                .toImage();
        };
        const QImage titles = titlesShown();
        // From none to eleven entries: the row numbers gain a digit on the way.
        for (int day = 1; day <= 11; ++day) {
            form.AddButton->click();
            Type(form.DateEdit, QStringLiteral("02/%1/2003").arg(day, 2, 10, QLatin1Char('0')));
            // Days 01 to 11 of February, each with the grouped amount 1,234,567.89 and a long
            // comment.
            Type(form.WonEdit, "1,234,567.89");
            Type(form.CommentEdit, "Pick 3 at the corner store");
            form.SaveButton->click();
            QApplication::processEvents();
            EXPECT_EQ(form.size(), opened) << day;
        }
        ASSERT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
        EXPECT_EQ(form.GridModel->rowCount(), 11);
        // No horizontal scrolling, a selected row, and titles painted exactly as at the start.
        EXPECT_EQ(form.DBGrid1->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(form.DBGrid1->selectionModel()->hasSelection());
        EXPECT_EQ(titlesShown(), titles);
    });
}

// An entry wider than the grid was sized for: the window grows within the screen so that
// every column, and every amount in it, shows whole, at the default font and at 1.5 times it.
// The widest entry the file holds needs more than the screen at the larger font: the window
// then takes the screen's width and only there does the grid scroll.
TEST_F(WinningsCommandTest, ALargeEntryGrowsTheWindowWithinTheScreenForEveryColumn) {
    struct Large {
        QString Comment, Won, Lost, WonShown, LostShown;
    };
    // Both comments are 40 characters, the comment width in the record layout above; the second
    // pairs forty Ws with the largest amounts.
    const Large entries[] = {{"Office pool share: Powerball jackpot Wed", "123456.78", "98765.43",
                              "$123,456.78", "$98,765.43"},
                             {QString(40, QLatin1Char('W')), "999999999.99", "999999999.99",
                              "$999,999,999.99", "$999,999,999.99"}};
    int file = 0;
    for (const double scale : {1.0, 1.5}) {
        const layoutcheck::ScopedFontScale font(scale);
        for (const Large& entry : entries) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(entry.Comment).arg(scale).toStdString());
            ASSERT_EQ(entry.Comment.size(), 40);
            // Each font scale and entry gets its own file, since the same entries are used at both
            // scales.
            const QString path = folder_ + QStringLiteral("BIG%1.DBF").arg(++file);
            CreateWinningsFile(main_->Engine2, path);
            AddEntries(path, {{"01/10/2003", "first", "1", "1"}});
            RunEditor(path, [&](TWinningsForm& form) {
                const QSize opened = form.size();
                form.AddButton->click();
                Type(form.DateEdit, "02/14/2003");
                Type(form.CommentEdit, entry.Comment);
                Type(form.WonEdit, entry.Won);
                Type(form.LostEdit, entry.Lost);
                form.SaveButton->click();
                QApplication::processEvents();
                ASSERT_TRUE(Messages().isEmpty()) << Messages().join("\n").toStdString();
                // Saving a large entry must widen the window, and CheckLayout then lists any
                // control that does not fit.
                EXPECT_GT(form.width(), opened.width());
                const QStringList failures = layoutcheck::CheckLayout(form, true);
                EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
                QTableView& grid = *form.DBGrid1;
                // The grid may scroll only when the window has grown to the screen's room; that
                // case ends the check here.
                if (grid.horizontalScrollBar()->maximum() > 0) {
                    EXPECT_EQ(form.width(), kit::ScreenRoom(form).width());
                    return;
                }
                // Each text lies whole inside the grid's view, as the user reads it.
                const std::tuple<int, int, QString> cells[] = {{0, 3, "$1.00"},
                                                               {1, 1, entry.Comment},
                                                               {1, 2, entry.WonShown},
                                                               {1, 3, entry.LostShown}};
                for (const auto& [row, column, text] : cells) {
                    SCOPED_TRACE(text.toStdString());
                    const QModelIndex cell = form.GridModel->index(row, column);
                    EXPECT_EQ(cell.data().toString(), text);
                    const QRect shown = grid.visualRect(cell);
                    // Each cell must lie wholly inside the viewport and be at least as wide as its
                    // text in the grid's font, including the first entry's $1.00.
                    EXPECT_TRUE(grid.viewport()->rect().contains(shown))
                        << shown.x() << "+" << shown.width() << " in " << grid.viewport()->width();
                    EXPECT_GE(shown.width(), grid.fontMetrics().horizontalAdvance(text));
                }
            });
        }
    }
}

// A desktop that gives item views a font of their own (larger here): the grid's columns are
// measured in that font, not in the application's.
TEST_F(WinningsCommandTest, TheGridIsSizedInTheFontItsViewHas) {
    const QFont saved = QApplication::font();
    QFont larger = saved;
    larger.setPointSizeF(saved.pointSizeF() * 1.3);
    // The font is set only for item views; the grid must take it and the layout must still fit.
    QApplication::setFont(larger, "QAbstractItemView");
    const QString path = folder_ + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    AddEntries(path, {{"01/10/2003", "Office pool share: Powerball jackpot Wed", "98765.43", ""}});
    RunEditor(path, [&](TWinningsForm& form) {
        EXPECT_EQ(form.DBGrid1->font(), larger);
        const QStringList failures = layoutcheck::CheckLayout(form, true);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    });
    QApplication::setFont(saved); // drops the item views' font too
}

TEST_F(WinningsCommandTest, EnterPressesTheFocusedButtonAndNeverSavesFromABox) {
    const QString path = folder_ + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    AddEntries(path, {{"01/10/2003", "first", "1", ""}});
    RunEditor(path, [&](TWinningsForm& form) {
        form.AddButton->setFocus();
        // Return on the focused Add starts an empty entry.
        QTest::keyClick(form.AddButton, Qt::Key_Return);
        EXPECT_EQ(form.DateEdit->text(), "");
        for (QLineEdit* box : {form.DateEdit, form.CommentEdit, form.WonEdit, form.LostEdit}) {
            // Both Return and keypad Enter are pressed in every box, and neither saves. The count
            // stays 1, the entry stays pending and the form stays open.
            Type(box, box == form.DateEdit ? "02/14/2003" : "5");
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        }
        EXPECT_EQ(form.Engine1.Count(), 1);
        EXPECT_TRUE(form.HasPendingEntry());
        EXPECT_TRUE(form.isVisible());
        form.SaveButton->setFocus();
        // Return on the focused Save stores the entry, giving a count of 2 and won 1 + 5 = 6.
        // Return on OK then closes the editor.
        QTest::keyClick(form.SaveButton, Qt::Key_Return);
        EXPECT_EQ(form.Engine1.Count(), 2);
        EXPECT_EQ(form.WonLabel->text(), "$6.00");
        form.OKBtn->setFocus();
        QTest::keyClick(form.OKBtn, Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
    });
}

TEST_F(WinningsCommandTest, TabbingIntoTheGridWhileAddingKeepsTheNewEntry) {
    const QString path = folder_ + "MYWINS.DBF";
    CreateWinningsFile(main_->Engine2, path);
    AddEntries(path, {{"01/10/2003", "first", "1", ""}, {"01/20/2003", "second", "2", ""}});
    RunEditor(path, [&](TWinningsForm& form) {
        // The form is made active so focus moves land on it and focusWidget can be checked.
        QApplication::setActiveWindow(&form);
        form.AddButton->click();
        Type(form.CommentEdit, "new");
        // Tab focus into the grid keeps the typed comment, sets no current row and stores nothing
        // yet.
        form.DBGrid1->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), form.DBGrid1);
        EXPECT_EQ(form.CommentEdit->text(), "new");
        EXPECT_FALSE(form.DBGrid1->currentIndex().isValid());
        EXPECT_EQ(form.Engine1.Count(), 2);
        // A key in the grid is a move: the typing is stored first.
        QTest::keyClick(form.DBGrid1, Qt::Key_Down);
        // The Down key stores the new entry first, making 3, and the comment box then matches the
        // current row.
        EXPECT_EQ(form.Engine1.Count(), 3);
        EXPECT_FALSE(form.HasPendingEntry());
        EXPECT_EQ(form.CommentEdit->text(),
                  form.GridModel->index(form.DBGrid1->currentIndex().row(), 1).data().toString());
        // Tab leaves the grid for the next control; the entry shown stays.
        const int row = form.DBGrid1->currentIndex().row();
        const QString comment = form.CommentEdit->text();
        // Tab leaves the grid without moving its row or changing the entry shown.
        QTest::keyClick(form.DBGrid1, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), form.DBGrid1);
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), row);
        EXPECT_EQ(form.CommentEdit->text(), comment);
    });
}
