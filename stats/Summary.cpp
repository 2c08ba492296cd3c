/*
 * Builds and runs the drawing summary window. The constructor lays out the chart grid, the
 * averages grid and the bonus controls. The chart grid shows `Table1` through a proxy that
 * supplies the column titles. The constructor also wires the buttons and report callbacks, then
 * calls `FormCreate` before the window is shown. `FormCreate` suspends the grid, recreates the
 * chart table, runs `Compute`, reopens the table shared and fills the averages. `ApplyGridColumns`
 * sizes both grids from the columns that `SummaryHighest` leaves shown, and reruns on every model
 * reset. The grid selection and the table's current record follow each other through two
 * connections, and `FollowGridRow` ends the echo between them.
 */
#include "stats/Summary.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "shell/DataBinding.h"
#include "shell/HelpContext.h"
#include "stats/Graph4.h"
#include "stats/ShellCharts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stats {

// `FormCreate` writes this from the bonus range before computing, so it is set even when the
// computation fails. `ApplyGridColumns`, `PrintBtnClick` and both report callbacks read it.
int SummaryHighest = 0;

namespace {

// The grid's view of the chart table: the columns' titles, everything centred.
class TSummaryGridModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only horizontal sections inside the column table get a title and centring. Any other
    // section, or any other role, falls through to the table model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && section >= 0 && section < kSummaryColumnCount) {
            if (role == Qt::DisplayRole)
                return QString::fromLatin1(kSummaryColumns[section].GridTitle);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    // Centres every cell of every column, whatever the source model says.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QIdentityProxyModel::data(index, role);
    }
};

// `autoDefault` is off so that Enter does not go to whichever button has focus; only `CloseBtn` is
// made the default. A help context of 0 sets none, as for `HelpBtn`.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        int helpContext) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    if (helpContext != 0)
        shell::SetHelpContext(button, helpContext);
    return button;
}

// Room around a cell's text.
int CellPadding(const QWidget* grid) {
    // Two digit widths. For example, if '0' advances 7 pixels, each cell gets 14 pixels added to
    // its text width.
    return 2 * grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

} // namespace

TSummaryForm::TSummaryForm(const TChartSource& source, QWidget* parent)
    : QDialog(parent), source_(source) {
    setWindowTitle(QStringLiteral("Drawing Summary Chart"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    shell::SetHelpContext(this, HelpTopic);
    shell::InstallContextHelp(this);
    // The name must be set before `FormCreate` recreates the table under it.
    Table1.TableName = kChartTableName;

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    shell::SetHelpContext(DBGrid1, GridsHelp);
    GridModel = new shell::TTableModel(this);
    auto* titles = new TSummaryGridModel(this);
    titles->setSourceModel(GridModel);
    DBGrid1->setModel(titles);
    GridModel->SetDataSet(&Table1);

    // Two rows, "Average:" and "Percent:". It starts with one column; `ShowAverages` sets the real
    // count.
    StringGrid1 = new QTableWidget(2, 1, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    shell::SetHelpContext(StringGrid1, GridsHelp);

    BonusBtn = MakeButton(this, "BonusBtn", QString::fromLatin1(kBonusBtnCaption), BonusBtnHelp);
    BonusLabel = new QLabel(QString::fromLatin1(kBonusLabelCaption), this);
    BonusLabel->setObjectName(QStringLiteral("BonusLabel"));
    UseBonusLabel = new QLabel(QString::fromLatin1(kUseBonusLabelCaption), this);
    UseBonusLabel->setObjectName(QStringLiteral("UseBonusLabel"));
    // These stay hidden until `FormCreate` finds that the lottery needs them. `FormCreate` only
    // ever shows them, never hides them again.
    for (QWidget* control : std::initializer_list<QWidget*>{BonusBtn, BonusLabel, UseBonusLabel})
        control->hide();
    auto* bonus = new QHBoxLayout;
    bonus->addWidget(BonusBtn);
    bonus->addWidget(BonusLabel, 1);
    bonus->addWidget(UseBonusLabel);

    GraphBtn = MakeButton(this, "GraphBtn", QStringLiteral("&Graph"), GraphBtnHelp);
    PrintBtn = MakeButton(this, "PrintBtn", QStringLiteral("&Print"), PrintBtnHelp);
    CloseBtn = MakeButton(this, "CloseBtn", QStringLiteral("&Close"), CloseBtnHelp);
    // Enter closes the window, because the other buttons have `autoDefault` off.
    CloseBtn->setDefault(true);
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Help"), 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {GraphBtn, PrintBtn, CloseBtn, HelpBtn})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StringGrid1);
    layout->addLayout(bonus);
    layout->addLayout(buttons);

    connect(BonusBtn, &QPushButton::clicked, this, &TSummaryForm::BonusBtnClick);
    connect(GraphBtn, &QPushButton::clicked, this, &TSummaryForm::GraphBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TSummaryForm::PrintBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TSummaryForm::HelpBtnClick);
    // The grid and the table's current record follow each other.
    connect(GridModel, &shell::TTableModel::CurrentRowChanged, this, [this](int row) {
        // A negative row means the table has no current record, so the selection is left as it is.
        if (row < 0)
            return;
        DBGrid1->selectRow(row);
        DBGrid1->scrollTo(DBGrid1->model()->index(row, 0));
    });
    // Selecting a row here moves the table. The table's move then comes back through
    // `CurrentRowChanged`, and `FollowGridRow` stops the loop when the record already matches.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { FollowGridRow(current.row()); });
    // A reset, such as the reload after `Resume`, reapplies which columns are hidden and all the
    // widths.
    connect(GridModel, &QAbstractItemModel::modelReset, this, &TSummaryForm::ApplyGridColumns);

    ReportSystem1.SetupTitle = QStringLiteral("Drawing Summary Chart Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Drawing Summary Chart Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Drawing Summary Chart Preview");
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        ReportSystem1PrintHeader(report);
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) { ReportSystem1Print(report); };

    // The computation runs before the window is shown, so any error message appears before the
    // chart does.
    FormCreate();
    // Wide enough for every column, tall enough for a good run of drawings.
    resize(minimumSizeHint().width(), 30 * fontMetrics().height());
}

TSummaryForm::~TSummaryForm() {
    // The grid's model lets go of the table before the table goes.
    GridModel->SetDataSet(nullptr);
    Table1.Close();
}

// `FormActivate` runs only on the first show; a later show after a hide does not repeat it.
void TSummaryForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

// Every way of closing goes through `done`: the Close button's `accept`, Esc, and the title bar's
// close. So the chart table is always closed when the window closes.
void TSummaryForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

// The inner block ends the busy cursor and resumes the grid before any message box appears.
void TSummaryForm::FormCreate() {
    QString failure;
    {
        TBusyCursor busy;
        // The grid stops reading the table while it is closed, recreated and rewritten.
        GridModel->Suspend();
        Table1.Close();
        StringGrid1->clearContents();
        const TChartLottery& lottery = source_.Settings.Lottery;
        if (ChartBonusControlsShown(lottery))
            for (QWidget* control :
                 std::initializer_list<QWidget*>{BonusBtn, BonusLabel, UseBonusLabel})
                control->show();
        const TBonusRange range = BonusRange(source_.BonusMode(), lottery);
        SummaryHighest = range.Top;
        UseBonusLabel->setText(range.UseBonusCaption);
        // The previous result is cleared first. If `Compute` fails early, the averages grid comes
        // out empty, but the graph still gets this `SummaryHighest`.
        result_ = TSummaryResult{};
        result_.SummaryHighest = SummaryHighest;

        // Written exclusively, reopened shared below.
        Table1.Exclusive = true;
        // When the table cannot be made, `Compute` still fills `result_` and only skips writing
        // rows.
        const bool tableMade =
            RecreateChartTable(Engine1, Table1, SummaryChartLayout(range.PositionCount()));
        // The returned text is empty on success; a non-empty text is the failure to report.
        failure = ChartComputationFailure([this, tableMade] { Compute(tableMade); });
        // The table is reopened even after a failed computation. An error here is kept only if no
        // earlier failure was recorded, so the first failure is the one shown.
        try {
            ReopenShared();
        } catch (const tbl::EEngineError& error) {
            if (failure.isEmpty())
                failure = QString::fromStdString(error.what());
        }
        ShowAverages();
        GridModel->Resume();
    }
    if (!failure.isEmpty())
        kit::ShowMessage(failure);
}

void TSummaryForm::Compute(bool tableMade) {
    // Without a drawing engine there is nothing to read, so this throws before any table write.
    if (!source_.DrawingEngine)
        throw EChartError(QStringLiteral("No drawing file is open."));
    const TChartSettings& settings = source_.Settings;
    TSummaryInput input;
    input.Lottery = settings.Lottery;
    input.BonusMode = source_.BonusMode();
    input.AnalysisWindow = settings.AnalysisWindow;
    input.HotCutoff = settings.HotCutoffCount;
    const TBonusRange range = BonusRange(input.BonusMode, input.Lottery);
    // Every drawing, the look-back included, is read and checked before a row is written.
    const std::vector<TDrawing> drawings = LoadRecentDrawings(
        *source_.DrawingEngine, SummaryDrawingsNeeded(input), range.First, range.Last);
    // The walk ends on the latest drawing, as a walk from the window's start would.
    source_.DrawingEngine->GoBottom();
    // `result_` is set before the `tableMade` check, so the averages still show when the table
    // could not be made.
    result_ = ComputeDrawingSummary(drawings, input);
    if (!tableMade)
        return;
    for (const TBreakdownRow& row : result_.Rows)
        WriteChartRecord(Engine1, Table1, SummaryRecord(row));
}

// Reopens only a table that was open before, so a failed recreation stays closed. In both cases
// `Exclusive` is cleared for the next open.
void TSummaryForm::ReopenShared() {
    const bool wasOpen = Table1.Active();
    Table1.Close();
    Table1.Exclusive = false;
    if (wasOpen)
        Table1.Open();
}

void TSummaryForm::ShowAverages() {
    // One label column plus one per average. For example, with `SummaryHighest` 49 there are 5
    // range averages, 6 counts and the sum, which makes 13 columns.
    const int columns = 1 + int(result_.AverageRow.size());
    StringGrid1->setColumnCount(std::max(columns, 1));
    const auto put = [this](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                           : Qt::AlignRight | Qt::AlignVCenter);
        StringGrid1->setItem(row, column, item);
    };
    put(0, 0, QStringLiteral("Average:"));
    put(1, 0, QStringLiteral("Percent:"));
    // `AverageRow` and `PercentRow` always have the same length, because `FillAverages` appends to
    // both together.
    for (int c = 1; c < columns; ++c) {
        put(0, c, result_.AverageRow[c - 1]);
        put(1, c, result_.PercentRow[c - 1]);
    }
    ApplyGridColumns();
}

void TSummaryForm::ApplyGridColumns() {
    // The chart grid: each column as wide as its display width and its title; the averages
    // grid below lines up with it, column 0 under the date.
    const QFontMetrics cells = DBGrid1->fontMetrics();
    const QFontMetrics heads = DBGrid1->horizontalHeader()->fontMetrics();
    const int padding = CellPadding(DBGrid1);
    int gridWidth = 0;
    std::vector<int> shownWidths;
    for (int c = 0; c < kSummaryColumnCount; ++c) {
        const TSummaryColumn& column = kSummaryColumns[c];
        // Hidden columns still get a width, so they come back sized when a later range shows them.
        const bool shown = SummaryColumnShown(c, SummaryHighest);
        DBGrid1->setColumnHidden(c, !shown);
        const int width =
            std::max(cells.horizontalAdvance(QString(column.GridWidth, QLatin1Char('0'))),
                     heads.horizontalAdvance(QString::fromLatin1(column.GridTitle))) +
            padding;
        DBGrid1->setColumnWidth(c, width);
        if (shown) {
            gridWidth += width;
            shownWidths.push_back(width);
        }
    }
    const int frame = 2 * DBGrid1->frameWidth();
    // The vertical scroll bar's width is included because horizontal scrolling is off. Without it,
    // a long run of drawings would push the last column out of view.
    DBGrid1->setMinimumWidth(gridWidth + frame + DBGrid1->verticalScrollBar()->sizeHint().width());

    const QFontMetrics numbers = StringGrid1->fontMetrics();
    const int averagePadding = CellPadding(StringGrid1);
    int averagesWidth = 0;
    for (int c = 0; c < StringGrid1->columnCount(); ++c) {
        // Averages column c takes the width of the c-th shown grid column, widened only when its
        // own text is wider. The averages run in the same order as the grid's non-date columns.
        int width = c < int(shownWidths.size()) ? shownWidths[std::size_t(c)] : 0;
        for (int r = 0; r < StringGrid1->rowCount(); ++r)
            if (const QTableWidgetItem* item = StringGrid1->item(r, c))
                width = std::max(width, numbers.horizontalAdvance(item->text()) + averagePadding);
        StringGrid1->setColumnWidth(c, width);
        averagesWidth += width;
    }
    const int rowHeight = StringGrid1->verticalHeader()->defaultSectionSize();
    // Exactly two rows fit, and the vertical scroll bar is off.
    StringGrid1->setFixedHeight(2 * rowHeight + 2 * StringGrid1->frameWidth());
    StringGrid1->setMinimumWidth(averagesWidth + 2 * StringGrid1->frameWidth());
}

void TSummaryForm::FollowGridRow(int row) {
    // A record number of 0 means the row has no record. Skipping a move when `RecNo` already
    // matches breaks the loop with `CurrentRowChanged`.
    const std::uint32_t recno = GridModel->RecordAt(row);
    if (recno != 0 && Table1.Active() && Table1.RecNo() != recno)
        Engine1.GoToRecord(recno);
}

void TSummaryForm::FormActivate() {
    activated_ = true;
    setWindowTitle(QStringLiteral("Drawing Summary Chart (") +
                   source_.Settings.Lottery.Description + QStringLiteral(")"));
}

void TSummaryForm::FormClose() {
    Table1.Close();
}

void TSummaryForm::BonusBtnClick() {
    source_.ShowBonusOptions(this);
    // Recomputes under the bonus mode that was just chosen. This rebuilds the table and resizes
    // the columns.
    FormCreate();
    setResult(0);
}

void TSummaryForm::GraphBtnClick() {
    // The bookmark and suspended controls keep the grid still while the graph window uses the
    // table, and put the grid back on its row afterwards.
    const bool open = Table1.Active();
    tbl::TBookmark bookmark = 0;
    if (open) {
        bookmark = Table1.TakeBookmark();
        Table1.SuspendControls();
    }
    try {
        // The graph window opens on the last record of the chart table.
        if (open)
            Engine1.GoBottom();
        TGraph4Form graph(source_.Settings.Lottery, result_.SummaryHighest, this);
        kit::ExecModal(graph);
    } catch (const tbl::EEngineError& error) {
        kit::ShowMessage(QString::fromStdString(error.what()));
    }
    if (open) {
        Table1.ReturnToBookmark(bookmark);
        Table1.ReleaseBookmark(bookmark);
        Table1.ResumeControls();
    }
}

void TSummaryForm::PrintBtnClick() {
    // Chosen at each print: the ranges above 60 need the width of a landscape page.
    ReportSystem1.Orientation = SummaryHighest > 60 ? kit::TReportOrientation::Landscape
                                                    : kit::TReportOrientation::Portrait;
    ReportSystem1.RunReport(this);
}

void TSummaryForm::HelpBtnClick() {
    kit::ShowHelp(HelpTopic);
}

// Prints the drawing cutoff, the title and the column heads for the current `SummaryHighest`.
void TSummaryForm::ReportSystem1PrintHeader(kit::TBaseReport& report) {
    SummaryPrintHeader(report, source_.Settings.Lottery.Description,
                       source_.Settings.DrawingCutoffCount, SummaryHighest);
}

void TSummaryForm::ReportSystem1Print(kit::TBaseReport& report) {
    // Prints the chart table's rows, then the average and percent rows that were computed with it.
    SummaryPrintBody(report, Engine1, SummaryHighest, result_.AverageRow, result_.PercentRow);
}

void RunDrawingSummary(QWidget* owner, tbl::TEngine& drawingEngine) {
    TSummaryForm form(MainWindowChartSource(drawingEngine), owner);
    kit::ExecModal(form);
}

} // namespace stats
