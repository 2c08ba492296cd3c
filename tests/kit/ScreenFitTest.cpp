// Every window the program shows fits the screen's available area, less the frame the desktop
// draws around it: a window whose content asks for more is bounded, and its data view scrolls.
#include "kit/ScreenFit.h"

#include "tests/support/TestScreen.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

QRect Available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A dialog with a grid that asks for `grid` at least and a Close button under it.
struct TGridDialog {
    explicit TGridDialog(const QSize& grid) {
        view = new QTableView(&dialog);
        view->setMinimumSize(grid);
        close = new QPushButton(QStringLiteral("&Close"), &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(view, 1);
        layout->addWidget(close);
    }
    QDialog dialog;
    QTableView* view;
    QPushButton* close;
};

TEST(ScreenFit, TheTestScreenIsTheOneTheWindowsAreCheckedOn) {
    EXPECT_EQ(QGuiApplication::primaryScreen()->size(), layoutcheck::kScreen);
}

TEST(ScreenFit, TheRoomLeavesTheFrameAndATitleBarWhereTheDesktopHasNotToldIt) {
    QDialog dialog;
    dialog.show();
    QApplication::processEvents();
    // The offscreen platform reports a thin frame with no title bar, as X11 does for a window
    // not mapped yet.
    const QMargins frame = kit::WindowFrame(dialog);
    EXPECT_EQ(frame.top(), kit::kTitleBarAllowance);
    EXPECT_EQ(frame.left(), dialog.windowHandle()->frameMargins().left());
    EXPECT_EQ(kit::ScreenRoom(dialog), Available().marginsRemoved(frame));

    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    EXPECT_EQ(kit::WindowFrame(frameless), QMargins());
    EXPECT_EQ(kit::ScreenRoom(frameless), Available());
}

TEST(ScreenFit, AWindowOpensWithinTheScreenWhateverItsContentAsks) {
    struct TCase {
        const char* name;
        QSize grid;    // what the grid asks for at least
        QPoint placed; // where the program puts the window; (-1, -1): nowhere
        bool bounded;  // the window is bounded by the screen
    };
    const TCase cases[] = {
        {"small", {300, 200}, {-1, -1}, false},
        {"wider than the screen", {1700, 200}, {-1, -1}, true},
        {"taller than the screen", {300, 1100}, {-1, -1}, true},
        {"both", {3000, 3000}, {-1, -1}, true},
        {"placed partly off the screen", {300, 200}, {1200, 700}, false},
        {"placed off the screen and too wide", {1700, 200}, {400, 0}, true},
    };
    kit::KeepWindowsOnScreen();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TGridDialog grid(c.grid);
        if (c.placed.x() >= 0)
            grid.dialog.move(c.placed);
        const QSize asked = grid.dialog.minimumSizeHint();
        grid.dialog.show();
        QApplication::processEvents();
        const QRect room = kit::ScreenRoom(grid.dialog);
        EXPECT_LE(grid.dialog.width(), room.width());
        EXPECT_LE(grid.dialog.height(), room.height());
        // A window the program placed is moved into the room; a dialog it did not place is
        // centred by Qt on the screen's available area.
        const QRect within = c.placed.x() >= 0 ? room : Available();
        EXPECT_TRUE(within.contains(grid.dialog.geometry()))
            << grid.dialog.x() << "," << grid.dialog.y();
        EXPECT_LE(grid.dialog.minimumWidth(), room.width());
        EXPECT_LE(grid.dialog.minimumHeight(), room.height());
        EXPECT_EQ(grid.dialog.size() != grid.dialog.size().expandedTo(asked), c.bounded);
        // The button under the grid stays within the window: the grid gives up the room.
        const QRect button(grid.close->mapTo(&grid.dialog, QPoint()), grid.close->size());
        EXPECT_TRUE(grid.dialog.rect().contains(button));
        EXPECT_GE(grid.close->height(), grid.close->sizeHint().height());
    }
}

TEST(ScreenFit, AMaximisedWindowKeepsTheSizeTheDesktopGivesIt) {
    kit::KeepWindowsOnScreen();
    TGridDialog grid({2000, 300});
    grid.dialog.showMaximized();
    QApplication::processEvents();
    EXPECT_TRUE(grid.dialog.isMaximized());
    EXPECT_LE(grid.dialog.minimumWidth(), kit::ScreenRoom(grid.dialog).width());
    EXPECT_TRUE(Available().contains(grid.dialog.frameGeometry()));
}

TEST(ScreenFit, AShownWindowThatGrowsStaysOnTheScreen) {
    QDialog dialog;
    dialog.resize(400, 300);
    dialog.show();
    QApplication::processEvents();
    dialog.move(Available().right() - 500, Available().bottom() - 400);
    QApplication::processEvents();
    const QRect room = kit::ScreenRoom(dialog);

    kit::ResizeWithinScreen(dialog, QSize(900, 500));
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(900, 500));
    EXPECT_TRUE(room.contains(dialog.geometry()));

    kit::ResizeWithinScreen(dialog, QSize(5000, 5000));
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), room.size());
    EXPECT_EQ(dialog.geometry(), room);
}

} // namespace
