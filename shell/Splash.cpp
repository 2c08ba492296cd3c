#include "shell/Splash.h"

#include "kit/Pictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace shell {

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SplashForm"));
    const QPixmap picture = kit::SplashPicture();
    Image1 = new QLabel(this);
    Image1->setPixmap(picture);
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - rect().center());
    }
}

void TSplashForm::ShowNow() {
    show();
    raise();
    repaint();
    QGuiApplication::sync();
}

} // namespace shell
