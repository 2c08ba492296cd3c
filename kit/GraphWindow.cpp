#include "kit/GraphWindow.h"

#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "kit/Report.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineSeries>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStackedBarSeries>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <QLegendMarker>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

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

// Light yellow fly-over hints.
constexpr QRgb kHintColour = 0xFFFF80;

// The colour of each series by its place among the graph's series, the same in every view, so
// a series (a category of numbers) keeps its colour from the bar view to the pie and back.
QColor SeriesColour(int index) {
    static const QRgb colours[] = {0xD62728, 0xFF7F0E, 0x1F77B4, 0x2CA02C, 0x9467BD, 0x8C564B,
                                   0xE377C2, 0x7F7F7F, 0xBCBD22, 0x17BECF, 0x393B79, 0xAD494A};
    constexpr int count = int(sizeof colours / sizeof colours[0]);
    return QColor(colours[((index % count) + count) % count]);
}

// A value as a label shows it: whole numbers without decimals.
QString ValueText(double value) {
    return value == std::floor(value) ? QString::number(qint64(value))
                                      : QString::number(value, 'f', 1);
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
    for (const QJsonValue& series : object.value(QStringLiteral("series")).toArray())
        definition.Series.append(series.toString());
    definition.Effect3D = object.value(QStringLiteral("effect3d")).toBool(false);
    definition.Filled = object.value(QStringLiteral("filled")).toBool(true);
    definition.Inverted = object.value(QStringLiteral("inverted")).toBool(false);
    return definition;
}

QAction* TGraphWindow::AddAction(const QString& text, const QString& hint) {
    QAction* action = ToolBar->addAction(text);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setData(hint);
    return action;
}

TGraphWindow::TGraphWindow(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ChartView = new QChartView(new QChart, this);
    ChartView->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(ToolBar);
    layout->addWidget(ChartView, 1);

    connect(AddAction(QStringLiteral("Copy"), QStringLiteral("Copy To Clipboard")),
            &QAction::triggered, this, &TGraphWindow::CopyToClipboard);
    connect(AddAction(QStringLiteral("Print"), QStringLiteral("Print Graph")), &QAction::triggered,
            this, &TGraphWindow::PrintGraph);
    navigationAnchor_ = ToolBar->addSeparator();
    const std::vector<std::tuple<const char*, const char*, TGraphType>> types = {
        {"Bar", "Display Bar Graph", TGraphType::Bar},
        {"Stock", "Display StockBar Graph", TGraphType::StockBar},
        {"Line", "Display Line Graph", TGraphType::Line},
        {"Stacked", "Display Stacked Graph", TGraphType::Stacked},
        {"Percent", "Display Percent Stacked Graph", TGraphType::PercentStacked},
        {"Horiz", "Display Horiz Bar Graph", TGraphType::HorizBar},
        {"Gantt", "Display GANTT", TGraphType::Gantt},
        {"Pie", "Display Pie Graph", TGraphType::Pie},
    };
    for (const auto& [text, hint, type] : types)
        connect(AddAction(QString::fromLatin1(text), QString::fromLatin1(hint)),
                &QAction::triggered, this, [this, type = type] { SetGraphType(type); });
    connect(AddAction(QStringLiteral("3D"), QStringLiteral("Effect 3D For All Columns")),
            &QAction::triggered, this, &TGraphWindow::ToggleEffect3D);
    connect(AddAction(QStringLiteral("Filled"), QStringLiteral("Effect Filled For All Columns")),
            &QAction::triggered, this, &TGraphWindow::ToggleFilled);
    connect(AddAction(QStringLiteral("Invert"), QStringLiteral("Invert Row/Column Access Methods")),
            &QAction::triggered, this, &TGraphWindow::InvertRowsColumns);
    connect(AddAction(QStringLiteral("About"), QStringLiteral("About LLB")), &QAction::triggered,
            this, &TGraphWindow::About);
    connect(AddAction(QStringLiteral("Load"), QStringLiteral("Load Blob")), &QAction::triggered,
            this, &TGraphWindow::LoadDefinition);
    connect(AddAction(QStringLiteral("Save"), QStringLiteral("Save Blob")), &QAction::triggered,
            this, &TGraphWindow::SaveDefinition);
    AddAction(QString(), QStringLiteral("No Function"))->setEnabled(false);
    Redraw();
}

void TGraphWindow::SetNavigation(const std::vector<TGraphNavigation>& navigation) {
    for (QAction* action : navigationActions_) {
        ToolBar->removeAction(action);
        action->deleteLater();
    }
    navigationActions_.clear();
    static const std::map<TGraphMove, const char*> texts = {
        {TGraphMove::FirstRow, "|<"},    {TGraphMove::PrevRow, "<"},
        {TGraphMove::NextRow, ">"},      {TGraphMove::LastRow, ">|"},
        {TGraphMove::AllColumns, "All"}, {TGraphMove::FirstColumn, "|<<"},
        {TGraphMove::PrevColumn, "<<"},  {TGraphMove::NextColumn, ">>"},
        {TGraphMove::LastColumn, ">>|"}, {TGraphMove::FewerColumns, "-"},
        {TGraphMove::MoreColumns, "+"},  {TGraphMove::FewerRows, "-"},
        {TGraphMove::MoreRows, "+"},
    };
    for (const TGraphNavigation& item : navigation) {
        auto* action = new QAction(QString::fromLatin1(texts.at(item.Move)), this);
        action->setToolTip(item.Hint);
        action->setStatusTip(item.Hint);
        action->setData(item.Hint);
        ToolBar->insertAction(navigationAnchor_, action);
        connect(action, &QAction::triggered, this, [this, move = item.Move] { Move(move); });
        navigationActions_.push_back(action);
    }
}

void TGraphWindow::SetData(const TGraphData& data) {
    data_ = data;
    firstRow_ = 0;
    firstColumn_ = 0;
    columnsShown_ = 0;
    Redraw();
}

void TGraphWindow::SetDefinition(const TGraphDefinition& definition) {
    definition_ = definition;
    firstColumn_ = 0;
    columnsShown_ = 0;
    Redraw();
}

void TGraphWindow::SetGraphTitle(const QString& title) {
    ChartView->chart()->setTitle(title);
}

QString TGraphWindow::GraphTitle() const {
    return ChartView->chart()->title();
}

void TGraphWindow::SetRowsShown(int rows) {
    rowsShown_ = rows;
    Redraw();
}

int TGraphWindow::RowsShown() const {
    return rowsShown_ > 0 ? rowsShown_ : kDefaultRowsShown;
}

QChart* TGraphWindow::Chart() const {
    return ChartView->chart();
}

std::vector<int> TGraphWindow::SeriesColumns() const {
    std::vector<int> columns;
    if (definition_.Series.isEmpty()) {
        for (int i = 0; i < data_.Columns.size(); ++i)
            columns.push_back(i);
    } else {
        for (const QString& name : definition_.Series) {
            const int index = data_.Columns.indexOf(name);
            if (index >= 0)
                columns.push_back(index);
        }
    }
    return columns;
}

int TGraphWindow::RowsDrawn() const {
    const int rows = RowsShown();
    // Views whose rows stand one above the other, and the pie whose labels go round it, show
    // only as many rows as have room for a readable label; the paging buttons reach the rest.
    const bool rowsDown = !definition_.Inverted && (definition_.Type == TGraphType::HorizBar ||
                                                    definition_.Type == TGraphType::Gantt);
    const bool pie = !definition_.Inverted && definition_.Type == TGraphType::Pie;
    if (!rowsDown && !pie)
        return rows;
    const int line = ChartView->fontMetrics().height() + 4;
    // The title, the legend and the value axis take about six lines.
    const int height = std::max(line, ChartView->height() - 6 * line);
    int fit = height / line;
    if (pie) {
        const int diameter = std::min(ChartView->width(), height) * 2 / 3;
        fit = int(3.14159 * diameter / (1.5 * line));
    }
    return std::clamp(fit, 1, rows);
}

QStringList TGraphWindow::ShownRows() const {
    const int end = std::min<int>(firstRow_ + RowsDrawn(), data_.RowLabels.size());
    return data_.RowLabels.mid(firstRow_, std::max(0, end - firstRow_));
}

QStringList TGraphWindow::ShownColumns() const {
    const std::vector<int> columns = SeriesColumns();
    const int count = columnsShown_ > 0 ? columnsShown_ : int(columns.size());
    QStringList shown;
    for (int i = firstColumn_; i < std::min<int>(firstColumn_ + count, columns.size()); ++i)
        shown.append(data_.Columns[columns[i]]);
    return shown;
}

QStringList TGraphWindow::ToolBarHints() const {
    QStringList hints;
    for (QAction* action : ToolBar->actions())
        if (!action->isSeparator())
            hints.append(action->data().toString());
    return hints;
}

QAction* TGraphWindow::ActionWithHint(const QString& hint) const {
    for (QAction* action : ToolBar->actions())
        if (action->data().toString() == hint)
            return action;
    return nullptr;
}

void TGraphWindow::SetFirstRow(int row) {
    firstRow_ = std::clamp(row, 0, std::max(0, int(data_.RowLabels.size()) - 1));
    Redraw();
}

void TGraphWindow::Move(TGraphMove move) {
    const int rows = int(data_.RowLabels.size());
    const int lastFirstRow = std::max(0, rows - RowsDrawn());
    const int columns = int(SeriesColumns().size());
    const int shownColumns = columnsShown_ > 0 ? columnsShown_ : columns;
    const int lastFirstColumn = std::max(0, columns - shownColumns);
    switch (move) {
    case TGraphMove::FirstRow:
        firstRow_ = 0;
        break;
    case TGraphMove::PrevRow:
        firstRow_ = std::max(0, firstRow_ - 1);
        break;
    case TGraphMove::NextRow:
        firstRow_ = std::min(lastFirstRow, firstRow_ + 1);
        break;
    case TGraphMove::LastRow:
        firstRow_ = lastFirstRow;
        break;
    case TGraphMove::AllColumns:
        firstColumn_ = 0;
        columnsShown_ = 0;
        break;
    case TGraphMove::FirstColumn:
        firstColumn_ = 0;
        break;
    case TGraphMove::PrevColumn:
        firstColumn_ = std::max(0, firstColumn_ - 1);
        break;
    case TGraphMove::NextColumn:
        firstColumn_ = std::min(lastFirstColumn, firstColumn_ + 1);
        break;
    case TGraphMove::LastColumn:
        firstColumn_ = lastFirstColumn;
        break;
    case TGraphMove::FewerColumns:
        columnsShown_ = std::max(1, shownColumns - kColumnStep);
        firstColumn_ = std::min(firstColumn_, std::max(0, columns - columnsShown_));
        break;
    case TGraphMove::MoreColumns:
        columnsShown_ = std::min(columns, shownColumns + kColumnStep);
        firstColumn_ = std::min(firstColumn_, std::max(0, columns - columnsShown_));
        break;
    case TGraphMove::FewerRows:
        rowsShown_ = std::max(1, RowsShown() - kRowStep);
        break;
    case TGraphMove::MoreRows:
        rowsShown_ = std::min(std::max(rows, 1), RowsShown() + kRowStep);
        firstRow_ = std::min(firstRow_, std::max(0, rows - rowsShown_));
        break;
    }
    Redraw();
}

void TGraphWindow::Redraw() {
    QChart* chart = ChartView->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);
    chart->setDropShadowEnabled(definition_.Effect3D);
    chart->legend()->setVisible(true);
    drawnRows_ = RowsDrawn();

    const QStringList rowLabels = ShownRows();
    const QStringList columnNames = ShownColumns();
    const std::vector<int> allSeries = SeriesColumns();
    std::vector<int> columnIndexes;
    for (const QString& name : columnNames)
        columnIndexes.push_back(int(data_.Columns.indexOf(name)));
    const auto value = [this](int row, int column) {
        const auto& values = data_.Values[row];
        return column >= 0 && column < int(values.size()) ? values[column] : 0.0;
    };
    // Series and categories, rows and columns swapped when the definition is inverted.
    const QStringList categories = definition_.Inverted ? columnNames : rowLabels;
    QStringList seriesNames = definition_.Inverted ? rowLabels : columnNames;
    const auto at = [&](int series, int category) {
        return definition_.Inverted ? value(firstRow_ + series, columnIndexes[category])
                                    : value(firstRow_ + category, columnIndexes[series]);
    };
    // A series keeps its colour whichever rows or columns are shown.
    const auto colourOf = [&](int series) {
        if (definition_.Inverted)
            return SeriesColour(firstRow_ + series);
        const auto place = std::find(allSeries.begin(), allSeries.end(), columnIndexes[series]);
        return SeriesColour(int(place - allSeries.begin()));
    };
    bool whole = true;
    double highest = 0;
    for (int s = 0; s < seriesNames.size(); ++s)
        for (int c = 0; c < categories.size(); ++c) {
            whole = whole && at(s, c) == std::floor(at(s, c));
            highest = std::max(highest, at(s, c));
        }

    const auto hint = [this](const QString& text) {
        QPalette palette = QToolTip::palette();
        palette.setColor(QPalette::ToolTipBase, QColor(kHintColour));
        QToolTip::setPalette(palette);
        QToolTip::showText(QCursor::pos(), text, ChartView);
    };

    // The value axis: counts get whole-number ticks from 0; a percent axis runs to 100.
    const auto valueAxis = [&](double top, bool percent) {
        auto* axis = new QValueAxis;
        if (percent) {
            axis->setRange(0, 100);
            axis->setTickType(QValueAxis::TicksDynamic);
            axis->setTickAnchor(0);
            axis->setTickInterval(10);
            axis->setLabelFormat(QStringLiteral("%d"));
            axis->setTitleText(QStringLiteral("Percent of the row"));
        } else if (whole) {
            const double step = CountAxisStep(top);
            axis->setRange(0, std::max(step, std::ceil(top / step) * step));
            axis->setTickType(QValueAxis::TicksDynamic);
            axis->setTickAnchor(0);
            axis->setTickInterval(step);
            axis->setLabelFormat(QStringLiteral("%d"));
        } else {
            axis->setRange(0, top > 0 ? top : 1);
            axis->applyNiceNumbers();
        }
        return axis;
    };
    // The category axis: labels turned upright when side by side they would not fit.
    const auto categoryAxis = [&](bool alongBottom) {
        auto* axis = new QBarCategoryAxis;
        axis->append(categories);
        if (alongBottom) {
            int widest = 0;
            for (const QString& label : categories)
                widest = std::max(widest, ChartView->fontMetrics().horizontalAdvance(label));
            const int room =
                std::max(1, ChartView->width() - 8 * ChartView->fontMetrics().height());
            if (categories.size() * (widest + ChartView->fontMetrics().averageCharWidth()) > room)
                axis->setLabelsAngle(-90);
        }
        return axis;
    };

    const auto barLike = [&](QAbstractBarSeries* series, bool horizontal, bool stacked,
                             bool percent) {
        double top = 0;
        for (int c = 0; c < categories.size(); ++c) {
            double sum = 0;
            for (int s = 0; s < seriesNames.size(); ++s)
                sum += at(s, c);
            top = std::max(top, stacked ? sum : 0.0);
        }
        if (!stacked)
            top = highest;
        for (int s = 0; s < seriesNames.size(); ++s) {
            auto* set = new QBarSet(seriesNames[s]);
            for (int c = 0; c < categories.size(); ++c)
                set->append(at(s, c));
            const QColor colour = colourOf(s);
            set->setColor(colour);
            set->setBorderColor(definition_.Effect3D ? QColor(Qt::darkGray) : colour.darker(130));
            if (!definition_.Filled)
                set->setBrush(Qt::NoBrush);
            if (definition_.Effect3D)
                set->setPen(QPen(Qt::darkGray, 2));
            series->append(set);
        }
        connect(series, &QAbstractBarSeries::hovered, this,
                [hint, categories](bool status, int index, QBarSet* set) {
                    if (status && index >= 0 && index < categories.size())
                        hint(QStringLiteral("%1 %2: %3")
                                 .arg(set->label(), categories[index], ValueText(set->at(index))));
                });
        chart->addSeries(series);
        QBarCategoryAxis* categoryAxisDrawn = categoryAxis(!horizontal);
        QValueAxis* valueAxisDrawn = valueAxis(top, percent);
        chart->addAxis(categoryAxisDrawn, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(valueAxisDrawn, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(categoryAxisDrawn);
        series->attachAxis(valueAxisDrawn);
    };

    switch (definition_.Type) {
    case TGraphType::Bar:
        barLike(new QBarSeries, false, false, false);
        break;
    case TGraphType::Stacked:
        barLike(new QStackedBarSeries, false, true, false);
        break;
    case TGraphType::PercentStacked:
        // Each bar is its row's total, the series as their shares of it.
        barLike(new QPercentBarSeries, false, true, true);
        break;
    case TGraphType::HorizBar:
        barLike(new QHorizontalBarSeries, true, false, false);
        break;
    case TGraphType::Gantt:
        barLike(new QHorizontalStackedBarSeries, true, true, false);
        break;
    case TGraphType::StockBar: {
        // One high-low bar per category: from the first to the last series value, spanning
        // the lowest and the highest.
        auto* series = new QCandlestickSeries;
        series->setName(seriesNames.join(QStringLiteral(", ")));
        series->setIncreasingColor(SeriesColour(0));
        series->setDecreasingColor(SeriesColour(2));
        for (int c = 0; c < categories.size(); ++c) {
            if (seriesNames.isEmpty())
                break;
            double low = at(0, c), high = at(0, c);
            for (int s = 1; s < seriesNames.size(); ++s) {
                low = std::min(low, at(s, c));
                high = std::max(high, at(s, c));
            }
            series->append(
                new QCandlestickSet(at(0, c), high, low, at(int(seriesNames.size()) - 1, c), c));
        }
        chart->addSeries(series);
        QBarCategoryAxis* categoryAxisDrawn = categoryAxis(true);
        QValueAxis* valueAxisDrawn = valueAxis(highest, false);
        chart->addAxis(categoryAxisDrawn, Qt::AlignBottom);
        chart->addAxis(valueAxisDrawn, Qt::AlignLeft);
        series->attachAxis(categoryAxisDrawn);
        series->attachAxis(valueAxisDrawn);
        break;
    }
    case TGraphType::Line: {
        // Lines through the values, one per series; never filled areas.
        QBarCategoryAxis* categoryAxisDrawn = categoryAxis(true);
        QValueAxis* valueAxisDrawn = valueAxis(highest, false);
        chart->addAxis(categoryAxisDrawn, Qt::AlignBottom);
        chart->addAxis(valueAxisDrawn, Qt::AlignLeft);
        for (int s = 0; s < seriesNames.size(); ++s) {
            auto* line = new QLineSeries;
            line->setName(seriesNames[s]);
            line->setPen(QPen(colourOf(s), definition_.Effect3D ? 3 : 2));
            line->setPointsVisible(categories.size() <= 60);
            for (int c = 0; c < categories.size(); ++c)
                line->append(c, at(s, c));
            chart->addSeries(line);
            line->attachAxis(categoryAxisDrawn);
            line->attachAxis(valueAxisDrawn);
        }
        break;
    }
    case TGraphType::Pie: {
        // A slice per row with its label and total, coloured by the series holding most of
        // it; the legend names the series, once each.
        auto* pie = new QPieSeries;
        std::vector<int> sliceSeries;
        for (int c = 0; c < categories.size(); ++c) {
            double total = 0;
            int main = 0;
            for (int s = 0; s < seriesNames.size(); ++s) {
                total += at(s, c);
                if (at(s, c) > at(main, c))
                    main = s;
            }
            if (total <= 0)
                continue;
            QPieSlice* slice =
                pie->append(QStringLiteral("%1: %2").arg(categories[c], ValueText(total)), total);
            slice->setColor(colourOf(main));
            slice->setBorderColor(colourOf(main).darker(150));
            slice->setLabelVisible(true);
            slice->setLabelPosition(QPieSlice::LabelOutside);
            sliceSeries.push_back(main);
        }
        if (definition_.Effect3D)
            pie->setHoleSize(0.0);
        pie->setPieSize(0.6);
        chart->addSeries(pie);
        std::set<int> named;
        const QList<QLegendMarker*> markers = chart->legend()->markers(pie);
        for (int m = 0; m < markers.size() && m < int(sliceSeries.size()); ++m) {
            const bool first = named.insert(sliceSeries[m]).second;
            markers[m]->setVisible(first);
            if (first)
                markers[m]->setLabel(seriesNames[sliceSeries[m]]);
        }
        break;
    }
    }
}

void TGraphWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A view that pages its rows by the room it has draws again when the room changes.
    if (RowsDrawn() != drawnRows_)
        Redraw();
}

QString TGraphWindow::AboutText() const {
    static const std::map<TGraphType, const char*> views = {
        {TGraphType::Bar, "bars side by side"},
        {TGraphType::StockBar, "high-low bars"},
        {TGraphType::Line, "lines"},
        {TGraphType::Stacked, "stacked bars"},
        {TGraphType::PercentStacked, "stacked bars of each row's percentages"},
        {TGraphType::HorizBar, "horizontal bars"},
        {TGraphType::Gantt, "horizontal stacked bars"},
        {TGraphType::Pie, "a pie of the row totals"},
    };
    const QStringList rows = ShownRows();
    QString text = GraphTitle().isEmpty() ? QStringLiteral("Graph") : GraphTitle();
    text += QStringLiteral("\n\nThe graph draws the values of %1 for each row of the chart, as %2.")
                .arg(ShownColumns().join(QStringLiteral(", ")),
                     QString::fromLatin1(views.at(definition_.Type)));
    if (!rows.isEmpty())
        text += QStringLiteral("\nRows %1 to %2 of %3 are shown; the arrows of the toolbar move "
                               "through the others.")
                    .arg(rows.first(), rows.last())
                    .arg(data_.RowLabels.size());
    return text;
}

void TGraphWindow::Render(QPainter& painter, const QRectF& target) {
    ChartView->render(&painter, target);
}

void TGraphWindow::CopyToClipboard() {
    QApplication::clipboard()->setPixmap(ChartView->grab());
}

void TGraphWindow::PrintGraph() {
    // The report printer's printer and paper, turned for the wide graph.
    QPrinter printer(QPrinter::HighResolution);
    if (ReportPrinter().outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(ReportPrinter().printerName());
    printer.setPageSize(ReportPageSize());
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage(QStringLiteral("The graph could not be printed."));
        return;
    }
    Render(painter, printer.pageLayout().paintRectPixels(printer.resolution()));
    painter.end();
}

void TGraphWindow::SetGraphType(TGraphType type) {
    definition_.Type = type;
    Redraw();
}

void TGraphWindow::ToggleEffect3D() {
    definition_.Effect3D = !definition_.Effect3D;
    Redraw();
}

void TGraphWindow::ToggleFilled() {
    definition_.Filled = !definition_.Filled;
    Redraw();
}

void TGraphWindow::InvertRowsColumns() {
    definition_.Inverted = !definition_.Inverted;
    Redraw();
}

void TGraphWindow::About() {
    ShowMessage(AboutText());
}

void TGraphWindow::LoadDefinition() {
    const QString path =
        PickOpenFile(this, QStringLiteral("Load Graph Definition"), ProgramFolder(), QString(),
                     QStringLiteral("Graph definitions (*.grf)"), QStringLiteral("grf"));
    if (path.isEmpty())
        return;
    QFile file(path);
    std::optional<TGraphDefinition> definition;
    if (file.open(QIODevice::ReadOnly) && file.size() < 1024 * 1024)
        definition = TGraphDefinition::FromBlob(file.readAll());
    if (!definition) {
        ShowMessage(QStringLiteral("The file %1 holds no graph definition.").arg(path));
        return;
    }
    SetDefinition(*definition);
}

void TGraphWindow::SaveDefinition() {
    const QString path =
        PickSaveFile(this, QStringLiteral("Save Graph Definition"), ProgramFolder(), QString(),
                     QStringLiteral("Graph definitions (*.grf)"), QStringLiteral("grf"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    const QByteArray blob = definition_.ToBlob();
    if (!file.open(QIODevice::WriteOnly) || file.write(blob) != blob.size() || !file.commit())
        ShowMessage(QStringLiteral("Could not write the file %1.").arg(path));
}

} // namespace kit
