// The ticket checker: the main window's Check Tickets command with its header test, and the
// two-page window that checks a ticket file against the drawing picked in a grid of the open
// drawing table, lists every ticket with its match count, sums up the counts, hides tickets
// below a minimum and prints the result.
//
// The window reads the main window's drawing table and moves it only when it opens (to the
// newest drawing) and when the user picks a drawing in the grid. Each Next is a fresh check;
// a check that fails leaves the page and the last results as they were.
#ifndef SORTILAN_PLAY_CHECK_H
#define SORTILAN_PLAY_CHECK_H

#include "engine/TblEngine.h"
#include "kit/Report.h"
#include "play/core/TicketCheckRun.h"
#include "shell/LotteryInfo.h"

#include <QAbstractListModel>
#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace shell {
class TMainForm;
class TTableModel;
} // namespace shell

namespace play {

// What the check reads of a lottery definition.
TCheckLottery CheckLotteryOf(const shell::TLotteryInfo& info);

// The result lines of a check as a list: all tickets, or the rows a filter keeps. Lines are
// made when a view asks for them.
class TCheckListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TCheckListModel(QObject* parent = nullptr);

    // Shows every ticket of `result`, or only `rows` of it.
    void SetResult(std::shared_ptr<const TCheckResult> result);
    void SetRows(std::shared_ptr<const TCheckResult> result, std::vector<int> rows);
    // Every line as text, in order (for the printout and tests).
    QStringList Lines() const;
    // The extent of the widest line in `font`, plus one "X".
    void SetLineFont(const QFont& font);

    // Views ask for an index per row as they lay out the list: made without asking the model
    // its sizes again.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int TicketOf(int row) const;

    std::shared_ptr<const TCheckResult> result_;
    std::optional<std::vector<int>> rows_;
    QSize lineSize_;
    QFont font_;
    void MeasureLines();
};

// What the printout shows: the labels as they stand and the lines of the list shown.
struct TCheckPrintData {
    std::optional<QString> Note; // Label2 when shown
    QString NumbersDrawn;
    std::optional<QString> Bonus; // BonusLabel when shown
    QString DrawDate;
    QString Description;
    int NumbersDrawnCount = 0; // N: two columns above 8, else three
    QStringList Lines;
    QStringList Summary;
};
void CheckPrintHeader(kit::TBaseReport& report, const TCheckPrintData& data);
void CheckPrintBody(kit::TBaseReport& report, const TCheckPrintData& data);

class TCheckForm : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the caption, and the drawing table (bound to `drawingEngine`) on its newest
    // drawing. `lottery` is the open lottery.
    TCheckForm(const QString& ticketFile, tbl::TEngine& drawingEngine,
               const shell::TLotteryInfo& lottery, QWidget* parent = nullptr);
    ~TCheckForm() override;

    QStackedWidget* Notebook1;
    QWidget* SelectDatePage;
    QWidget* DisplayTicketsPage;
    QTableView* DBGrid1;
    shell::TTableModel* DataSource1;
    QLabel* TicketsLabel;
    QListView* TicketList2;
    QListView* TicketList3;
    TCheckListModel* TicketList2Model;
    TCheckListModel* TicketList3Model;
    QLabel* Label2;
    QLabel* NumbersLabel;
    QLabel* BonusLabel;
    QLineEdit* MaskEdit1;
    QComboBox* ComboBox1;
    QPushButton* PrintButton2;
    QPushButton* PreviousBtn;
    QPushButton* NextBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;

    static constexpr int HelpTopic = 105;

    // The last check's results; null before the first.
    std::shared_ptr<const TCheckResult> Result() const { return result_; }
    // What the printout shows now.
    TCheckPrintData PrintData() const;

public slots:
    void NextBtnClick();
    void PreviousBtnClick();
    void MaskEdit1Change();
    void PrintButton2Click();
    void HelpBtnClick();

private:
    QString BaseCaption() const;
    void GridCurrentChanged(const QModelIndex& current);
    void ShowCurrentRow(int row);
    void SizeGridColumns();
    void FitListWidth();

    QString ticketFile_;
    tbl::TEngine& engine_;
    shell::TLotteryInfo lottery_;
    std::shared_ptr<const TCheckResult> result_;
    QString drawDate_;
};

// Play > Check Tickets: picks a ticket file, runs the header test against the open lottery
// and, when it passes, shows the checker over the main window's drawing table.
void CheckTickets1Click(shell::TMainForm& main);

} // namespace play

#endif
