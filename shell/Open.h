// The open dialog: picks a ready-made drawing file set from the catalogue by state or
// country, or any table by Browse, and opens it in the main window.
#ifndef SORTILAN_SHELL_OPEN_H
#define SORTILAN_SHELL_OPEN_H

#include "shell/LotteryCatalog.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace shell {

class TMainForm;

// What OK says when no lottery of the list is selected.
inline constexpr char NoLotterySelectedMessage[] =
    "Please select a lottery in the Lottery list (or choose Browse to open a drawing file).";

class TOpenForm : public QDialog {
    Q_OBJECT
public:
    explicit TOpenForm(TMainForm& main, QWidget* parent = nullptr);

    QListWidget* StateList;
    QListWidget* LotteryList;
    QCheckBox* UnitedStates;
    QCheckBox* Autoload;
    QPushButton* BrowseButton;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // The list StateList shows.
    TCatalogList CurrentList() const;
    // The table file of the selected lottery; empty when none is selected.
    QString SelectedTableFile() const;

public slots:
    void FormActivate();
    void UnitedStatesClick();
    void StateListClick();
    void OKBtnClick();
    void BrowseButtonClick();
    void HelpBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLotteryList();
    void RememberAutoload(const QString& folder, const QString& tableFile);

    TMainForm& main_;
};

} // namespace shell

#endif
