#pragma once

// The graph window: a chart of a table's numeric columns per row, drawn as its stored
// graph definition says (which columns form the series, the graph type, the effects), with
// a toolbar of the kit's functions. At most RowsShown rows are drawn at once, fewer when
// their labels would not have room (GraphChart.h); the navigation buttons page through the
// rest. Print Graph prints the graph through the report kit, on a page of its own.
//
// A button that can do nothing in the graph's present state (rows and columns drawn, page,
// view) is disabled, one that can act enabled; the enabling is worked out again whenever the
// graph is drawn anew, so after every action, view change and new size. The zoom buttons
// start from the rows and columns drawn, so each press shows a change.

#include "kit/GraphChart.h"
#include "kit/Report.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

class QAction;
class QChart;
class QChartView;
class QPainter;
class QToolBar;

namespace kit {

// The moves of the navigation buttons.
enum class TGraphMove {
    FirstRow,
    PrevRow,
    NextRow,
    LastRow,
    AllColumns,
    FirstColumn,
    PrevColumn,
    NextColumn,
    LastColumn,
    FewerColumns,
    MoreColumns,
    FewerRows,
    MoreRows,
};

struct TGraphNavigation {
    QString Hint;
    TGraphMove Move;
};

class TGraphWindow : public QWidget {
    Q_OBJECT
public:
    explicit TGraphWindow(QWidget* parent = nullptr);

    // The ten navigation buttons between "Print Graph" and "Display Bar Graph".
    void SetNavigation(const std::vector<TGraphNavigation>& navigation);
    void SetData(const TGraphData& data);
    const TGraphData& Data() const { return data_; }
    void SetDefinition(const TGraphDefinition& definition);
    const TGraphDefinition& Definition() const { return definition_; }
    void SetGraphTitle(const QString& title);
    QString GraphTitle() const { return title_; }
    // Rows the graph shows at once (fewer are drawn when their labels have no room); 0 or
    // less: a page of the default size.
    void SetRowsShown(int rows);
    int RowsShown() const;

    // What the graph draws now.
    int FirstRow() const { return firstRow_; }
    // Starts the shown rows at `row` (kept within the data).
    void SetFirstRow(int row);
    QStringList ShownRows() const;
    QStringList ShownColumns() const;

    QStringList ToolBarHints() const;
    QAction* ActionWithHint(const QString& hint) const;
    QChart* Chart() const;

    // Paints the graph as the window shows it into a rectangle of a painter.
    void Render(QPainter& painter, const QRectF& target);
    // Rows drawn now: RowsShown, or fewer when the others have no room for their labels.
    int RowsDrawn() const { return drawnRows_; }
    // What the About button tells: the graph's title, series, view and rows.
    QString AboutText() const;

    QToolBar* ToolBar;
    QChartView* ChartView;
    // Print Graph's report: the setup, paper and PDF file of every report.
    TReportSystem ReportSystem1;

    static constexpr int kDefaultRowsShown = 25;
    static constexpr int kRowStep = 3;    // zoom by three rows
    static constexpr int kColumnStep = 1; // and one column

public slots:
    void Move(kit::TGraphMove move);
    void CopyToClipboard();
    void PrintGraph();
    void SetGraphType(kit::TGraphType type);
    void ToggleEffect3D();
    void ToggleFilled();
    void InvertRowsColumns();
    void About();
    void LoadDefinition();
    void SaveDefinition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    TGraphPage Page() const;
    // The page a move leads to, rows and columns counted as Page gives them.
    TGraphPage PageAfter(TGraphMove move) const;
    // Whether a move would change what the graph draws.
    bool MoveChangesGraph(TGraphMove move) const;
    void UpdateEnabling();
    // The definition's columns that page (those without an own axis), and the others.
    std::vector<int> PagedColumns() const;
    std::vector<int> OwnAxisColumns() const;
    // The chart as printed on an area of `inches`, from `firstRow` on (the caller owns it).
    TDrawnChart ChartForPage(const QSizeF& inches, int firstRow) const;
    // Draws the rows shown on the rest of the report's page below the cursor, and on further
    // pages as many as their labels need.
    void PrintGraphPages(TBaseReport& report) const;
    QAction* AddAction(const QString& text, const QString& hint);

    TGraphData data_;
    TGraphDefinition definition_;
    QString title_;
    int rowsShown_ = 0;
    int firstRow_ = 0;
    int firstColumn_ = 0;
    int columnsShown_ = 0; // 0: all
    int drawnRows_ = 0;
    int drawnColumns_ = 0;
    QSize drawnSize_;
    QAction* navigationAnchor_ = nullptr;
    std::vector<std::pair<QAction*, TGraphMove>> navigationActions_;
    std::vector<std::pair<QAction*, TGraphType>> typeActions_;
    QAction* filledAction_ = nullptr;
};

} // namespace kit
