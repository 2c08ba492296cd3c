#include "shell/About.h"

#include "kit/Pictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace shell {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Sortilan"));
    const QPixmap picture = kit::AboutPicture();
    Image1 = new QLabel(this);
    Image1->setPixmap(picture);
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());
}

void TAboutForm::mousePressEvent(QMouseEvent* event) {
    event->accept();
    accept();
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
    event->accept();
    accept();
}

} // namespace shell
