#include "kit/ScreenFit.h"
#include "kit/SingleInstance.h"
#include "tests/support/TestScreen.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Helper process of the single-instance tests: "--instance-helper NAME" tries to become the
// primary instance under NAME; it prints "primary" (and "raised" for every request to raise
// its window) or "secondary" and ends. A primary ends by itself after a while, so a failed test
// never leaves it running.
int RunInstanceHelper(const QString& name) {
    kit::SingleInstance instance;
    if (!instance.TryBecomePrimary(name, 2000)) {
        Say("secondary");
        return 0;
    }
    QObject::connect(&instance, &kit::SingleInstance::RaiseRequested, [] { Say("raised"); });
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    Say("primary");
    return qApp->exec();
}

} // namespace

int main(int argc, char** argv) {
    const layoutcheck::TestScreen screen;
    QApplication app(argc, argv);
    kit::KeepWindowsOnScreen();
    if (argc == 3 && std::strcmp(argv[1], "--instance-helper") == 0)
        return RunInstanceHelper(QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
