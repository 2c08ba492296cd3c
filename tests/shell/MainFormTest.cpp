// The main window: menus, toolbar and status panels, the settings file, the toggles, the cutoff
// dialogs, the chart commands' entry conditions, help, the web page and the small windows.
#include "ShellFixture.h"

#include "kit/Conversions.h"
#include "kit/IniFile.h"
#include "kit/Pictures.h"
#include "shell/About.h"
#include "shell/Application.h"
#include "shell/Bonus.h"
#include "shell/Commands.h"
#include "shell/Drawings.h"
#include "shell/Setpref.h"
#include "shell/Splash.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using namespace shell;
using namespace shelltest;

namespace {

// A menu as text: one line per entry, "-" for a separator, "caption|shortcut" for a command,
// "caption >" for a submenu.
QStringList MenuLines(const QMenu* menu) {
    // A command without a shortcut still ends with a bar, since an empty key sequence gives an
    // empty PortableText string; the expected lists rely on this.
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            lines << QStringLiteral("-");
        else if (action->menu())
            lines << action->text() + QStringLiteral(" >");
        else
            lines << action->text() + QLatin1Char('|') +
                         action->shortcut().toString(QKeySequence::PortableText);
    }
    return lines;
}

} // namespace

class MainFormTest : public ShellTest {
protected:
    // The settings file lives in the program folder, not the data folder.
    QString IniPath() const { return ProgramFolder() + QStringLiteral("sortilan.ini"); }
    kit::TIniFile Ini() const { return kit::TIniFile(IniPath()); }
};

TEST_F(MainFormTest, MenusWithShortcutsAndSeparators) {
    QStringList bar;
    for (const QAction* action : main_->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Statistics", "&Play", "&Options", "&Help"}));
    // Each expected list gives the entries in order with separators included, so a moved or added
    // entry fails here.
    EXPECT_EQ(
        MenuLines(main_->File1),
        (QStringList{"&New >", "&Open Drawing File...|Ctrl+O", "-", "D&elete  Drawing File...|",
                     "&Delete Ticket File...|", "De&lete Wheeling System File...|",
                     "Delete &Winnings file...|", "-", "P&rint Setup...|", "-", "E&xit|Ctrl+X"}));
    EXPECT_EQ(MenuLines(main_->New1),
              (QStringList{"Drawing File...|", "Wheeling System File...|", "Winnings File...|"}));
    EXPECT_EQ(
        MenuLines(main_->Edit1),
        (QStringList{"&Drawings...|Ctrl+D", "&Lottery Info...|", "&Tickets...|Ctrl+T",
                     "W&heeling System...|", "&Winnings...|Ctrl+W", "-", "&Search Drawings...|"}));
    EXPECT_EQ(MenuLines(main_->Statistics1),
              (QStringList{"Draw&ing Summary Chart/Graph|", "&Hit Sequence Chart/Graph|",
                           "&Number Statistics Chart/Frequency Graph|", "Repeating &Pairs Chart|",
                           "Repeating &Triples Chart|", "&Skip and Hit Chart/Graph|"}));
    EXPECT_EQ(MenuLines(main_->Play1),
              (QStringList{"&Smart Numbers...|Ctrl+S", "&Favorite Numbers...|Ctrl+F",
                           "&Random Numbers...|Ctrl+R", "-", "&Check Tickets...|Ctrl+C"}));
    EXPECT_EQ(MenuLines(main_->Options1),
              (QStringList{"&Drawing Cutoff...|", "&Hot Number Cutoff...|", "-", "&Status Bar|",
                           "&Toolbar|", "-", "Save Settings on &Exit|"}));
    EXPECT_EQ(MenuLines(main_->Help1),
              (QStringList{"&Sortilan Help Topics...|F1", "&Tutorial|", "-",
                           "&Ludomere BBS Home Page|", "-", "&About Sortilan...|"}));
    for (const QAction* toggle : {main_->StatusBar1, main_->Toolbar1, main_->SaveSettingsonExit1})
        EXPECT_TRUE(toggle->isChecked());
    // With no drawing file open, the Edit, Statistics and Play menus are disabled as a whole
    // through their menu actions.
    for (const QMenu* menu : {main_->Edit1, main_->Statistics1, main_->Play1})
        EXPECT_FALSE(menu->menuAction()->isEnabled());
}

TEST_F(MainFormTest, SeventeenSpeedButtonsInFiveGroups) {
    // Button numbers do not follow screen order; this array lists them left to right with their
    // tooltips, so button 4, Exit, comes last.
    const std::pair<int, const char*> order[] = {
        {1, "Open Drawing File"},
        {2, "Edit Drawings"},
        {3, "Search Drawings"},
        {11, "Edit Winnings"},
        {14, "Play Smart Numbers"},
        {12, "Play Favorite Numbers"},
        {13, "Play Random Numbers"},
        {15, "Check Tickets"},
        {5, "Number Statistics Chart/Frequency Graph"},
        {10, "Drawing Summary Chart/Graph"},
        {8, "Skip and Hit Chart/Graph"},
        {9, "Hit Sequence Chart/Graph"},
        {6, "Repeating Pairs Chart"},
        {7, "Repeating Triples Chart"},
        {17, "Sortilan Help Topics"},
        {16, "Tutorial"},
        {4, "Exit Sortilan"},
    };
    const QList<QToolButton*> buttons = main_->Panel1->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 17);
    int previousX = -1;
    // Sizing the panel and activating its layout first gives the buttons their final positions
    // before x is read.
    main_->Panel1->adjustSize();
    main_->Panel1->layout()->activate();
    for (const auto& [number, hint] : order) {
        QToolButton* button = main_->SpeedButton(number);
        ASSERT_NE(button, nullptr) << number;
        EXPECT_EQ(button->objectName(), QStringLiteral("SpeedButton%1").arg(number));
        EXPECT_EQ(button->toolTip(), QLatin1String(hint));
        // Square, sized from the font, the picture filling it.
        EXPECT_EQ(button->width(), button->height());
        // Every button has the same size as button 1.
        EXPECT_EQ(button->size(), main_->SpeedButton1->size());
        EXPECT_GE(button->iconSize().width(), 24);
        // Disabled, the picture is greyed and faint.
        const QIcon icon = button->icon();
        // The disabled picture must equal kit::DisabledGlyph of the normal picture at the icon
        // size, compared pixel for pixel as images.
        EXPECT_EQ(icon.pixmap(button->iconSize(), QIcon::Disabled).toImage(),
                  kit::DisabledGlyph(icon.pixmap(button->iconSize(), QIcon::Normal)).toImage())
            << number;
        // A strictly increasing x proves the array's order is the panel's left-to-right order.
        EXPECT_GT(button->x(), previousX) << number;
        previousX = button->x();
    }
    // A button number maps to the action it runs: 5 to number statistics, 4 to Exit.
    EXPECT_EQ(main_->SpeedButtonCommand(5), main_->NumberStatistics1);
    EXPECT_EQ(main_->SpeedButtonCommand(4), main_->Exit1);
}

TEST_F(MainFormTest, StatusPanels) {
    const std::pair<QLabel*, const char*> panels[] = {
        {main_->TotDrawings, "Total Drawings:"},
        {main_->LastDrawing, "Last Drawing:"},
        {main_->HotCutoff, "Hot Number Cutoff:"},
        {main_->DrawingCutoff, "Drawing Cutoff:"},
    };
    for (const auto& [panel, text] : panels) {
        EXPECT_EQ(panel->text(), QLatin1String(text));
        // All four alike, each fitting the longest text a panel shows.
        EXPECT_EQ(panel->width(), main_->TotDrawings->width());
        for (const QString& longest : StatusPanelLongestTexts())
            EXPECT_GE(panel->contentsRect().width(),
                      panel->fontMetrics().horizontalAdvance(longest));
        EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    }
}

TEST_F(MainFormTest, CommandsWithoutTheirWindowsStayDisabled) {
    // The shell suites register no chart or play handlers: those commands stay disabled.
    for (QAction* pending : {main_->Tickets1, main_->HitSequence1, main_->CheckTickets1,
                             main_->WheelingSystem1, main_->NumberStatistics1}) {
        // CommandAvailable and the action's enabled state must agree.
        EXPECT_FALSE(main_->CommandAvailable(pending)) << pending->objectName().toStdString();
        EXPECT_FALSE(pending->isEnabled());
    }
    // They keep their shortcuts and toolbar hints.
    EXPECT_EQ(main_->Tickets1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_EQ(main_->SpeedButton9->toolTip(), QStringLiteral("Hit Sequence Chart/Graph"));
    // These commands are available with no open drawing file and no registered handler.
    for (QAction* ready : {main_->LottoFile1, main_->Open1, main_->DeleteLottoFile1,
                           main_->PrintSetup1, main_->Exit1, main_->SearchforHelpOn1,
                           main_->DrawingCutoff1, main_->SetOptions1, main_->About1}) {
        EXPECT_TRUE(main_->CommandAvailable(ready)) << ready->objectName().toStdString();
        EXPECT_TRUE(ready->isEnabled());
    }
}

TEST_F(MainFormTest, RegisteredCommandRunsThroughTheTable) {
    int runs = 0;
    shell::TMainForm* expected = main_;
    // The handler is registered under the action's object name and must receive the main form
    // itself; runs counts its calls.
    shell::CommandTable().Register(QStringLiteral("HitSequence1"),
                                   [&runs, expected](shell::TMainForm& form) {
                                       EXPECT_EQ(&form, expected);
                                       ++runs;
                                   });
    // A registered command waits only for an open set; its menu handler reaches the table.
    EXPECT_TRUE(main_->CommandAvailable(main_->HitSequence1));
    main_->HitSequence1Click();
    EXPECT_EQ(runs, 1);
    // After unregistering, the command is unavailable again and its click handler does nothing, so
    // runs stays 1.
    shell::CommandTable().Unregister(QStringLiteral("HitSequence1"));
    EXPECT_FALSE(main_->CommandAvailable(main_->HitSequence1));
    main_->HitSequence1Click();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainFormTest, MenusFollowTheOpenSetForCardAndLottoGames) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    // MakeSet writes two sets, DEQ with a card-game definition and FL649 with a 6-of-49 lotto
    // definition.
    MakeSet(DataFolder(), QStringLiteral("DEQ"), Definition(gtQuinto, 5, 0, 52, 8), 2);
    MakeSet(DataFolder(), QStringLiteral("FL649"), Definition(gtPick567Lotto, 6, 0, 49, 10), 2);
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("DEQ.DBF"), TOpenRoute::Dialog));
    // Once a set is open the menus are enabled, but with a card game the repeating pairs command
    // and its speed button 6 stay disabled.
    EXPECT_TRUE(main_->Statistics1->menuAction()->isEnabled());
    EXPECT_TRUE(IsCardGame(LotteryInfo));
    EXPECT_FALSE(main_->RepeatingPairs1->isEnabled());
    EXPECT_FALSE(main_->SpeedButton6->isEnabled());
    EXPECT_TRUE(main_->LotteryInfo1->isEnabled());
    EXPECT_TRUE(main_->Drawings1->isEnabled());
    EXPECT_FALSE(main_->Tickets1->isEnabled()); // its window is not there yet
    // Opening the second set replaces the first; the global LotteryInfo follows it, so the game is
    // no longer a card game.
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    EXPECT_TRUE(main_->Play1->menuAction()->isEnabled());
    EXPECT_FALSE(IsCardGame(LotteryInfo));
}

TEST_F(MainFormTest, DrawingEditorOpensOnTheOpenSetAndUpdatesThePanels) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    MakeSet(DataFolder(), QStringLiteral("FL649"), Definition(gtPick567Lotto, 6, 0, 49, 10), 3);
    EXPECT_FALSE(main_->SpeedButton2->isEnabled());
    EXPECT_FALSE(main_->Drawings1->isEnabled());
    EXPECT_FALSE(main_->LotteryInfo1->isEnabled());
    ASSERT_TRUE(
        main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"), TOpenRoute::Dialog));
    EXPECT_TRUE(main_->Drawings1->isEnabled());
    EXPECT_TRUE(main_->SpeedButton2->isEnabled());
    bool opened = false;
    // The modal handler checks that the dialog is the drawings editor, changes the globals as an
    // edit would and reports the totals through DrawingsWritten; the panels below are filled from
    // that signal.
    dialogs_->onModal = [&opened](QDialog& dialog) {
        auto& form = dynamic_cast<TDrawingsForm&>(dialog);
        opened = true;
        TotalDrawings = 4;
        DrawingCutoffCount = 4;
        emit form.DrawingsWritten(TDrawingTotals{4, 4, QStringLiteral("02/01/1999")});
        return int(QDialog::Accepted);
    };
    // Speed button 2 is the drawing editor, as the order table above shows.
    main_->SpeedButton2Click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(main_->TotDrawings->text(), QStringLiteral("Total Drawings: 4"));
    EXPECT_EQ(main_->DrawingCutoff->text(), QStringLiteral("Drawing Cutoff: 4"));
    EXPECT_EQ(main_->LastDrawing->text(), QStringLiteral("Last Draw: 02/01/1999"));
}

TEST_F(MainFormTest, DefaultsWithoutSettingsFile) {
    // With no settings file, activation uses a hot cutoff of 10 and shows both the toolbar and the
    // status bar.
    main_->FormActivate();
    EXPECT_EQ(HotCutoffCount, 10);
    EXPECT_EQ(main_->HotCutoff->text(), QStringLiteral("Hot Number Cutoff: 10"));
    EXPECT_FALSE(main_->Panel1->isHidden());
    EXPECT_FALSE(main_->Panel2->isHidden());
    EXPECT_EQ(kit::HelpFile(), ProgramFolder() + QStringLiteral("sortilan.hlp"));
}

TEST_F(MainFormTest, SettingsTheProgramDoesNotUseAreWrittenBackByteForByte) {
    // A browser path in the code page (0xE9), quoted, a key and a section of another program,
    // a comment, LF line breaks: an exit that changes nothing leaves every byte as it was.
    const QByteArray original = "; written by hand\n[GENERAL]\nHOTCUTOFF=10\nSTATUSBAR=1\n"
                                "TOOLBAR=1\nBROWSER=\"C:\\Programmes\\Navigat\xE9ur.exe\" %1\n"
                                "COLOUR = dark \n\n[Other]\nx=\x81\xFE\n";
    // The file is written before activation so that the form reads it.
    WriteAll(IniPath(), original);
    main_->FormActivate();
    // The code-page byte 0xE9 is read as é, and the quotes and the %1 stay in the value.
    EXPECT_EQ(main_->Settings.Browser,
              QStringLiteral("\"C:\\Programmes\\Navigat\u00E9ur.exe\" %1"));
    // Save-on-exit is still checked, so Exit writes the settings; nothing was changed, so the
    // comment, the spaces around =, the blank line, the LF breaks and the other section's bytes
    // must all come back as they were.
    main_->Exit1Click();
    EXPECT_EQ(ReadAll(IniPath()), original);
}

TEST(Splash, ThePictureIsShownAndPaintedThroughTheHold) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    TSplashForm splash;
    // ShowNow makes the splash and its picture visible at once.
    splash.ShowNow();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.Image1->isVisible());
    // HoldUntil returns only once at least 60 ms have passed since the timer started, and it
    // leaves the splash open.
    splash.HoldUntil(sinceStart, 60);
    EXPECT_GE(sinceStart.elapsed(), 60);
    EXPECT_TRUE(splash.isVisible());
}

TEST_F(MainFormTest, SettingsRoundTripWithTheToolbarHidden) {
    {
        // The braces end the settings object before FormActivate reads the file.
        kit::TIniFile ini = Ini();
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("BROWSER"),
                        QStringLiteral("netscape.exe %1"));
        ini.WriteInteger(QStringLiteral("GENERAL"), QStringLiteral("HOTCUTOFF"), 12);
    }
    main_->FormActivate();
    EXPECT_EQ(HotCutoffCount, 12);
    // Toolbar1Click unchecks the toggle and hides the toolbar panel, Panel1.
    main_->Toolbar1Click();
    EXPECT_FALSE(main_->Toolbar1->isChecked());
    EXPECT_TRUE(main_->Panel1->isHidden());
    main_->Exit1Click();
    // Exit writes the toggles as 0 and 1, and writes back the browser and hot cutoff it read.
    EXPECT_EQ(Ini().ReadString(QStringLiteral("GENERAL"), QStringLiteral("TOOLBAR"), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(Ini().ReadString(QStringLiteral("GENERAL"), QStringLiteral("STATUSBAR"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(Ini().ReadString(QStringLiteral("GENERAL"), QStringLiteral("BROWSER"), QString()),
              QStringLiteral("netscape.exe %1"));
    EXPECT_EQ(Ini().ReadInteger(QStringLiteral("GENERAL"), QStringLiteral("HOTCUTOFF"), 0), 12);

    // Restart builds a new main form on the same settings file, which must bring back the hidden
    // toolbar with the other toggles still checked.
    Restart();
    main_->FormActivate();
    EXPECT_TRUE(main_->Panel1->isHidden());
    EXPECT_FALSE(main_->Toolbar1->isChecked());
    EXPECT_TRUE(main_->StatusBar1->isChecked());
    EXPECT_TRUE(main_->SaveSettingsonExit1->isChecked());
    main_->Toolbar1Click();
    EXPECT_FALSE(main_->Panel1->isHidden());
    EXPECT_TRUE(main_->Toolbar1->isChecked());
}

TEST_F(MainFormTest, NothingIsWrittenWhenSaveOnExitIsCleared) {
    // TOOLBAR is written so the file exists and its bytes can be compared.
    Ini().WriteString(QStringLiteral("GENERAL"), QStringLiteral("TOOLBAR"), QStringLiteral("1"));
    const QByteArray before = ReadAll(IniPath());
    main_->FormActivate();
    // The status bar change would normally be written, but with save-on-exit cleared Exit writes
    // nothing.
    main_->StatusBar1Click();
    main_->SaveSettingsonExit1Click();
    EXPECT_FALSE(main_->SaveSettingsonExit1->isChecked());
    main_->Exit1Click();
    EXPECT_EQ(ReadAll(IniPath()), before);
}

TEST_F(MainFormTest, HotCutoffFromTheFileIsNeverNegative) {
    struct Case {
        const char* value;
        // Worked cases: -5 is clamped to 0, a value that is not a number and an empty value both
        // fall back to 10, and 25 is kept.
        int expected;
    } cases[] = {{"-5", 0}, {"abc", 10}, {"25", 25}, {"", 10}};
    for (const Case& c : cases) {
        // Each case overwrites the same key, and ReadSettings reads the file without any form.
        Ini().WriteString(QStringLiteral("GENERAL"), QStringLiteral("HOTCUTOFF"),
                          QLatin1String(c.value));
        EXPECT_EQ(ReadSettings(IniPath()).HotCutoff, c.expected) << c.value;
    }
}

TEST_F(MainFormTest, UnwritableSettingsAreReportedAndTheProgramStillEnds) {
    ASSERT_TRUE(QDir().mkpath(IniPath())); // a folder where the file should be
    main_->FormActivate();
    // Messages from activation are cleared so only those from Exit are counted.
    dialogs_->messages.clear();
    // The form is shown first, so not being visible afterwards proves that Exit closed it despite
    // the failed write.
    main_->show();
    main_->Exit1Click();
    EXPECT_FALSE(main_->isVisible());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Unable to write to ")))
        << Messages()[0].toStdString();
}

class CutoffTest : public MainFormTest {
protected:
    // Runs a cutoff command; `drive` sees the dialog and returns its result.
    void Run(void (TMainForm::*command)(), const std::function<int(TSetForm&)>& drive) {
        // onModal takes the dialog's modal run; the cast to a reference throws if the command
        // opens some other dialog, and drive's return value becomes the dialog's result.
        dialogs_->onModal = [drive](QDialog& dialog) {
            return drive(dynamic_cast<TSetForm&>(dialog));
        };
        (main_->*command)();
    }
};

TEST_F(CutoffTest, DrawingCutoffAdvisesAndIsBoundedByTheDrawings) {
    TotalDrawings = 120;
    DrawingCutoffCount = 60;
    Run(&TMainForm::DrawingCutoff1Click, [](TSetForm& form) {
        // The drawing cutoff runs from 0 to TotalDrawings, 120 here, so 500 comes back as 120;
        // help topic 143 belongs to this dialog.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Drawing Cutoff"));
        EXPECT_EQ(form.Label1->text(), QStringLiteral("Drawing Cutoff:"));
        EXPECT_EQ(form.HotCutoff->minimum(), 0);
        EXPECT_EQ(form.HotCutoff->maximum(), 120);
        EXPECT_EQ(form.HotCutoff->value(), 60);
        EXPECT_EQ(form.HelpTopic(), 143);
        form.HotCutoff->setValue(500);
        EXPECT_EQ(form.HotCutoff->value(), 120);
        form.HotCutoff->setValue(80);
        form.OKBtnClick();
        return form.result();
    });
    // OK shows one advisory message, and the accepted value reaches both the global and the status
    // panel.
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("If you have more than 50 drawings")));
    EXPECT_EQ(DrawingCutoffCount, 80);
    EXPECT_EQ(main_->DrawingCutoff->text(), QStringLiteral("Drawing Cutoff: 80"));
}

TEST_F(CutoffTest, AValueTheUserLeftAsShownIsNotRewritten) {
    // Five drawings bound the box, which shows 5 for a hot cutoff of 10; OK keeps 10 and the
    // computations clamp it at use.
    TotalDrawings = 5;
    HotCutoffCount = 10;
    Run(&TMainForm::SetOptions1Click, [](TSetForm& form) {
        EXPECT_EQ(form.HotCutoff->value(), 5);
        form.OKBtnClick();
        return form.result();
    });
    EXPECT_EQ(HotCutoffCount, 10);
    // TotalDrawings is still 5, so the box again shows 5 for a cutoff of 50, and OK keeps 50.
    DrawingCutoffCount = 50;
    Run(&TMainForm::DrawingCutoff1Click, [](TSetForm& form) {
        form.OKBtnClick();
        return form.result();
    });
    EXPECT_EQ(DrawingCutoffCount, 50);
}

TEST_F(CutoffTest, CancelChangesNothing) {
    TotalDrawings = 40;
    DrawingCutoffCount = 40;
    Run(&TMainForm::DrawingCutoff1Click, [](TSetForm& form) {
        // On cancel the changed value is dropped and no message is shown.
        form.HotCutoff->setValue(3);
        form.CancelBtnClick();
        return form.result();
    });
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(DrawingCutoffCount, 40);
}

TEST_F(CutoffTest, HotCutoffIsBoundedByTheDrawings) {
    TotalDrawings = 5;
    HotCutoffCount = 10;
    Run(&TMainForm::SetOptions1Click, [](TSetForm& form) {
        // The same dialog serves the hot cutoff with its own title, label and help topic 144; a
        // value of -3 is raised to the minimum of 0.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Hot Number Cutoff"));
        EXPECT_EQ(form.Label1->text(), QStringLiteral("Hot Number Cutoff:"));
        EXPECT_EQ(form.HotCutoff->minimum(), 0);
        EXPECT_EQ(form.HotCutoff->maximum(), 5);
        EXPECT_EQ(form.HelpTopic(), 144);
        form.HotCutoff->setValue(-3);
        EXPECT_EQ(form.HotCutoff->value(), 0);
        form.HotCutoff->setValue(4);
        form.OKBtnClick();
        return form.result();
    });
    EXPECT_EQ(HotCutoffCount, 4);
    EXPECT_EQ(main_->HotCutoff->text(), QStringLiteral("Hot Number Cutoff: 4"));
}

TEST_F(CutoffTest, HelpButtonsShowTheirTopics) {
    TSetForm form;
    // TSetForm picks its help topic from Label1's text, 143 for the drawing cutoff and 144 for the
    // hot cutoff; the bonus dialog asks for 145.
    form.Label1->setText(QStringLiteral("Drawing Cutoff:"));
    form.HelpBtnClick();
    form.Label1->setText(QStringLiteral("Hot Number Cutoff:"));
    form.HelpBtnClick();
    BonusForm->HelpBtnClick();
    ASSERT_EQ(help_->requests.size(), 3u);
    EXPECT_EQ(help_->requests[0].context, 143);
    EXPECT_EQ(help_->requests[1].context, 144);
    EXPECT_EQ(help_->requests[2].context, 145);
}

TEST_F(MainFormTest, ChartEntryConditions) {
    // Opening a chart resets the bonus choice to 0, while a refused chart leaves it as it was;
    // with a drawing cutoff of 0, number statistics is refused with the NumberStatisticsRefusal
    // text for 0.
    BonusForm->SetItemIndex(2);
    DrawingCutoffCount = 0;
    main_->NumberStatistics1Click();
    EXPECT_EQ(Messages(), QStringList{NumberStatisticsRefusal(0)});
    EXPECT_EQ(BonusMode(), 2);

    // With a cutoff of 10 the chart opens, and no new message appears.
    DrawingCutoffCount = 10;
    main_->NumberStatistics1Click();
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(BonusMode(), 0);

    // In both drawing summary runs the analysis window is the drawings less the hot cutoff: 10 -
    // 10 = 0 is refused, and 30 - 10 = 20 opens.
    TotalDrawings = 10;
    HotCutoffCount = 10;
    BonusForm->SetItemIndex(1);
    main_->DrawingSummary1Click();
    EXPECT_EQ(AnalysisWindow, 0);
    EXPECT_EQ(Messages().last(), DrawingSummaryRefusal(0));
    EXPECT_EQ(BonusMode(), 1);

    TotalDrawings = 30;
    DrawingCutoffCount = 30;
    main_->DrawingSummary1Click();
    EXPECT_EQ(AnalysisWindow, 20);
    EXPECT_EQ(Messages().size(), 2);
    EXPECT_EQ(BonusMode(), 0);

    // The other charts open whatever the cutoff.
    DrawingCutoffCount = 0;
    // Skip and hit and hit sequence both open at a cutoff of 0, and each resets a bonus choice of
    // 2 to 0.
    for (void (TMainForm::*chart)() :
         {&TMainForm::SkipandHit1Click, &TMainForm::HitSequence1Click}) {
        BonusForm->SetItemIndex(2);
        (main_->*chart)();
        EXPECT_EQ(BonusMode(), 0);
    }
    // Pairs and triples set their modes one at a time, and opening one clears the other.
    main_->RepeatingPairs1Click();
    EXPECT_EQ(PairsMode, 1);
    EXPECT_EQ(TriplesMode, 0);
    main_->RepeatingTriples1Click();
    EXPECT_EQ(PairsMode, 0);
    EXPECT_EQ(TriplesMode, 1);
    // None of these charts added a message.
    EXPECT_EQ(Messages().size(), 2);
}

TEST_F(MainFormTest, BonusDialogKeepsItsChoice) {
    EXPECT_EQ(BonusForm->windowTitle(), QStringLiteral("Bonus Number Options"));
    EXPECT_EQ(BonusForm->ItemIndex(), 0);
    EXPECT_EQ(BonusForm->Items[1]->text(), QStringLiteral("Use Regular and Bonus Numbers"));
    EXPECT_EQ(BonusForm->CloseBtn->text(), QStringLiteral("&Close"));
    // Closing accepts the dialog and keeps the chosen index as the bonus mode.
    BonusForm->SetItemIndex(2);
    BonusForm->CloseBtnClick();
    EXPECT_EQ(BonusForm->result(), QDialog::Accepted);
    EXPECT_EQ(BonusMode(), 2);
}

TEST_F(MainFormTest, HelpTutorialAndWebPage) {
    main_->FormActivate();
    // Help topics opens the main help file with context -1; the tutorial opens its own file, and
    // the main help file stays set afterwards.
    main_->SearchforHelpOn1Click();
    main_->Tutorial1Click();
    ASSERT_EQ(help_->requests.size(), 2u);
    EXPECT_EQ(help_->requests[0].context, -1);
    EXPECT_EQ(help_->requests[0].file, ProgramFolder() + QStringLiteral("sortilan.hlp"));
    EXPECT_EQ(help_->requests[1].file, ProgramFolder() + QStringLiteral("tutorial.hlp"));
    EXPECT_EQ(kit::HelpFile(), ProgramFolder() + QStringLiteral("sortilan.hlp"));

    dialogs_->messages.clear();
    // The page passed to the web service ends in the public default page and no message is shown;
    // once the service reports failure, a message says the browser was not found.
    main_->LudomereBBSHomePage1Click();
    ASSERT_EQ(web_->opened.size(), 1u);
    EXPECT_TRUE(web_->opened[0].endsWith(QStringLiteral("www.ludomere.com/public/default.htm")))
        << web_->opened[0].toStdString();
    EXPECT_TRUE(Messages().isEmpty());
    web_->result = false;
    main_->LudomereBBSHomePage1Click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Could not find Web Browser.")});
}

TEST_F(MainFormTest, HomePageServiceIsASetting) {
    // A HOMEPAGE setting replaces the default site, with the same page path appended.
    Ini().WriteString(QStringLiteral("GENERAL"), QStringLiteral("HOMEPAGE"),
                      QStringLiteral("https://bbs.example.org"));
    main_->FormActivate();
    main_->LudomereBBSHomePage1Click();
    ASSERT_EQ(web_->opened.size(), 1u);
    EXPECT_EQ(web_->opened[0], QStringLiteral("https://bbs.example.org/public/default.htm"));
}

TEST_F(MainFormTest, AboutSplashAndPrintSetup) {
    int shown = 0;
    // One handler serves both commands: the about form is recognised by its type and the print
    // setup dialog by its object name; both commands run to the end with a rejected result.
    dialogs_->onModal = [&shown](QDialog& dialog) {
        if (auto* about = dynamic_cast<TAboutForm*>(&dialog)) {
            EXPECT_EQ(about->windowTitle(), QStringLiteral("About Sortilan"));
            // The picture is shown at its own size.
            EXPECT_EQ(about->Image1->size(), about->Image1->pixmap().size());
            about->show();
            about->CloseBtn->click();
            EXPECT_EQ(about->result(), int(QDialog::Accepted));
            ++shown;
        } else if (dialog.objectName() == QStringLiteral("PrintSetup")) {
            // A printer setup: printer and paper, nothing printed.
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Setup"));
            EXPECT_NE(dialog.findChild<QComboBox*>(QStringLiteral("PaperBox")), nullptr);
            ++shown;
        }
        return int(QDialog::Rejected);
    };
    main_->About1Click();
    main_->PrintSetup1Click();
    EXPECT_EQ(shown, 2);
    TSplashForm splash;
    // The splash is as large as its picture and has no frame.
    EXPECT_EQ(splash.size(), splash.Image1->pixmap().size());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
}

namespace {

// Every event sent to this object throws, so it shows what the application does with an exception
// that leaves a handler.
class Throwing : public QObject {
protected:
    bool event(QEvent*) override {
        throw kit::EConvertError(QStringLiteral("'x' is not a valid integer value"));
    }
};

} // namespace

TEST_F(MainFormTest, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn) {
    ASSERT_NE(qobject_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    Throwing target;
    QEvent event(QEvent::User);
    // sendEvent goes through the application, a TApplication as asserted above, which catches the
    // error: the call returns false and the error's text is the only message shown.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("'x' is not a valid integer value")});
}
