// The about box: the product picture, the window sized to it. A click or a key closes it.
#ifndef SORTILAN_SHELL_ABOUT_H
#define SORTILAN_SHELL_ABOUT_H

#include <QDialog>

class QLabel;

namespace shell {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    QLabel* Image1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace shell

#endif
