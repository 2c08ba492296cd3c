/*
 * Builds a fixed-size about dialog from a picture with a centred Close button below it; any mouse
 * press or key press inside the dialog accepts it.
 */
#include "shell/About.h"

#include "kit/Pictures.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Sortilan"));
    const QPixmap picture = kit::AboutPicture();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture);
    Image1->setFixedSize(picture.size());
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setDefault(true);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // Zero left, top and right margins put the picture flush with the dialog's edges; only the
    // bottom margin below the buttons is kept.
    layout->setContentsMargins(0, 0, 0, layout->contentsMargins().bottom());
    layout->addWidget(Image1);
    layout->addLayout(buttons);
    // The dialog is locked to its layout's size hint, so it cannot be resized around the
    // fixed-size picture.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A press anywhere in the dialog closes it, not only a press on the picture.
void TAboutForm::mousePressEvent(QMouseEvent* event) {
    event->accept();
    accept();
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
    // Enter presses Close; Escape and any other key close the box as well.
    event->accept();
    accept();
}

} // namespace shell
