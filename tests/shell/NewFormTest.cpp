// The lottery definition dialog in both modes, and creating a drawing file set through it.
#include "ShellFixture.h"

#include "shell/DrawingFiles.h"
#include "shell/GameDefaults.h"
#include "shell/new2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

using namespace shell;
using namespace shelltest;

namespace {

constexpr int FL = 10, NJ = 31, PA = 39;

// The user picks an entry of a list: the selection and the pick handler.
void PickGameType(TNewForm& form, int type) {
    // Both steps are taken, so the combo shows the entry and the form's defaults for it are
    // applied before the caller's next assertion.
    form.GameType->setCurrentIndex(type);
    // The handler receives the same index the combo now shows, so it reads a consistent state
    // whether it uses its argument or the current index.
    form.GameTypeChange(type);
}

void PickState(TNewForm& form, int state) {
    form.State->setCurrentIndex(state);
    form.StateChange(state);
}

} // namespace

class NewFormTest : public ShellTest {
protected:
    // Runs File > New > Drawing File..., letting `fill` set the dialog before OK.
    void CreateThroughDialog(const std::function<void(TNewForm&)>& fill) {
        // The fixture calls this hook when the program shows a modal dialog. The lambda fills the
        // form, presses OK and returns the form's own result. A refused OK therefore comes back as
        // 0, and the caller sees the dialog as not accepted. `fill` is captured by value, so the
        // hook keeps its own copy after this method returns.
        dialogs_->onModal = [fill](QDialog& dialog) {
            auto& form = dynamic_cast<TNewForm&>(dialog);
            fill(form);
            form.OKBtnClick();
            return form.result();
        };
        // The menu handler builds the dialog and shows it modally, which reaches the hook above,
        // so everything it does after OK has run before this call returns.
        main_->LottoFile1Click();
    }

    // Type first, then state: picking a type applies its own defaults, and for some types that
    // sets State (Keystone fixes it to PA), so a state picked earlier could be overwritten. With
    // the type's defaults of 6 numbers up to 49 this gives the set FL649.
    static void FloridaLotto(TNewForm& form) {
        PickGameType(form, gtPick567Lotto);
        PickState(form, FL);
    }
};

TEST_F(NewFormTest, NewDialogStartsWithTheFormValues) {
    // A value of 1 puts the form in new-file mode with the title "New Drawing File"; 0, as in the
    // edit test below, gives "Edit Lottery Info".
    NewFileMode = 1;
    TNewForm form(*main_);
    // FormActivate runs here as it would when the dialog is shown, so the starting values asserted
    // below are in place.
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("New Drawing File"));
    EXPECT_EQ(form.GameType->currentText(), QStringLiteral("Pick 5, 6, or 7 Lotto"));
    EXPECT_EQ(form.Country->currentText(), QStringLiteral("United States"));
    EXPECT_EQ(form.State->currentText(), QString());
    EXPECT_EQ(form.NumbersDrawn->value(), 6);
    EXPECT_EQ(form.HighestNumber->value(), 42);
    EXPECT_EQ(form.HighestBonus->value(), 1);
    EXPECT_EQ(form.Description->text(), QStringLiteral("Lotto"));
    EXPECT_TRUE(form.LowestNumber->isEnabled());
    EXPECT_TRUE(form.BetSlipInfo->isHidden());
    // The thirteen type entries include a reserved slot at index 2, which a later test shows
    // leaves the definition unchanged.
    EXPECT_EQ(form.GameType->count(), 13);
    EXPECT_EQ(form.GameType->itemText(2), QStringLiteral("Reserved for Future Use"));
    EXPECT_EQ(form.State->count(), 53);

    // Picking the lotto type changes the starting values: highest number 42 becomes 49, highest
    // bonus 1 becomes 0, and LowestNumber is locked at 1.
    PickGameType(form, gtPick567Lotto);
    EXPECT_EQ(form.HighestNumber->value(), 49);
    EXPECT_EQ(form.HighestBonus->value(), 0);
    EXPECT_FALSE(form.LowestNumber->isEnabled());
    EXPECT_EQ(form.LowestNumber->value(), 1);
}

TEST_F(NewFormTest, ReservedTypeChangesNothing) {
    NewFileMode = 1;
    TNewForm form(*main_);
    form.FormActivate();
    PickGameType(form, gtPowerball);
    form.Description->setText(QStringLiteral("Mine"));
    form.Monday->setChecked(true);
    // TakeOver reads every field of the form into a TLotteryInfo, so comparing two snapshots
    // catches any field the reserved pick touched.
    const TLotteryInfo before = form.TakeOver();
    PickGameType(form, gtCaliforniaDecco);
    TLotteryInfo after = form.TakeOver();
    // The type itself is expected to differ, and copying it over limits the comparison to every
    // other field.
    after.GameType = before.GameType;
    EXPECT_EQ(after, before);
    EXPECT_FALSE(form.NumbersDrawn->isEnabled());
}

TEST_F(NewFormTest, GameTypeDefaultsAndCommissionRows) {
    NewFileMode = 1;
    TNewForm form(*main_);
    form.FormActivate();
    // A named game fills the description, the state and the commission rows as one set and locks
    // State, so it can't be paired with another state.
    PickGameType(form, gtKeystone);
    EXPECT_EQ(form.Description->text(), QStringLiteral("Pensylvania Keystone"));
    EXPECT_EQ(form.State->currentText(), QStringLiteral("PA"));
    EXPECT_FALSE(form.State->isEnabled());
    EXPECT_EQ(form.CommissionName->text(), QStringLiteral("Department of Revenue"));
    EXPECT_EQ(form.CommissionCity->text(), QStringLiteral("Middletown"));
    EXPECT_TRUE(form.SixMatches->isChecked());

    PickGameType(form, gtTriState);
    EXPECT_EQ(form.CommissionName->text(), QStringLiteral("Tri-State Lottery Commission"));
    // For Tri-State only Matches[5] is ticked, and Matches[0] is the only disabled box of the
    // seven.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(form.Matches[k]->isChecked(), k == 5) << k;
        EXPECT_EQ(form.Matches[k]->isEnabled(), k != 0) << k;
    }
    EXPECT_TRUE(form.Wednesday->isChecked());
    EXPECT_TRUE(form.Saturday->isChecked());
    EXPECT_FALSE(form.Friday->isChecked());

    // Keno clears the commission rows, re-enables State and disables Country.
    PickGameType(form, gtKeno);
    EXPECT_EQ(form.CommissionName->text(), QString());
    EXPECT_TRUE(form.State->isEnabled());
    EXPECT_FALSE(form.Country->isEnabled());
    EXPECT_FALSE(form.Sunday->isChecked());
    EXPECT_TRUE(form.Saturday->isChecked());

    PickGameType(form, gtPick567Lotto);
    PickState(form, PA);
    EXPECT_EQ(form.CommissionName->text(), QStringLiteral("Pennsylvania Lottery"));
    EXPECT_EQ(form.CommissionState->text(), QStringLiteral("PA"));
    form.CommissionFax->setText(QStringLiteral("1"));
    // Index 1 has no CommissionTable row, as checked below, so every commission field is blanked,
    // including the fax typed by hand above, instead of keeping values from PA.
    PickState(form, 1); // AL: no commission row
    EXPECT_EQ(form.CommissionName->text(), QString());
    EXPECT_EQ(form.CommissionFax->text(), QString());
}

TEST_F(NewFormTest, CommissionTableHasItsThirtySevenKeys) {
    // 37 indices carry a row, and each row's State must equal the code at the same index of
    // StateCodes, so the table and the state list can't drift apart.
    EXPECT_EQ(CommissionTableKeys().size(), 37u);
    for (int key : CommissionTableKeys()) {
        ASSERT_NE(CommissionTable(key), nullptr) << key;
        EXPECT_EQ(QLatin1String(CommissionTable(key)->State), StateCodes().at(key)) << key;
    }
    EXPECT_EQ(CommissionTable(0), nullptr);
    EXPECT_EQ(CommissionTable(1), nullptr);
    EXPECT_STREQ(CommissionTable(15)->Name, "The Hoosier Lottery");
    EXPECT_STREQ(CommissionTable(26)->City, "Jefferson City");
}

TEST_F(NewFormTest, CreatesTheSetAndOpensIt) {
    // Creating a set builds an index, so this test and the others that create sets are skipped
    // where the index driver can't do that.
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    // The file stem is state code, numbers drawn and highest number: FL, 6 and 49 give FL649, as
    // DrawingFileStem also shows for the keno set below.
    CreateThroughDialog(&NewFormTest::FloridaLotto);
    EXPECT_EQ(Messages(), QStringList{QString::fromLatin1(SetCreatedMessage)});
    for (const char* name : {"FL649.DBF", "FL649.NSX", "FL649.INF"})
        EXPECT_TRUE(QFile::exists(DataFolder() + QLatin1String(name))) << name;
    // Exactly three entries, hidden ones included, so creation leaves no temporary or extra file
    // beside the set.
    EXPECT_EQ(
        QDir(DataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        3);
    EXPECT_EQ(CurrentDrawingFile, QStringLiteral("FL649.DBF"));
    EXPECT_EQ(LotteryInfo.Description, QStringLiteral("Lotto"));
    // The INF file holds exactly the serialised form of the definition now in LotteryInfo.
    EXPECT_EQ(ReadAll(DataFolder() + QStringLiteral("FL649.INF")), LotteryInfoToBytes(LotteryInfo));
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Sortilan - Lotto"));
    EXPECT_EQ(main_->TotDrawings->text(), QStringLiteral("Total Drawings: 0"));
    EXPECT_EQ(main_->DrawingCutoff->text(), QStringLiteral("Drawing Cutoff: 0"));
    EXPECT_EQ(main_->LastDrawing->text(), QStringLiteral("Last Drawing: "));
    EXPECT_EQ(TotalDrawings, 0);
    EXPECT_EQ(DrawingCutoffCount, 0);
    EXPECT_TRUE(main_->Table1.Active());
    // A fresh table for six numbers has seven fields, and field 1 is two characters wide.
    EXPECT_EQ(main_->Table1.FieldCount(), 7);
    EXPECT_EQ(main_->Table1.FieldDef(1).Width, 2);
    EXPECT_TRUE(main_->Edit1->menuAction()->isEnabled());
    EXPECT_TRUE(main_->LotteryInfo1->isEnabled());
    // Nothing can be analysed yet.
    main_->NumberStatistics1Click();
    EXPECT_EQ(Messages().size(), 2);
}

TEST_F(NewFormTest, KickerTableIsCreatedForNewJersey) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    CreateThroughDialog([](TNewForm& form) {
        PickGameType(form, gtPick567Lotto);
        PickState(form, NJ);
        // Highest 46 with 6 numbers gives the stem NJ646; New Jersey also gets the NJK kicker
        // table with its own index.
        form.HighestNumber->setValue(46);
    });
    for (const char* name : {"NJ646.DBF", "NJ646.NSX", "NJ646.INF", "NJK.DBF", "NJK.NSX"})
        EXPECT_TRUE(QFile::exists(DataFolder() + QLatin1String(name))) << name;
    // The kicker table is opened on its own table object, outside the main form, to read its
    // layout: six fields, the last one character wide.
    tbl::TTable kicker;
    kicker.DatabaseName = DataFolder().toStdString();
    kicker.TableName = "NJK.DBF";
    kicker.Open();
    EXPECT_EQ(kicker.FieldCount(), 6);
    EXPECT_EQ(kicker.FieldDef(5).Width, 1);
}

TEST_F(NewFormTest, ExistingSetIsReplacedOnlyOnYes) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    TLotteryInfo old = Definition(gtPick567Lotto, 6, 0, 49, FL);
    old.Description = QStringLiteral("Old Florida");
    // An existing FL649 set with 12 drawings is opened, so the replace prompt also has to deal
    // with a table that is in use.
    MakeSet(DataFolder(), QStringLiteral("FL649"), old, 12);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    const QByteArray oldTable = ReadAll(DataFolder() + QStringLiteral("FL649.DBF"));

    // The first yes/no answer is No: the open set, its table bytes and its drawing count must all
    // stay as they were.
    dialogs_->answers = {kit::Answer::No};
    CreateThroughDialog(&NewFormTest::FloridaLotto);
    ASSERT_EQ(dialogs_->messages.size(), 1u);
    EXPECT_EQ(dialogs_->messages[0].kind, QStringLiteral("yesno"));
    EXPECT_EQ(dialogs_->messages[0].text, QString::fromLatin1(ReplaceSetQuestion));
    EXPECT_EQ(LotteryInfo.Description, QStringLiteral("Old Florida"));
    EXPECT_EQ(ReadAll(DataFolder() + QStringLiteral("FL649.DBF")), oldTable);
    EXPECT_EQ(TotalDrawings, 12);
    EXPECT_TRUE(main_->Table1.Active());

    dialogs_->messages.clear();
    // With Yes the set is rebuilt empty, the question is followed by the created message, and the
    // INF on disk carries the new description.
    dialogs_->answers = {kit::Answer::Yes};
    CreateThroughDialog(&NewFormTest::FloridaLotto);
    EXPECT_EQ(Messages(), (QStringList{QString::fromLatin1(ReplaceSetQuestion),
                                       QString::fromLatin1(SetCreatedMessage)}));
    EXPECT_EQ(LotteryInfo.Description, QStringLiteral("Lotto"));
    EXPECT_EQ(TotalDrawings, 0);
    EXPECT_EQ(main_->Engine1.Count(), 0);
    EXPECT_EQ(ReadLotteryInfoFile(DataFolder() + QStringLiteral("FL649.INF")).Description,
              QStringLiteral("Lotto"));
}

TEST_F(NewFormTest, DefinitionWithoutFileNameIsRefusedAndTheDialogStays) {
    // -1 marks that the hook never ran.
    int result = -1;
    dialogs_->onModal = [&result](QDialog& dialog) {
        auto& form = dynamic_cast<TNewForm&>(dialog);
        // A daily pick type with 5 numbers drawn gives a definition for which no file name can be
        // formed, so OK is refused with NoStemMessage.
        PickGameType(form, gtPick34Daily);
        form.NumbersDrawn->setValue(5);
        form.OKBtnClick();
        result = form.result();
        // OK left the dialog open with result 0, so the hook ends it as cancelled itself; the data
        // folder must still be empty afterwards.
        return int(QDialog::Rejected);
    };
    main_->LottoFile1Click();
    EXPECT_EQ(Messages(), QStringList{QString::fromLatin1(NoStemMessage)});
    EXPECT_EQ(result, 0); // not closed by OK
    EXPECT_TRUE(QDir(DataFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(NewFormTest, FailedCreationAnnouncesNothingAndLeavesNothing) {
    // A file where the data directory should be: nothing can be created there.
    ASSERT_TRUE(QDir(DataFolder()).removeRecursively());
    // A regular file named data sits where the data folder would be created, so creation fails
    // before any file of the set is written.
    WriteAll(ProgramFolder() + QStringLiteral("data"), "not a folder");
    const TLotteryInfo before = LotteryInfo;
    CreateThroughDialog(&NewFormTest::FloridaLotto);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Could not create the Lotto file.")});
    // On failure the previous definition stays, no set is open and the title shows no set name.
    EXPECT_EQ(LotteryInfo, before);
    EXPECT_TRUE(CurrentDrawingFile.isEmpty());
    EXPECT_FALSE(main_->Table1.Active());
    EXPECT_FALSE(main_->Edit1->menuAction()->isEnabled());
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Sortilan"));
}

TEST_F(NewFormTest, CreationFailingPartWayLeavesTheEarlierSetAsItWas) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    // An earlier set whose index name is taken by a folder: the table and the definition are
    // moved into place before the index fails to follow them.
    const QString data = DataFolder();
    WriteAll(data + QStringLiteral("FL649.DBF"), "old table");
    WriteAll(data + QStringLiteral("fl649.inf"), "old definition");
    // A non-empty folder at the index's name, so the index can't be moved into place after the
    // table and the definition have been.
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("FL649.NSX/inside")));
    // CreateDrawingSet is called directly and must throw ESetError once the index step fails.
    EXPECT_THROW(CreateDrawingSet(data, QStringLiteral("FL649"),
                                  shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10)),
                 ESetError);
    // The old table and the old lower-case definition are put back byte for byte, and no
    // upper-case FL649.INF from the new set is left.
    EXPECT_EQ(shelltest::ReadAll(data + QStringLiteral("FL649.DBF")), "old table");
    EXPECT_EQ(shelltest::ReadAll(data + QStringLiteral("fl649.inf")), "old definition");
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("FL649.INF")));
    // The expected order follows QDir's default name sort, which ignores case.
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("FL649.DBF"), QStringLiteral("fl649.inf"),
                           QStringLiteral("FL649.NSX")}));
}

TEST_F(NewFormTest, EditModeLoadsTheOpenDefinitionAndWritesItsOwnFile) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    // A ready-made set whose name does not follow the rule: a Canadian keno.
    TLotteryInfo keno = Definition(gtKeno, 20, 0, 70, 0, 1);
    keno.Description = QStringLiteral("Ontario Daily Keno");
    keno.DrawDays[1] = true;
    MakeSet(DataFolder(), QStringLiteral("CNKENO"), keno, 3);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("CNKENO.DBF"), TOpenRoute::Dialog));

    bool checked = false;
    dialogs_->onModal = [&checked, &keno](QDialog& dialog) {
        auto& form = dynamic_cast<TNewForm&>(dialog);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit Lottery Info"));
        EXPECT_EQ(form.TakeOver(), keno);
        // In edit mode the fields that shape the table are locked, while descriptive fields, draw
        // days, match boxes, bonus range and commission stay editable.
        for (QWidget* fixed : std::initializer_list<QWidget*>{
                 form.GameType, form.Country, form.State, form.NumbersDrawn, form.BonusNumbers,
                 form.HighestNumber, form.LowestNumber})
            EXPECT_FALSE(fixed->isEnabled()) << fixed->objectName().toStdString();
        for (QWidget* free : std::initializer_list<QWidget*>{
                 form.Description, form.Sunday, form.ZeroMatches, form.AllowDuplicates,
                 form.HighestBonus, form.CommissionName})
            EXPECT_TRUE(free->isEnabled()) << free->objectName().toStdString();
        form.Description->setText(QStringLiteral("Ontario Keno"));
        form.Tuesday->setChecked(true);
        form.OKBtnClick();
        checked = true;
        return form.result();
    };
    // The Lottery Info command opens the same form in edit mode; NewFileMode reads 0 afterwards.
    main_->LotteryInfo1Click();
    ASSERT_TRUE(checked);
    EXPECT_EQ(NewFileMode, 0);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(LotteryInfo.Description, QStringLiteral("Ontario Keno"));
    EXPECT_EQ(main_->windowTitle(), QStringLiteral("Sortilan - Ontario Keno"));
    // Edits are written to the open set's own CNKENO.INF; nothing is written under the rule's name
    // CN2070.INF.
    const TLotteryInfo written = ReadLotteryInfoFile(DataFolder() + QStringLiteral("CNKENO.INF"));
    EXPECT_EQ(written, LotteryInfo);
    // Tuesday lands in DrawDays[2], next to the Monday at index 1 set above.
    EXPECT_TRUE(written.DrawDays[2]);
    EXPECT_EQ(DrawingFileStem(keno), QStringLiteral("CN2070"));
    EXPECT_FALSE(QFile::exists(DataFolder() + QStringLiteral("CN2070.INF")));
    // The table isn't rebuilt, so its three drawings stay.
    EXPECT_EQ(TotalDrawings, 3);
}

TEST_F(NewFormTest, HelpTopicsOfBothModes) {
    // NewFileMode is set before each form is built, and each form is destroyed before the mode
    // changes.
    NewFileMode = 1;
    {
        TNewForm form(*main_);
        form.HelpBtnClick();
    }
    NewFileMode = 0;
    {
        TNewForm form(*main_);
        form.HelpBtnClick();
    }
    ASSERT_EQ(help_->requests.size(), 2u);
    // New mode asks for help context 118 and edit mode for 128.
    EXPECT_EQ(help_->requests[0].context, 118);
    EXPECT_EQ(help_->requests[1].context, 128);
}
