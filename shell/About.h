// The about box: the product picture with a Close button below it. Close, a click on the
// picture or a key closes it.
#ifndef SORTILAN_SHELL_ABOUT_H
#define SORTILAN_SHELL_ABOUT_H

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    QLabel* Image1;
    QPushButton* CloseBtn;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace shell

#endif
