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
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace shell {

std::int32_t HotCutoffCount = DefaultHotCutoff;
std::int32_t AnalysisWindow = 0;
std::uint8_t PairsMode = 0;
std::uint8_t TriplesMode = 0;
std::uint8_t NewWheel = 0;
QString EditedWheelFile;
TMainForm* MainForm = nullptr;

namespace {

// Commands whose windows live outside the main window's unit and are reached through the
// command table. Each is available once a handler is registered under its name; until then it
// keeps its menu entry, shortcut and toolbar hint but stays disabled.
const char* const kTableCommands[] = {
    "WheelingSystem1",
    "WinningsFile1",
    "DeletePickorGameFile1",
    "DeleteWheelingSystemFile1",
    "DeleteWinningsfile1",
    "Tickets1",
    "Wheels1",
    "Winnings1",
    "SearchDrawings1",
    "DrawingSummary1",
    "HitSequence1",
    "NumberStatistics1",
    "RepeatingPairs1",
    "RepeatingTriples1",
    "SkipandHit1",
    "SmartPick1",
    "FavoriteNumbers1",
    "RandomNumbers1",
    "CheckTickets1",
};

bool IsTableCommand(const QByteArray& name) {
    return std::any_of(std::begin(kTableCommands), std::end(kTableCommands),
                       [&name](const char* command) { return name == command; });
}

// The speed buttons the file-open rule switches: 2, 3 and 5 to 15.
bool FileButton(int number) {
    return number == 2 || number == 3 || (number >= 5 && number <= 15);
}

// The speed buttons of the commands a card game does without.
bool NonCardButton(int number) {
    return number == 6 || number == 7 || number == 10 || number == 14;
}

const QString kNoLotteryMessage =
    QStringLiteral("Select the Open Drawing File command in the File menu to open a lottery.");

QString PathJoin(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString SettingsFilePath() {
    return kit::ProgramFolder() + QLatin1String(SettingsFileName);
}

TSettings ReadSettings(const QString& path) {
    const kit::TIniFile ini(path);
    const QString section = QLatin1String(SettingsSection);
    TSettings settings;
    settings.HotCutoff =
        std::max(0, ini.ReadInteger(section, QStringLiteral("HOTCUTOFF"), DefaultHotCutoff));
    settings.StatusBar = ini.ReadBool(section, QStringLiteral("STATUSBAR"), true);
    settings.Toolbar = ini.ReadBool(section, QStringLiteral("TOOLBAR"), true);
    settings.Lottery = ini.ReadString(section, QStringLiteral("LOTTERY"), QString());
    settings.Browser = ini.ReadString(section, QStringLiteral("BROWSER"), QString());
    settings.HomePage =
        ini.ReadString(section, QStringLiteral("HOMEPAGE"), QLatin1String(DefaultHomePageService));
    return settings;
}

void WriteExitSettings(const QString& path, const TSettings& settings) {
    kit::TIniFile ini(path);
    const QString section = QLatin1String(SettingsSection);
    ini.WriteInteger(section, QStringLiteral("HOTCUTOFF"), settings.HotCutoff);
    ini.WriteBool(section, QStringLiteral("STATUSBAR"), settings.StatusBar);
    ini.WriteBool(section, QStringLiteral("TOOLBAR"), settings.Toolbar);
    ini.WriteString(section, QStringLiteral("BROWSER"), settings.Browser);
}

void WriteAutoloadLottery(const QString& path, const QString& tableFile) {
    kit::TIniFile(path).WriteString(QLatin1String(SettingsSection), QStringLiteral("LOTTERY"),
                                    tableFile);
}

std::int32_t ComputeAnalysisWindow(std::int32_t drawingCutoff, std::int32_t totalDrawings,
                                   std::int32_t hotCutoff) {
    return std::min(drawingCutoff, totalDrawings - hotCutoff);
}

QString NumberStatisticsRefusal(std::int32_t drawingCutoff) {
    if (drawingCutoff != 0)
        return QString();
    return QStringLiteral(
        "The Drawing Cutoff value must be greater than zero. To Change the value, select Drawing "
        "Cutoff in the Options menu. If you have more than 50 drawings in your database, we "
        "recommend that you set the Drawing Cutoff to 50.");
}

QString DrawingSummaryRefusal(std::int32_t analysisWindow) {
    if (analysisWindow > 0)
        return QString();
    return QStringLiteral(
        "There are not enough drawings in your drawing file for the Drawing Summary Chart.");
}

QString DrawingCutoffAdvice(std::int32_t drawingCutoff) {
    if (drawingCutoff <= DefaultDrawingCutoff)
        return QString();
    return QStringLiteral(
        "If you have more than 50 drawings in your database, we recommend that you set the "
        "Drawing Cutoff to 50. The  program will then only include the last 50 drawings when it "
        "does a statistical analysis and will be able to easily pick up short term trends.");
}

TCutoffBounds CutoffBounds(std::int32_t totalDrawings) {
    return TCutoffBounds{0, std::max(0, totalDrawings)};
}

std::int32_t CutoffAfterDialog(std::int32_t current, int shown, int chosen) {
    return chosen == shown ? current : chosen;
}

TFileOpenEnabling FileOpenEnabling(const TLotteryInfo* openSet) {
    TFileOpenEnabling rule;
    const bool open = openSet != nullptr;
    rule.Menus = open;
    rule.NonCardCommands = open && !IsCardGame(*openSet);
    for (int number = 1; number <= 17; ++number) {
        if (!FileButton(number))
            rule.SpeedButton[number] = true;
        else if (NonCardButton(number))
            rule.SpeedButton[number] = rule.NonCardCommands;
        else
            rule.SpeedButton[number] = open;
    }
    return rule;
}

int SplashHoldRemaining(std::int64_t elapsedMs) {
    return elapsedMs >= SplashHoldMs ? 0 : static_cast<int>(SplashHoldMs - elapsedMs);
}

QStringList StatusPanelLongestTexts() {
    const QString count = QStringLiteral("9999999");
    return {TotalDrawingsPanel(count.toInt()), LastDrawingPanel(QStringLiteral("00/00/00000")),
            QStringLiteral("Hot Number Cutoff: ") + count, DrawingCutoffPanel(count.toInt())};
}

QString MainCaption(const QString& description) {
    return QStringLiteral("Sortilan - ") + description;
}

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

QAction* TMainForm::AddCommand(QMenu* menu, const char* name, const QString& caption,
                               const QKeySequence& shortcut, void (TMainForm::*handler)()) {
    auto* command = new QAction(caption, this);
    command->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        command->setShortcut(shortcut);
    connect(command, &QAction::triggered, this, handler);
    menu->addAction(command);
    if (!CommandAvailable(command))
        command->setEnabled(false);
    return command;
}

void TMainForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    File1 = bar->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = File1->addMenu(QStringLiteral("&New"));
    New1->setObjectName(QStringLiteral("New1"));
    LottoFile1 = AddCommand(New1, "LottoFile1", QStringLiteral("Drawing File..."), {},
                            &TMainForm::LottoFile1Click);
    WheelingSystem1 = AddCommand(New1, "WheelingSystem1", QStringLiteral("Wheeling System File..."),
                                 {}, &TMainForm::WheelingSystem1Click);
    WinningsFile1 = AddCommand(New1, "WinningsFile1", QStringLiteral("Winnings File..."), {},
                               &TMainForm::WinningsFile1Click);
    Open1 = AddCommand(File1, "Open1", QStringLiteral("&Open Drawing File..."),
                       QKeySequence(Qt::CTRL | Qt::Key_O), &TMainForm::Open1Click);
    File1->addSeparator();
    DeleteLottoFile1 =
        AddCommand(File1, "DeleteLottoFile1", QStringLiteral("D&elete  Drawing File..."), {},
                   &TMainForm::DeleteLottoFile1Click);
    DeletePickorGameFile1 =
        AddCommand(File1, "DeletePickorGameFile1", QStringLiteral("&Delete Ticket File..."), {},
                   &TMainForm::DeletePickorGameFile1Click);
    DeleteWheelingSystemFile1 = AddCommand(File1, "DeleteWheelingSystemFile1",
                                           QStringLiteral("De&lete Wheeling System File..."), {},
                                           &TMainForm::DeleteWheelingSystemFile1Click);
    DeleteWinningsfile1 =
        AddCommand(File1, "DeleteWinningsfile1", QStringLiteral("Delete &Winnings file..."), {},
                   &TMainForm::DeleteWinningsfile1Click);
    File1->addSeparator();
    PrintSetup1 = AddCommand(File1, "PrintSetup1", QStringLiteral("P&rint Setup..."), {},
                             &TMainForm::PrintSetup1Click);
    File1->addSeparator();
    Exit1 = AddCommand(File1, "Exit1", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X),
                       &TMainForm::Exit1Click);

    Edit1 = bar->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Drawings1 = AddCommand(Edit1, "Drawings1", QStringLiteral("&Drawings..."),
                           QKeySequence(Qt::CTRL | Qt::Key_D), &TMainForm::Drawings1Click);
    LotteryInfo1 = AddCommand(Edit1, "LotteryInfo1", QStringLiteral("&Lottery Info..."), {},
                              &TMainForm::LotteryInfo1Click);
    Tickets1 = AddCommand(Edit1, "Tickets1", QStringLiteral("&Tickets..."),
                          QKeySequence(Qt::CTRL | Qt::Key_T), &TMainForm::Tickets1Click);
    // "W" belongs to Winnings in this menu; Wheeling System takes "h".
    Wheels1 = AddCommand(Edit1, "Wheels1", QStringLiteral("W&heeling System..."), {},
                         &TMainForm::Wheels1Click);
    Winnings1 = AddCommand(Edit1, "Winnings1", QStringLiteral("&Winnings..."),
                           QKeySequence(Qt::CTRL | Qt::Key_W), &TMainForm::Winnings1Click);
    Edit1->addSeparator();
    SearchDrawings1 = AddCommand(Edit1, "SearchDrawings1", QStringLiteral("&Search Drawings..."),
                                 {}, &TMainForm::SearchDrawings1Click);

    Statistics1 = bar->addMenu(QStringLiteral("&Statistics"));
    Statistics1->setObjectName(QStringLiteral("Statistics1"));
    DrawingSummary1 =
        AddCommand(Statistics1, "DrawingSummary1", QStringLiteral("Draw&ing Summary Chart/Graph"),
                   {}, &TMainForm::DrawingSummary1Click);
    HitSequence1 =
        AddCommand(Statistics1, "HitSequence1", QStringLiteral("&Hit Sequence Chart/Graph"), {},
                   &TMainForm::HitSequence1Click);
    NumberStatistics1 = AddCommand(Statistics1, "NumberStatistics1",
                                   QStringLiteral("&Number Statistics Chart/Frequency Graph"), {},
                                   &TMainForm::NumberStatistics1Click);
    RepeatingPairs1 =
        AddCommand(Statistics1, "RepeatingPairs1", QStringLiteral("Repeating &Pairs Chart"), {},
                   &TMainForm::RepeatingPairs1Click);
    RepeatingTriples1 =
        AddCommand(Statistics1, "RepeatingTriples1", QStringLiteral("Repeating &Triples Chart"), {},
                   &TMainForm::RepeatingTriples1Click);
    SkipandHit1 =
        AddCommand(Statistics1, "SkipandHit1", QStringLiteral("&Skip and Hit Chart/Graph"), {},
                   &TMainForm::SkipandHit1Click);

    Play1 = bar->addMenu(QStringLiteral("&Play"));
    Play1->setObjectName(QStringLiteral("Play1"));
    SmartPick1 = AddCommand(Play1, "SmartPick1", QStringLiteral("&Smart Numbers..."),
                            QKeySequence(Qt::CTRL | Qt::Key_S), &TMainForm::SmartPick1Click);
    FavoriteNumbers1 =
        AddCommand(Play1, "FavoriteNumbers1", QStringLiteral("&Favorite Numbers..."),
                   QKeySequence(Qt::CTRL | Qt::Key_F), &TMainForm::FavoriteNumbers1Click);
    RandomNumbers1 =
        AddCommand(Play1, "RandomNumbers1", QStringLiteral("&Random Numbers..."),
                   QKeySequence(Qt::CTRL | Qt::Key_R), &TMainForm::RandomNumbers1Click);
    Play1->addSeparator();
    CheckTickets1 = AddCommand(Play1, "CheckTickets1", QStringLiteral("&Check Tickets..."),
                               QKeySequence(Qt::CTRL | Qt::Key_C), &TMainForm::CheckTickets1Click);

    Options1 = bar->addMenu(QStringLiteral("&Options"));
    Options1->setObjectName(QStringLiteral("Options1"));
    DrawingCutoff1 = AddCommand(Options1, "DrawingCutoff1", QStringLiteral("&Drawing Cutoff..."),
                                {}, &TMainForm::DrawingCutoff1Click);
    SetOptions1 = AddCommand(Options1, "SetOptions1", QStringLiteral("&Hot Number Cutoff..."), {},
                             &TMainForm::SetOptions1Click);
    Options1->addSeparator();
    StatusBar1 = AddCommand(Options1, "StatusBar1", QStringLiteral("&Status Bar"), {},
                            &TMainForm::StatusBar1Click);
    Toolbar1 =
        AddCommand(Options1, "Toolbar1", QStringLiteral("&Toolbar"), {}, &TMainForm::Toolbar1Click);
    Options1->addSeparator();
    SaveSettingsonExit1 =
        AddCommand(Options1, "SaveSettingsonExit1", QStringLiteral("Save Settings on &Exit"), {},
                   &TMainForm::SaveSettingsonExit1Click);
    for (QAction* toggle : {StatusBar1, Toolbar1, SaveSettingsonExit1}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }

    Help1 = bar->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    SearchforHelpOn1 =
        AddCommand(Help1, "SearchforHelpOn1", QStringLiteral("&Sortilan Help Topics..."),
                   QKeySequence(Qt::Key_F1), &TMainForm::SearchforHelpOn1Click);
    Tutorial1 =
        AddCommand(Help1, "Tutorial1", QStringLiteral("&Tutorial"), {}, &TMainForm::Tutorial1Click);
    Help1->addSeparator();
    LudomereBBSHomePage1 =
        AddCommand(Help1, "LudomereBBSHomePage1", QStringLiteral("&Ludomere BBS Home Page"), {},
                   &TMainForm::LudomereBBSHomePage1Click);
    Help1->addSeparator();
    About1 = AddCommand(Help1, "About1", QStringLiteral("&About Sortilan..."), {},
                        &TMainForm::About1Click);
}

void TMainForm::CreateToolbar() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    struct ButtonDef {
        int number;
        const char* hint;
        QAction* command;
    };
    // Left to right, in five groups.
    const std::vector<std::vector<ButtonDef>> groups = {
        {{1, "Open Drawing File", Open1},
         {2, "Edit Drawings", Drawings1},
         {3, "Search Drawings", SearchDrawings1},
         {11, "Edit Winnings", Winnings1}},
        {{14, "Play Smart Numbers", SmartPick1},
         {12, "Play Favorite Numbers", FavoriteNumbers1},
         {13, "Play Random Numbers", RandomNumbers1},
         {15, "Check Tickets", CheckTickets1}},
        {{5, "Number Statistics Chart/Frequency Graph", NumberStatistics1},
         {10, "Drawing Summary Chart/Graph", DrawingSummary1},
         {8, "Skip and Hit Chart/Graph", SkipandHit1},
         {9, "Hit Sequence Chart/Graph", HitSequence1},
         {6, "Repeating Pairs Chart", RepeatingPairs1},
         {7, "Repeating Triples Chart", RepeatingTriples1}},
        {{17, "Sortilan Help Topics", SearchforHelpOn1}, {16, "Tutorial", Tutorial1}},
        {{4, "Exit Sortilan", Exit1}},
    };
    // Pictures grow with the font: at least 24 pixels, about one and a half lines of text.
    const int iconSize = std::max(24, Panel1->fontMetrics().height() * 3 / 2);
    const int buttonSize = iconSize + 6;
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    for (const auto& group : groups) {
        if (row->count() > 0)
            row->addSpacing(10);
        for (const ButtonDef& def : group) {
            auto* button = new QToolButton(Panel1);
            button->setObjectName(QStringLiteral("SpeedButton%1").arg(def.number));
            button->setFixedSize(buttonSize, buttonSize);
            button->setIcon(QIcon(kit::ToolbarGlyph(def.number, iconSize)));
            button->setIconSize(QSize(iconSize, iconSize));
            button->setAutoRaise(false);
            button->setToolTip(QString::fromLatin1(def.hint));
            button->setStatusTip(QString::fromLatin1(def.hint));
            speedButtons_[def.number] = button;
            speedButtonCommands_[def.number] = def.command;
            if (def.number == 1)
                connect(button, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
            else if (def.number == 2)
                connect(button, &QToolButton::clicked, this, &TMainForm::SpeedButton2Click);
            else
                connect(button, &QToolButton::clicked, def.command, &QAction::trigger);
            button->setEnabled(CommandAvailable(def.command));
            row->addWidget(button);
        }
    }
    row->addStretch();
    SpeedButton1 = speedButtons_[1];
    SpeedButton2 = speedButtons_[2];
    SpeedButton3 = speedButtons_[3];
    SpeedButton4 = speedButtons_[4];
    SpeedButton5 = speedButtons_[5];
    SpeedButton6 = speedButtons_[6];
    SpeedButton7 = speedButtons_[7];
    SpeedButton8 = speedButtons_[8];
    SpeedButton9 = speedButtons_[9];
    SpeedButton10 = speedButtons_[10];
    SpeedButton11 = speedButtons_[11];
    SpeedButton12 = speedButtons_[12];
    SpeedButton13 = speedButtons_[13];
    SpeedButton14 = speedButtons_[14];
    SpeedButton15 = speedButtons_[15];
    SpeedButton16 = speedButtons_[16];
    SpeedButton17 = speedButtons_[17];
}

void TMainForm::CreateStatusBar() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // The four panels are as wide as the longest text any of them shows.
    const QFontMetrics metrics(Panel2->font());
    int widest = 0;
    for (const QString& longest : StatusPanelLongestTexts())
        widest = std::max(widest, metrics.horizontalAdvance(longest));
    auto makePanel = [this, row, widest](const char* name, const char* text) {
        auto* panel = new QLabel(QString::fromLatin1(text), Panel2);
        panel->setObjectName(QString::fromLatin1(name));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMargin(2);
        panel->setFixedWidth(widest + 2 * panel->frameWidth() + 2 * panel->margin() +
                             panel->fontMetrics().horizontalAdvance(QLatin1Char('0')));
        row->addWidget(panel);
        return panel;
    };
    TotDrawings = makePanel("TotDrawings", "Total Drawings:");
    LastDrawing = makePanel("LastDrawing", "Last Drawing:");
    HotCutoff = makePanel("HotCutoff", "Hot Number Cutoff:");
    DrawingCutoff = makePanel("DrawingCutoff", "Drawing Cutoff:");
    row->addStretch();
}

QToolButton* TMainForm::SpeedButton(int number) const {
    return number >= 1 && number <= 17 ? speedButtons_[number] : nullptr;
}

QAction* TMainForm::SpeedButtonCommand(int number) const {
    return number >= 1 && number <= 17 ? speedButtonCommands_[number] : nullptr;
}

bool TMainForm::CommandAvailable(const QAction* command) const {
    if (!command)
        return false;
    const QByteArray name = command->objectName().toLatin1();
    return !IsTableCommand(name) || CommandTable().Contains(QString::fromLatin1(name));
}

void TMainForm::RunTableCommand(const char* name) {
    CommandTable().Run(QString::fromLatin1(name), *this);
}

void TMainForm::SetCommandEnabled(QAction* command, bool enabled) {
    command->setEnabled(enabled && CommandAvailable(command));
}

void TMainForm::SetSpeedButtonEnabled(int number, bool enabled) {
    speedButtons_[number]->setEnabled(enabled && CommandAvailable(speedButtonCommands_[number]));
}

void TMainForm::ApplyFileOpenEnabling() {
    const bool open = Table1.Active() && !CurrentDrawingFile.isEmpty();
    const TFileOpenEnabling rule = FileOpenEnabling(open ? &LotteryInfo : nullptr);
    // The commands of the three menus follow their menu, so that no shortcut reaches a
    // command while no set is open.
    const QList<QAction*> nonCard = {RepeatingPairs1, RepeatingTriples1, DrawingSummary1,
                                     SmartPick1};
    for (QMenu* menu : {Edit1, Statistics1, Play1}) {
        menu->menuAction()->setEnabled(rule.Menus);
        for (QAction* command : menu->actions()) {
            if (!command->isSeparator())
                SetCommandEnabled(command,
                                  nonCard.contains(command) ? rule.NonCardCommands : rule.Menus);
        }
    }
    for (int number = 1; number <= 17; ++number)
        SetSpeedButtonEnabled(number, rule.SpeedButton[number]);
}

void TMainForm::DisableFileButtons() {
    for (int number = 1; number <= 17; ++number) {
        if (FileButton(number))
            SetSpeedButtonEnabled(number, false);
    }
}

void TMainForm::ShowHotCutoff() {
    HotCutoff->setText(QStringLiteral("Hot Number Cutoff: ") + QString::number(HotCutoffCount));
}

void TMainForm::ShowDrawingCutoff() {
    DrawingCutoff->setText(DrawingCutoffPanel(DrawingCutoffCount));
}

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

bool TMainForm::OpenDrawingFile(const QString& folder, const QString& tableFile, TOpenRoute route) {
    const QString previousFolder = QString::fromStdString(Table1.DatabaseName);
    const QString previousFile = Table1.Active() ? CurrentDrawingFile : QString();
    QString failure;
    try {
        QString notice;
        {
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

QString TMainForm::OpenTablePath() const {
    if (!Table1.Active() || CurrentDrawingFile.isEmpty())
        return QString();
    const QString folder = QString::fromStdString(Table1.DatabaseName);
    const QString found = kit::FindFileNoCase(folder, CurrentDrawingFile);
    return found.isEmpty() ? PathJoin(folder, CurrentDrawingFile) : found;
}

QString TMainForm::OpenDefinitionFile() const {
    if (!Table1.Active() || CurrentDrawingFile.isEmpty())
        return QString();
    const QString folder = QString::fromStdString(Table1.DatabaseName);
    const QString name = SetFileName(CurrentDrawingFile, TSetFile::Definition);
    const QString found = kit::FindFileNoCase(folder, name);
    return found.isEmpty() ? PathJoin(folder, name) : found;
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_)
        QTimer::singleShot(0, this, &TMainForm::FormActivate);
}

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

void TMainForm::BringToFront() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TMainForm::LottoFile1Click() {
    NewFileMode = 1;
    TNewForm form(*this, this);
    form.FormActivate();
    kit::ExecModal(form);
}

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

void TMainForm::DeleteLottoFile1Click() {
    DataDirectory = kit::DataDirectory();
    const QString picked = kit::PickOpenFile(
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

void TMainForm::LudomereBBSHomePage1Click() {
    if (!kit::OpenWebPage(kit::ServiceHomePage(Settings.HomePage)))
        kit::ShowMessage(QStringLiteral("Could not find Web Browser."));
}

void TMainForm::About1Click() {
    TAboutForm form(this);
    kit::ExecModal(form);
}

void CreateRunDialogs(TMainForm* owner) {
    PrintOptions = new TPrintOptions(owner);
    PrintOptions->Engine = &owner->Engine1;
    SrchListForm = new TSrchListForm(owner);
    BonusForm = new TBonusForm(owner);
}

} // namespace shell
