/*
 * Installs the window-fitting and Enter-on-button behaviour at startup and catches any
 * std::exception escaping event delivery.
 */
#include "shell/Application.h"

#include "kit/ButtonKeys.h"
#include "kit/Dialogs.h"
#include "kit/ScreenFit.h"

#include <exception>

namespace shell {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    kit::KeepWindowsOnScreen();
    kit::PressButtonsOnEnter(*this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // Only std::exception is caught here; the message box shows its text.
        kit::ShowMessage(QString::fromUtf8(error.what()));
    }
    // Reached only after a caught exception, so the event counts as unhandled.
    return false;
}

} // namespace shell
