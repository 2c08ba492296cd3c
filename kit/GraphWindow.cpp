/*
 * A graph window: a toolbar of actions above a chart view, keeping the data, the definition, the
 * position of the page and how many rows and columns the last drawing held. Every change ends in
 * Redraw, which builds a new chart with DrawGraphChart for the view's size, records the drawn
 * counts and re-enables the buttons. PageAfter works out where each navigation move leads;
 * MoveChangesGraph uses it to enable only the buttons that would change the drawing. Printing runs
 * through ReportSystem1 and draws one chart for each report page, each page going on from the rows
 * the one before had room for. Definitions are loaded from and saved to files as blobs.
 */
#include "kit/GraphWindow.h"

#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kit {

namespace {

// Light yellow fly-over hints.
constexpr QRgb kHintColour = 0xFFFF80;

// The printed graph is laid out at the screen's 96 dots per inch, so its text keeps the size
// it has in the window.
constexpr double kPageDotsPerInch = 96;

} // namespace

// The hint goes into the action's data as well as its tips, so ToolBarHints and ActionWithHint can
// find the action by it.
QAction* TGraphWindow::AddAction(const QString& text, const QString& hint) {
    QAction* action = ToolBar->addAction(text);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setData(hint);
    return action;
}

// Redraw comes last because UpdateEnabling reads filledAction_, typeActions_ and the navigation
// buttons, so every action has to exist first.
TGraphWindow::TGraphWindow(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ChartView = new QChartView(new QChart, this);
    ChartView->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(ToolBar);
    layout->addWidget(ChartView, 1);
    ChartView->installEventFilter(this);

    connect(AddAction(QStringLiteral("Copy"), QStringLiteral("Copy To Clipboard")),
            &QAction::triggered, this, &TGraphWindow::CopyToClipboard);
    connect(AddAction(QStringLiteral("Print"), QStringLiteral("Print Graph")), &QAction::triggered,
            this, &TGraphWindow::PrintGraph);
    // SetNavigation inserts its buttons before this separator, so they stand after Print and ahead
    // of the graph type buttons.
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
    for (const auto& [text, hint, type] : types) {
        QAction* action = AddAction(QString::fromLatin1(text), QString::fromLatin1(hint));
        // The type is captured by value, so each button sets its own type.
        connect(action, &QAction::triggered, this, [this, type = type] { SetGraphType(type); });
        typeActions_.emplace_back(action, type);
    }
    connect(AddAction(QStringLiteral("3D"), QStringLiteral("Effect 3D For All Columns")),
            &QAction::triggered, this, &TGraphWindow::ToggleEffect3D);
    filledAction_ =
        AddAction(QStringLiteral("Filled"), QStringLiteral("Effect Filled For All Columns"));
    connect(filledAction_, &QAction::triggered, this, &TGraphWindow::ToggleFilled);
    connect(AddAction(QStringLiteral("Invert"), QStringLiteral("Invert Row/Column Access Methods")),
            &QAction::triggered, this, &TGraphWindow::InvertRowsColumns);
    connect(AddAction(QStringLiteral("About"), QStringLiteral("About LLB")), &QAction::triggered,
            this, &TGraphWindow::About);
    connect(AddAction(QStringLiteral("Load"), QStringLiteral("Load Blob")), &QAction::triggered,
            this, &TGraphWindow::LoadDefinition);
    connect(AddAction(QStringLiteral("Save"), QStringLiteral("Save Blob")), &QAction::triggered,
            this, &TGraphWindow::SaveDefinition);
    // This placeholder has no text and is never enabled, but its hint is still listed by
    // ToolBarHints.
    AddAction(QString(), QStringLiteral("No Function"))->setEnabled(false);
    Redraw();
}

// Calling this again replaces the earlier navigation buttons. Rows and columns share the "-" and
// "+" texts, so only the hint tells a user which one a button zooms.
void TGraphWindow::SetNavigation(const std::vector<TGraphNavigation>& navigation) {
    for (const auto& [action, move] : navigationActions_) {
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
        navigationActions_.emplace_back(action, item.Move);
    }
    UpdateEnabling();
}

// New data starts at the first row and shows all columns; the number of rows asked for in
// rowsShown_ is kept.
void TGraphWindow::SetData(const TGraphData& data) {
    data_ = data;
    firstRow_ = 0;
    firstColumn_ = 0;
    columnsShown_ = 0;
    Redraw();
}

// A new definition can name other columns, so column paging starts over; the row position is kept.
void TGraphWindow::SetDefinition(const TGraphDefinition& definition) {
    definition_ = definition;
    firstColumn_ = 0;
    columnsShown_ = 0;
    Redraw();
}

void TGraphWindow::SetGraphTitle(const QString& title) {
    title_ = title;
    Redraw(); // the title takes room from the plot
}

void TGraphWindow::SetRowsShown(int rows) {
    rowsShown_ = rows;
    Redraw();
}

// A value of 0 or less stands for the default page size.
int TGraphWindow::RowsShown() const {
    return rowsShown_ > 0 ? rowsShown_ : kDefaultRowsShown;
}

QChart* TGraphWindow::Chart() const {
    return ChartView->chart();
}

// These are indexes into data_.Columns, and column paging counts over this list. OwnAxis columns
// are never in it, so when inverted or on a pie, where OwnAxisColumns is empty, they are not drawn
// at all.
std::vector<int> TGraphWindow::PagedColumns() const {
    std::vector<int> columns;
    for (const int column : DefinitionColumns(data_, definition_))
        if (!definition_.OwnAxis.contains(data_.Columns[column]))
            columns.push_back(column);
    return columns;
}

std::vector<int> TGraphWindow::OwnAxisColumns() const {
    std::vector<int> columns;
    if (definition_.Inverted || definition_.Type == TGraphType::Pie)
        return columns;
    for (const int column : DefinitionColumns(data_, definition_))
        if (definition_.OwnAxis.contains(data_.Columns[column]))
            columns.push_back(column);
    return columns;
}

TGraphPage TGraphWindow::Page() const {
    return {firstRow_, RowsShown(), firstColumn_, columnsShown_};
}

// Uses drawnRows_, not RowsShown, so it lists the rows that had room; mid stops at the end of the
// labels.
QStringList TGraphWindow::ShownRows() const {
    return data_.RowLabels.mid(firstRow_, drawnRows_);
}

// Own-axis columns are not paged, so they follow the paged columns whichever page is shown.
QStringList TGraphWindow::ShownColumns() const {
    const std::vector<int> columns = PagedColumns();
    QStringList shown;
    for (int i = firstColumn_; i < std::min<int>(firstColumn_ + drawnColumns_, columns.size()); ++i)
        shown.append(data_.Columns[columns[i]]);
    for (const int column : OwnAxisColumns())
        shown.append(data_.Columns[column]);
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

// Clamped to a row that exists: with 5 rows, 9 becomes 4; with no rows, 0.
void TGraphWindow::SetFirstRow(int row) {
    firstRow_ = std::clamp(row, 0, std::max(0, int(data_.RowLabels.size()) - 1));
    Redraw();
}

// Works out the page a move leads to without changing anything. With 10 rows, FirstRow 0, 8 rows
// asked for and 6 drawn: NextRow gives 1 because 0+6<10, LastRow gives 10-6=4, and MoreRows does
// nothing because 6<min(8,10) shows the room is full.
TGraphPage TGraphWindow::PageAfter(TGraphMove move) const {
    TGraphPage page = Page();
    const int rows = int(data_.RowLabels.size());
    const int columns = int(PagedColumns().size());
    // The rows and columns drawn now are the page the moves step over and the zoom starts
    // from: what the user sees, not a page size that the room or the data's end cut short.
    const int drawnRows = std::max(drawnRows_, 1);
    // Kept at 1 or more so that LastRow and LastColumn still land on the last row or column when
    // nothing was drawn.
    const int drawnColumns = std::max(drawnColumns_, 1);
    // Fewer drawn than the page asks for and the data has: the room holds no more.
    const bool rowRoomFull = drawnRows_ < std::min(page.Rows, rows - firstRow_);
    // A Columns value of 0 asks for every column, so the limit is then the full count.
    const int columnLimit = columnsShown_ > 0 ? columnsShown_ : columns;
    const bool columnRoomFull = drawnColumns_ < std::min(columnLimit, columns - firstColumn_);
    switch (move) {
    case TGraphMove::FirstRow:
        page.FirstRow = 0;
        break;
    case TGraphMove::PrevRow:
        page.FirstRow = std::max(0, firstRow_ - 1);
        break;
    case TGraphMove::NextRow:
        if (firstRow_ + drawnRows_ < rows)
            ++page.FirstRow;
        break;
    case TGraphMove::LastRow:
        page.FirstRow = std::max(0, rows - drawnRows);
        break;
    case TGraphMove::AllColumns:
        page.FirstColumn = 0;
        page.Columns = 0;
        break;
    case TGraphMove::FirstColumn:
        page.FirstColumn = 0;
        break;
    case TGraphMove::PrevColumn:
        page.FirstColumn = std::max(0, firstColumn_ - 1);
        break;
    case TGraphMove::NextColumn:
        if (firstColumn_ + drawnColumns_ < columns)
            ++page.FirstColumn;
        break;
    case TGraphMove::LastColumn:
        page.FirstColumn = std::max(0, columns - drawnColumns);
        break;
    case TGraphMove::FewerColumns:
        // Shrinks from what is drawn, not from what was asked for, and never below one column.
        if (drawnColumns_ > 1)
            page.Columns = std::max(1, drawnColumns - kColumnStep);
        break;
    case TGraphMove::MoreColumns:
        if (drawnColumns_ < columns && !columnRoomFull) {
            page.Columns = std::min(columns, drawnColumns + kColumnStep);
            // Pulls the start back so the larger page ends at the last column: with 10 columns, a
            // 5-column page and a start of 7, the start becomes 5.
            page.FirstColumn = std::min(firstColumn_, columns - page.Columns);
        }
        break;
    case TGraphMove::FewerRows:
        if (drawnRows_ > 1)
            page.Rows = std::max(1, drawnRows - kRowStep);
        break;
    case TGraphMove::MoreRows:
        if (drawnRows_ < rows && !rowRoomFull) {
            page.Rows = std::min(rows, drawnRows + kRowStep);
            page.FirstRow = std::min(firstRow_, rows - page.Rows);
        }
        break;
    }
    return page;
}

// Lets a button be enabled only when pressing it would change what is shown.
bool TGraphWindow::MoveChangesGraph(TGraphMove move) const {
    const TGraphPage now = Page();
    const TGraphPage next = PageAfter(move);
    if (next.FirstRow != now.FirstRow || next.FirstColumn != now.FirstColumn)
        return true;
    if (next.Rows == now.Rows && next.Columns == now.Columns)
        return false;
    // A Columns value of 0 means all columns, so it is not a shrink.
    if (next.Rows < drawnRows_ || (next.Columns > 0 && next.Columns < drawnColumns_))
        return true;
    // Only the number of rows or columns asked for changes: whether more of them are drawn
    // depends on the room their labels need, which the page it leads to tells.
    const TDrawnChart drawn = DrawGraphChart(data_, definition_, title_, next, drawnSize_, font());
    delete drawn.Chart;
    return drawn.Rows != drawnRows_ || drawn.Columns != drawnColumns_;
}

// Applies the page from PageAfter as it is, so the enabling checks and the move itself always
// agree.
void TGraphWindow::Move(TGraphMove move) {
    const TGraphPage page = PageAfter(move);
    firstRow_ = page.FirstRow;
    rowsShown_ = page.Rows;
    firstColumn_ = page.FirstColumn;
    columnsShown_ = page.Columns;
    Redraw();
    // How many rows (or columns) have room can depend on which they are (the slices of a
    // pie): the last page starts again until its last row is drawn.
    const int rows = int(data_.RowLabels.size());
    const int columns = int(PagedColumns().size());
    // Suppose 10 rows, with 6 fitting from row 4, so the move starts at 4. If only 5 of those rows
    // then fit, 4+5<10, so the start becomes 10-5=5 and the chart is drawn again. This repeats
    // until the last row is drawn.
    if (move == TGraphMove::LastRow)
        while (firstRow_ + drawnRows_ < rows) {
            firstRow_ = rows - std::max(drawnRows_, 1);
            Redraw();
        }
    if (move == TGraphMove::LastColumn)
        while (firstColumn_ + drawnColumns_ < columns) {
            firstColumn_ = columns - std::max(drawnColumns_, 1);
            Redraw();
        }
}

void TGraphWindow::Redraw() {
    // The tooltip palette is set on every hint, so the fly-over text is always shown in the hint
    // colour.
    const auto hint = [this](const QString& text) {
        QPalette palette = QToolTip::palette();
        palette.setColor(QPalette::ToolTipBase, QColor(kHintColour));
        QToolTip::setPalette(palette);
        QToolTip::showText(QCursor::pos(), text, ChartView);
    };
    // Until the window is laid out, the chart is drawn for the screen that a maximised graph
    // window fills; then for the room the window gives it.
    drawnSize_ = ChartView->testAttribute(Qt::WA_Resized) ? ChartView->contentsRect().size()
                                                          : screen()->availableGeometry().size();
    const TDrawnChart drawn =
        DrawGraphChart(data_, definition_, title_, Page(), drawnSize_, font(), hint);
    // A new chart each time: Qt Charts can leave items of removed axes in the scene.
    QChart* old = ChartView->chart();
    // setChart gives up the old chart without deleting it, so it is deleted here, once the view
    // holds the new one.
    ChartView->setChart(drawn.Chart);
    delete old;
    // PageAfter, ShownRows and ShownColumns all work from these counts, which is why they are
    // updated before UpdateEnabling.
    drawnRows_ = drawn.Rows;
    drawnColumns_ = drawn.Columns;
    UpdateEnabling();
}

// Each navigation button may draw a trial chart (see MoveChangesGraph), so this costs up to one
// drawing per button.
void TGraphWindow::UpdateEnabling() {
    for (const auto& [action, move] : navigationActions_)
        action->setEnabled(MoveChangesGraph(move));
    // The button of the view shown has nothing to change; filling shows only on bars.
    for (const auto& [action, type] : typeActions_)
        action->setEnabled(type != definition_.Type);
    const TGraphType type = definition_.Type;
    filledAction_->setEnabled(type != TGraphType::Line && type != TGraphType::StockBar &&
                              type != TGraphType::Pie);
}

bool TGraphWindow::eventFilter(QObject* watched, QEvent* event) {
    // The chart is laid out for the room it has: a new size draws it again.
    if (watched == ChartView && event->type() == QEvent::Resize &&
        ChartView->contentsRect().size() != drawnSize_)
        Redraw();
    return QWidget::eventFilter(watched, event);
}

QString TGraphWindow::AboutText() const {
    // views.at throws for a type that is missing from this map, so each new graph type needs an
    // entry here.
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
    // The first and last labels come from the drawn rows; the total counts every row of the data.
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

// The page's row count is cut by the rows printed on earlier pages: a page from row 0 asking for
// 20 rows, continued at row 12, asks for 8. The size is scaled by 96, so 10 by 7 becomes 960 by
// 672.
TDrawnChart TGraphWindow::ChartForPage(const QSizeF& inches, int firstRow) const {
    TGraphPage page = Page();
    page.Rows -= firstRow - page.FirstRow;
    page.FirstRow = firstRow;
    return DrawGraphChart(data_, definition_, title_, page, inches * kPageDotsPerInch, font());
}

void TGraphWindow::PrintGraphPages(TBaseReport& report) const {
    // Printing covers the rows the window's page asks for, not only the rows that fit on the
    // screen.
    const int end = std::min<int>(firstRow_ + RowsShown(), data_.RowLabels.size());
    for (int row = firstRow_;;) {
        const QRectF area(report.SectionLeftEdge(), report.YPos(),
                          report.SectionRightEdge() - report.SectionLeftEdge(),
                          report.SectionBottom() - report.YPos());
        const TDrawnChart drawn = ChartForPage(area.size(), row);
        auto scene = std::make_shared<QGraphicsScene>();
        // The scene now owns the chart item and deletes it when the scene goes, so nothing else
        // deletes drawn.Chart.
        scene->addItem(drawn.Chart);
        scene->setSceneRect(drawn.Chart->rect());
        report.DrawPicture(area, scene);
        // Each page goes on with the rows after those the last one had room for.
        row += std::max(drawn.Rows, 1);
        if (row >= end)
            break;
        report.StartNewPage();
    }
}

void TGraphWindow::PrintGraph() {
    // A report like every other: its setup, the report printer's paper turned for the wide
    // graph, and a PDF named after the graph.
    const QString caption =
        window()->windowTitle().isEmpty() ? GraphTitle() : window()->windowTitle();
    ReportSystem1.SetupTitle = caption + QStringLiteral(" Setup");
    ReportSystem1.StatusTitle = caption + QStringLiteral(" Status");
    ReportSystem1.PreviewTitle = caption + QStringLiteral(" Preview");
    ReportSystem1.Title = GraphTitle();
    ReportSystem1.Orientation = TReportOrientation::Landscape;
    // The two blank lines leave a gap under the program header. The section top is then set at the
    // cursor, so the area that PrintGraphPages measures starts below the header.
    ReportSystem1.OnPrintHeader = [](TBaseReport& report) {
        PrintProgramHeaderLine(report);
        report.SetBoldStyle(false);
        report.NextLine();
        report.NextLine();
        report.SectionTopAtCursor();
        report.CursorHome();
    };
    // Captures this, so the window has to outlive the report run that RunReport starts.
    ReportSystem1.OnPrint = [this](TBaseReport& report) { PrintGraphPages(report); };
    ReportSystem1.RunReport(this);
}

void TGraphWindow::SetGraphType(TGraphType type) {
    // Only definition_ changes here, and the page position is kept; nothing reaches a file until
    // SaveDefinition.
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
    // A file that cannot be opened, or is 1 MiB or larger, gets the same message as one that holds
    // no graph definition.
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
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing file as it was.
    QSaveFile file(path);
    const QByteArray blob = definition_.ToBlob();
    if (!file.open(QIODevice::WriteOnly) || file.write(blob) != blob.size() || !file.commit())
        ShowMessage(QStringLiteral("Could not write the file %1.").arg(path));
}

} // namespace kit
