// The main window's menus, toolbar and status panels, built from their tables, and the rules
// that enable their commands.
#include "shell/Main.h"

#include "kit/Pictures.h"
#include "shell/Commands.h"
#include "shell/DrawingFiles.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <vector>

namespace shell {

namespace {

// The main window's commands, menu by menu in their order: the menu, a separator before the
// entry, the member that holds it, its name, caption, shortcut and handler, and whether its
// window is reached through the command table. A command of the table is available once a
// handler is registered under its name; until then it keeps its entry, shortcut and toolbar
// hint but stays disabled.
struct TMenuEntry {
    // A pointer to one of the window's QMenu members, read with this->* in CreateMenus, so the
    // table can be a constant built before any window exists; the menu member must already be set
    // when the entry is processed.
    QMenu* TMainForm::*Menu;
    bool SeparatorBefore;
    // The window's QAction member that receives the created command, so the named fields such as
    // Open1 point at the actions once CreateMenus has run.
    QAction* TMainForm::*Member;
    // Becomes the action's object name; CommandAvailable and IsTableCommand match on this text,
    // and RunTableCommand looks handlers up by the same text.
    const char* Name;
    const char* Caption;
    // Built as kCtrl | Qt::Key_*, e.g. kCtrl | Qt::Key_O for Ctrl+O, and handed to QKeySequence as
    // one int.
    int Shortcut; // a key combination, 0 for none
    void (TMainForm::*Handler)();
    // True for entries whose enabling also depends on a handler being registered in the command
    // table.
    bool ThroughTable;
};

// Qt::CTRL is a flag type; turning it into an int lets it be or-ed with key codes into the int
// Shortcut field.
constexpr int kCtrl = int(Qt::CTRL);

// clang-format off
const TMenuEntry kMenuEntries[] = {
    {&TMainForm::New1, false, &TMainForm::LottoFile1, "LottoFile1", "Drawing File...", 0, &TMainForm::LottoFile1Click, false},
    {&TMainForm::New1, false, &TMainForm::WheelingSystem1, "WheelingSystem1", "Wheeling System File...", 0, &TMainForm::WheelingSystem1Click, true},
    {&TMainForm::New1, false, &TMainForm::WinningsFile1, "WinningsFile1", "Winnings File...", 0, &TMainForm::WinningsFile1Click, true},
    {&TMainForm::File1, false, &TMainForm::Open1, "Open1", "&Open Drawing File...", kCtrl | Qt::Key_O, &TMainForm::Open1Click, false},
    {&TMainForm::File1, true, &TMainForm::DeleteLottoFile1, "DeleteLottoFile1", "D&elete  Drawing File...", 0, &TMainForm::DeleteLottoFile1Click, false},
    {&TMainForm::File1, false, &TMainForm::DeletePickorGameFile1, "DeletePickorGameFile1", "&Delete Ticket File...", 0, &TMainForm::DeletePickorGameFile1Click, true},
    {&TMainForm::File1, false, &TMainForm::DeleteWheelingSystemFile1, "DeleteWheelingSystemFile1", "De&lete Wheeling System File...", 0, &TMainForm::DeleteWheelingSystemFile1Click, true},
    {&TMainForm::File1, false, &TMainForm::DeleteWinningsfile1, "DeleteWinningsfile1", "Delete &Winnings file...", 0, &TMainForm::DeleteWinningsfile1Click, true},
    {&TMainForm::File1, true, &TMainForm::PrintSetup1, "PrintSetup1", "P&rint Setup...", 0, &TMainForm::PrintSetup1Click, false},
    {&TMainForm::File1, true, &TMainForm::Exit1, "Exit1", "E&xit", kCtrl | Qt::Key_X, &TMainForm::Exit1Click, false},
    {&TMainForm::Edit1, false, &TMainForm::Drawings1, "Drawings1", "&Drawings...", kCtrl | Qt::Key_D, &TMainForm::Drawings1Click, false},
    {&TMainForm::Edit1, false, &TMainForm::LotteryInfo1, "LotteryInfo1", "&Lottery Info...", 0, &TMainForm::LotteryInfo1Click, false},
    {&TMainForm::Edit1, false, &TMainForm::Tickets1, "Tickets1", "&Tickets...", kCtrl | Qt::Key_T, &TMainForm::Tickets1Click, true},
    // "W" belongs to Winnings in this menu; Wheeling System takes "h".
    {&TMainForm::Edit1, false, &TMainForm::Wheels1, "Wheels1", "W&heeling System...", 0, &TMainForm::Wheels1Click, true},
    {&TMainForm::Edit1, false, &TMainForm::Winnings1, "Winnings1", "&Winnings...", kCtrl | Qt::Key_W, &TMainForm::Winnings1Click, true},
    {&TMainForm::Edit1, true, &TMainForm::SearchDrawings1, "SearchDrawings1", "&Search Drawings...", 0, &TMainForm::SearchDrawings1Click, true},
    {&TMainForm::Statistics1, false, &TMainForm::DrawingSummary1, "DrawingSummary1", "Draw&ing Summary Chart/Graph", 0, &TMainForm::DrawingSummary1Click, true},
    {&TMainForm::Statistics1, false, &TMainForm::HitSequence1, "HitSequence1", "&Hit Sequence Chart/Graph", 0, &TMainForm::HitSequence1Click, true},
    {&TMainForm::Statistics1, false, &TMainForm::NumberStatistics1, "NumberStatistics1", "&Number Statistics Chart/Frequency Graph", 0, &TMainForm::NumberStatistics1Click, true},
    {&TMainForm::Statistics1, false, &TMainForm::RepeatingPairs1, "RepeatingPairs1", "Repeating &Pairs Chart", 0, &TMainForm::RepeatingPairs1Click, true},
    {&TMainForm::Statistics1, false, &TMainForm::RepeatingTriples1, "RepeatingTriples1", "Repeating &Triples Chart", 0, &TMainForm::RepeatingTriples1Click, true},
    {&TMainForm::Statistics1, false, &TMainForm::SkipandHit1, "SkipandHit1", "&Skip and Hit Chart/Graph", 0, &TMainForm::SkipandHit1Click, true},
    {&TMainForm::Play1, false, &TMainForm::SmartPick1, "SmartPick1", "&Smart Numbers...", kCtrl | Qt::Key_S, &TMainForm::SmartPick1Click, true},
    {&TMainForm::Play1, false, &TMainForm::FavoriteNumbers1, "FavoriteNumbers1", "&Favorite Numbers...", kCtrl | Qt::Key_F, &TMainForm::FavoriteNumbers1Click, true},
    {&TMainForm::Play1, false, &TMainForm::RandomNumbers1, "RandomNumbers1", "&Random Numbers...", kCtrl | Qt::Key_R, &TMainForm::RandomNumbers1Click, true},
    {&TMainForm::Play1, true, &TMainForm::CheckTickets1, "CheckTickets1", "&Check Tickets...", kCtrl | Qt::Key_C, &TMainForm::CheckTickets1Click, true},
    {&TMainForm::Options1, false, &TMainForm::DrawingCutoff1, "DrawingCutoff1", "&Drawing Cutoff...", 0, &TMainForm::DrawingCutoff1Click, false},
    {&TMainForm::Options1, false, &TMainForm::SetOptions1, "SetOptions1", "&Hot Number Cutoff...", 0, &TMainForm::SetOptions1Click, false},
    {&TMainForm::Options1, true, &TMainForm::StatusBar1, "StatusBar1", "&Status Bar", 0, &TMainForm::StatusBar1Click, false},
    {&TMainForm::Options1, false, &TMainForm::Toolbar1, "Toolbar1", "&Toolbar", 0, &TMainForm::Toolbar1Click, false},
    {&TMainForm::Options1, true, &TMainForm::SaveSettingsonExit1, "SaveSettingsonExit1", "Save Settings on &Exit", 0, &TMainForm::SaveSettingsonExit1Click, false},
    {&TMainForm::Help1, false, &TMainForm::SearchforHelpOn1, "SearchforHelpOn1", "&Sortilan Help Topics...", int(Qt::Key_F1), &TMainForm::SearchforHelpOn1Click, false},
    {&TMainForm::Help1, false, &TMainForm::Tutorial1, "Tutorial1", "&Tutorial", 0, &TMainForm::Tutorial1Click, false},
    {&TMainForm::Help1, true, &TMainForm::LudomereBBSHomePage1, "LudomereBBSHomePage1", "&Ludomere BBS Home Page", 0, &TMainForm::LudomereBBSHomePage1Click, false},
    {&TMainForm::Help1, true, &TMainForm::About1, "About1", "&About Sortilan...", 0, &TMainForm::About1Click, false},
};
// clang-format on

bool IsTableCommand(const QByteArray& name) {
    // Linear search of the whole table; a name that is absent, or present with ThroughTable false,
    // gives false, so such commands never depend on the command table.
    return std::any_of(
        std::begin(kMenuEntries), std::end(kMenuEntries),
        [&name](const TMenuEntry& entry) { return entry.ThroughTable && name == entry.Name; });
}

} // namespace

// CreateToolbar reads Open1, Drawings1 and the other command members, so this must run before it
// or the buttons get no command.
void TMainForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    // Sets the object name and returns the same menu, so each menu can be created, named and
    // stored in one statement.
    const auto named = [](QMenu* menu, const char* name) {
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    // The order of the addMenu calls is the order of the menus on the bar.
    File1 = named(bar->addMenu(QStringLiteral("&File")), "File1");
    New1 = named(File1->addMenu(QStringLiteral("&New")), "New1");
    Edit1 = named(bar->addMenu(QStringLiteral("&Edit")), "Edit1");
    Statistics1 = named(bar->addMenu(QStringLiteral("&Statistics")), "Statistics1");
    Play1 = named(bar->addMenu(QStringLiteral("&Play")), "Play1");
    Options1 = named(bar->addMenu(QStringLiteral("&Options")), "Options1");
    Help1 = named(bar->addMenu(QStringLiteral("&Help")), "Help1");
    // New1 was added to File1 before File1's commands: its entries are placed first.
    for (const TMenuEntry& entry : kMenuEntries) {
        // Relies on the menu members assigned above; an entry whose menu was not created here
        // would dereference an unset pointer.
        QMenu* menu = this->*entry.Menu;
        if (entry.SeparatorBefore)
            menu->addSeparator();
        auto* command = new QAction(QString::fromLatin1(entry.Caption), this);
        // The name is set before the availability check below, because availability is looked up
        // by this name.
        command->setObjectName(QString::fromLatin1(entry.Name));
        if (entry.Shortcut != 0)
            command->setShortcut(QKeySequence(entry.Shortcut));
        // The handler is a member-function pointer from the table, connected directly to the
        // window.
        connect(command, &QAction::triggered, this, entry.Handler);
        menu->addAction(command);
        this->*entry.Member = command;
        // A table command whose handler is not registered yet starts disabled; later enabling also
        // goes through CommandAvailable, so it stays off.
        if (!CommandAvailable(command))
            command->setEnabled(false);
    }
    // The three toggles start ticked, matching the true defaults of TSettings::StatusBar,
    // TSettings::Toolbar and SaveSettingsOnExit.
    for (QAction* toggle : {StatusBar1, Toolbar1, SaveSettingsonExit1}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
}

void TMainForm::CreateToolbar() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    // number is both the button's index in speedButtons_ and the picture it shows; the groups list
    // them in screen order, not in number order.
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
    // Six pixels of room around the picture; e.g. a font 14 pixels high gives 21, raised to 24, so
    // buttons are 30 pixels square; a 20-pixel font gives 30 and 36.
    const int buttonSize = iconSize + 6;
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    for (const auto& group : groups) {
        // count() is 0 only before the first button, so the 10-pixel gap goes between groups and
        // never before the first.
        if (row->count() > 0)
            row->addSpacing(10);
        for (const ButtonDef& def : group) {
            auto* button = new QToolButton(Panel1);
            // Gives the same "SpeedButton<n>" name as the matching public member.
            button->setObjectName(QStringLiteral("SpeedButton%1").arg(def.number));
            button->setFixedSize(buttonSize, buttonSize);
            button->setIcon(kit::ToolbarIcon(def.number, iconSize));
            button->setIconSize(QSize(iconSize, iconSize));
            button->setAutoRaise(false);
            button->setToolTip(QString::fromLatin1(def.hint));
            button->setStatusTip(QString::fromLatin1(def.hint));
            // Both arrays are indexed by button number 1..17; index 0 is never filled.
            speedButtons_[def.number] = button;
            speedButtonCommands_[def.number] = def.command;
            // Buttons 1 and 2 run their own slots; every other button triggers its menu command,
            // so it runs the same handler as the menu entry.
            if (def.number == 1)
                connect(button, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
            else if (def.number == 2)
                connect(button, &QToolButton::clicked, this, &TMainForm::SpeedButton2Click);
            else
                connect(button, &QToolButton::clicked, def.command, &QAction::trigger);
            // The first enabling only hides table commands without a handler; the file-open rule
            // is applied later through SetSpeedButtonEnabled.
            button->setEnabled(CommandAvailable(def.command));
            row->addWidget(button);
        }
    }
    // The stretch keeps the buttons packed to the left when the window is wider than the row.
    row->addStretch();
    // The numbered members are filled from the array so code can reach a button by name or through
    // SpeedButton(number).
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
    // Measures each longest text in Panel2's font and keeps the largest advance, so the four
    // panels share one width.
    for (const QString& longest : StatusPanelLongestTexts())
        widest = std::max(widest, metrics.horizontalAdvance(longest));
    auto makePanel = [this, row, widest](const char* name, const char* text) {
        auto* panel = new QLabel(QString::fromLatin1(text), Panel2);
        panel->setObjectName(QString::fromLatin1(name));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMargin(2);
        // Width is the widest text plus the frame and margin on both sides plus the width of one
        // '0' as slack; e.g. 150 pixels of text, frame 1, margin 2 and a 7-pixel digit give 163.
        panel->setFixedWidth(widest + 2 * panel->frameWidth() + 2 * panel->margin() +
                             panel->fontMetrics().horizontalAdvance(QLatin1Char('0')));
        row->addWidget(panel);
        return panel;
    };
    // These captions are what the panels show before any set is shown in them.
    TotDrawings = makePanel("TotDrawings", "Total Drawings:");
    LastDrawing = makePanel("LastDrawing", "Last Drawing:");
    HotCutoff = makePanel("HotCutoff", "Hot Number Cutoff:");
    DrawingCutoff = makePanel("DrawingCutoff", "Drawing Cutoff:");
    row->addStretch();
}

QToolButton* TMainForm::SpeedButton(int number) const {
    // Numbers outside 1..17, including 0, give null rather than reading outside the array.
    return number >= 1 && number <= 17 ? speedButtons_[number] : nullptr;
}

QAction* TMainForm::SpeedButtonCommand(int number) const {
    return number >= 1 && number <= 17 ? speedButtonCommands_[number] : nullptr;
}

bool TMainForm::CommandAvailable(const QAction* command) const {
    // A null command counts as unavailable, so callers may pass an unset member.
    if (!command)
        return false;
    const QByteArray name = command->objectName().toLatin1();
    // Commands not reached through the table are always available; table commands only once the
    // command table contains a handler under their name.
    return !IsTableCommand(name) || CommandTable().Contains(QString::fromLatin1(name));
}

void TMainForm::RunTableCommand(const char* name) {
    // Looks the handler up by name and passes it the window.
    CommandTable().Run(QString::fromLatin1(name), *this);
}

void TMainForm::SetCommandEnabled(QAction* command, bool enabled) {
    // An enabling rule can switch a command on only when it is also available, so an unregistered
    // table command stays off whatever the rule says.
    command->setEnabled(enabled && CommandAvailable(command));
}

void TMainForm::SetSpeedButtonEnabled(int number, bool enabled) {
    // number must be 1..17; there is no range check here, and both callers loop over exactly that
    // range.
    speedButtons_[number]->setEnabled(enabled && CommandAvailable(speedButtonCommands_[number]));
}

void TMainForm::ApplyFileOpenEnabling() {
    // A set counts as open only when the table is active and a current drawing file is named;
    // either alone gives the closed rule.
    const bool open = Table1.Active() && !CurrentDrawingFile.isEmpty();
    const TFileOpenEnabling rule = FileOpenEnabling(open ? &LotteryInfo : nullptr);
    // The commands of the three menus follow their menu, so that no shortcut reaches a
    // command while no set is open.
    const QList<QAction*> nonCard = {RepeatingPairs1, RepeatingTriples1, DrawingSummary1,
                                     SmartPick1};
    for (QMenu* menu : {Edit1, Statistics1, Play1}) {
        // Turning off the menu's own action also turns off its title on the bar; the loop below
        // turns off each entry so that shortcuts, which work without the menu, reach nothing.
        menu->menuAction()->setEnabled(rule.Menus);
        for (QAction* command : menu->actions()) {
            // Separators are actions too and are skipped so their state is not changed.
            if (!command->isSeparator())
                SetCommandEnabled(command,
                                  nonCard.contains(command) ? rule.NonCardCommands : rule.Menus);
        }
    }
    for (int number = 1; number <= 17; ++number)
        SetSpeedButtonEnabled(number, rule.SpeedButton[number]);
}

void TMainForm::DisableFileButtons() {
    // The buttons the file-open rule keeps off while no set is open.
    const TFileOpenEnabling closed = FileOpenEnabling(nullptr);
    for (int number = 1; number <= 17; ++number) {
        if (!closed.SpeedButton[number])
            SetSpeedButtonEnabled(number, false);
    }
}

} // namespace shell
