/*
 * Implements the main window, which owns the one open drawing set (Table1 with Engine1, its table
 * file name, its definition and drawing counts) and shows it in the title and status panels. Sets
 * are opened, created, deleted and closed through OpenDrawingSet, CreateDrawingSet and
 * DeleteDrawingSet. On failure the window tries to reopen the set that was open before, and
 * otherwise falls back to the empty state of ShowNoSet. FormActivate runs once after the first
 * show to load settings and the autoload lottery, and FormClose closes both tables and may write
 * the settings. Most menu handlers run a modal dialog or pass their menu name to RunTableCommand.
 */
#include "shell/Main.h"

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/IniFile.h"
#include "kit/Pictures.h"
#include "kit/ProgramFolder.h"
#include "kit/Report.h"
#include "kit/WebPage.h"
#include "shell/About.h"
#include "shell/Bonus.h"
#include "shell/Commands.h"
#include "shell/Drawings.h"
#include "shell/Guarded.h"
#include "shell/HelpContext.h"
#include "shell/Open.h"
#include "shell/Options.h"
#include "shell/Setpref.h"
#include "shell/Srchlst.h"
#include "shell/new2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

// Shared with other units: loaded from the settings in FormActivate, changed by SetOptions1Click
// and copied back into the settings in FormClose.
std::int32_t HotCutoffCount = DefaultHotCutoff;
// Set in DrawingSummary1Click before its command runs.
std::int32_t AnalysisWindow = 0;
// PairsMode and TriplesMode are set together, one to 1 and the other to 0, before the pairs or
// triples command runs.
std::uint8_t PairsMode = 0;
std::uint8_t TriplesMode = 0;
std::uint8_t NewWheel = 0;
QString EditedWheelFile;
// Cleared by the destructor, but only when it still points at the form being destroyed.
TMainForm* MainForm = nullptr;

namespace {

const QString kNoLotteryMessage =
    QStringLiteral("Select the Open Drawing File command in the File menu to open a lottery.");

// Adds a slash only when the folder lacks one: both "C:/data/" and "C:/data" joined with "X.DBF"
// give "C:/data/X.DBF".
QString PathJoin(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

// CreateToolbar and CreateStatusBar run before Panel1 and Panel2 are added to the layout.
// ShowNoSet comes last because it writes into the status panel labels.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Sortilan"));
    CreateMenus();
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolbar();
    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(kit::MainPicture());
    Image1->setAlignment(Qt::AlignCenter);
    // With the ignored size policy and a 1x1 minimum, the picture's size does not hold the window
    // open, and the window can shrink below the pixmap.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->setMinimumSize(1, 1);
    CreateStatusBar();
    layout->addWidget(Panel1);
    layout->addWidget(Image1, 1);
    layout->addWidget(Panel2);
    setCentralWidget(client);
    resize(800, 600);
    ShowNoSet();
}

TMainForm::~TMainForm() {
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::ShowHotCutoff() {
    HotCutoff->setText(QStringLiteral("Hot Number Cutoff: ") + QString::number(HotCutoffCount));
}

void TMainForm::ShowDrawingCutoff() {
    DrawingCutoff->setText(DrawingCutoffPanel(DrawingCutoffCount));
}

// Resets the in-memory state and the panel texts to the no-set state. It does not close Table1;
// CloseDrawingFile closes it first.
void TMainForm::ShowNoSet() {
    CurrentDrawingFile.clear();
    LotteryInfo = TLotteryInfo();
    TotalDrawings = 0;
    DrawingCutoffCount = 0;
    setWindowTitle(QStringLiteral("Sortilan"));
    TotDrawings->setText(QStringLiteral("Total Drawings:"));
    LastDrawing->setText(QStringLiteral("Last Drawing:"));
    DrawingCutoff->setText(QStringLiteral("Drawing Cutoff:"));
    ApplyFileOpenEnabling();
}

// The drawing cutoff starts at the total number of drawings, capped at DefaultDrawingCutoff, so a
// set holding fewer drawings uses them all. Start-up uses LastDrawPanel for the last-drawing text,
// and the other routes use LastDrawingPanel.
void TMainForm::ShowOpenedSet(const TOpenedSet& opened, const QString& tableFile,
                              TOpenRoute route) {
    LotteryInfo = opened.Info;
    CurrentDrawingFile = tableFile;
    setWindowTitle(MainCaption(LotteryInfo.Description));
    TotalDrawings = opened.Count;
    TotDrawings->setText(TotalDrawingsPanel(TotalDrawings));
    DrawingCutoffCount = std::min(TotalDrawings, DefaultDrawingCutoff);
    ShowDrawingCutoff();
    LastDrawing->setText(route == TOpenRoute::StartUp ? LastDrawPanel(opened.LastDrawingDate)
                                                      : LastDrawingPanel(opened.LastDrawingDate));
    ApplyFileOpenEnabling();
}

// Called after a failed open or create. With no previous file it shows the empty state. If Table1
// is still active, the old set was never closed and stays as it is. Otherwise the old set is
// reopened, and if that fails too the empty state is shown.
void TMainForm::KeepPreviousSet(const QString& folder, const QString& tableFile) {
    if (tableFile.isEmpty()) {
        ShowNoSet();
        return;
    }
    if (Table1.Active())
        return; // the previous set was never closed
    try {
        OpenDrawingSet(Table1, Engine1, folder, tableFile);
        CurrentDrawingFile = tableFile;
        ApplyFileOpenEnabling();
    } catch (const std::exception&) {
        ShowNoSet();
    }
}

// The previous folder and file are captured before OpenDrawingSet changes Table1. The previous
// file is empty when no set was active, so a failure then ends in the empty state.
// ELotteryInfoError is caught first to use its user message rather than what().
bool TMainForm::OpenDrawingFile(const QString& folder, const QString& tableFile, TOpenRoute route) {
    const QString previousFolder = QString::fromStdString(Table1.DatabaseName);
    const QString previousFile = Table1.Active() ? CurrentDrawingFile : QString();
    QString failure;
    try {
        QString notice;
        {
            // The busy cursor lives in this inner scope so that it is gone before any message box
            // appears.
            const TBusyCursor busy;
            const TOpenedSet opened = OpenDrawingSet(Table1, Engine1, folder, tableFile);
            ShowOpenedSet(opened, tableFile, route);
            notice = QString::fromStdString(Table1.OpenNotice());
        }
        // An index a killed process left half changed was rebuilt while the set opened.
        if (!notice.isEmpty())
            kit::ShowMessage(notice);
        return true;
    } catch (const ELotteryInfoError& error) {
        failure = error.Message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    kit::ShowMessage(failure);
    KeepPreviousSet(previousFolder, previousFile);
    return false;
}

// Returns false when the set could not be created or opened. The set is replaced when the stem
// matches the open table's stem case-insensitively and both folders resolve to the same canonical
// path: with "PB545.DBF" open and stem "pb545" in the data folder, Table1 is closed first. After a
// creation failure, KeepPreviousSet reopens the closed set because Table1 is no longer active.
bool TMainForm::CreateDrawingFile(const QString& stem, const TLotteryInfo& info) {
    DataDirectory = kit::DataDirectory();
    const QString tableFile = stem + QStringLiteral(".DBF");
    const QString previousFolder = QString::fromStdString(Table1.DatabaseName);
    const QString previousFile = Table1.Active() ? CurrentDrawingFile : QString();
    // The files of the open set are about to be replaced: close it first.
    const bool replacesOpenSet =
        !previousFile.isEmpty() &&
        StemOfTableFile(previousFile).compare(stem, Qt::CaseInsensitive) == 0 &&
        QFileInfo(previousFolder).canonicalFilePath() ==
            QFileInfo(DataDirectory).canonicalFilePath();
    if (replacesOpenSet)
        Table1.Close();
    try {
        const TBusyCursor busy;
        CreateDrawingSet(DataDirectory, stem, info);
    } catch (const ESetError& error) {
        kit::ShowMessage(error.Message());
        KeepPreviousSet(previousFolder, previousFile);
        return false;
    }
    // The definition and title are set right after creation, before the open is tried. A failed
    // open then resets them through ShowNoSet.
    LotteryInfo = info;
    setWindowTitle(MainCaption(LotteryInfo.Description));
    kit::ShowMessage(QString::fromLatin1(SetCreatedMessage));
    try {
        OpenDrawingSet(Table1, Engine1, DataDirectory, tableFile);
    } catch (const std::exception& error) {
        const auto* definition = dynamic_cast<const ELotteryInfoError*>(&error);
        kit::ShowMessage(definition ? definition->Message() : QString::fromUtf8(error.what()));
        Table1.Close();
        ShowNoSet();
        return false;
    }
    // A newly created set holds no drawings, so the counts and panels start at zero.
    CurrentDrawingFile = tableFile;
    TotalDrawings = 0;
    DrawingCutoffCount = 0;
    TotDrawings->setText(TotalDrawingsPanel(0));
    ShowDrawingCutoff();
    LastDrawing->setText(LastDrawingPanel(QString()));
    ApplyFileOpenEnabling();
    return true;
}

void TMainForm::CloseDrawingFile() {
    Table1.Close();
    ShowNoSet();
}

// Empty when no set is open. FindFileNoCase finds the name as spelled on disk; when nothing is
// found, the joined path is returned anyway.
QString TMainForm::OpenTablePath() const {
    if (!Table1.Active() || CurrentDrawingFile.isEmpty())
        return QString();
    const QString folder = QString::fromStdString(Table1.DatabaseName);
    const QString found = kit::FindFileNoCase(folder, CurrentDrawingFile);
    return found.isEmpty() ? PathJoin(folder, CurrentDrawingFile) : found;
}

// The same lookup as OpenTablePath, for the definition file whose name SetFileName derives from
// the table file.
QString TMainForm::OpenDefinitionFile() const {
    if (!Table1.Active() || CurrentDrawingFile.isEmpty())
        return QString();
    const QString folder = QString::fromStdString(Table1.DatabaseName);
    const QString name = SetFileName(CurrentDrawingFile, TSetFile::Definition);
    const QString found = kit::FindFileNoCase(folder, name);
    return found.isEmpty() ? PathJoin(folder, name) : found;
}

// showEvent fires each time the window is shown, so activated_ limits start-up to once. The
// zero-delay timer runs FormActivate after the show has finished.
void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_)
        QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

// The autoload lottery from the settings wins over the command-line file. missing starts as Table,
// so a name that is not a bare table file name is reported as a missing table file. Only bare
// names are checked with FirstMissingSetFile. The file buttons are disabled whenever no set ends
// up open.
void TMainForm::FormActivate() {
    if (activated_)
        return;
    activated_ = true;
    kit::SetHelpFile(kit::ProgramFolder() + QStringLiteral("sortilan.hlp"));
    CurrentDrawingFile.clear();
    Settings = ReadSettings(SettingsFilePath());
    HotCutoffCount = Settings.HotCutoff;
    ShowHotCutoff();
    Panel2->setVisible(Settings.StatusBar);
    StatusBar1->setChecked(Settings.StatusBar);
    Panel1->setVisible(Settings.Toolbar);
    Toolbar1->setChecked(Settings.Toolbar);

    const QString name = !Settings.Lottery.isEmpty() ? Settings.Lottery : CommandLineFile;
    if (name.isEmpty()) {
        DisableFileButtons();
        kit::ShowMessage(kNoLotteryMessage);
        return;
    }
    DataDirectory = kit::DataDirectory();
    std::optional<TSetFile> missing = TSetFile::Table;
    if (IsBareTableFileName(name))
        missing = FirstMissingSetFile(DataDirectory, name);
    if (missing) {
        DisableFileButtons();
        kit::ShowMessage(MissingFileShortMessage(SetFileName(name, *missing)));
        return;
    }
    if (!OpenDrawingFile(DataDirectory, name, TOpenRoute::StartUp))
        DisableFileButtons();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// closed_ makes repeated calls harmless. Both tables are closed before the settings are written. A
// write error is shown rather than thrown, so the window still closes.
void TMainForm::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    Table1.Close();
    Table2.Close();
    if (!SaveSettingsOnExit)
        return;
    Settings.HotCutoff = HotCutoffCount;
    try {
        WriteExitSettings(SettingsFilePath(), Settings);
    } catch (const kit::IniFileError& error) {
        kit::ShowMessage(QString::fromUtf8(error.what()));
    }
}

// A minimized window is restored first, then shown, raised and activated.
void TMainForm::BringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// Sets NewFileMode to 1 before building the dialog. LotteryInfo1Click sets 0 and preloads the
// current definition instead.
void TMainForm::LottoFile1Click() {
    NewFileMode = 1;
    TNewForm form(*this, this);
    form.FormActivate();
    kit::ExecModal(form);
}

// Commands passed to RunTableCommand are named by their menu item's object name.
void TMainForm::WheelingSystem1Click() {
    RunTableCommand("WheelingSystem1");
}

void TMainForm::WinningsFile1Click() {
    RunTableCommand("WinningsFile1");
}

void TMainForm::Open1Click() {
    TOpenForm form(*this, this);
    form.FormActivate();
    kit::ExecModal(form);
}

void TMainForm::SpeedButton1Click() {
    Open1Click();
}

// The steps run in order: pick, confirm, check that the set can be deleted, close it if it is the
// open set, delete it, then clear the autoload setting that names it. Each step can stop the rest.
void TMainForm::DeleteLottoFile1Click() {
    DataDirectory = kit::DataDirectory();
    const QString picked = kit::PickFileToDelete(
        this, QStringLiteral("Delete Drawing File"), DataDirectory, QStringLiteral("*.dbf"),
        QStringLiteral("Lotto Database Files (*.DBF *.dbf)"), QStringLiteral("DBF"), 122);
    if (picked.isEmpty())
        return;
    const QString path = QDir::cleanPath(picked);
    const QString name = QFileInfo(path).fileName();
    if (kit::AskYesNo(QStringLiteral("Are you sure you want to delete the file ") + name +
                      QLatin1Char('?')) != kit::Answer::Yes)
        return;
    // The open set is closed only once its files are known to be deletable.
    if (const QString refusal = DeleteDrawingSetRefusal(path); !refusal.isEmpty()) {
        kit::ShowMessage(refusal);
        return;
    }
    // Canonical paths are compared so that different spellings of the same path, such as relative
    // parts or links, still match the open table.
    const TSetPaths files = FindSetFiles(path);
    const QString open = OpenTablePath();
    if (!open.isEmpty() &&
        QFileInfo(open).canonicalFilePath() == QFileInfo(files.Table).canonicalFilePath())
        CloseDrawingFile();
    try {
        DeleteDrawingSet(path);
    } catch (const ESetError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    ForgetAutoload(QFileInfo(path).absolutePath(), name);
    kit::ShowMessage(DeletedMessage(name));
}

// The settings are read fresh from the file. The autoload entry is cleared only when it names this
// table file, compared case-insensitively, and the folder resolves to the data directory. A write
// error is shown, not thrown.
void TMainForm::ForgetAutoload(const QString& folder, const QString& tableFile) {
    // A deleted set cannot be loaded at start: the setting that names it is cleared.
    const QString settings = SettingsFilePath();
    const QString autoload = ReadSettings(settings).Lottery;
    if (autoload.isEmpty() || autoload.compare(tableFile, Qt::CaseInsensitive) != 0 ||
        QFileInfo(folder).canonicalFilePath() !=
            QFileInfo(kit::DataDirectory()).canonicalFilePath())
        return;
    try {
        WriteAutoloadLottery(settings, QString());
    } catch (const kit::IniFileError& error) {
        kit::ShowMessage(QString::fromUtf8(error.what()));
    }
}

void TMainForm::DeletePickorGameFile1Click() {
    RunTableCommand("DeletePickorGameFile1");
}

void TMainForm::DeleteWheelingSystemFile1Click() {
    RunTableCommand("DeleteWheelingSystemFile1");
}

void TMainForm::DeleteWinningsfile1Click() {
    RunTableCommand("DeleteWinningsfile1");
}

void TMainForm::PrintSetup1Click() {
    kit::ShowPrintSetup(this);
}

void TMainForm::Exit1Click() {
    close();
}

// While the dialog is open, the panels are refreshed from the totals it reports with each
// DrawingsWritten signal.
void TMainForm::Drawings1Click() {
    TDrawingsForm form(Table1, Engine1, LotteryInfo, this);
    connect(&form, &TDrawingsForm::DrawingsWritten, this, [this](const TDrawingTotals& totals) {
        TotDrawings->setText(TotalDrawingsPanel(totals.TotalDrawings));
        ShowDrawingCutoff();
        LastDrawing->setText(LastDrawPanel(totals.LastDrawDate));
    });
    kit::ExecModal(form);
}

void TMainForm::SpeedButton2Click() {
    Drawings1Click();
}

void TMainForm::LotteryInfo1Click() {
    NewFileMode = 0;
    TNewForm form(*this, this);
    form.LoadDefinition(LotteryInfo);
    form.FormActivate();
    kit::ExecModal(form);
}

void TMainForm::Tickets1Click() {
    RunTableCommand("Tickets1");
}

void TMainForm::Wheels1Click() {
    RunTableCommand("Wheels1");
}

void TMainForm::Winnings1Click() {
    RunTableCommand("Winnings1");
}

void TMainForm::SearchDrawings1Click() {
    RunTableCommand("SearchDrawings1");
}

// AnalysisWindow is stored in the shared global before the refusal check, so it holds the new
// value even when the command is refused.
void TMainForm::DrawingSummary1Click() {
    AnalysisWindow = ComputeAnalysisWindow(DrawingCutoffCount, TotalDrawings, HotCutoffCount);
    const QString refusal = DrawingSummaryRefusal(AnalysisWindow);
    if (!refusal.isEmpty()) {
        kit::ShowMessage(refusal);
        return;
    }
    SetBonusMode(0);
    RunTableCommand("DrawingSummary1");
}

void TMainForm::HitSequence1Click() {
    SetBonusMode(0);
    RunTableCommand("HitSequence1");
}

void TMainForm::NumberStatistics1Click() {
    const QString refusal = NumberStatisticsRefusal(DrawingCutoffCount);
    if (!refusal.isEmpty()) {
        kit::ShowMessage(refusal);
        return;
    }
    SetBonusMode(0);
    RunTableCommand("NumberStatistics1");
}

void TMainForm::RepeatingPairs1Click() {
    PairsMode = 1;
    TriplesMode = 0;
    RunTableCommand("RepeatingPairs1");
}

void TMainForm::RepeatingTriples1Click() {
    PairsMode = 0;
    TriplesMode = 1;
    RunTableCommand("RepeatingTriples1");
}

void TMainForm::SkipandHit1Click() {
    SetBonusMode(0);
    RunTableCommand("SkipandHit1");
}

void TMainForm::SmartPick1Click() {
    RunTableCommand("SmartPick1");
}

void TMainForm::FavoriteNumbers1Click() {
    RunTableCommand("FavoriteNumbers1");
}

void TMainForm::RandomNumbers1Click() {
    RunTableCommand("RandomNumbers1");
}

void TMainForm::CheckTickets1Click() {
    RunTableCommand("CheckTickets1");
}

// The shared cutoff dialog gets this command's title, label and help contexts. Its range comes
// from CutoffBounds(TotalDrawings). shown is read back after setValue because the spin box clamps
// the value into range: a stored count below bounds.Low shows as bounds.Low. CutoffAfterDialog
// gets the old value, the shown value and the chosen value.
void TMainForm::DrawingCutoff1Click() {
    TSetForm form(this);
    const QString advice = DrawingCutoffAdvice(DrawingCutoffCount);
    if (!advice.isEmpty())
        kit::ShowMessage(advice);
    form.setWindowTitle(QStringLiteral("Drawing Cutoff"));
    form.Label1->setText(QLatin1String(DrawingCutoffLabel));
    SetHelpContext(form.HotCutoff, 343);
    SetHelpContext(form.OKBtn, 344);
    SetHelpContext(form.CancelBtn, 345);
    SetHelpContext(&form, 143);
    const TCutoffBounds bounds = CutoffBounds(TotalDrawings);
    form.HotCutoff->setRange(bounds.Low, bounds.High);
    form.HotCutoff->setValue(DrawingCutoffCount);
    const int shown = form.HotCutoff->value();
    form.FormActivate();
    if (kit::ExecModal(form) != QDialog::Accepted)
        return;
    DrawingCutoffCount = CutoffAfterDialog(DrawingCutoffCount, shown, form.HotCutoff->value());
    ShowDrawingCutoff();
}

// The same dialog as DrawingCutoff1Click, set up for the hot number cutoff, with the same clamping
// of the shown value.
void TMainForm::SetOptions1Click() {
    TSetForm form(this);
    form.setWindowTitle(QStringLiteral("Hot Number Cutoff"));
    form.Label1->setText(QLatin1String(HotCutoffLabel));
    SetHelpContext(form.HotCutoff, 346);
    SetHelpContext(form.OKBtn, 347);
    SetHelpContext(form.CancelBtn, 348);
    SetHelpContext(&form, 144);
    const TCutoffBounds bounds = CutoffBounds(TotalDrawings);
    form.HotCutoff->setRange(bounds.Low, bounds.High);
    form.HotCutoff->setValue(HotCutoffCount);
    const int shown = form.HotCutoff->value();
    form.FormActivate();
    if (kit::ExecModal(form) != QDialog::Accepted)
        return;
    HotCutoffCount = CutoffAfterDialog(HotCutoffCount, shown, form.HotCutoff->value());
    ShowHotCutoff();
}

// The settings flag, the menu check mark and the panel's visibility are kept in step. The flag is
// written only in FormClose when settings are saved on exit.
void TMainForm::StatusBar1Click() {
    Settings.StatusBar = !Settings.StatusBar;
    StatusBar1->setChecked(Settings.StatusBar);
    Panel2->setVisible(Settings.StatusBar);
}

void TMainForm::Toolbar1Click() {
    Settings.Toolbar = !Settings.Toolbar;
    Toolbar1->setChecked(Settings.Toolbar);
    Panel1->setVisible(Settings.Toolbar);
}

void TMainForm::SaveSettingsonExit1Click() {
    SaveSettingsOnExit = !SaveSettingsOnExit;
    SaveSettingsonExit1->setChecked(SaveSettingsOnExit);
}

void TMainForm::SearchforHelpOn1Click() {
    kit::ShowHelpTopics();
}

void TMainForm::Tutorial1Click() {
    kit::ShowTutorial();
}

// A failed browser launch is reported to the user instead of being ignored.
void TMainForm::LudomereBBSHomePage1Click() {
    if (!kit::OpenWebPage(kit::ServiceHomePage(Settings.HomePage)))
        kit::ShowMessage(QStringLiteral("Could not find Web Browser."));
}

void TMainForm::About1Click() {
    TAboutForm form(this);
    kit::ExecModal(form);
}

// The dialogs get owner as their Qt parent, so they are deleted with it. PrintOptions keeps a
// pointer to owner's Engine1, which is valid only while owner lives.
void CreateRunDialogs(TMainForm* owner) {
    PrintOptions = new TPrintOptions(owner);
    PrintOptions->Engine = &owner->Engine1;
    SrchListForm = new TSrchListForm(owner);
    BonusForm = new TBonusForm(owner);
}

} // namespace shell
