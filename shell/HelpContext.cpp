/*
 * Stores a help topic number on a widget as a dynamic property and, on F1, shows the topic of the
 * focused control, of its nearest parent that has one, or of the window.
 */
#include "shell/HelpContext.h"

#include "kit/Help.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace shell {

namespace {
const char kProperty[] = "helpContext";
}

void SetHelpContext(QWidget* widget, int context) {
    widget->setProperty(kProperty, context);
}

int HelpContextOf(const QWidget* widget) {
    return widget ? widget->property(kProperty).toInt() : 0;
}

int FocusedHelpContext(const QWidget* window) {
    // The walk stops at the first widget outside the window, so focus in another window falls
    // through to the window's own topic.
    for (const QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w != window && !window->isAncestorOf(w))
            break;
        if (const int context = HelpContextOf(w))
            return context;
    }
    return HelpContextOf(window);
}

void InstallContextHelp(QWidget* window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] {
        if (const int context = FocusedHelpContext(window))
            kit::ShowHelp(context);
    });
}

} // namespace shell
