#include "kit/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace kit {

namespace {

// Sees every key the application delivers; keys go to the widget with the focus, so a key that
// reaches a button was typed on it.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr ||
            (qobject_cast<QPushButton*>(button) == nullptr &&
             qobject_cast<QToolButton*>(button) == nullptr) ||
            !button->isEnabled() || !button->isVisible())
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void PressButtonsOnEnter(QApplication& application) {
    const QString name = QStringLiteral("EnterPressesButton");
    if (application.findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* filter = new EnterPressesButton(&application);
    filter->setObjectName(name);
    application.installEventFilter(filter);
}

} // namespace kit
