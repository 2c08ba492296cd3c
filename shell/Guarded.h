// Helpers for the handlers of the shell's windows: errors reach the user as a message box, and
// long work shows the busy cursor.
#ifndef SORTILAN_SHELL_GUARDED_H
#define SORTILAN_SHELL_GUARDED_H

#include "kit/Conversions.h"
#include "kit/Dialogs.h"

#include <QApplication>
#include <exception>

namespace shell {

// Runs a handler; an error it raises reaches the user as a message box and ends the handler.
template <typename Handler> void Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const kit::EConvertError& error) {
        kit::ShowMessage(error.Message());
    } catch (const std::exception& error) {
        kit::ShowMessage(QString::fromUtf8(error.what()));
    }
}

// The busy cursor while it lives.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace shell

#endif
