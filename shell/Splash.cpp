/*
 * Shows the splash picture in a frameless window that is sized to the picture and centred on the
 * primary screen. ShowNow puts the window up and paints it at once. HoldUntil then keeps it on
 * screen until a minimum time has passed since start, and it keeps paint events flowing while user
 * input waits.
 */
#include "shell/Splash.h"

#include "kit/Pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>

#include <algorithm>

namespace shell {

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashForm"));
    const QPixmap picture = kit::SplashPicture();
    Image1 = new QLabel(this);
    Image1->setPixmap(picture);
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());
    // With no primary screen, the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - rect().center());
    }
}

void TSplashForm::ShowNow() {
    show();
    raise();
    // Let the desktop map the window before painting it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
    QGuiApplication::sync();
}

void TSplashForm::HoldUntil(const QElapsedTimer& sinceStart, int holdMs) {
    // Sleeps in slices of at most 15 ms so that events are handled often. For example, 40 ms left
    // sleeps about 15, then 15, then 10.
    constexpr qint64 step = 15;
    for (qint64 left = holdMs - sinceStart.elapsed(); left > 0;
         left = holdMs - sinceStart.elapsed()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(std::min(left, step)));
    }
    // A last pass handles paint requests queued during the final sleep. It also runs when the hold
    // had already passed on entry.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace shell
