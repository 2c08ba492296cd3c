// The wheel editor: makes a new wheeling system or edits one read from the wheels folder, saves
// it (checked first) and prints it. The grid is a view over a wheel model holding one byte per
// cell, so the largest wheel opens and scrolls at once.
#ifndef SORTILAN_PLAY_WHEEL_H
#define SORTILAN_PLAY_WHEEL_H

#include "kit/Report.h"
#include "play/core/WheelFile.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace shell {
struct TLotteryInfo;
}

namespace play {

// The cells of a wheel as a table: one column per number of a ticket, one row per ticket, the
// row labels ("0001.") as the vertical header. A cell holds a position of one or two digits;
// anything else typed is refused and the cell stays as it was.
class TWheelModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TWheelModel(QObject* parent = nullptr);

    const TWheel& Wheel() const { return wheel_; }
    // Replaces the wheel (a file read into the editor).
    void SetWheel(TWheel wheel);
    // Rows and columns, keeping the cells that remain.
    void Resize(int rows, int columns);
    // The header texts, as the edits hold them.
    void SetTexts(const TWheelTexts& texts);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    TWheel wheel_;
};

// Columns of the wheel printout: 4 for lotteries drawing 3 or 4 numbers, else 2 above 8 drawn
// and 3 otherwise; 3 when no set is open.
int WheelPrintColumns(const shell::TLotteryInfo* openSet);

class TWheelForm : public QDialog {
    Q_OBJECT
public:
    // `openSet`: the definition of the open drawing set, for the printout; null when none.
    explicit TWheelForm(const shell::TLotteryInfo* openSet, QWidget* parent = nullptr);

    // Reads the wheel into the editor (the edit command); the grid becomes editable.
    void LoadWheel(TWheel wheel, const QString& fileName);

    QLineEdit* NumbersPerTicket;
    QLineEdit* Numbers;
    QLineEdit* Tickets;
    QLineEdit* Match;
    QLineEdit* Correct;
    QTableView* GamesGrid;
    QPushButton* SaveButton;
    QPushButton* PrintButton;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;

    TWheelModel& Model() { return model_; }
    // The texts of the five edits.
    TWheelTexts Texts() const;

public slots:
    void FormCreate();
    void NumbersPerTicketExit();
    void TicketsExit();
    void SaveButtonClick();
    void PrintButtonClick();
    void HelpBtnClick();

public:
    void ReportSystem1PrintHeader(kit::TBaseReport& report);
    void ReportSystem1Print(kit::TBaseReport& report);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ShowProblem(const TWheelProblem& problem);
    // Refuses the value of `edit`: the message, and the focus back with the text selected.
    void Refuse(QLineEdit* edit, const QString& message);
    QLineEdit* EditOf(TWheelField field) const;
    QString ChooseNewWheelPath(int k, bool full);
    void FitGridColumns();
    void CommitCellEdit();

    const shell::TLotteryInfo* openSet_;
    TWheelModel model_;
    bool refusing_ = false; // a refused value is showing its message: no exits meanwhile
};

} // namespace play

#endif
