// The application object: an error that escapes a handler is shown in a message box and the
// handler ends there, as the platform's default exception handler did; the program goes on.
// Every window it shows fits the screen (kit/ScreenFit.h), and Enter on a focused button
// presses it, in every window.
#ifndef SORTILAN_SHELL_APPLICATION_H
#define SORTILAN_SHELL_APPLICATION_H

#include <QApplication>

namespace shell {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace shell

#endif
