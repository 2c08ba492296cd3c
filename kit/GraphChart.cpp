#include "kit/GraphChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHash>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineSeries>
#include <QPen>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace kit {

namespace {

const std::vector<std::pair<TGraphType, const char*>>& TypeNames() {
    static const std::vector<std::pair<TGraphType, const char*>> names = {
        {TGraphType::Bar, "bar"},
        {TGraphType::StockBar, "stockbar"},
        {TGraphType::Line, "line"},
        {TGraphType::Stacked, "stacked"},
        {TGraphType::PercentStacked, "percentstacked"},
        {TGraphType::HorizBar, "horizbar"},
        {TGraphType::Gantt, "gantt"},
        {TGraphType::Pie, "pie"},
    };
    return names;
}

QStringList StringsOf(const QJsonValue& value) {
    QStringList strings;
    for (const QJsonValue& item : value.toArray())
        strings.append(item.toString());
    return strings;
}

// Bars side by side share this part of their category's room.
constexpr double kBarWidth = 0.8;
// The pie's diameter as a part of the plot's smaller side, and the line from a slice to its
// label as a part of the radius (Qt Charts' own default).
constexpr double kPieSize = 0.6;
constexpr double kPieArmFactor = 0.15;
// A category label's item is two pixels wider than its text; two more keep it apart from
// the next.
constexpr double kLabelSlack = 4;

// The colour of a series by its place among `count` series, the same in every view, so a
// series keeps its colour from the bar view to the pie and back. Up to twelve series take
// colours of a palette; more (gap lengths, drawings) take hues in their order.
QColor SeriesColour(int index, int count) {
    static const QRgb colours[] = {0xD62728, 0xFF7F0E, 0x1F77B4, 0x2CA02C, 0x9467BD, 0x8C564B,
                                   0xE377C2, 0x7F7F7F, 0xBCBD22, 0x17BECF, 0x393B79, 0xAD494A};
    constexpr int palette = int(sizeof colours / sizeof colours[0]);
    if (count <= palette)
        return QColor(colours[std::clamp(index, 0, palette - 1)]);
    const double hue = 0.83 * index / std::max(1, count - 1);
    return QColor::fromHsvF(float(hue), 0.8f, index % 2 ? 0.75f : 0.95f);
}

// A value as a label shows it: whole numbers without decimals.
QString ValueText(double value) {
    return value == std::floor(value) ? QString::number(qint64(value))
                                      : QString::number(value, 'f', 1);
}

// A blank value counts as nothing in bars, stacks and pies.
double Amount(double value) {
    return std::isnan(value) ? 0.0 : value;
}

bool RowsDown(TGraphType type) {
    return type == TGraphType::HorizBar || type == TGraphType::Gantt;
}

// The legend's entries in lines no wider than `width`, each line centred; at most
// `maxLines` lines, so `Entries` may be fewer than the texts.
struct LegendLayout {
    std::vector<QRectF> Swatches;
    std::vector<QRectF> Texts;
    double Height = 0;
    int Entries = 0;
};

LegendLayout LayOutLegend(const QStringList& texts, const QFontMetricsF& metrics, double width,
                          int maxLines) {
    LegendLayout layout;
    const double swatch = std::round(metrics.ascent() * 0.8);
    const double space = std::ceil(metrics.averageCharWidth() / 2);
    const double line = std::ceil(metrics.height()) + 4;
    std::vector<std::vector<int>> lines;
    std::vector<double> lineWidths;
    std::vector<double> entryWidths;
    for (int i = 0; i < texts.size(); ++i) {
        const double entry = swatch + space + std::ceil(metrics.horizontalAdvance(texts[i]));
        const double gap = 4 * space;
        if (lines.empty() || lineWidths.back() + gap + entry > width) {
            if (int(lines.size()) == maxLines)
                break;
            lines.emplace_back();
            lineWidths.push_back(-gap);
        }
        lines.back().push_back(i);
        lineWidths.back() += gap + entry;
        entryWidths.push_back(entry);
        layout.Entries = i + 1;
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        double x = std::max(0.0, (width - lineWidths[l]) / 2);
        const double y = double(l) * line;
        for (const int i : lines[l]) {
            layout.Swatches.emplace_back(x, y + (line - swatch) / 2, swatch, swatch);
            layout.Texts.emplace_back(x + swatch + space, y + 2, entryWidths[i] - swatch - space,
                                      metrics.height());
            x += entryWidths[i] + 4 * space;
        }
    }
    layout.Height = double(lines.size()) * line;
    return layout;
}

// What one drawing of the chart holds: the data rows and columns drawn, and whether the
// labels under the plot stand upright.
struct Plan {
    std::vector<int> Rows;
    std::vector<int> Columns; // without an own axis
    std::vector<int> Own;     // with an own axis
    bool Upright = false;
    bool operator==(const Plan&) const = default;
};

// The chart of one plan: series and categories as the definition turns rows and columns.
class ChartDrawing {
public:
    ChartDrawing(const TGraphData& data, const TGraphDefinition& definition, const Plan& plan,
                 const QFont& font)
        : data_(data), definition_(definition), plan_(plan), font_(font), metrics_(font),
          allColumns_(DefinitionColumns(data, definition)) {
        const auto labelsOf = [](const QStringList& names, const std::vector<int>& indexes) {
            QStringList labels;
            for (const int i : indexes)
                labels.append(names.value(i));
            return labels;
        };
        categories_ = definition_.Inverted ? labelsOf(data_.Columns, plan_.Columns)
                                           : labelsOf(data_.RowLabels, plan_.Rows);
        series_ = definition_.Inverted ? labelsOf(data_.RowLabels, plan_.Rows)
                                       : labelsOf(data_.Columns, plan_.Columns);
        for (int c = 0; c < categories_.size(); ++c)
            for (int s = 0; s < series_.size(); ++s) {
                const double v = At(s, c);
                if (std::isnan(v))
                    continue;
                whole_ = whole_ && v == std::floor(v);
                highest_ = std::max(highest_, v);
            }
    }

    const QStringList& Categories() const { return categories_; }
    const QStringList& Series() const { return series_; }
    // The legend of the views but the pie: the series, then the own-axis columns.
    QStringList LegendTexts() const {
        QStringList texts = series_;
        for (const int column : plan_.Own)
            texts.append(data_.Columns.value(column));
        return texts;
    }

    // The value of series `s` in category `c` (NaN when blank).
    double At(int s, int c) const {
        return definition_.Inverted ? Value(plan_.Rows[s], plan_.Columns[c])
                                    : Value(plan_.Rows[c], plan_.Columns[s]);
    }
    double Value(int row, int column) const {
        if (row < 0 || row >= int(data_.Values.size()))
            return 0.0;
        const auto& values = data_.Values[row];
        return column >= 0 && column < int(values.size()) ? values[column] : 0.0;
    }

    QColor ColumnColour(int column) const {
        const auto place = std::find(allColumns_.begin(), allColumns_.end(), column);
        return SeriesColour(int(place - allColumns_.begin()), int(allColumns_.size()));
    }
    QColor SeriesColourOf(int s) const {
        return definition_.Inverted ? SeriesColour(plan_.Rows[s], int(data_.RowLabels.size()))
                                    : ColumnColour(plan_.Columns[s]);
    }

    // The pie's slices: a category's label, its total and the colour of the column holding
    // most of it; categories with nothing are left out.
    struct Slice {
        QString Label;
        double Total = 0;
        QColor Colour;
        QString Series;
        int Place = 0;    // of that series among the definition's columns, for the legend
        int Category = 0; // the slice's category
    };
    std::vector<Slice> Slices() const {
        std::vector<int> pieColumns;
        if (!definition_.Inverted)
            for (const QString& name : definition_.PieSeries)
                if (const int index = int(data_.Columns.indexOf(name)); index >= 0)
                    pieColumns.push_back(index);
        std::vector<Slice> slices;
        for (int c = 0; c < categories_.size(); ++c) {
            Slice slice;
            int main = -1;
            double most = 0;
            const auto take = [&](double value, int which) {
                value = Amount(value);
                slice.Total += value;
                if (main < 0 || value > most) {
                    main = which;
                    most = value;
                }
            };
            if (pieColumns.empty())
                for (int s = 0; s < series_.size(); ++s)
                    take(At(s, c), s);
            else
                for (const int column : pieColumns)
                    take(Value(plan_.Rows[c], column), column);
            if (slice.Total <= 0 || main < 0)
                continue;
            slice.Category = c;
            slice.Label =
                categories_[c].trimmed().isEmpty()
                    ? ValueText(slice.Total)
                    : QStringLiteral("%1: %2").arg(categories_[c], ValueText(slice.Total));
            if (pieColumns.empty()) {
                slice.Colour = SeriesColourOf(main);
                slice.Series = series_[main];
                slice.Place = definition_.Inverted ? plan_.Rows[main] : Place(plan_.Columns[main]);
            } else {
                slice.Colour = ColumnColour(main);
                slice.Series = data_.Columns[main];
                slice.Place = Place(main);
            }
            slices.push_back(slice);
        }
        return slices;
    }

    QChart* Draw(const QString& title, const QSizeF& size,
                 const std::function<void(const QString&)>& hint);

private:
    int Place(int column) const {
        return int(std::find(allColumns_.begin(), allColumns_.end(), column) - allColumns_.begin());
    }
    QValueAxis* ValueAxis(double top, bool percent) const;
    QBarCategoryAxis* CategoryAxis(bool alongBottom) const;
    void BarLike(QChart* chart, QAbstractBarSeries* series, bool horizontal, bool stacked,
                 bool percent, const std::function<void(const QString&)>& hint) const;
    void StockBars(QChart* chart) const;
    void Lines(QChart* chart) const;
    void Pie(QChart* chart, QStringList& legend, std::vector<QColor>& colours) const;
    void OwnAxisLines(QChart* chart, QAbstractAxis* categoryAxis, bool horizontal) const;
    void Legend(QChart* chart, const QSizeF& size, const QStringList& texts,
                const std::vector<QColor>& colours) const;

    const TGraphData& data_;
    const TGraphDefinition& definition_;
    const Plan& plan_;
    QFont font_;
    QFontMetricsF metrics_;
    std::vector<int> allColumns_;
    QStringList categories_;
    QStringList series_;
    bool whole_ = true;
    double highest_ = 0;
};

// The value axis: counts get whole-number ticks from 0; a percent axis runs to 100.
QValueAxis* ChartDrawing::ValueAxis(double top, bool percent) const {
    auto* axis = new QValueAxis;
    axis->setLabelsFont(font_);
    axis->setTitleFont(font_);
    if (percent) {
        axis->setRange(0, 100);
        axis->setTickCount(11);
        axis->setLabelFormat(QStringLiteral("%d"));
        axis->setTitleText(QStringLiteral("Percent of the row"));
    } else if (whole_) {
        const double step = CountAxisStep(top);
        const double max = std::max(step, std::ceil(top / step) * step);
        axis->setRange(0, max);
        axis->setTickCount(int(std::lround(max / step)) + 1);
        axis->setLabelFormat(QStringLiteral("%d"));
    } else {
        axis->setRange(0, top > 0 ? top : 1);
        axis->applyNiceNumbers();
    }
    return axis;
}

// The category axis: its labels are never cut short; the plan turns them upright or leaves
// out the categories that have no room.
QBarCategoryAxis* ChartDrawing::CategoryAxis(bool alongBottom) const {
    auto* axis = new QBarCategoryAxis;
    axis->append(CategoryNames(categories_));
    axis->setLabelsFont(font_);
    axis->setTruncateLabels(false);
    if (alongBottom && plan_.Upright)
        axis->setLabelsAngle(-90);
    return axis;
}

void ChartDrawing::BarLike(QChart* chart, QAbstractBarSeries* series, bool horizontal, bool stacked,
                           bool percent, const std::function<void(const QString&)>& hint) const {
    double top = highest_;
    if (stacked) {
        top = 0;
        for (int c = 0; c < categories_.size(); ++c) {
            double sum = 0;
            for (int s = 0; s < series_.size(); ++s)
                sum += Amount(At(s, c));
            top = std::max(top, sum);
        }
    }
    if (!stacked)
        series->setBarWidth(kBarWidth);
    for (int s = 0; s < series_.size(); ++s) {
        auto* set = new QBarSet(series_[s]);
        for (int c = 0; c < categories_.size(); ++c)
            set->append(Amount(At(s, c)));
        const QColor colour = SeriesColourOf(s);
        set->setColor(colour);
        set->setBorderColor(definition_.Effect3D ? QColor(Qt::darkGray) : colour.darker(130));
        if (!definition_.Filled)
            set->setBrush(Qt::NoBrush);
        if (definition_.Effect3D)
            set->setPen(QPen(Qt::darkGray, 2));
        series->append(set);
    }
    if (hint)
        QObject::connect(
            series, &QAbstractBarSeries::hovered, chart,
            [hint, categories = categories_](bool status, int index, QBarSet* set) {
                if (status && index >= 0 && index < categories.size())
                    hint(QStringLiteral("%1 %2: %3")
                             .arg(set->label(), categories[index], ValueText(set->at(index))));
            });
    chart->addSeries(series);
    QBarCategoryAxis* categoryAxis = CategoryAxis(!horizontal);
    QValueAxis* valueAxis = ValueAxis(top, percent);
    chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    OwnAxisLines(chart, categoryAxis, horizontal);
}

// One high-low bar per category: from the first to the last series value, spanning the
// lowest and the highest; blanks are left out.
void ChartDrawing::StockBars(QChart* chart) const {
    auto* series = new QCandlestickSeries;
    series->setName(series_.join(QStringLiteral(", ")));
    series->setIncreasingColor(SeriesColour(0, 1));
    series->setDecreasingColor(SeriesColour(2, 3));
    for (int c = 0; c < categories_.size(); ++c) {
        std::vector<double> values;
        for (int s = 0; s < series_.size(); ++s)
            if (!std::isnan(At(s, c)))
                values.push_back(At(s, c));
        if (values.empty())
            continue;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        series->append(new QCandlestickSet(values.front(), *high, *low, values.back(), c));
    }
    chart->addSeries(series);
    QBarCategoryAxis* categoryAxis = CategoryAxis(true);
    QValueAxis* valueAxis = ValueAxis(highest_, false);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    OwnAxisLines(chart, categoryAxis, false);
}

// Lines through the values, one per series; a blank value breaks the line, so a number of
// another category shows no value rather than a fall to 0.
void ChartDrawing::Lines(QChart* chart) const {
    QBarCategoryAxis* categoryAxis = CategoryAxis(true);
    QValueAxis* valueAxis = ValueAxis(highest_, false);
    chart->addAxis(categoryAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    for (int s = 0; s < series_.size(); ++s) {
        QLineSeries* line = nullptr;
        for (int c = 0; c < categories_.size(); ++c) {
            if (std::isnan(At(s, c))) {
                line = nullptr;
                continue;
            }
            if (!line) {
                line = new QLineSeries;
                line->setName(series_[s]);
                line->setPen(QPen(SeriesColourOf(s), definition_.Effect3D ? 3 : 2));
                line->setPointsVisible(true);
                chart->addSeries(line);
                line->attachAxis(categoryAxis);
                line->attachAxis(valueAxis);
            }
            line->append(c, At(s, c));
        }
    }
    OwnAxisLines(chart, categoryAxis, false);
}

// The own-axis columns as lines on a value axis of their own, right of the plot (above it
// when the categories run down the left).
void ChartDrawing::OwnAxisLines(QChart* chart, QAbstractAxis* categoryAxis, bool horizontal) const {
    if (plan_.Own.empty())
        return;
    double top = 0;
    QStringList names;
    for (const int column : plan_.Own) {
        names.append(data_.Columns.value(column));
        for (const int row : plan_.Rows)
            top = std::max(top, Amount(Value(row, column)));
    }
    QValueAxis* axis = ValueAxis(top, false);
    axis->setTitleText(names.join(QStringLiteral(", ")));
    chart->addAxis(axis, horizontal ? Qt::AlignTop : Qt::AlignRight);
    for (const int column : plan_.Own) {
        auto* line = new QLineSeries;
        line->setName(data_.Columns.value(column));
        line->setPen(QPen(ColumnColour(column), 2, Qt::DashLine));
        line->setPointsVisible(true);
        for (int c = 0; c < int(plan_.Rows.size()); ++c) {
            const double value = Value(plan_.Rows[c], column);
            if (std::isnan(value))
                continue;
            if (horizontal)
                line->append(value, c);
            else
                line->append(c, value);
        }
        chart->addSeries(line);
        line->attachAxis(categoryAxis);
        line->attachAxis(axis);
    }
}

// A slice per category with its label and total, coloured by the series holding most of
// it; the legend names those series once each, in their order.
void ChartDrawing::Pie(QChart* chart, QStringList& legend, std::vector<QColor>& colours) const {
    auto* pie = new QPieSeries;
    std::map<int, std::pair<QString, QColor>> named;
    for (const Slice& slice : Slices()) {
        QPieSlice* item = pie->append(slice.Label, slice.Total);
        item->setColor(slice.Colour);
        item->setBorderColor(slice.Colour.darker(150));
        item->setLabelFont(font_);
        item->setLabelVisible(true);
        item->setLabelPosition(QPieSlice::LabelOutside);
        item->setLabelArmLengthFactor(kPieArmFactor);
        named.emplace(slice.Place, std::make_pair(slice.Series, slice.Colour));
    }
    if (definition_.Effect3D)
        pie->setHoleSize(0.0);
    pie->setPieSize(kPieSize);
    chart->addSeries(pie);
    for (const auto& [place, entry] : named) {
        legend.append(entry.first);
        colours.push_back(entry.second);
    }
}

// The legend below the plot: a swatch and the whole text of each entry, wrapped over lines.
void ChartDrawing::Legend(QChart* chart, const QSizeF& size, const QStringList& texts,
                          const std::vector<QColor>& colours) const {
    if (texts.isEmpty())
        return;
    const QMargins margins = chart->margins();
    const double width = size.width() - margins.left() - margins.right();
    const LegendLayout layout = LayOutLegend(texts, metrics_, width, int(texts.size()));
    chart->setMargins(QMargins(margins.left(), margins.top(), margins.right(),
                               margins.bottom() + int(std::ceil(layout.Height))));
    auto* legend = new QGraphicsRectItem(chart);
    legend->setPen(Qt::NoPen);
    legend->setBrush(Qt::NoBrush);
    for (int i = 0; i < layout.Entries; ++i) {
        auto* swatch = new QGraphicsRectItem(layout.Swatches[i], legend);
        swatch->setBrush(colours[i]);
        swatch->setPen(QPen(colours[i].darker(130)));
        auto* text = new QGraphicsSimpleTextItem(texts[i], legend);
        text->setFont(font_);
        text->setPos(layout.Texts[i].topLeft());
    }
    const auto place = [chart, legend, margins, height = layout.Height] {
        const QRectF area = chart->rect();
        legend->setPos(area.left() + margins.left(), area.bottom() - margins.bottom() - height + 4);
    };
    place();
    QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, place);
}

QChart* ChartDrawing::Draw(const QString& title, const QSizeF& size,
                           const std::function<void(const QString&)>& hint) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont titleFont = font_;
    titleFont.setBold(true);
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    chart->setTitleFont(titleFont);
    chart->legend()->setVisible(false);
    chart->setDropShadowEnabled(definition_.Effect3D);

    QStringList legend = LegendTexts();
    std::vector<QColor> colours;
    for (int s = 0; s < series_.size(); ++s)
        colours.push_back(SeriesColourOf(s));
    for (const int column : plan_.Own)
        colours.push_back(ColumnColour(column));
    switch (definition_.Type) {
    case TGraphType::Bar:
        BarLike(chart, new QBarSeries, false, false, false, hint);
        break;
    case TGraphType::Stacked:
        BarLike(chart, new QStackedBarSeries, false, true, false, hint);
        break;
    case TGraphType::PercentStacked:
        // Each bar is its row's total, the series as their shares of it.
        BarLike(chart, new QPercentBarSeries, false, true, true, hint);
        break;
    case TGraphType::HorizBar:
        BarLike(chart, new QHorizontalBarSeries, true, false, false, hint);
        break;
    case TGraphType::Gantt:
        BarLike(chart, new QHorizontalStackedBarSeries, true, true, false, hint);
        break;
    case TGraphType::StockBar:
        StockBars(chart);
        break;
    case TGraphType::Line:
        Lines(chart);
        break;
    case TGraphType::Pie:
        legend.clear();
        colours.clear();
        Pie(chart, legend, colours);
        break;
    }
    Legend(chart, size, legend, colours);
    return chart;
}

// The first plan: the page's rows and columns as far as the data has them.
Plan FirstPlan(const TGraphData& data, const TGraphDefinition& definition, const TGraphPage& page) {
    Plan plan;
    const int rows = int(data.RowLabels.size());
    const int first = std::clamp(page.FirstRow, 0, std::max(0, rows - 1));
    for (int r = first; r < std::min(rows, first + std::max(page.Rows, 0)); ++r)
        plan.Rows.push_back(r);
    std::vector<int> columns;
    for (const int column : DefinitionColumns(data, definition)) {
        if (!definition.OwnAxis.contains(data.Columns[column]))
            columns.push_back(column);
        else if (!definition.Inverted && definition.Type != TGraphType::Pie)
            plan.Own.push_back(column);
    }
    const int count = page.Columns > 0 ? page.Columns : int(columns.size());
    for (int i = std::max(0, page.FirstColumn);
         i < std::min<int>(int(columns.size()), std::max(0, page.FirstColumn) + count); ++i)
        plan.Columns.push_back(columns[i]);
    return plan;
}

// Keeps the first `count` (at least one) of the categories or the series.
void Keep(std::vector<int>& items, int count) {
    if (int(items.size()) > count)
        items.resize(std::max(1, count));
}

// The plan that gives every label, legend entry and bar its room in the chart as laid out.
Plan FitPlan(const Plan& plan, const ChartDrawing& drawing, const QChart& chart,
             const TGraphDefinition& definition, const QSizeF& size, const QFont& font) {
    Plan fitted = plan;
    const QFontMetricsF metrics(font);
    std::vector<int>& categories = definition.Inverted ? fitted.Columns : fitted.Rows;
    std::vector<int>& series = definition.Inverted ? fitted.Rows : fitted.Columns;
    const QRectF plot = chart.plotArea();
    const QMargins margins = chart.margins();
    const int count = int(drawing.Categories().size());
    if (count == 0)
        return fitted;

    if (definition.Type == TGraphType::Pie) {
        // As many slices as have their labels apart and within the chart.
        const double radius = std::min(plot.width(), plot.height()) / 2 * kPieSize;
        const QRectF bounds(0, 0, size.width(), size.height());
        std::vector<ChartDrawing::Slice> slices = drawing.Slices();
        std::vector<double> totals;
        QStringList labels;
        for (const ChartDrawing::Slice& slice : slices) {
            totals.push_back(slice.Total);
            labels.append(slice.Label);
        }
        int drawn = int(slices.size());
        while (
            drawn > 1 &&
            RectsCrowded(PieLabelRects(std::vector<double>(totals.begin(), totals.begin() + drawn),
                                       labels.mid(0, drawn), metrics, plot.center(), radius),
                         bounds))
            --drawn;
        if (drawn < int(slices.size()))
            Keep(categories, slices[drawn - 1].Category + 1);
        return fitted;
    }

    // The legend takes at most a quarter of the chart: series beyond it wait for the paging.
    const QStringList texts = drawing.LegendTexts();
    const double lineHeight = std::ceil(metrics.height()) + 4;
    const int maxLines = std::max(1, int(size.height() / 4 / lineHeight));
    const LegendLayout legend =
        LayOutLegend(texts, metrics, size.width() - margins.left() - margins.right(), maxLines);
    if (legend.Entries < texts.size())
        Keep(series, legend.Entries - int(plan.Own.size()));

    // Categories: their labels whole, apart from each other.
    const bool down = RowsDown(definition.Type);
    const double room = down ? plot.height() : plot.width();
    const double upright = std::ceil(metrics.height()) + kLabelSlack;
    if (down) {
        Keep(categories, int(room / upright));
    } else {
        double widest = 0;
        for (const QString& label : drawing.Categories())
            widest = std::max(widest, metrics.horizontalAdvance(label));
        fitted.Upright = plan.Upright || count * (widest + kLabelSlack) > room;
        if (fitted.Upright)
            Keep(categories, int(room / upright));
    }
    // Bars side by side: each at least a few pixels wide.
    if (definition.Type == TGraphType::Bar || definition.Type == TGraphType::HorizBar) {
        const double minBar = std::max(3.0, metrics.height() / 5);
        const double perCategory = room / double(std::min<std::size_t>(count, categories.size()));
        Keep(series, int(perCategory * kBarWidth / minBar));
    }
    return fitted;
}

} // namespace

double CountAxisStep(double highest) {
    if (highest <= 0)
        return 1;
    // About five to ten ticks, on 1, 2 or 5 times a power of ten, never below 1.
    const double raw = highest / 8;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * power) {
            step = factor * power;
            break;
        }
    return std::max(1.0, std::ceil(step));
}

QByteArray TGraphDefinition::ToBlob() const {
    QJsonObject object;
    for (const auto& [type, name] : TypeNames())
        if (type == Type)
            object[QStringLiteral("type")] = QString::fromLatin1(name);
    object[QStringLiteral("series")] = QJsonArray::fromStringList(Series);
    object[QStringLiteral("effect3d")] = Effect3D;
    object[QStringLiteral("filled")] = Filled;
    object[QStringLiteral("inverted")] = Inverted;
    object[QStringLiteral("ownaxis")] = QJsonArray::fromStringList(OwnAxis);
    object[QStringLiteral("pie")] = QJsonArray::fromStringList(PieSeries);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<TGraphDefinition> TGraphDefinition::FromBlob(const QByteArray& blob) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(blob, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString typeName = object.value(QStringLiteral("type")).toString();
    TGraphDefinition definition;
    bool known = false;
    for (const auto& [type, name] : TypeNames())
        if (typeName == QLatin1String(name)) {
            definition.Type = type;
            known = true;
        }
    if (!known)
        return std::nullopt;
    definition.Series = StringsOf(object.value(QStringLiteral("series")));
    definition.Effect3D = object.value(QStringLiteral("effect3d")).toBool(false);
    definition.Filled = object.value(QStringLiteral("filled")).toBool(true);
    definition.Inverted = object.value(QStringLiteral("inverted")).toBool(false);
    definition.OwnAxis = StringsOf(object.value(QStringLiteral("ownaxis")));
    definition.PieSeries = StringsOf(object.value(QStringLiteral("pie")));
    return definition;
}

namespace {

// Zero-width characters: the marks write a number in binary, one mark per digit, so that
// they stay short however many rows share a label.
constexpr char16_t kMarkZero = 0x200B; // zero width space
constexpr char16_t kMarkOne = 0x200C;  // zero width non-joiner

QString Marks(int count) {
    QString marks;
    for (; count > 0; count /= 2)
        marks.prepend(QChar(count % 2 ? kMarkOne : kMarkZero));
    return marks;
}

} // namespace

QStringList CategoryNames(const QStringList& labels) {
    QStringList names;
    QSet<QString> taken;
    QHash<QString, int> earlier; // rows named so far, by label
    for (const QString& label : labels) {
        // Qt drops an empty name as it drops a repeated one: a blank label is marked too.
        int& count = earlier[label];
        QString name = label;
        while (name.isEmpty() || taken.contains(name))
            name = label + Marks(++count);
        taken.insert(name);
        names.append(name);
    }
    return names;
}

QString CategoryLabel(const QString& name) {
    QString label = name;
    label.remove(QChar(kMarkZero));
    label.remove(QChar(kMarkOne));
    return label;
}

std::vector<int> DefinitionColumns(const TGraphData& data, const TGraphDefinition& definition) {
    std::vector<int> columns;
    if (definition.Series.isEmpty()) {
        for (int i = 0; i < data.Columns.size(); ++i)
            columns.push_back(i);
    } else {
        for (const QString& name : definition.Series) {
            const int index = int(data.Columns.indexOf(name));
            if (index >= 0)
                columns.push_back(index);
        }
    }
    return columns;
}

std::vector<QRectF> PieLabelRects(const std::vector<double>& values, const QStringList& labels,
                                  const QFontMetricsF& metrics, const QPointF& centre,
                                  double radius) {
    double total = 0;
    for (const double value : values)
        total += value;
    std::vector<QRectF> rects;
    if (total <= 0)
        return rects;
    const auto offset = [](double degrees, double length) {
        const double radians = degrees * std::numbers::pi / 180;
        return QPointF(length * std::sin(radians), -length * std::cos(radians));
    };
    double start = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double span = values[i] / total * 360;
        double middle = start + span / 2;
        start += span;
        // Qt keeps a label's line from pointing straight down.
        if (middle > 170 && middle < 180)
            middle = 170;
        if (middle > 180 && middle < 190)
            middle = 190;
        const QPointF end =
            centre + offset(middle, radius) + offset(middle, radius * kPieArmFactor);
        const QSizeF text(metrics.horizontalAdvance(labels.value(int(i))) + 4, metrics.height());
        const double left = middle < 180 ? end.x() : end.x() - text.width();
        rects.emplace_back(QPointF(left, end.y() - text.height()), text);
    }
    return rects;
}

bool RectsCrowded(const std::vector<QRectF>& rects, const QRectF& bounds) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (!bounds.contains(rects[i]))
            return true;
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            if (rects[i].intersects(rects[j]))
                return true;
    }
    return false;
}

TDrawnChart DrawGraphChart(const TGraphData& data, const TGraphDefinition& definition,
                           const QString& title, const TGraphPage& page, const QSizeF& size,
                           const QFont& font, const std::function<void(const QString&)>& hint) {
    Plan plan = FirstPlan(data, definition, page);
    QChart* chart = nullptr;
    // Each pass lays the chart out and leaves out what has no room; the plan only shrinks and
    // the labels turn upright at most once, so a few passes settle it.
    for (int pass = 0;; ++pass) {
        delete chart;
        ChartDrawing drawing(data, definition, plan, font);
        chart = drawing.Draw(title, size, hint);
        chart->resize(size);
        chart->layout()->activate();
        if (pass == 5)
            break;
        const Plan fitted = FitPlan(plan, drawing, *chart, definition, size, font);
        if (fitted == plan)
            break;
        plan = fitted;
    }
    return {chart, int(plan.Rows.size()), int(plan.Columns.size())};
}

} // namespace kit
