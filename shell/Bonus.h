// The bonus option dialog: whether the charts analyse the regular numbers, the regular and
// bonus numbers, or the bonus numbers only. One instance, BonusForm, lives for the whole run;
// its choice is the shared bonus mode.
#ifndef SORTILAN_SHELL_BONUS_H
#define SORTILAN_SHELL_BONUS_H

#include <QDialog>
#include <array>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace shell {

class TBonusForm : public QDialog {
    Q_OBJECT
public:
    explicit TBonusForm(QWidget* parent = nullptr);
    // The dialog of the run forgets it when it goes with its owner.
    ~TBonusForm() override;

    // The radio group's selected item: 0 "Use Regular Numbers Only", 1 "Use Regular and
    // Bonus Numbers", 2 "Use Bonus Numbers Only".
    int ItemIndex() const;
    void SetItemIndex(int index);

    QGroupBox* RadioGroup1;
    std::array<QRadioButton*, 3> Items{};
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;

public slots:
    void CloseBtnClick();
    void HelpBtnClick();

private:
    QButtonGroup* group_;
};

// The dialog of the run; created by the main block.
extern TBonusForm* BonusForm;

// The shared bonus mode: the item index of BonusForm's radio group (0 when there is no
// dialog), and setting it by selecting that item.
int BonusMode();
void SetBonusMode(int mode);

} // namespace shell

#endif
