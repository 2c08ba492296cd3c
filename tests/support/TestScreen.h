// The screen the GUI tests run on: the offscreen platform with one 1280x800 screen at 96 dpi,
// the size of a small laptop display, on which every window of the program must fit. Make a
// TestScreen before the application object, in each test program's main:
//
//     const layoutcheck::TestScreen screen;
//     QApplication app(argc, argv);
//
// The offscreen platform reads its screens from a configuration file named on the platform
// option ("offscreen:configfile=..."); the program's own code then sees this screen through
// QScreen as it would see a real one (its available geometry is the whole screen, as offscreen
// has no desktop panel). Header only, like LayoutCheck.h.
#ifndef SORTILAN_TESTS_SUPPORT_TESTSCREEN_H
#define SORTILAN_TESTS_SUPPORT_TESTSCREEN_H

#include <QByteArray>
#include <QSize>
#include <QTemporaryFile>

#include <cstdio>

namespace layoutcheck {

inline constexpr QSize kScreen{1280, 800};

class TestScreen {
public:
    TestScreen() {
        const QByteArray config =
            QByteArrayLiteral("{\"screens\": [{\"name\": \"Laptop\", \"x\": 0, \"y\": 0, ") +
            "\"width\": " + QByteArray::number(kScreen.width()) +
            ", \"height\": " + QByteArray::number(kScreen.height()) +
            ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
        if (!file_.open() || file_.write(config) != config.size() || !file_.flush()) {
            // The layout check then reports the screen it finds.
            std::fprintf(stderr, "cannot write the offscreen screen configuration\n");
            qputenv("QT_QPA_PLATFORM", "offscreen");
            return;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file_.fileName().toLocal8Bit());
    }
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;

private:
    QTemporaryFile file_; // read once, when the application object starts the platform
};

} // namespace layoutcheck

#endif
