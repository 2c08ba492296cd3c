// The main window: menus, toolbar and status panels, the settings file, the start-up open and
// the commands that open the program's windows. It owns the open drawing table for the run.
#ifndef SORTILAN_SHELL_MAIN_H
#define SORTILAN_SHELL_MAIN_H

#include "engine/TblEngine.h"
#include "shell/DrawingFiles.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace shell {

// Values held by the main window's unit for the whole run.
extern std::int32_t HotCutoffCount; // latest drawings that make a number hot
extern std::int32_t AnalysisWindow; // worked out just before use (ComputeAnalysisWindow)
extern std::uint8_t PairsMode;      // the pairs window draws pairs
extern std::uint8_t TriplesMode;    // the pairs window draws triples
extern std::uint8_t NewWheel;       // the wheel editor makes a new wheel
extern QString EditedWheelFile;     // the wheel file the wheel editor edits

constexpr std::int32_t DefaultHotCutoff = 10;

// The settings file and what it holds.
inline constexpr char SettingsFileName[] = "sortilan.ini";
inline constexpr char SettingsSection[] = "GENERAL";
// The service whose home page the Help menu opens, unless the settings name another.
inline constexpr char DefaultHomePageService[] = "www.ludomere.com";

struct TSettings {
    std::int32_t HotCutoff = DefaultHotCutoff;
    bool StatusBar = true;
    bool Toolbar = true;
    QString Lottery;  // table file to open at start
    QString Browser;  // kept and written back, never used
    QString HomePage; // the service of the web-page command
};

// The program folder's settings file.
QString SettingsFilePath();
// Reads the settings; missing keys and values that are no number give the defaults, and a
// negative hot cutoff reads as 0.
TSettings ReadSettings(const QString& path);
// What the shutdown writes when Save Settings on Exit is ticked: HOTCUTOFF, STATUSBAR,
// TOOLBAR and BROWSER, in this order. Raises kit::IniFileError when the file cannot be
// written.
void WriteExitSettings(const QString& path, const TSettings& settings);
// The table file to open at the next start. Raises kit::IniFileError.
void WriteAutoloadLottery(const QString& path, const QString& tableFile);

// Chart commands' entry conditions. Each gives the message that refuses the command, or an
// empty text when the window may open.
std::int32_t ComputeAnalysisWindow(std::int32_t drawingCutoff, std::int32_t totalDrawings,
                                   std::int32_t hotCutoff);
QString NumberStatisticsRefusal(std::int32_t drawingCutoff);
QString DrawingSummaryRefusal(std::int32_t analysisWindow);

// The advice the Drawing Cutoff command gives before its dialog when the cutoff is above 50.
QString DrawingCutoffAdvice(std::int32_t drawingCutoff);

// The bounds of both cutoff dialogs: 0 .. the drawings of the open set.
struct TCutoffBounds {
    int Low;
    int High;
};
TCutoffBounds CutoffBounds(std::int32_t totalDrawings);
// The cutoff after its dialog closed with OK: the chosen value, or the value held before when
// the user left the box as it was shown (the bounds may have clamped what was shown; a value
// the user did not change is not rewritten; the computations clamp it at use).
std::int32_t CutoffAfterDialog(std::int32_t current, int shown, int chosen);

// The file-open enabling rule: which menus and speed buttons an open set switches on.
// `openSet` null means no set is open.
struct TFileOpenEnabling {
    bool Menus = false;                 // Edit, Statistics and Play
    std::array<bool, 18> SpeedButton{}; // indexes 1..17
    bool NonCardCommands = false;       // pairs, triples, summary and smart numbers
};
TFileOpenEnabling FileOpenEnabling(const TLotteryInfo* openSet);

// The splash window stays up until this long after start.
constexpr int SplashHoldMs = 3000;
// Milliseconds the splash must still stay up when `elapsedMs` have passed since start.
int SplashHoldRemaining(std::int64_t elapsedMs);

// The longest texts the four status panels show (seven-digit counts, a date); the panels are
// made wide enough for them in the window's font.
QStringList StatusPanelLongestTexts();

// Main window captions.
QString MainCaption(const QString& description); // "Sortilan - <description>"

// The last-drawing panel shows "Last Draw: " after the start-up open.
enum class TOpenRoute { Dialog, StartUp };

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The open drawing table and the winnings table with their engine work areas.
    tbl::TTable Table1;
    tbl::TEngine Engine1{&Table1};
    tbl::TTable Table2;
    tbl::TEngine Engine2{&Table2};

    // The first command-line argument: the table file to open when the settings name none.
    QString CommandLineFile;

    // Toolbar, picture and status bar.
    QFrame* Panel1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton10;
    QToolButton* SpeedButton11;
    QToolButton* SpeedButton12;
    QToolButton* SpeedButton13;
    QToolButton* SpeedButton14;
    QToolButton* SpeedButton15;
    QToolButton* SpeedButton16;
    QToolButton* SpeedButton17;
    QLabel* Image1;
    QFrame* Panel2;
    QLabel* TotDrawings;
    QLabel* LastDrawing;
    QLabel* HotCutoff;
    QLabel* DrawingCutoff;

    // Menus and their commands.
    QMenu* File1;
    QMenu* New1;
    QMenu* Edit1;
    QMenu* Statistics1;
    QMenu* Play1;
    QMenu* Options1;
    QMenu* Help1;
    QAction* LottoFile1;
    QAction* WheelingSystem1;
    QAction* WinningsFile1;
    QAction* Open1;
    QAction* DeleteLottoFile1;
    QAction* DeletePickorGameFile1;
    QAction* DeleteWheelingSystemFile1;
    QAction* DeleteWinningsfile1;
    QAction* PrintSetup1;
    QAction* Exit1;
    QAction* Drawings1;
    QAction* LotteryInfo1;
    QAction* Tickets1;
    QAction* Wheels1;
    QAction* Winnings1;
    QAction* SearchDrawings1;
    QAction* DrawingSummary1;
    QAction* HitSequence1;
    QAction* NumberStatistics1;
    QAction* RepeatingPairs1;
    QAction* RepeatingTriples1;
    QAction* SkipandHit1;
    QAction* SmartPick1;
    QAction* FavoriteNumbers1;
    QAction* RandomNumbers1;
    QAction* CheckTickets1;
    QAction* DrawingCutoff1;
    QAction* SetOptions1;
    QAction* StatusBar1;
    QAction* Toolbar1;
    QAction* SaveSettingsonExit1;
    QAction* SearchforHelpOn1;
    QAction* Tutorial1;
    QAction* LudomereBBSHomePage1;
    QAction* About1;

    // The toolbar button numbered 1..17.
    QToolButton* SpeedButton(int number) const;
    // The command a toolbar button runs.
    QAction* SpeedButtonCommand(int number) const;
    // False for a command reached through the command table while no handler is registered
    // under its name: it stays disabled.
    bool CommandAvailable(const QAction* command) const;
    // Runs the handler the command table holds under the command's name, if any.
    void RunTableCommand(const char* name);

    // The settings read at start and kept for the shutdown; StatusBar and Toolbar are the
    // flags the toggles switch.
    TSettings Settings;
    bool SaveSettingsOnExit = true;

    // Opens a set and shows it (caption, panels, shared values, enabling rule). On failure
    // the message is shown and the previous set stays open, or, when it cannot be kept, no
    // set is open. Returns whether the set was opened.
    bool OpenDrawingFile(const QString& folder, const QString& tableFile, TOpenRoute route);
    // Creates the set of `stem` in the data directory from `info` and opens it.
    bool CreateDrawingFile(const QString& stem, const TLotteryInfo& info);
    // Closes the open set: no set is open afterwards.
    void CloseDrawingFile();
    // The path of the open set's definition file; empty when no set is open.
    QString OpenDefinitionFile() const;
    // The full path of the open drawing table; empty when none is open.
    QString OpenTablePath() const;
    // Applies the enabling rule for the open set (or for none).
    void ApplyFileOpenEnabling();
    // Turns off the toolbar buttons 2, 3 and 5 to 15 (nothing could be opened at start).
    void DisableFileButtons();
    void ShowHotCutoff();
    void ShowDrawingCutoff();
    // Clears the start-up lottery when it names `tableFile` of the data directory.
    void ForgetAutoload(const QString& folder, const QString& tableFile);

public slots:
    void FormActivate();
    void FormClose();

    void LottoFile1Click();
    void WheelingSystem1Click();
    void WinningsFile1Click();
    void Open1Click();
    void SpeedButton1Click();
    void DeleteLottoFile1Click();
    void DeletePickorGameFile1Click();
    void DeleteWheelingSystemFile1Click();
    void DeleteWinningsfile1Click();
    void PrintSetup1Click();
    void Exit1Click();
    void Drawings1Click();
    void SpeedButton2Click();
    void LotteryInfo1Click();
    void Tickets1Click();
    void Wheels1Click();
    void Winnings1Click();
    void SearchDrawings1Click();
    void DrawingSummary1Click();
    void HitSequence1Click();
    void NumberStatistics1Click();
    void RepeatingPairs1Click();
    void RepeatingTriples1Click();
    void SkipandHit1Click();
    void SmartPick1Click();
    void FavoriteNumbers1Click();
    void RandomNumbers1Click();
    void CheckTickets1Click();
    void DrawingCutoff1Click();
    void SetOptions1Click();
    void StatusBar1Click();
    void Toolbar1Click();
    void SaveSettingsonExit1Click();
    void SearchforHelpOn1Click();
    void Tutorial1Click();
    void LudomereBBSHomePage1Click();
    void About1Click();

    // Brings the window to the front (a second start asked for it).
    void BringToFront();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateToolbar();
    void CreateStatusBar();
    void SetCommandEnabled(QAction* command, bool enabled);
    void SetSpeedButtonEnabled(int number, bool enabled);
    void ShowOpenedSet(const TOpenedSet& opened, const QString& tableFile, TOpenRoute route);
    void ShowNoSet();
    void KeepPreviousSet(const QString& folder, const QString& tableFile);

    std::array<QToolButton*, 18> speedButtons_{};
    std::array<QAction*, 18> speedButtonCommands_{};
    bool activated_ = false;
    bool closed_ = false;
};

// The main window of the run.
extern TMainForm* MainForm;

// Creates the dialogs that live for the whole run, owned by the main window: PrintOptions,
// SrchListForm and BonusForm.
void CreateRunDialogs(TMainForm* owner);

} // namespace shell

#endif
