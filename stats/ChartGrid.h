/*
 * What the skip-and-hit and hit-sequence windows share: the grid `SkipHit` (one row per item,
 * 25 columns under their heads, the item labels in the fixed column), its print header with
 * 25 tab stops and its print body, and the window around it with its bonus controls, its
 * buttons, its chart table and its report. Each window supplies its computation
 * (`FormCreate`) and its graph; the frame here shows what the computation left.
 */
#ifndef SORTILAN_STATS_CHARTGRID_H
#define SORTILAN_STATS_CHARTGRID_H

#include "engine/TblEngine.h"
#include "kit/Report.h"
#include "stats/ChartFrame.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>

#include <array>
#include <numeric>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace stats {

inline constexpr int kGridColumns = 25;

// The grid's texts: the heads of row 0, the labels of column 0 and the cells of rows 1..n,
// columns 1..25 (an empty text where a column has nothing to show).
struct TChartGridData {
    QStringList Heads;
    QStringList Labels;
    std::vector<QStringList> Cells;

    int RowCount() const { return int(Labels.size()) + 1; } // the heads' row included
    // The text at a column and row as the grid shows it: row 0 the heads, column 0 the labels.
    QString Cell(int column, int row) const;
};

// The grid as a view model: rows and columns make their texts when shown.
class TChartGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetData(TChartGridData data);
    const TChartGridData& Data() const { return data_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TChartGridData data_;
};

// A count as decimal text of at least two digits: 7 gives "07", 1234 stays "1234".
QString GridCountText(int count);

// Where the 25 columns of a grid printout stand, and the size of its labels, heads and counts.
// As long as every head and count leaves a blank's width before the next column, the columns
// are a quarter inch from 1 inch on and the last is half an inch, in Times New Roman 12. A
// column with a wider value (a count of 1000 in a daily game's whole history) widens, and the
// first starts after the widest label; when the columns would then pass the section's right
// edge, the whole grid is set smaller until they fit. So no value touches the next.
struct TGridColumns {
    double First = 1.0; // the first column's left edge, inches from the paper's
    std::array<double, kGridColumns> Widths = [] {
        std::array<double, kGridColumns> widths;
        widths.fill(0.25);
        widths.back() = 0.5;
        return widths;
    }();
    double Points = 12;

    double Right() const { return First + std::accumulate(Widths.begin(), Widths.end(), 0.0); }
};
TGridColumns GridColumns(const TChartGridData& grid, double sectionLeft, double sectionRight);

// The print header of a grid chart: the chart header with the drawing cutoff, the underlined
// title, `subtitle` centred, then the 25 heads bold and underlined in their columns; the body
// starts at 1.75 inches.
void GridPrintHeader(kit::TBaseReport& report, int drawingCutoff, const QString& title,
                     const QString& subtitle, const TChartGridData& grid);
// The print body: per grid row its label and ")" in bold, then its 25 texts in the columns.
void GridPrintBody(kit::TBaseReport& report, const TChartGridData& grid);

// The window of a grid chart.
class TChartGridForm : public QDialog {
    Q_OBJECT
public:
    ~TChartGridForm() override;

    QLabel* Label1;
    QTableView* SkipHit;
    TChartGridModel* SkipHitModel;
    QPushButton* BonusBtn;
    QLabel* BonusLabel;
    QLabel* UseBonusLabel;
    QPushButton* GraphBtn;
    QPushButton* PrintBtn;
    QPushButton* CloseBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;
    tbl::TTable Table1; // the chart table
    tbl::TEngine Engine1{&Table1};

    // The grid's text at a column and row (row 0 the heads, column 0 the labels).
    QString Cells(int column, int row) const;
    int RowCount() const;

public slots:
    // The computation: run when the window is made and again after the bonus option.
    virtual void FormCreate() = 0;
    void FormActivate();
    void BonusBtnClick();
    virtual void GraphBtnClick() = 0;
    void PrintBtnClick();
    void HelpBtnClick();

protected:
    // Help contexts: the grid, BonusBtn, GraphBtn, PrintBtn, CloseBtn, and the window's topic.
    struct THelp {
        int Grid, Bonus, Graph, Print, Close, Topic;
    };
    TChartGridForm(const TChartSource& source, const QString& caption, const QString& label,
                   const QString& reportName, const THelp& help, QWidget* parent);

    // Shows the grid the computation made, sizing its columns to their texts.
    void ShowGrid(TChartGridData grid);
    // Runs `compute` between the busy cursor and the default one; an error reaches the user
    // as its message and the window keeps what was computed.
    void RunComputation(const std::function<void()>& compute);
    void ShowBonusControls();
    // The start both grid charts share: the grid shows `heads`, then the way the open drawing
    // file is read is chosen; on the number path the bonus controls are shown and the bonus
    // option read, which gives the positions read (`range`). False when there is nothing to
    // read; raises EChartError when no drawing file is open.
    bool BeginComputation(const QStringList& heads, TChartPath& path, TBonusRange& range);

    void showEvent(QShowEvent* event) override;

    // The report's title after the lottery's description, and the line above the heads.
    virtual QString ReportTitle() const = 0;
    QString ReportSubtitle() const;

    TChartSource source_;
    TBonusMode mode_ = bmRegularOnly;

private:
    QString caption_;
    THelp help_;
    bool activated_ = false;
};

} // namespace stats

#endif
