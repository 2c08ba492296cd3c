// The splash window: the product picture in a window without caption bar, centred on the
// screen, shown while the program starts.
#ifndef SORTILAN_SHELL_SPLASH_H
#define SORTILAN_SHELL_SPLASH_H

#include <QElapsedTimer>
#include <QWidget>

class QLabel;

namespace shell {

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget* parent = nullptr);
    QLabel* Image1;

    // Shows the window and paints it at once.
    void ShowNow();
    // Keeps the window up and painted until `holdMs` have passed on `sinceStart`: the event
    // loop runs meanwhile (so the picture is drawn whenever the desktop asks) but input from
    // the user waits.
    void HoldUntil(const QElapsedTimer& sinceStart, int holdMs);
};

} // namespace shell

#endif
