// The program's main block: one running copy, the splash window for the first three seconds,
// the main window and the dialogs that live for the whole run, then the message loop.
#include "shell/Main.h"
#include "kit/SingleInstance.h"
#include "play/PlayCommands.h"
#include "shell/Application.h"
#include "shell/Commands.h"
#include "shell/Splash.h"
#include "stats/StatsCommands.h"

#include <QElapsedTimer>
#include <QStringList>

int main(int argc, char* argv[]) {
    shell::TApplication app(argc, argv);

    kit::SingleInstance instance;
    if (!instance.TryBecomePrimary(kit::SingleInstance::DefaultName()))
        return 0;

    QElapsedTimer sinceStart;
    sinceStart.start();
    auto* splash = new shell::TSplashForm;
    splash->ShowNow();
    // No display name: the desktop would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Sortilan"));

    // Each subsystem registers its windows' commands before the main window enables them.
    shell::RegisterCommands(shell::CommandTable());
    stats::RegisterCommands(shell::CommandTable());
    play::RegisterCommands(shell::CommandTable());

    auto* mainForm = new shell::TMainForm;
    shell::MainForm = mainForm;
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        mainForm->CommandLineFile = arguments.at(1);
    shell::CreateRunDialogs(mainForm);
    QObject::connect(&instance, &kit::SingleInstance::RaiseRequested, mainForm,
                     &shell::TMainForm::BringToFront);

    // The splash stays up, painted, until three seconds from start; the user's input waits.
    splash->HoldUntil(sinceStart, shell::SplashHoldMs);
    splash->hide();
    delete splash;

    mainForm->showMaximized();
    const int result = app.exec();
    delete mainForm;
    return result;
}
