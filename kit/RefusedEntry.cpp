#include "kit/RefusedEntry.h"

#include "kit/Dialogs.h"

#include <QLineEdit>
#include <QString>
#include <QTimer>

namespace kit {

void RefuseEntry(QLineEdit* box, const QString& message) {
    box->setFocus(Qt::OtherFocusReason);
    ShowMessage(message);
    // Queued only now: a message box runs an event loop of its own, which would run the
    // selection before the box has had its focus-out. Nothing is selected when the box has
    // gone, or when something the user did meanwhile moved the focus on.
    QTimer::singleShot(0, box, [box] {
        if (box->window()->focusWidget() == box)
            box->selectAll();
    });
}

} // namespace kit
