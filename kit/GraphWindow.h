#pragma once

// The graph window: a chart of a table's numeric columns per row, drawn as its stored
// graph definition says (which columns form the series, the graph type, the effects), with
// a toolbar of the kit's functions. Only RowsShown rows are drawn at once; the navigation
// buttons page through the rest.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QChart;
class QChartView;
class QPainter;
class QToolBar;

namespace kit {

// Row labels and the numeric columns of each row.
struct TGraphData {
    QStringList Columns;
    QStringList RowLabels;
    std::vector<std::vector<double>> Values; // [row][column]
};

enum class TGraphType { Bar, StockBar, Line, Stacked, PercentStacked, HorizBar, Gantt, Pie };

// What a graph draws; saved and loaded as a small JSON document (the graph's "blob").
struct TGraphDefinition {
    TGraphType Type = TGraphType::Bar;
    QStringList Series; // the columns drawn, in order; empty: every column
    bool Effect3D = false;
    bool Filled = true;
    bool Inverted = false; // rows become the series and columns the categories

    QByteArray ToBlob() const;
    // std::nullopt when the bytes hold no graph definition.
    static std::optional<TGraphDefinition> FromBlob(const QByteArray& blob);
    bool operator==(const TGraphDefinition&) const = default;
};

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

// The step between the ticks of a value axis of counts up to `highest`: a whole number.
double CountAxisStep(double highest);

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
    QString GraphTitle() const;
    // Rows drawn at once; 0 or less: a page of the default size.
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

    // Paints the graph into a rectangle of a painter (printing, tests).
    void Render(QPainter& painter, const QRectF& target);
    // Rows drawn now: RowsShown, or fewer in the views that show only the rows with room for
    // a readable label (horizontal bars, Gantt, pie).
    int RowsDrawn() const;
    // What the About button tells: the graph's title, series, view and rows.
    QString AboutText() const;

    QToolBar* ToolBar;
    QChartView* ChartView;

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
    void resizeEvent(QResizeEvent* event) override;

private:
    void Redraw();
    std::vector<int> SeriesColumns() const; // indexes of the definition's columns
    QAction* AddAction(const QString& text, const QString& hint);

    TGraphData data_;
    TGraphDefinition definition_;
    int rowsShown_ = 0;
    int firstRow_ = 0;
    int firstColumn_ = 0;
    int columnsShown_ = 0; // 0: all
    int drawnRows_ = 0;
    QAction* navigationAnchor_ = nullptr;
    std::vector<QAction*> navigationActions_;
};

} // namespace kit
