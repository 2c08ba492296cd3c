// A temporary program folder with a data directory, the main window with the dialogs of the
// run, and recorders that answer every message box, help request and web page.
#ifndef SORTILAN_TESTS_SHELL_SHELLFIXTURE_H
#define SORTILAN_TESTS_SHELL_SHELLFIXTURE_H

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/WebPage.h"
#include "shell/LotteryInfo.h"
#include "shell/Main.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class QTableView;
#include <memory>
#include <vector>

namespace shelltest {

// A definition as the dialog makes it for a game type.
shell::TLotteryInfo Definition(int gameType, int numbersDrawn, int bonusNumbers, int highestNumber,
                               int state = 0, int country = shell::UnitedStatesCountry);

// Writes a whole set (table, index, definition) with `drawings` drawings, one a week from
// 01/04/1999 on, into `folder`.
void MakeSet(const QString& folder, const QString& stem, const shell::TLotteryInfo& info,
             int drawings);

// True when the engine can create a table with its date index (the index driver is there).
bool IndexDriverWorks();

QByteArray ReadAll(const QString& path);

// Clicks a row of a grid with the mouse, as a user would.
void ClickGridRow(QTableView& grid, int row);
void WriteAll(const QString& path, const QByteArray& bytes);

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Skips the test when the driver cannot build indexes yet.
    bool NeedsIndexDriver();

    QString ProgramFolder() const;
    QString DataFolder() const;
    // Texts of the recorded messages, in order.
    QStringList Messages() const;
    // A fresh main window (the previous one closed first) for a second start.
    void Restart();

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<kit::DialogRecorder> dialogs_;
    std::unique_ptr<kit::HelpRecorder> help_;
    std::unique_ptr<kit::WebPageRecorder> web_;
    shell::TMainForm* main_ = nullptr;
};

} // namespace shelltest

#endif
