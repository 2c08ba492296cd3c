// The shell stands alone: none of its files includes the charts or the play windows, which
// reach the main window through the command table instead. (This executable links `shell`
// alone, so a call into them would not link either.)
#include "shell/Commands.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ShellDependencyTest, NoShellFileIncludesTheChartsOrThePlayWindows) {
    const QDir shellDir(QStringLiteral(SORTILAN_SOURCE_DIR "/shell"));
    const QStringList files =
        shellDir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
    ASSERT_GT(files.size(), 10);
    const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"](stats|play)/)"),
                                     QRegularExpression::MultilineOption);
    for (const QString& name : files) {
        QFile file(shellDir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch found = include.match(text);
        EXPECT_FALSE(found.hasMatch())
            << name.toStdString() << ": " << found.captured().toStdString();
    }
}

TEST(ShellDependencyTest, TheShellRegistersItsOwnCommands) {
    for (const char* name :
         {"SearchDrawings1", "WinningsFile1", "DeleteWinningsfile1", "Winnings1"})
        EXPECT_TRUE(shell::CommandTable().Contains(QString::fromLatin1(name))) << name;
}
