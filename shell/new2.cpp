/*
 * Holds the dialog that edits a lottery definition in four tabs: the game, its draw days and bet
 * slip, the bonus matches, and the lottery commission's address. The global NewFileMode picks what
 * OK does. When it is 1, OK makes a new drawing file set in the data folder. Any other value
 * writes the definition of the open drawing file. The constructor builds every page before it
 * wires the signals. FormActivate, LoadDefinition, GameTypeChange and StateChange fill the
 * controls from defaults or from an existing definition. TakeOver reads the controls back into a
 * TLotteryInfo, and OKBtnClick acts on it.
 */
#include "shell/new2.h"

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "shell/GameDefaults.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

// 1 means a new drawing file; anything else edits the open one. The constructor reads it for the
// dialog's help context, so it must be set before the form is made. FormActivate, OKBtnClick and
// HelpBtnClick read it too.
std::uint8_t NewFileMode = 1;

namespace {

// The range is set before the value, so the value is clamped to [low, high] rather than to the
// spin box's default range.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

// The width caps what the user can type. TakeOver cuts the text to the same width again before
// storing it.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int width, int context) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(width);
    SetHelpContext(edit, context);
    return edit;
}

// Keeps at most `width` characters; shorter text is returned unchanged. For example, width 3 turns
// "Lotto" into "Lot".
QString Cut(const QString& text, int width) {
    return text.left(width);
}

} // namespace

// Every page is built before the connects below, because GameType and State exist only once
// BuildGamePage has made them.
TNewForm::TNewForm(TMainForm& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("NewForm"));
    setWindowTitle(QStringLiteral("New Drawing File"));
    Notebook = new QTabWidget(this);
    auto* gamePage = new QWidget;
    auto* morePage = new QWidget;
    auto* bonusPage = new QWidget;
    auto* commissionPage = new QWidget;
    BuildGamePage(gamePage);
    BuildMorePage(morePage);
    BuildBonusPage(bonusPage);
    BuildCommissionPage(commissionPage);
    Notebook->addTab(gamePage, QStringLiteral("Game Info"));
    Notebook->addTab(morePage, QStringLiteral("More Game Info"));
    Notebook->addTab(bonusPage, QStringLiteral("Bonus Info"));
    Notebook->addTab(commissionPage, QStringLiteral("Lottery Commission"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    SetHelpContext(OKBtn, 173);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    SetHelpContext(CancelBtn, 174);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    connect(OKBtn, &QPushButton::clicked, this, &TNewForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TNewForm::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TNewForm::HelpBtnClick);
    // QComboBox::activated fires only on the user's own choice, not on setCurrentIndex. So
    // FormActivate and LoadDefinition set these boxes without running GameTypeChange or
    // StateChange.
    connect(GameType, &QComboBox::activated, this, &TNewForm::GameTypeChange);
    connect(State, &QComboBox::activated, this, &TNewForm::StateChange);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    // Every tab whole: the notebook is never narrower than its row of tabs.
    Notebook->setElideMode(Qt::ElideNone);
    Notebook->setUsesScrollButtons(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Notebook);
    layout->addLayout(buttons);
    // 118 is the help context for a new file and 128 for an edit. HelpBtnClick uses the same pair.
    SetHelpContext(this, NewFileMode == 1 ? 118 : 128);
    InstallContextHelp(this);
}

// The starting game is "Lotto" with 6 numbers drawn from 1 to 42 and no bonus numbers.
// LowestNumber can only be 0 or 1.
void TNewForm::BuildGamePage(QWidget* page) {
    GameType = new QComboBox(page);
    GameType->setObjectName(QStringLiteral("GameType"));
    GameType->addItems(GameTypeTexts());
    SetHelpContext(GameType, 152);
    Description = MakeEdit(page, "Description", DescriptionWidth, 153);
    Description->setText(QStringLiteral("Lotto"));
    Country = new QComboBox(page);
    Country->setObjectName(QStringLiteral("Country"));
    Country->addItems(CountryNames());
    SetHelpContext(Country, 154);
    State = new QComboBox(page);
    State->setObjectName(QStringLiteral("State"));
    State->addItems(StateCodes());
    SetHelpContext(State, 155);
    NumbersDrawn = MakeSpin(page, "NumbersDrawn", 3, MaxNumbersDrawn, 6);
    SetHelpContext(NumbersDrawn, 156);
    BonusNumbers = MakeSpin(page, "BonusNumbers", 0, 2, 0);
    SetHelpContext(BonusNumbers, 157);
    HighestNumber = MakeSpin(page, "HighestNumber", 0, 99, 42);
    SetHelpContext(HighestNumber, 158);
    LowestNumber = MakeSpin(page, "LowestNumber", 0, 1, 1);
    SetHelpContext(LowestNumber, 159);

    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Game Type:"), GameType);
    form->addRow(QStringLiteral("Description:"), Description);
    form->addRow(QStringLiteral("Country:"), Country);
    form->addRow(QStringLiteral("State:"), State);
    form->addRow(QStringLiteral("Numbers Drawn:"), NumbersDrawn);
    form->addRow(QStringLiteral("Bonus Numbers:"), BonusNumbers);
    form->addRow(QStringLiteral("Highest Number:"), HighestNumber);
    form->addRow(QStringLiteral("Lowest Number:"), LowestNumber);
}

// DrawDays[0] is Sunday and DrawDays[6] is Saturday. This is the index order LoadDefinition and
// TakeOver use for TLotteryInfo::DrawDays. The named day pointers are aliases of the same boxes.
void TNewForm::BuildMorePage(QWidget* page) {
    auto* days = new QGroupBox(QStringLiteral("Game Drawn On:"), page);
    auto* dayLayout = new QVBoxLayout(days);
    const char* names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                           "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i) {
        DrawDays[i] = new QCheckBox(QString::fromLatin1(names[i]), days);
        DrawDays[i]->setObjectName(QString::fromLatin1(names[i]));
        SetHelpContext(DrawDays[i], 160);
        dayLayout->addWidget(DrawDays[i]);
    }
    Sunday = DrawDays[0];
    Monday = DrawDays[1];
    Tuesday = DrawDays[2];
    Wednesday = DrawDays[3];
    Thursday = DrawDays[4];
    Friday = DrawDays[5];
    Saturday = DrawDays[6];

    BetSlipInfo = new QGroupBox(QStringLiteral("Bet Slip Info"), page);
    TicketsPerSlip = MakeSpin(BetSlipInfo, "TicketsPerSlip", 0, 10, 5);
    RowsPerTicket = MakeSpin(BetSlipInfo, "RowsPerTicket", 0, 20, 10);
    ColumnsPerTicket = MakeSpin(BetSlipInfo, "ColumnsPerTicket", 0, 25, 5);
    HorizontalTickets = new QCheckBox(QStringLiteral("Horizontal Tickets"), BetSlipInfo);
    HorizontalTickets->setObjectName(QStringLiteral("HorizontalTickets"));
    HorizontalTickets->setChecked(true);
    auto* slip = new QFormLayout(BetSlipInfo);
    slip->addRow(QStringLiteral("Tickets Per Slip:"), TicketsPerSlip);
    slip->addRow(QStringLiteral("Rows Per Ticket:"), RowsPerTicket);
    slip->addRow(QStringLiteral("Columns Per Ticket:"), ColumnsPerTicket);
    slip->addRow(HorizontalTickets);
    // The bet slip group is never shown, but LoadDefinition still sets its four controls and
    // TakeOver still reads them. Their values therefore pass through an edit unchanged, or keep
    // the defaults above for a new file.
    BetSlipInfo->hide();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(days);
    layout->addWidget(BetSlipInfo);
    layout->addStretch();
}

// Matches[k] is the box for k regular matches, with k from 0 to 6, as in
// TLotteryInfo::BonusCounts.
void TNewForm::BuildBonusPage(QWidget* page) {
    auto* label = new QLabel(QStringLiteral("Place a check next to the number of regular number "
                                            "matches needed for the bonus number to count:"),
                             page);
    label->setWordWrap(true);
    const char* names[] = {"ZeroMatches", "OneMatch",    "TwoMatches", "ThreeMatches",
                           "FourMatches", "FiveMatches", "SixMatches"};
    auto* matchLayout = new QGridLayout;
    for (int k = 0; k < 7; ++k) {
        const QString caption =
            k == 1 ? QStringLiteral("1 Match") : QStringLiteral("%1 Matches").arg(k);
        Matches[k] = new QCheckBox(caption, page);
        Matches[k]->setObjectName(QString::fromLatin1(names[k]));
        SetHelpContext(Matches[k], 161);
        // Row k % 4, column k / 4: boxes 0 to 3 fill the first column and boxes 4 to 6 fill rows 0
        // to 2 of the second.
        matchLayout->addWidget(Matches[k], k % 4, k / 4);
    }
    ZeroMatches = Matches[0];
    OneMatch = Matches[1];
    TwoMatches = Matches[2];
    ThreeMatches = Matches[3];
    FourMatches = Matches[4];
    FiveMatches = Matches[5];
    SixMatches = Matches[6];
    AllowDuplicates = new QCheckBox(QStringLiteral("Allow Duplicates"), page);
    AllowDuplicates->setObjectName(QStringLiteral("AllowDuplicates"));
    SetHelpContext(AllowDuplicates, 162);
    HighestBonus = MakeSpin(page, "HighestBonus", 0, 99, 1);
    SetHelpContext(HighestBonus, 163);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addLayout(matchLayout);
    layout->addWidget(AllowDuplicates);
    auto* highest = new QFormLayout;
    highest->addRow(QStringLiteral("Highest Number Allowed:"), HighestBonus);
    layout->addLayout(highest);
    layout->addStretch();
}

// Each box is capped at its field width, with help contexts 164 to 172 in field order.
void TNewForm::BuildCommissionPage(QWidget* page) {
    CommissionName = MakeEdit(page, "CommissionName", CommissionNameWidth, 164);
    CommissionAddress = MakeEdit(page, "CommissionAddress", CommissionAddressWidth, 165);
    CommissionCity = MakeEdit(page, "CommissionCity", CommissionCityWidth, 166);
    CommissionState = MakeEdit(page, "CommissionState", CommissionStateWidth, 167);
    CommissionZipCode = MakeEdit(page, "CommissionZipCode", CommissionZipCodeWidth, 168);
    CommissionPhone = MakeEdit(page, "CommissionPhone", CommissionPhoneWidth, 169);
    CommissionFax = MakeEdit(page, "CommissionFax", CommissionFaxWidth, 170);
    CommissionEmail = MakeEdit(page, "CommissionEmail", CommissionEmailWidth, 171);
    CommissionWWW = MakeEdit(page, "CommissionWWW", CommissionWWWWidth, 172);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Name:"), CommissionName);
    form->addRow(QStringLiteral("Address:"), CommissionAddress);
    form->addRow(QStringLiteral("City:"), CommissionCity);
    form->addRow(QStringLiteral("State:"), CommissionState);
    form->addRow(QStringLiteral("Zip Code:"), CommissionZipCode);
    form->addRow(QStringLiteral("Phone:"), CommissionPhone);
    form->addRow(QStringLiteral("Fax:"), CommissionFax);
    form->addRow(QStringLiteral("E-Mail:"), CommissionEmail);
    form->addRow(QStringLiteral("WWW:"), CommissionWWW);
}

// Fills every control from an existing definition, with the combo boxes set by index. It then
// disables the seven controls listed at the end, so the game's type, place and number range cannot
// change in an edit. No defaults are applied, because setCurrentIndex does not emit activated.
void TNewForm::LoadDefinition(const TLotteryInfo& info) {
    GameType->setCurrentIndex(info.GameType);
    Country->setCurrentIndex(info.Country);
    State->setCurrentIndex(info.State);
    Description->setText(info.Description);
    NumbersDrawn->setValue(info.NumbersDrawn);
    BonusNumbers->setValue(info.BonusNumbers);
    HighestNumber->setValue(info.HighestNumber);
    LowestNumber->setValue(info.LowestNumber);
    for (int i = 0; i < 7; ++i) {
        DrawDays[i]->setChecked(info.DrawDays[i]);
        Matches[i]->setChecked(info.BonusCounts[i]);
    }
    AllowDuplicates->setChecked(info.AllowDuplicates);
    HighestBonus->setValue(info.HighestBonus);
    TicketsPerSlip->setValue(info.TicketsPerSlip);
    RowsPerTicket->setValue(info.RowsPerTicket);
    ColumnsPerTicket->setValue(info.ColumnsPerTicket);
    HorizontalTickets->setChecked(info.HorizontalTickets);
    CommissionName->setText(info.CommissionName);
    CommissionAddress->setText(info.CommissionAddress);
    CommissionCity->setText(info.CommissionCity);
    CommissionState->setText(info.CommissionState);
    CommissionZipCode->setText(info.CommissionZipCode);
    CommissionPhone->setText(info.CommissionPhone);
    CommissionFax->setText(info.CommissionFax);
    CommissionEmail->setText(info.CommissionEmail);
    CommissionWWW->setText(info.CommissionWWW);
    for (QWidget* control : std::initializer_list<QWidget*>{
             GameType, Country, State, NumbersDrawn, BonusNumbers, HighestNumber, LowestNumber})
        control->setEnabled(false);
}

// interpretText commits text the user typed but has not yet confirmed, so value() matches what the
// box shows. Every number is narrowed to int16. Every text is cut to its field width.
TLotteryInfo TNewForm::TakeOver() const {
    for (QSpinBox* spin : {NumbersDrawn, LowestNumber, HighestNumber, BonusNumbers, HighestBonus,
                           TicketsPerSlip, RowsPerTicket, ColumnsPerTicket})
        spin->interpretText();
    TLotteryInfo info;
    info.GameType = static_cast<std::int16_t>(GameType->currentIndex());
    info.Country = static_cast<std::int16_t>(Country->currentIndex());
    info.State = static_cast<std::int16_t>(State->currentIndex());
    info.Description = Cut(Description->text(), DescriptionWidth);
    info.NumbersDrawn = static_cast<std::int16_t>(NumbersDrawn->value());
    info.LowestNumber = static_cast<std::int16_t>(LowestNumber->value());
    info.HighestNumber = static_cast<std::int16_t>(HighestNumber->value());
    info.BonusNumbers = static_cast<std::int16_t>(BonusNumbers->value());
    info.HighestBonus = static_cast<std::int16_t>(HighestBonus->value());
    info.TicketsPerSlip = static_cast<std::int16_t>(TicketsPerSlip->value());
    info.RowsPerTicket = static_cast<std::int16_t>(RowsPerTicket->value());
    info.ColumnsPerTicket = static_cast<std::int16_t>(ColumnsPerTicket->value());
    for (int i = 0; i < 7; ++i) {
        info.DrawDays[i] = DrawDays[i]->isChecked();
        info.BonusCounts[i] = Matches[i]->isChecked();
    }
    info.AllowDuplicates = AllowDuplicates->isChecked();
    info.HorizontalTickets = HorizontalTickets->isChecked();
    info.CommissionName = Cut(CommissionName->text(), CommissionNameWidth);
    info.CommissionAddress = Cut(CommissionAddress->text(), CommissionAddressWidth);
    info.CommissionCity = Cut(CommissionCity->text(), CommissionCityWidth);
    info.CommissionState = Cut(CommissionState->text(), CommissionStateWidth);
    info.CommissionZipCode = Cut(CommissionZipCode->text(), CommissionZipCodeWidth);
    info.CommissionPhone = Cut(CommissionPhone->text(), CommissionPhoneWidth);
    info.CommissionFax = Cut(CommissionFax->text(), CommissionFaxWidth);
    info.CommissionEmail = Cut(CommissionEmail->text(), CommissionEmailWidth);
    info.CommissionWWW = Cut(CommissionWWW->text(), CommissionWWWWidth);
    return info;
}

// For a new file, picks the United States, the first state and the gtPick567Lotto game type. These
// are set by index, so GameTypeChange does not run and the other controls keep the values the
// constructor gave them. In edit mode only the title changes, and LoadDefinition's values stay.
void TNewForm::FormActivate() {
    if (NewFileMode == 1) {
        setWindowTitle(QStringLiteral("New Drawing File"));
        Country->setCurrentIndex(UnitedStatesCountry);
        State->setCurrentIndex(0);
        GameType->setCurrentIndex(gtPick567Lotto);
        GameType->setFocus();
    } else {
        setWindowTitle(QStringLiteral("Edit Lottery Info"));
    }
}

// Fills six commission boxes from Latin-1 text. It clears fax, e-mail and WWW, which the defaults
// supply no values for.
void TNewForm::FillCommission(const char* name, const char* address, const char* city,
                              const char* state, const char* zip, const char* phone) {
    CommissionName->setText(QString::fromLatin1(name));
    CommissionAddress->setText(QString::fromLatin1(address));
    CommissionCity->setText(QString::fromLatin1(city));
    CommissionState->setText(QString::fromLatin1(state));
    CommissionZipCode->setText(QString::fromLatin1(zip));
    CommissionPhone->setText(QString::fromLatin1(phone));
    CommissionFax->clear();
    CommissionEmail->clear();
    CommissionWWW->clear();
}

void TNewForm::EmptyCommission() {
    for (QLineEdit* box :
         {CommissionName, CommissionAddress, CommissionCity, CommissionState, CommissionZipCode,
          CommissionPhone, CommissionFax, CommissionEmail, CommissionWWW})
        box->clear();
}

// Applies the defaults of the picked game type. A type whose defaults do not change controls
// leaves every box as the user left it. Otherwise each control's value and enabled state are
// reset, Country is always set to the United States, and the commission is filled from the type's
// row or emptied when it has none.
void TNewForm::GameTypeChange(int index) {
    const TGameTypeDefault& d = GameTypeDefaults(index);
    if (!d.ChangesControls)
        return;
    Description->setText(QString::fromLatin1(d.Description));
    Country->setCurrentIndex(UnitedStatesCountry);
    Country->setEnabled(d.CountryEnabled);
    State->setCurrentIndex(d.State);
    State->setEnabled(d.StateEnabled);
    NumbersDrawn->setValue(d.NumbersDrawn);
    NumbersDrawn->setEnabled(d.NumbersDrawnEnabled);
    BonusNumbers->setValue(d.BonusNumbers);
    BonusNumbers->setEnabled(d.BonusNumbersEnabled);
    HighestNumber->setValue(d.HighestNumber);
    HighestNumber->setEnabled(d.HighestNumberEnabled);
    LowestNumber->setValue(d.LowestNumber);
    LowestNumber->setEnabled(d.LowestNumberEnabled);
    for (int i = 0; i < 7; ++i) {
        DrawDays[i]->setChecked(d.Days[i]);
        DrawDays[i]->setEnabled(d.DaysEnabled);
        Matches[i]->setChecked(d.Matches[i]);
        Matches[i]->setEnabled(d.MatchesEnabled[i]);
    }
    AllowDuplicates->setChecked(d.AllowDuplicates);
    AllowDuplicates->setEnabled(d.AllowDuplicatesEnabled);
    HighestBonus->setValue(d.HighestBonus);
    HighestBonus->setEnabled(d.HighestBonusEnabled);
    if (const TCommissionRow* row = d.Commission)
        FillCommission(row->Name, row->Address, row->City, row->State, row->ZipCode, row->Phone);
    else
        EmptyCommission();
}

// Replaces the commission boxes with the chosen state's row. A state without a row empties them,
// which discards anything the user typed there.
void TNewForm::StateChange(int index) {
    if (const TCommissionRow* row = CommissionTable(index))
        FillCommission(row->Name, row->Address, row->City, row->State, row->ZipCode, row->Phone);
    else
        EmptyCommission();
}

// TakeOver runs first, so both modes act on exactly what the controls show.
void TNewForm::OKBtnClick() {
    const TLotteryInfo info = TakeOver();
    if (NewFileMode == 1) {
        const QString stem = DrawingFileStem(info);
        // DrawingFileStem returns empty when the definition gives no file name.
        if (stem.isEmpty()) {
            // The user can correct the definition: the dialog stays open.
            kit::ShowMessage(QString::fromLatin1(NoStemMessage));
            return;
        }
        // The set is found by the table's ".DBF" name; SetFileName derives the index and
        // definition names from it.
        const QString tableFile = stem + QStringLiteral(".DBF");
        const QString folder = kit::DataDirectory();
        bool exists = false;
        // One existing file of the set is enough to ask. The || skips the remaining lookups once a
        // file is found.
        for (TSetFile file : {TSetFile::Table, TSetFile::Index, TSetFile::Definition})
            exists = exists || !kit::FindFileNoCase(folder, SetFileName(tableFile, file)).isEmpty();
        // Answering anything but Yes creates nothing, yet the dialog still closes through accept
        // below.
        if (!exists || kit::AskYesNo(QString::fromLatin1(ReplaceSetQuestion)) == kit::Answer::Yes)
            main_.CreateDrawingFile(stem, info);
    } else {
        // OpenDefinitionFile gives an empty path when no drawing file is open.
        const QString path = main_.OpenDefinitionFile();
        try {
            // An empty path is thrown as ELotteryInfoError, so the same catch reports it as it
            // reports a failed write.
            if (path.isEmpty())
                throw ELotteryInfoError(QStringLiteral("No drawing file is open."));
            WriteLotteryInfoFile(path, info);
            // The global LotteryInfo and the main window's caption change only after the write
            // succeeds, because a throw from WriteLotteryInfoFile skips both.
            LotteryInfo = info;
            main_.setWindowTitle(MainCaption(LotteryInfo.Description));
        } catch (const ELotteryInfoError& error) {
            kit::ShowMessage(error.Message());
        }
    }
    // Reached in every case except the missing-stem return, including a failed write and a
    // declined replace.
    accept();
}

void TNewForm::CancelBtnClick() {
    reject();
}

void TNewForm::HelpBtnClick() {
    kit::ShowHelp(NewFileMode == 1 ? 118 : 128);
}

} // namespace shell
