// The hour-glass cursor for the length of a scope: set when made, the previous cursor back on
// every exit from the scope, errors included.
#ifndef SORTILAN_KIT_BUSYCURSOR_H
#define SORTILAN_KIT_BUSYCURSOR_H

#include <QApplication>

namespace kit {

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace kit

#endif
