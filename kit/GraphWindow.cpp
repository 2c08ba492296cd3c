#include "kit/GraphWindow.h"

#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"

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

#include <algorithm>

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

} // namespace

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

QStringList TGraphWindow::ShownRows() const {
    const int end = std::min<int>(firstRow_ + RowsShown(), data_.RowLabels.size());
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
    const int lastFirstRow = std::max(0, rows - RowsShown());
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

    const QStringList rowLabels = ShownRows();
    const QStringList columnNames = ShownColumns();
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

    const auto hint = [this](const QString& text) {
        QPalette palette = QToolTip::palette();
        palette.setColor(QPalette::ToolTipBase, QColor(kHintColour));
        QToolTip::setPalette(palette);
        QToolTip::showText(QCursor::pos(), text, ChartView);
    };

    const auto barLike = [&](QAbstractBarSeries* series, bool horizontal) {
        for (int s = 0; s < seriesNames.size(); ++s) {
            auto* set = new QBarSet(seriesNames[s]);
            for (int c = 0; c < categories.size(); ++c)
                set->append(at(s, c));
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
                                 .arg(set->label(), categories[index])
                                 .arg(set->at(index)));
                });
        chart->addSeries(series);
        auto* categoryAxis = new QBarCategoryAxis;
        categoryAxis->append(categories);
        auto* valueAxis = new QValueAxis;
        chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
    };

    switch (definition_.Type) {
    case TGraphType::Bar:
        barLike(new QBarSeries, false);
        break;
    case TGraphType::Stacked:
        barLike(new QStackedBarSeries, false);
        break;
    case TGraphType::PercentStacked:
        barLike(new QPercentBarSeries, false);
        break;
    case TGraphType::HorizBar:
        barLike(new QHorizontalBarSeries, true);
        break;
    case TGraphType::Gantt:
        barLike(new QHorizontalStackedBarSeries, true);
        break;
    case TGraphType::StockBar: {
        // One high-low bar per category: from the first to the last series value, spanning
        // the lowest and the highest.
        auto* series = new QCandlestickSeries;
        series->setName(seriesNames.join(QStringLiteral(", ")));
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
        auto* categoryAxis = new QBarCategoryAxis;
        categoryAxis->append(categories);
        auto* valueAxis = new QValueAxis;
        chart->addAxis(categoryAxis, Qt::AlignBottom);
        chart->addAxis(valueAxis, Qt::AlignLeft);
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
        break;
    }
    case TGraphType::Line: {
        auto* categoryAxis = new QBarCategoryAxis;
        categoryAxis->append(categories);
        auto* valueAxis = new QValueAxis;
        chart->addAxis(categoryAxis, Qt::AlignBottom);
        chart->addAxis(valueAxis, Qt::AlignLeft);
        for (int s = 0; s < seriesNames.size(); ++s) {
            auto* line = new QLineSeries;
            line->setName(seriesNames[s]);
            for (int c = 0; c < categories.size(); ++c)
                line->append(c, at(s, c));
            QAbstractSeries* drawn = line;
            if (definition_.Filled) {
                auto* area = new QAreaSeries(line);
                area->setName(seriesNames[s]);
                area->setOpacity(0.6);
                drawn = area;
            }
            chart->addSeries(drawn);
            drawn->attachAxis(categoryAxis);
            drawn->attachAxis(valueAxis);
        }
        break;
    }
    case TGraphType::Pie: {
        auto* pie = new QPieSeries;
        for (int c = 0; c < categories.size(); ++c) {
            double total = 0;
            for (int s = 0; s < seriesNames.size(); ++s)
                total += at(s, c);
            if (total > 0)
                pie->append(categories[c], total);
        }
        if (definition_.Effect3D)
            pie->setHoleSize(0.0);
        chart->addSeries(pie);
        break;
    }
    }
}

void TGraphWindow::Render(QPainter& painter, const QRectF& target) {
    ChartView->render(&painter, target);
}

void TGraphWindow::CopyToClipboard() {
    QApplication::clipboard()->setPixmap(ChartView->grab());
}

void TGraphWindow::PrintGraph() {
    QPrinter printer(QPrinter::HighResolution);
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
    ShowMessage(QStringLiteral("Sortilan graph window\n\nDraws the chart's columns per row with "
                               "Qt Charts."));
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
