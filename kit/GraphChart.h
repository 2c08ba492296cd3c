#pragma once

// The chart a graph window draws, laid out for a size: the graph's data and stored
// definition, the page of rows and columns the window shows, drawn so that a user can read
// it. Every row (or column, inverted) keeps a slot of its own, in order, whatever its label:
// a blank or repeated label never merges two slots. Every category label stands whole and
// apart from its neighbours (turned upright when side by side they would not fit); rows or
// columns without room for their labels, their legend entries or a bar of some width are left
// out of this drawing, for the paging buttons to reach. The legend is drawn by this unit below
// the plot, wrapping its entries over as many lines as they need. A column named in the
// definition's OwnAxis gets a value axis of its own.
//
// The window draws it on the screen, the printout on the page; both call DrawGraphChart. The
// chart holds only Qt Charts objects and plain graphics items, so tests read what it shows.

#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QChart;
class QFontMetricsF;

namespace kit {

// Row labels and the numeric columns of each row. A value that is NaN is blank: the row has
// no value in that column (a number of another category), which a line leaves out.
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
    // Columns of another scale than the rest (a sum beside counts): drawn as a line on a value
    // axis of their own, never stacked with the others; left out when inverted.
    QStringList OwnAxis;
    // The columns whose total sizes a row's pie slice; empty: the shown columns.
    QStringList PieSeries;

    QByteArray ToBlob() const;
    // std::nullopt when the bytes hold no graph definition.
    static std::optional<TGraphDefinition> FromBlob(const QByteArray& blob);
    bool operator==(const TGraphDefinition&) const = default;
};

// The step between the ticks of a value axis of counts up to `highest`: a whole number.
double CountAxisStep(double highest);

// The rows and columns a window shows: at most `Rows` rows from `FirstRow` and at most
// `Columns` of the definition's columns (those without an own axis) from `FirstColumn`, all
// of them when `Columns` is 0.
struct TGraphPage {
    int FirstRow = 0;
    int Rows = 0;
    int FirstColumn = 0;
    int Columns = 0;
};

struct TDrawnChart {
    QChart* Chart = nullptr; // the caller's to own
    int Rows = 0;            // rows drawn from the page's first row
    int Columns = 0;         // columns drawn from the page's first column
};

// Draws the page of the graph on a chart of `size` (logical pixels) with `font`; `hint`
// shows a bar's fly-over text when the pointer rests on it.
TDrawnChart DrawGraphChart(const TGraphData& data, const TGraphDefinition& definition,
                           const QString& title, const TGraphPage& page, const QSizeF& size,
                           const QFont& font, const std::function<void(const QString&)>& hint = {});

// A category axis holds each name once: rows sharing a label (blank ones too) would share a
// slot. CategoryNames gives each label a name of its own, in order: the label, followed by
// marks that take no room on the screen or the page where an earlier row has that label.
// CategoryLabel gives back the label a name shows.
QStringList CategoryNames(const QStringList& labels);
QString CategoryLabel(const QString& name);

// The indexes of the definition's columns in the data, in the definition's order.
std::vector<int> DefinitionColumns(const TGraphData& data, const TGraphDefinition& definition);

// Where the labels of a pie's slices stand: each slice in turn clockwise from twelve o'clock,
// its label above a short line leading out from the middle of its arc, to the right on the
// right half and to the left on the left half (as Qt Charts places them).
std::vector<QRectF> PieLabelRects(const std::vector<double>& values, const QStringList& labels,
                                  const QFontMetricsF& metrics, const QPointF& centre,
                                  double radius);

// Whether any two of the rectangles overlap, or one leaves `bounds`.
bool RectsCrowded(const std::vector<QRectF>& rects, const QRectF& bounds);

} // namespace kit
