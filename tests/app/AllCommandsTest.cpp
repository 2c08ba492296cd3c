// Every command of the Edit, Statistics and Play menus, run from the main window on each of
// the ready-made drawing sets with every subsystem registered as the program registers them:
// each opens its window (closed again at once) or says why it cannot, and none ends the
// program or leaves the drawing table somewhere it cannot be read.
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "play/PlayCommands.h"
#include "shell/Application.h"
#include "shell/Commands.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"
#include "stats/StatsCommands.h"
#include "tests/support/TestScreen.h"
#include "tools/drawsets/DrawSetWriter.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One ready-made drawing set: the source file the writer turns into tables, and the table the main
// window then opens.
struct TReadyMadeSet {
    const char* Source;
    const char* Table;
};

// gtest prints each parameter through this overload; only the table name is printed, so a failure
// names the set it ran on.
void PrintTo(const TReadyMadeSet& set, std::ostream* out) {
    *out << set.Table;
}

class AllCommandsTest : public ::testing::TestWithParam<TReadyMadeSet> {};

TEST_P(AllCommandsTest, EveryCommandOpensItsWindowOrSaysWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program folder points into the temporary directory, with its data and wheels folders
    // made beside it, so the set is written there and each parameter starts from fresh files.
    kit::SetProgramFolder(dir.path() + QLatin1Char('/'));
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    QDir(dir.path()).mkdir(QStringLiteral("wheels"));
    drawsets::MakeDrawSet(QStringLiteral(SORTILAN_DRAWSET_SOURCES "/") +
                              QLatin1String(GetParam().Source),
                          kit::DataDirectory());

    kit::DialogRecorder dialogs;
    kit::HelpRecorder help;
    QStringList opened;
    // Every modal window is recorded by its title and rejected at once, so no command waits for
    // input and the window closes as soon as it opens.
    dialogs.onModal = [&opened](QDialog& dialog) {
        opened << dialog.windowTitle();
        return int(QDialog::Rejected);
    };
    {
        shell::TMainForm main;
        ASSERT_TRUE(main.OpenDrawingFile(kit::DataDirectory(), QLatin1String(GetParam().Table),
                                         shell::TOpenRoute::Dialog));
        ASSERT_GT(shell::TotalDrawings, 0);
        int run = 0;
        for (QMenu* menu : {main.Edit1, main.Statistics1, main.Play1}) {
            for (QAction* command : menu->actions()) {
                // Separators and disabled commands are skipped; a command disabled for this set is
                // not required to show anything.
                if (command->isSeparator() || !command->isEnabled())
                    continue;
                // A command passes when the total of modals, messages and picker titles grew
                // across its trigger: for example, 3 before and 4 after passes, while 3 and 3
                // fails.
                const int before = dialogs.modalCount + int(dialogs.messages.size()) +
                                   int(dialogs.pickerTitles.size());
                command->trigger();
                const int after = dialogs.modalCount + int(dialogs.messages.size()) +
                                  int(dialogs.pickerTitles.size());
                EXPECT_GT(after, before)
                    << command->objectName().toStdString() << " showed nothing";
                ++run;
            }
        }
        // At least 12 commands must have run over the three menus, so menus that lost their
        // actions fail here.
        EXPECT_GE(run, 12);
        // The drawing table still reads whole after every window walked it.
        EXPECT_EQ(main.Table1.VisibleRecords().size(), std::size_t(shell::TotalDrawings));
        main.FormClose();
    }
    // Checked after the form has closed, so messages from closing count too; "Error" in any case
    // fails.
    for (const auto& message : dialogs.messages)
        EXPECT_FALSE(message.text.contains(QStringLiteral("error"), Qt::CaseInsensitive))
            << message.text.toStdString();
    EXPECT_FALSE(opened.isEmpty());
    // Reset so that nothing later resolves paths into the temporary directory, which is gone once
    // this test ends.
    kit::SetProgramFolder(QString());
}

INSTANTIATE_TEST_SUITE_P(
    ReadyMadeSets, AllCommandsTest,
    ::testing::Values(TReadyMadeSet{"FL649.csv", "FL649.DBF"},
                      TReadyMadeSet{"PB545.csv", "PB545.DBF"},
                      TReadyMadeSet{"NY_NUMBERS_EVE.csv", "NY3.DBF"},
                      TReadyMadeSet{"NY_TAKE5_EVE.csv", "NY539.DBF"}),
    [](const auto& info) {
        // The test name is the table name before its first dot: "NY539.DBF" gives "NY539".
        return QString::fromLatin1(info.param.Table).section(QLatin1Char('.'), 0, 0).toStdString();
    });

} // namespace

// The test screen and application exist before any test runs, and the three command sets are
// registered in the program's order, shell first, so the menus hold what the program's menus hold.
int main(int argc, char* argv[]) {
    const layoutcheck::TestScreen screen;
    shell::TApplication app(argc, argv);
#ifdef SORTILAN_NSXDRV_PATH
    tbl::Env().DriverPath = SORTILAN_NSXDRV_PATH;
#endif
    shell::RegisterCommands(shell::CommandTable());
    stats::RegisterCommands(shell::CommandTable());
    play::RegisterCommands(shell::CommandTable());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
