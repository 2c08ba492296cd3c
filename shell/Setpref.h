// The cutoff dialog, one form for both cutoff values (drawing cutoff and hot number cutoff):
// the command sets its caption, label, bounds and value.
#ifndef SORTILAN_SHELL_SETPREF_H
#define SORTILAN_SHELL_SETPREF_H

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace shell {

inline constexpr char DrawingCutoffLabel[] = "Drawing Cutoff:";
inline constexpr char HotCutoffLabel[] = "Hot Number Cutoff:";

class TSetForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QSpinBox* HotCutoff;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // Help topic of the Help button: 143 for the drawing cutoff, else 144.
    int HelpTopic() const;

public slots:
    void FormActivate();
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
};

} // namespace shell

#endif
