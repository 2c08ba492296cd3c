// The main window of a run with a Powerball drawing table open (made by code, four drawings),
// a temporary program folder, and recorders answering every dialog and help request.
#ifndef SORTILAN_TESTS_PLAY_PLAYFIXTURE_H
#define SORTILAN_TESTS_PLAY_PLAYFIXTURE_H

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "play/core/TicketFile.h"
#include "shell/LotteryInfo.h"
#include "shell/Main.h"

#include <QByteArray>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace playtest {

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// A lottery definition of the sizes the play tests vary.
shell::TLotteryInfo Lottery(int gameType, int drawn, int bonus, int low, int high,
                            int highBonus = 0,
                            const QString& description = QStringLiteral("Test Game"));
// The ticket lines of a store, in order.
QStringList Lines(const play::TTicketStore& tickets);

// Has the recorder run the queued events while each message is up, as a message box's own
// event loop does.
void RunEventsWhileMessagesShow(kit::DialogRecorder& dialogs);
// A box whose value `refused` was refused, once the events queued meanwhile have run: it has
// the focus with its whole text selected, so that typing `retyped` replaces the text.
void ExpectRefusedBoxRetyped(QLineEdit* box, const QString& refused, const QString& retyped);

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Folder() const { return dir_.path() + u'/'; }
    QString WheelsFolder() const { return Folder() + QStringLiteral("wheels/"); }
    QStringList Messages() const;

    QTemporaryDir dir_;
    std::unique_ptr<shell::TMainForm> main_;
    kit::DialogRecorder dialogs_;
    kit::HelpRecorder help_;
};

} // namespace playtest

#endif
