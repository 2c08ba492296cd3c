/*
 * Builds a dialog that picks a drawing file set in one of two ways: from the catalogue, listed by
 * state or country, or by browsing for a .dbf table. It hands the set to the main window's
 * OpenDrawingFile. Ticking United States refills StateList from the chosen catalogue list, and
 * each state change refills LotteryList; the state row and lottery row together name the table
 * file. Both routes check that every file of the set exists before opening. After a successful
 * open, RememberAutoload keeps or clears the LOTTERY setting according to the Autoload box.
 * FormActivate must run before showing, so that the lists and the box reflect the catalogue and
 * the settings file.
 */
#include "shell/Open.h"

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/IniFile.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// StateList row preselected whenever the United States list is shown.
constexpr int kArizona = 2;

// Two paths match only if both resolve to the same canonical path. A folder that does not exist
// never matches, because canonicalFilePath returns an empty string for it.
bool SameFolder(const QString& a, const QString& b) {
    const QString left = QFileInfo(a).canonicalFilePath();
    return !left.isEmpty() && left == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Creates the controls with their help topics and wires them up; the lists stay empty until
// FormActivate fills them.
TOpenForm::TOpenForm(TMainForm& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("OpenForm"));
    setWindowTitle(QStringLiteral("Open Drawing File"));
    StateList = new QListWidget(this);
    StateList->setObjectName(QStringLiteral("StateList"));
    SetHelpContext(StateList, 184);
    LotteryList = new QListWidget(this);
    LotteryList->setObjectName(QStringLiteral("LotteryList"));
    SetHelpContext(LotteryList, 185);
    UnitedStates = new QCheckBox(QStringLiteral("United States"), this);
    UnitedStates->setObjectName(QStringLiteral("UnitedStates"));
    SetHelpContext(UnitedStates, 186);
    Autoload =
        new QCheckBox(QStringLiteral("Automatically load selected lottery at startup"), this);
    Autoload->setObjectName(QStringLiteral("Autoload"));
    SetHelpContext(Autoload, 187);
    BrowseButton = new QPushButton(QStringLiteral("Browse..."), this);
    SetHelpContext(BrowseButton, 188);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    SetHelpContext(OKBtn, 189);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    SetHelpContext(CancelBtn, 190);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);

    connect(UnitedStates, &QCheckBox::clicked, this, &TOpenForm::UnitedStatesClick);
    connect(StateList, &QListWidget::itemClicked, this, &TOpenForm::StateListClick);
    // Arrow keys change the row without a click. The focus test stops row changes made in code,
    // such as in UnitedStatesClick, from triggering an extra refill while the list lacks focus.
    connect(StateList, &QListWidget::currentRowChanged, this, [this] {
        if (StateList->hasFocus())
            StateListClick();
    });
    connect(LotteryList, &QListWidget::itemDoubleClicked, this, &TOpenForm::OKBtnClick);
    // The filter turns Enter in the lottery list into OK; see eventFilter.
    LotteryList->installEventFilter(this);
    connect(OKBtn, &QPushButton::clicked, this, &TOpenForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BrowseButton, &QPushButton::clicked, this, &TOpenForm::BrowseButtonClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TOpenForm::HelpBtnClick);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("State or Country:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Lottery:"), this), 0, 1);
    lists->addWidget(StateList, 1, 0);
    lists->addWidget(LotteryList, 1, 1);
    lists->addWidget(UnitedStates, 2, 0);
    lists->addWidget(Autoload, 3, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(BrowseButton);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    SetHelpContext(this, 121);
    InstallContextHelp(this);
}

TCatalogList TOpenForm::CurrentList() const {
    return UnitedStates->isChecked() ? TCatalogList::UnitedStates : TCatalogList::OtherCountries;
}

QString TOpenForm::SelectedTableFile() const {
    const QListWidgetItem* lottery = LotteryList->currentItem();
    // A current item that is not selected counts as no choice, as does having no current item,
    // which is the state FillLotteryList leaves.
    if (!lottery || !lottery->isSelected())
        return QString();
    // The catalogue maps the list, the state row and the lottery row to the table file name.
    return CatalogTableFile(CurrentList(), StateList->currentRow(), LotteryList->row(lottery));
}

// Resets to the United States list with no lottery selected, then reads the settings file for the
// Autoload box.
void TOpenForm::FormActivate() {
    UnitedStates->setChecked(true);
    UnitedStatesClick();
    FillLotteryList();
    // The box shows whether a lottery is loaded at start; clearing it clears that setting.
    Autoload->setChecked(!ReadSettings(SettingsFilePath()).Lottery.isEmpty());
}

void TOpenForm::UnitedStatesClick() {
    const bool states = UnitedStates->isChecked();
    StateList->clear();
    StateList->addItems(CatalogEntries(CurrentList()));
    // The other-countries list starts at its first row.
    StateList->setCurrentRow(states ? kArizona : 0);
    FillLotteryList();
}

void TOpenForm::StateListClick() {
    FillLotteryList();
}

void TOpenForm::FillLotteryList() {
    LotteryList->clear();
    LotteryList->addItems(CatalogLotteries(CurrentList(), StateList->currentRow()));
    // Row -1 leaves no current lottery, so OK refuses until the user picks one.
    LotteryList->setCurrentRow(-1);
}

// With the box ticked, a set outside the data directory leaves the setting untouched instead of
// storing it. With the box clear, the setting is cleared wherever the set came from.
void TOpenForm::RememberAutoload(const QString& folder, const QString& tableFile) {
    // The start-up open looks in the data directory only, so only a set there is remembered.
    if (Autoload->isChecked() && !SameFolder(folder, kit::DataDirectory()))
        return;
    try {
        const QString path = SettingsFilePath();
        // Writes only on a change, so reopening the remembered set leaves the file as it is.
        const QString wanted = Autoload->isChecked() ? tableFile : QString();
        if (ReadSettings(path).Lottery != wanted)
            WriteAutoloadLottery(path, wanted);
    } catch (const kit::IniFileError& error) {
        kit::ShowMessage(QString::fromUtf8(error.what()));
    }
}

bool TOpenForm::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the lottery that has the focus opens it, as a double-click does, whether or not
    // it is selected yet (tabbing into the list marks a lottery without selecting it).
    if (watched == LotteryList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* lottery = LotteryList->currentItem();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lottery != nullptr) {
            lottery->setSelected(true);
            OKBtnClick();
            // Returning true consumes the key, so the dialog's default OK button does not fire a
            // second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Catalogue sets are always opened from the data directory. The dialog closes through accept when
// files are missing, when the open fails and when it succeeds; only an empty selection keeps it
// open.
void TOpenForm::OKBtnClick() {
    const QString tableFile = SelectedTableFile();
    if (tableFile.isEmpty()) {
        kit::ShowMessage(QLatin1String(NoLotterySelectedMessage));
        LotteryList->setFocus();
        return;
    }
    DataDirectory = kit::DataDirectory();
    // The message names the first missing file of the set.
    if (const std::optional<TSetFile> missing = FirstMissingSetFile(DataDirectory, tableFile)) {
        kit::ShowMessage(MissingFileMessage(SetFileName(tableFile, *missing)));
    } else if (main_.OpenDrawingFile(DataDirectory, tableFile, TOpenRoute::Dialog)) {
        RememberAutoload(DataDirectory, tableFile);
    }
    accept();
}

// Unlike OK, Browse keeps the dialog open when the pick is cancelled, files are missing or the
// open fails, so the user can try again.
void TOpenForm::BrowseButtonClick() {
    DataDirectory = kit::DataDirectory();
    const QString path =
        kit::PickOpenFile(this, QStringLiteral("Open"), DataDirectory, QStringLiteral("*.dbf"),
                          QStringLiteral("Lotto Data Files (*.DBF *.dbf)"), QStringLiteral("DBF"));
    if (path.isEmpty())
        return;
    const QFileInfo picked(path);
    // Folder and file name are passed separately, the folder ending in a slash.
    const QString folder = picked.absolutePath() + QLatin1Char('/');
    const QString tableFile = picked.fileName();
    if (const std::optional<TSetFile> missing = FirstMissingSetFile(folder, tableFile)) {
        kit::ShowMessage(MissingFileMessage(SetFileName(tableFile, *missing)));
        return;
    }
    if (main_.OpenDrawingFile(folder, tableFile, TOpenRoute::Dialog)) {
        RememberAutoload(folder, tableFile);
        accept();
    }
}

void TOpenForm::HelpBtnClick() {
    kit::ShowHelp(121);
}

} // namespace shell
