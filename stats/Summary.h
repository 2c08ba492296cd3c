/*
 * The drawing summary chart window: one row per drawing of the analysis window in a grid
 * over the chart table, the averages and percentages below it, the bonus option, the graph
 * and the printed chart.
 *
 * The chart table stays open in `Table1` for the window's life, shared, so that the graph
 * window can open a second handle on it. Each computation closes it, recreates it, writes
 * its rows with the table opened exclusively (much faster) and reopens it shared; the grid
 * is suspended meanwhile and reads the table once at the end. Every drawing is read and
 * checked before the first row is written.
 */
#ifndef SORTILAN_STATS_SUMMARY_H
#define SORTILAN_STATS_SUMMARY_H

#include "engine/TblEngine.h"
#include "kit/Report.h"
#include "stats/ChartFrame.h"
#include "stats/SummaryChart.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace shell {
class TTableModel;
}

namespace stats {

// The highest number the last computation covered: it decides the range columns of the
// grids and the printout and the print orientation.
extern int SummaryHighest;

class TSummaryForm : public QDialog {
    Q_OBJECT
public:
    // Computes at once (FormCreate); an error is reported and the window shows what was
    // computed.
    explicit TSummaryForm(const TChartSource& source, QWidget* parent = nullptr);
    ~TSummaryForm() override;

    tbl::TTable Table1; // the chart table
    tbl::TEngine Engine1{&Table1};
    QTableView* DBGrid1;
    shell::TTableModel* GridModel;
    QTableWidget* StringGrid1;
    QPushButton* BonusBtn;
    QLabel* BonusLabel;
    QLabel* UseBonusLabel;
    QPushButton* GraphBtn;
    QPushButton* PrintBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;

    // The last computation (rows, totals, averages).
    const TSummaryResult& Result() const { return result_; }

    static constexpr int HelpTopic = 134;
    static constexpr int GridsHelp = 260;
    static constexpr int BonusBtnHelp = 261;
    static constexpr int GraphBtnHelp = 262;
    static constexpr int PrintBtnHelp = 263;
    static constexpr int CloseBtnHelp = 264;

public slots:
    void FormCreate();
    void FormActivate();
    void FormClose();
    void BonusBtnClick();
    void GraphBtnClick();
    void PrintBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ReportSystem1PrintHeader(kit::TBaseReport& report);
    void ReportSystem1Print(kit::TBaseReport& report);
    // Reads, computes and writes; throws on a failure.
    void Compute(bool tableMade);
    void ReopenShared();
    void ShowAverages();
    void ApplyGridColumns();
    void FollowGridRow(int row);

    TChartSource source_;
    TSummaryResult result_;
    bool activated_ = false;
};

// The drawing summary window over the main window's drawing table: created, shown modally
// and freed. The command has worked out `AnalysisWindow`, refused a window of 0 or less and
// reset the bonus mode.
void RunDrawingSummary(QWidget* owner, tbl::TEngine& drawingEngine);

} // namespace stats

#endif
