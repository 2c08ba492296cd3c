// Opening sets from the catalogue, by Browse and at start-up, failed opens, and deleting sets,
// with their exact messages.
#include "ShellFixture.h"

#include "kit/IniFile.h"
#include "shell/DrawingFiles.h"
#include "shell/Open.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace shell;
using namespace shelltest;

namespace {

// Florida's row in the open dialog's US list. It differs from FL below, which indexes the
// definition's state list.
constexpr int kFloridaEntry = 9;
constexpr int FL = 10, DE = 8;

// Date of the last of `drawings` weekly drawings, counting from 4 Jan 1999, in the form the main
// window shows. For 4 drawings: 4 Jan + 21 days = 01/25/1999.
QString LastDate(int drawings) {
    return QDate(1999, 1, 4).addDays(7 * (drawings - 1)).toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace

class OpenTest : public ShellTest {
protected:
    // An FL649 set of 6 numbers up to 49 with the given count of drawings, put in `folder` or, by
    // default, in the data folder.
    void MakeFlorida(int drawings, const QString& folder = QString()) {
        TLotteryInfo info = Definition(gtPick567Lotto, 6, 0, 49, FL);
        info.Description = QStringLiteral("Florida Lotto");
        MakeSet(folder.isEmpty() ? DataFolder() : folder, QStringLiteral("FL649"), info, drawings);
    }

    // Runs the open dialog; `drive` works it as the user would.
    void RunOpenDialog(const std::function<void(TOpenForm&)>& drive) {
        // The hook returns the form's result, so a handler that refuses OK leaves the dialog seen
        // as not accepted, and the open set is left alone.
        dialogs_->onModal = [drive](QDialog& dialog) {
            auto& form = dynamic_cast<TOpenForm&>(dialog);
            drive(form);
            return form.result();
        };
        main_->Open1Click();
    }

    static void PickFloridaLotto(TOpenForm& form) {
        // StateListClick refills LotteryList for the chosen state, so it runs before a lottery row
        // is picked; Florida's row 0 is FL649.DBF, as the first test checks.
        form.StateList->setCurrentRow(kFloridaEntry);
        form.StateListClick();
        form.LotteryList->setCurrentRow(0);
    }

    QString IniText() const {
        // The raw text lets a test check that no LOTTERY key was written at all.
        return QString::fromLatin1(ReadAll(ProgramFolder() + QStringLiteral("sortilan.ini")));
    }

    void SetUp() override {
        ShellTest::SetUp();
        // Every open, start-up and delete test builds sets with an index, so this skip in SetUp
        // covers all three fixtures.
        if (!NeedsIndexDriver())
            GTEST_SKIP() << "the index driver cannot create index tags yet";
    }
};

TEST_F(OpenTest, CatalogueListsFollowTheCheckBox) {
    TOpenForm form(*main_);
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Open Drawing File"));
    EXPECT_TRUE(form.UnitedStates->isChecked());
    EXPECT_FALSE(form.Autoload->isChecked());
    // At start there are 51 US entries with Arizona current, three lotteries listed, and none
    // selected yet.
    EXPECT_EQ(form.StateList->count(), 51);
    EXPECT_EQ(form.StateList->currentItem()->text(), QStringLiteral("Arizona"));
    EXPECT_EQ(form.LotteryList->count(), 3);
    EXPECT_TRUE(form.SelectedTableFile().isEmpty());

    form.UnitedStates->setChecked(false);
    form.UnitedStatesClick();
    // Unticking switches to the seven non-US entries, starting at Australia.
    EXPECT_EQ(form.StateList->count(), 7);
    EXPECT_EQ(form.StateList->currentItem()->text(), QStringLiteral("Australia"));
    EXPECT_EQ(form.LotteryList->item(2)->text(), QStringLiteral("Australian Powerball"));

    form.UnitedStates->setChecked(true);
    form.UnitedStatesClick();
    // Ticking again returns to Arizona at row 2, not to row 0.
    EXPECT_EQ(form.StateList->currentRow(), 2);
    form.StateList->setCurrentRow(0);
    form.StateListClick();
    // Row 0 has no lotteries, so LotteryList is emptied.
    EXPECT_EQ(form.LotteryList->count(), 0);
    PickFloridaLotto(form);
    EXPECT_EQ(form.SelectedTableFile(), QStringLiteral("FL649.DBF"));
}

TEST_F(OpenTest, OpensFromTheCatalogue) {
    MakeFlorida(120);
    RunOpenDialog([](TOpenForm& form) {
        PickFloridaLotto(form);
        form.OKBtnClick();
    });
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    // Only the open dialog was shown; no message box appeared.
    EXPECT_EQ(dialogs_->modalCount, 1);
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
    EXPECT_EQ(TotalDrawings, 120);
    // 120 drawings give a cutoff of 50, while the next test shows 30 drawings give 30. In these
    // cases the cutoff is the smaller of the count and 50.
    EXPECT_EQ(DrawingCutoffCount, 50);
    EXPECT_EQ(LotteryInfo.Description, QStringLiteral("Florida Lotto"));
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Sortilan - Florida Lotto"));
    EXPECT_EQ(main_->TotDrawings->text(), QStringLiteral("Total Drawings: 120"));
    EXPECT_EQ(main_->DrawingCutoff->text(), QStringLiteral("Drawing Cutoff: 50"));
    EXPECT_EQ(main_->LastDrawing->text(), QStringLiteral("Last Drawing: ") + LastDate(120));
    EXPECT_TRUE(main_->Table1.Active());
    for (QMenu* menu : {main_->Edit1, main_->Statistics1, main_->Play1})
        EXPECT_TRUE(menu->menuAction()->isEnabled());
    // Autoload was not ticked: the settings file names no set.
    EXPECT_FALSE(IniText().contains(QStringLiteral("LOTTERY")));
}

TEST_F(OpenTest, SmallSetUsesAllItsDrawings) {
    MakeFlorida(30);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    EXPECT_EQ(TotalDrawings, 30);
    EXPECT_EQ(DrawingCutoffCount, 30);
}

TEST_F(OpenTest, AutoloadRemembersTheSetOnlyAfterItOpened) {
    MakeFlorida(5);
    RunOpenDialog([](TOpenForm& form) {
        form.FormActivate();
        PickFloridaLotto(form);
        form.Autoload->setChecked(true);
        form.OKBtnClick();
    });
    // The setting lands in GENERAL/LOTTERY as the bare table name.
    EXPECT_EQ(kit::TIniFile(ProgramFolder() + QStringLiteral("sortilan.ini"))
                  .ReadString(QStringLiteral("GENERAL"), QStringLiteral("LOTTERY"), QString()),
              QStringLiteral("FL649.DBF"));

    // A set that cannot be opened is not remembered.
    QFile::remove(ProgramFolder() + QStringLiteral("sortilan.ini"));
    // An INF too short to read makes the next open fail, and the settings file removed above must
    // not come back.
    WriteAll(DataFolder() + QStringLiteral("FL649.INF"), "short");
    RunOpenDialog([](TOpenForm& form) {
        PickFloridaLotto(form);
        form.Autoload->setChecked(true);
        form.OKBtnClick();
    });
    EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("sortilan.ini")));
}

TEST_F(OpenTest, CatalogueMissingFileMessages) {
    // The catalogue route appends this hint to each missing-file message, unlike the start-up
    // route below.
    const QString tail =
        QStringLiteral(". Choose NEW DRAWING FILE in the FILE menu to create a file.");
    // OK with no lottery picked gives NoLotterySelectedMessage.
    RunOpenDialog([](TOpenForm& form) { form.OKBtnClick(); });
    RunOpenDialog([](TOpenForm& form) {
        PickFloridaLotto(form);
        form.OKBtnClick();
    });
    // Each step adds one more file, so the messages show the check order: table, then index, then
    // definition. Each message names the first file missing.
    WriteAll(DataFolder() + QStringLiteral("FL649.DBF"), "x");
    RunOpenDialog([](TOpenForm& form) {
        PickFloridaLotto(form);
        form.OKBtnClick();
    });
    WriteAll(DataFolder() + QStringLiteral("FL649.NSX"), "x");
    RunOpenDialog([](TOpenForm& form) {
        PickFloridaLotto(form);
        form.OKBtnClick();
    });
    EXPECT_EQ(Messages(), (QStringList{
                              QString::fromLatin1(NoLotterySelectedMessage),
                              QStringLiteral("Could not find the file FL649.DBF") + tail,
                              QStringLiteral("Could not find the file FL649.NSX") + tail,
                              QStringLiteral("Could not find the file FL649.INF") + tail,
                          }));
    EXPECT_TRUE(CurrentDrawingFile.isEmpty());
    EXPECT_FALSE(main_->Edit1->menuAction()->isEnabled());
}

TEST_F(OpenTest, MissingFileKeepsTheOpenSet) {
    MakeFlorida(8);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    RunOpenDialog([](TOpenForm& form) {
        form.StateList->setCurrentRow(2);
        form.StateListClick();
        // Arizona Lotto's files don't exist, so the open fails, and FL649 must stay open with its
        // 8 drawings and menus.
        form.LotteryList->setCurrentRow(1); // Arizona Lotto: not there
        form.OKBtnClick();
    });
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_TRUE(main_->Table1.Active());
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
    EXPECT_EQ(TotalDrawings, 8);
    EXPECT_TRUE(main_->Edit1->menuAction()->isEnabled());
}

TEST_F(OpenTest, BrowseOpensThePickedFileFromItsOwnFolder) {
    QTemporaryDir elsewhere;
    const QString other = elsewhere.path() + QLatin1Char('/');
    // The other folder holds a 7-drawing FL649, and the data folder holds a 3-drawing set of the
    // same name.
    MakeFlorida(7, other);
    MakeFlorida(3); // a set of the same name in the data directory
    // The picker returns this path.
    dialogs_->files = {other + QStringLiteral("FL649.DBF")};
    int result = -1;
    RunOpenDialog([&result](TOpenForm& form) {
        form.Autoload->setChecked(true);
        form.BrowseButtonClick();
        result = form.result();
    });
    // Browse opens the set and accepts the dialog itself, with no OK press.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(Messages().isEmpty());
    // Seven drawings prove the table came from the picked folder, not the data folder's set of the
    // same name.
    EXPECT_EQ(TotalDrawings, 7);
    // Canonical paths resolve links, so the temporary folder compares as the same location however
    // its path is spelled.
    EXPECT_EQ(QFileInfo(main_->OpenTablePath()).canonicalFilePath(),
              QFileInfo(other + QStringLiteral("FL649.DBF")).canonicalFilePath());
    // Only a set in the data directory can be opened at start.
    EXPECT_FALSE(IniText().contains(QStringLiteral("LOTTERY")));
}

TEST_F(OpenTest, BrowseChecksThePickedFolderAndStaysOpen) {
    QTemporaryDir elsewhere;
    const QString other = elsewhere.path() + QLatin1Char('/');
    MakeFlorida(7, other);
    MakeFlorida(3);
    // Without its index, the picked set can't open.
    ASSERT_TRUE(QFile::remove(other + QStringLiteral("FL649.NSX")));
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    dialogs_->files = {other + QStringLiteral("FL649.DBF")};
    int result = -1;
    RunOpenDialog([&result](TOpenForm& form) {
        form.BrowseButtonClick();
        result = form.result();
    });
    // The dialog stays open with result 0, and the earlier 3-drawing set stays open with it.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Could not find the file FL649.NSX. Choose "
                                                     "NEW DRAWING FILE in the FILE menu to create "
                                                     "a file.")});
    EXPECT_EQ(TotalDrawings, 3);
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
    ASSERT_EQ(dialogs_->pickerTitles.size(), 1u);
}

TEST_F(OpenTest, DamagedDefinitionKeepsThePreviousSet) {
    MakeFlorida(9);
    // A second set, DEQ, whose INF is then patched to claim 40 numbers drawn.
    MakeSet(DataFolder(), QStringLiteral("DEQ"), Definition(gtQuinto, 5, 0, 52, DE), 2);
    QByteArray bytes = ReadAll(DataFolder() + QStringLiteral("DEQ.INF"));
    bytes[37] = 40; // 40 numbers drawn
    WriteAll(DataFolder() + QStringLiteral("DEQ.INF"), bytes);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));

    // The definition check fails before anything is closed, so FL649 stays with its 9 drawings in
    // the engine.
    EXPECT_FALSE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("DEQ.DBF"), TOpenRoute::Dialog));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_EQ(Messages()[0], QStringLiteral("The lottery definition file DEQ.INF is damaged: "
                                            "numbers drawn 40 is out of range."));
    EXPECT_TRUE(main_->Table1.Active());
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
    EXPECT_EQ(LotteryInfo.Description, QStringLiteral("Florida Lotto"));
    EXPECT_EQ(TotalDrawings, 9);
    EXPECT_EQ(main_->Engine1.Count(), 9);
}

TEST_F(OpenTest, EngineErrorReopensThePreviousSetOrClosesAll) {
    MakeFlorida(9);
    MakeSet(DataFolder(), QStringLiteral("PB545"), Definition(gtPowerball, 6, 1, 45), 2);
    // The table is overwritten with 40 bytes of 0x03, so the engine can't read it, and the earlier
    // set is reopened.
    WriteAll(DataFolder() + QStringLiteral("PB545.DBF"), QByteArray(40, '\x03'));
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));

    EXPECT_FALSE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("PB545.DBF"), TOpenRoute::Dialog));
    EXPECT_EQ(Messages().size(), 1);
    // The message names the file by a clean path.
    EXPECT_FALSE(Messages()[0].contains(QStringLiteral("//"))) << Messages()[0].toStdString();
    EXPECT_FALSE(QString::fromStdString(main_->Table1.FullPath()).contains(QStringLiteral("//")));
    EXPECT_TRUE(main_->Table1.Active());
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
    EXPECT_EQ(main_->Engine1.Count(), 9);
    EXPECT_TRUE(main_->Edit1->menuAction()->isEnabled());

    // With the previous set gone as well, no set stays open and nothing is enabled.
    main_->Table1.Close();
    ASSERT_TRUE(QFile::remove(DataFolder() + QStringLiteral("FL649.DBF")));
    EXPECT_FALSE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("PB545.DBF"), TOpenRoute::Dialog));
    EXPECT_FALSE(main_->Table1.Active());
    EXPECT_TRUE(CurrentDrawingFile.isEmpty());
    EXPECT_EQ(TotalDrawings, 0);
    EXPECT_FALSE(main_->Edit1->menuAction()->isEnabled());
    EXPECT_FALSE(main_->LotteryInfo1->isEnabled() && main_->Edit1->menuAction()->isEnabled());
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Sortilan"));
}

TEST_F(OpenTest, TableWithoutTheDefinitionsFieldsIsRefused) {
    MakeSet(DataFolder(), QStringLiteral("FL649"), Definition(gtPick567Lotto, 6, 0, 49, FL), 1);
    // The definition now claims 8 numbers, while the table was built for 6.
    WriteLotteryInfoFile(DataFolder() + QStringLiteral("FL649.INF"),
                         Definition(gtPick567Lotto, 8, 0, 49, FL));
    EXPECT_FALSE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    EXPECT_EQ(Messages(),
              QStringList{QStringLiteral("The drawing file FL649.DBF has no field P7 "
                                         "for the 8 numbers of its lottery definition.")});
    // After the refusal no table is left open.
    EXPECT_FALSE(main_->Table1.Active());
}

class StartUpTest : public OpenTest {
protected:
    // Writes GENERAL/LOTTERY in sortilan.ini as the set to open at start.
    void WriteLotterySetting(const QString& value) {
        kit::TIniFile(ProgramFolder() + QStringLiteral("sortilan.ini"))
            .WriteString(QStringLiteral("GENERAL"), QStringLiteral("LOTTERY"), value);
    }
};

TEST_F(StartUpTest, OpensTheSetNamedInTheSettings) {
    MakeFlorida(60);
    // The name is in lower case. The lookup in the data folder still finds the set, and
    // CurrentDrawingFile keeps the name as written.
    WriteLotterySetting(QStringLiteral("fl649.dbf"));
    // A command-line name for a set that doesn't exist is also given. The setting wins, so no
    // message appears.
    main_->CommandLineFile = QStringLiteral("PB545.DBF");
    main_->FormActivate();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("fl649.dbf"));
    // Start-up shows "Last Draw: ", where the open dialog shows "Last Drawing: ".
    EXPECT_EQ(main_->LastDrawing->text(), QStringLiteral("Last Draw: ") + LastDate(60));
    EXPECT_EQ(DrawingCutoffCount, 50);
    EXPECT_EQ(main_->HotCutoff->text(), QStringLiteral("Hot Number Cutoff: 10"));
    // A second activation does nothing.
    main_->FormActivate();
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(StartUpTest, OpensTheCommandLineSetWhenTheSettingsNameNone) {
    MakeFlorida(4);
    main_->CommandLineFile = QStringLiteral("FL649.DBF");
    main_->FormActivate();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(TotalDrawings, 4);
    EXPECT_EQ(main_->LastDrawing->text(), QStringLiteral("Last Draw: ") + LastDate(4));
}

TEST_F(StartUpTest, NothingNamed) {
    main_->FormActivate();
    // With nothing in the settings or on the command line, start-up gives one hint.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral(
                              "Select the Open Drawing File command in the File menu to open a "
                              "lottery.")});
    EXPECT_FALSE(main_->Table1.Active());
    // Buttons that need an open set are disabled, and the others stay enabled.
    for (int number : {2, 3, 5, 10, 15})
        EXPECT_FALSE(main_->SpeedButton(number)->isEnabled()) << number;
    for (int number : {1, 4, 16, 17})
        EXPECT_TRUE(main_->SpeedButton(number)->isEnabled()) << number;
}

TEST_F(StartUpTest, MissingFilesGiveTheShortMessages) {
    struct Case {
        const char* present; // files written before the start
        const char* message;
    } cases[] = {
        {"", "Could not find the file FL649.DBF."},
        {"FL649.DBF", "Could not find the file FL649.NSX."},
        {"FL649.NSX", "Could not find the file FL649.INF."},
    };
    // Files written by earlier cases are kept, so the cases build up: the second has only the
    // table, the third the table and the index.
    for (const Case& c : cases) {
        if (*c.present)
            WriteAll(DataFolder() + QLatin1String(c.present), "x");
        // Restart gives a fresh main form, so the one-time start-up in FormActivate runs again.
        Restart();
        dialogs_->messages.clear();
        main_->CommandLineFile = QStringLiteral("FL649.DBF");
        main_->FormActivate();
        // Start-up messages are the short form, ending in a period without the catalogue hint.
        EXPECT_EQ(Messages(), QStringList{QLatin1String(c.message)});
        EXPECT_TRUE(CurrentDrawingFile.isEmpty());
        EXPECT_FALSE(main_->Edit1->menuAction()->isEnabled());
    }
}

TEST_F(StartUpTest, OnlyBareNamesInTheDataDirectoryAreAccepted) {
    QTemporaryDir elsewhere;
    MakeFlorida(4, elsewhere.path() + QLatin1Char('/'));
    // A full path to a valid set in another folder is refused, and the message names it as
    // written.
    WriteLotterySetting(elsewhere.path() + QStringLiteral("/FL649.DBF"));
    main_->FormActivate();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Could not find the file ") +
                                      elsewhere.path() + QStringLiteral("/FL649.DBF.")});
    EXPECT_FALSE(main_->Table1.Active());
}

class DeleteTest : public OpenTest {
protected:
    void Delete(const QString& path, kit::Answer answer = kit::Answer::Yes) {
        // The file picker returns `path`, and the yes/no prompt gets `answer`, which defaults to
        // Yes.
        dialogs_->files = {path};
        dialogs_->answers = {answer};
        main_->DeleteLottoFile1Click();
    }
};

TEST_F(DeleteTest, DeletesTheThreeFilesAfterAsking) {
    MakeFlorida(2);
    // With No nothing is deleted; the picker's title is checked as well.
    Delete(DataFolder() + QStringLiteral("FL649.DBF"), kit::Answer::No);
    ASSERT_EQ(dialogs_->messages.size(), 1u);
    EXPECT_EQ(dialogs_->messages[0].kind, QStringLiteral("yesno"));
    EXPECT_EQ(dialogs_->messages[0].text,
              QStringLiteral("Are you sure you want to delete the file FL649.DBF?"));
    EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("FL649.INF")));
    EXPECT_EQ(dialogs_->pickerTitles, std::vector<QString>{QStringLiteral("Delete Drawing File")});

    dialogs_->messages.clear();
    Delete(DataFolder() + QStringLiteral("FL649.DBF"));
    // With Yes the question comes first, then the deleted message, and all three files are gone.
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("Are you sure you want to delete the file "
                                                      "FL649.DBF?"),
                                       QStringLiteral("FL649.DBF has been deleted.")}));
    EXPECT_TRUE(QDir(DataFolder()).isEmpty());
}

TEST_F(DeleteTest, NamesMatchWithoutRegardToCase) {
    // The three names differ from one another only in case, yet all of them are matched to the
    // picked table.
    WriteAll(DataFolder() + QStringLiteral("tx3.dbf"), "x");
    WriteAll(DataFolder() + QStringLiteral("Tx3.Nsx"), "x");
    WriteAll(DataFolder() + QStringLiteral("TX3.INF"), "x");
    Delete(DataFolder() + QStringLiteral("tx3.dbf"));
    // The message names the table as picked.
    EXPECT_EQ(Messages().last(), QStringLiteral("tx3.dbf has been deleted."));
    EXPECT_TRUE(QDir(DataFolder()).isEmpty());
}

TEST_F(DeleteTest, AllThreeAreCheckedBeforeAnyIsDeleted) {
    WriteAll(DataFolder() + QStringLiteral("TX3.DBF"), "x");
    WriteAll(DataFolder() + QStringLiteral("TX3.INF"), "x");
    // The NSX is missing, and all three files are checked before any is removed, so the table and
    // the definition survive.
    Delete(DataFolder() + QStringLiteral("TX3.DBF"));
    EXPECT_EQ(Messages().last(),
              QStringLiteral("Could not find the file TX3.NSX. The file could not be deleted."));
    EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("TX3.DBF")));
    EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("TX3.INF")));
}

TEST_F(DeleteTest, FilesAreFoundInThePickedFolder) {
    QTemporaryDir elsewhere;
    const QString other = elsewhere.path() + QLatin1Char('/');
    for (const char* name : {"FL649.DBF", "FL649.NSX", "FL649.INF"}) {
        WriteAll(other + QLatin1String(name), "x");
        WriteAll(DataFolder() + QLatin1String(name), "x");
    }
    // Only the picked folder's set goes; the data folder's three files remain.
    Delete(other + QStringLiteral("FL649.DBF"));
    EXPECT_TRUE(QDir(other).isEmpty());
    EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files).size(), 3);
}

TEST_F(DeleteTest, TheOpenSetIsClosedFirst) {
    MakeFlorida(2);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    // The open set is closed before its files are deleted.
    Delete(DataFolder() + QStringLiteral("FL649.DBF"));
    EXPECT_EQ(Messages().last(), QStringLiteral("FL649.DBF has been deleted."));
    EXPECT_FALSE(main_->Table1.Active());
    EXPECT_TRUE(CurrentDrawingFile.isEmpty());
    EXPECT_FALSE(main_->Edit1->menuAction()->isEnabled());
    EXPECT_TRUE(QDir(DataFolder()).isEmpty());
}

TEST_F(DeleteTest, CancelledPickerDoesNothing) {
    MakeFlorida(2);
    // No file is queued for the picker, so it returns none: no prompt, no message, and all three
    // files are kept.
    main_->DeleteLottoFile1Click();
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files).size(), 3);
}

TEST_F(DeleteTest, AnOpenSetThatCannotBeDeletedStaysOpen) {
    MakeFlorida(2);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    // The index is no file: nothing can be deleted, so the set is not closed either.
    QFile::remove(DataFolder() + QStringLiteral("FL649.NSX"));
    QDir().mkpath(DataFolder() + QStringLiteral("FL649.NSX"));
    Delete(DataFolder() + QStringLiteral("FL649.DBF"));
    // Only the end of the message is checked: it must end with DeleteFailedMessage, whatever names
    // the file before it.
    EXPECT_TRUE(Messages().last().endsWith(DeleteFailedMessage()))
        << Messages().last().toStdString();
    EXPECT_TRUE(main_->Table1.Active());
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
    EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("FL649.DBF")));
}

TEST_F(DeleteTest, APathPickedWithDoubledSeparatorsIsShownClean) {
    MakeFlorida(2);
    // The picked path carries a doubled separator and a "./" segment, and no message may show the
    // doubled separator.
    Delete(DataFolder() + QStringLiteral("/./FL649.DBF"));
    for (const QString& message : Messages())
        EXPECT_FALSE(message.contains(QStringLiteral("//"))) << message.toStdString();
    EXPECT_EQ(Messages().last(), QStringLiteral("FL649.DBF has been deleted."));
}

TEST_F(DeleteTest, DeletingTheAutoloadedSetClearsTheSetting) {
    MakeFlorida(2);
    // The setting is written in lower case while the set's files are upper case, and the clear
    // still matches.
    WriteAutoloadLottery(SettingsFilePath(), QStringLiteral("fl649.dbf"));
    Delete(DataFolder() + QStringLiteral("FL649.DBF"));
    EXPECT_EQ(ReadSettings(SettingsFilePath()).Lottery, QString());
}

TEST_F(OpenTest, ClearingAutoloadClearsTheSetting) {
    MakeFlorida(5);
    WriteAutoloadLottery(SettingsFilePath(), QStringLiteral("FL649.DBF"));
    RunOpenDialog([](TOpenForm& form) {
        form.FormActivate();
        // The box shows the setting as it stands.
        EXPECT_TRUE(form.Autoload->isChecked());
        PickFloridaLotto(form);
        form.Autoload->setChecked(false);
        form.OKBtnClick();
    });
    // Unticking the box while the set is named clears the setting.
    EXPECT_EQ(ReadSettings(SettingsFilePath()).Lottery, QString());
}

TEST_F(OpenTest, TheKeyboardAloneChoosesAndOpensALottery) {
    MakeFlorida(5);
    RunOpenDialog([](TOpenForm& form) {
        form.FormActivate();
        form.show();
        form.StateList->setFocus();
        form.StateList->setCurrentRow(kFloridaEntry);
        form.LotteryList->setFocus();
        // OK with no lottery picked asks for one and keeps the dialog open.
        form.OKBtnClick();
        EXPECT_EQ(form.result(), 0);
        // After End and then Home, the first lottery, FL649, is selected.
        for (const int key : {Qt::Key_End, Qt::Key_Home}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(form.LotteryList, &press);
        }
        EXPECT_EQ(form.SelectedTableFile(), QStringLiteral("FL649.DBF"));
        // Return in the list opens the selected lottery, as OK would.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form.LotteryList, &enter);
    });
    // The first message is the refusal from the early OK.
    EXPECT_EQ(Messages().first(), QString::fromLatin1(NoLotterySelectedMessage));
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
}

// Tabbing into the list marks its first lottery without selecting it; Enter opens that one,
// as a double-click would.
TEST_F(OpenTest, EnterOpensTheLotteryThatHasTheFocus) {
    MakeFlorida(5);
    RunOpenDialog([](TOpenForm& form) {
        form.FormActivate();
        form.show();
        // Making the form the active window lets the focus changes and key clicks below reach it.
        QApplication::setActiveWindow(&form);
        form.StateList->setFocus(Qt::TabFocusReason);
        // A key press in the state list comes first, then Florida is made the current row before
        // Tab.
        QTest::keyClick(form.StateList, Qt::Key_Down);
        form.StateList->setCurrentRow(kFloridaEntry);
        // Tab moves focus to LotteryList, which gets a current item but no selection.
        QTest::keyClick(form.StateList, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), form.LotteryList);
        ASSERT_NE(form.LotteryList->currentItem(), nullptr);
        EXPECT_EQ(form.SelectedTableFile(), QString()); // marked, not selected
        // Return accepts with the marked lottery.
        QTest::keyClick(form.LotteryList, Qt::Key_Return);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    });
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
}

TEST_F(OpenTest, TheDrawingsCountedAtOpenLeaveDeletedRecordsOut) {
    MakeFlorida(5);
    {
        // A drawing deleted by an earlier run whose pack failed: still in the file, hidden.
        tbl::TTable table;
        // A separate table and engine, outside the main form, mark one record deleted.
        tbl::TEngine engine(&table);
        table.DatabaseName = DataFolder().toStdString();
        table.TableName = "FL649.DBF";
        table.Open();
        engine.GoBottom();
        engine.DeleteRecord();
        // The record is flagged but stays in the file: the engine's Count still reports 5.
        ASSERT_EQ(engine.Count(), 5);
        table.Close();
    }
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    // Opening counts only live records, giving 4, and the cutoff follows at 4.
    EXPECT_EQ(TotalDrawings, 4);
    EXPECT_EQ(main_->TotDrawings->text(), QStringLiteral("Total Drawings: 4"));
    EXPECT_EQ(DrawingCutoffCount, 4);
}
