/*
 * Keeps a grid chart's texts in a table model, lays them out for print, and builds the window that
 * shows them. A derived window's computation calls BeginComputation, which clears the grid to its
 * heads and picks the reading path. It then fills a TChartGridData and passes it to ShowGrid,
 * which sizes the columns and hands the data to SkipHitModel. Printing reads the same model data
 * back: header and body each call GridColumns with the report's section edges, so both get the
 * same font size and stops. RunComputation wraps each run in the busy cursor and closes the chart
 * table afterwards.
 */
#include "stats/ChartGrid.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ScreenFit.h"
#include "shell/HelpContext.h"
#include "stats/ChartReport.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace stats {

// Heads and cells are read one index lower, since row 0 and column 0 are the grid's own. The
// corner (0, 0) and any column or row out of range give an empty text. Cells must hold a list for
// every label row; a shorter list shows its last columns empty.
QString TChartGridData::Cell(int column, int row) const {
    if (row == 0)
        return column >= 1 && column <= Heads.size() ? Heads[column - 1] : QString();
    if (row < 1 || row > Labels.size())
        return QString();
    if (column == 0)
        return Labels[row - 1];
    const QStringList& cells = Cells[std::size_t(row - 1)];
    return column >= 1 && column <= cells.size() ? cells[column - 1] : QString();
}

void TChartGridModel::SetData(TChartGridData data) {
    beginResetModel();
    data_ = std::move(data);
    endResetModel();
}

int TChartGridModel::rowCount(const QModelIndex& parent) const {
    // One model row per label; a valid parent gets no rows, so the table has no child rows.
    return parent.isValid() ? 0 : int(data_.Labels.size());
}

int TChartGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridColumns;
}

// Model indices start at the first cell, while Cell counts the heads' row and the labels' column
// as 0, hence the +1 on both: model index (0, 0) shows Cells[0][0].
QVariant TChartGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return data_.Cell(index.column() + 1, index.row() + 1);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

// Horizontal section 2 gives Heads[2] and vertical section 2 gives Labels[2]; other roles keep the
// base class's answer.
QVariant TChartGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? data_.Cell(section + 1, 0) : data_.Cell(0, section + 1);
}

QString GridCountText(int count) {
    return NumberText(count);
}

namespace {

const QString kGridFont = QStringLiteral("Times New Roman");
constexpr double kGridPoints = 12;
constexpr double kLeastGridPoints = 6;
constexpr double kPointsStep = 0.5;

// A grid printout laid out at a size: each column as wide as its widest head (bold) or count
// and a blank, but never narrower than its stop; the first after the widest label.
TGridColumns LayGrid(const TChartGridData& grid, double sectionLeft, double points) {
    // The probe report only measures. Widths start from TGridColumns' defaults and only grow
    // through std::max, so a column keeps its stop unless a text plus a blank is wider; texts past
    // column 25 are not measured. Heads are measured bold and cells plain, as they print, and a
    // label moves First right only when sectionLeft plus the bold label, its ")" and a blank
    // passes 1 inch.
    kit::TBaseReport probe;
    probe.SelectFont(kGridFont, points);
    const double blank = probe.TextWidth(QStringLiteral(" "));
    TGridColumns columns;
    columns.Points = points;
    const auto widen = [&](const QStringList& texts) {
        for (qsizetype column = 0; column < texts.size() && column < kGridColumns; ++column) {
            double& width = columns.Widths[std::size_t(column)];
            width = std::max(width, probe.TextWidth(texts[column]) + blank);
        }
    };
    probe.SetBoldStyle(true);
    widen(grid.Heads);
    for (const QString& label : grid.Labels)
        columns.First = std::max(
            columns.First, sectionLeft + probe.TextWidth(label + QStringLiteral(")")) + blank);
    probe.SetBoldStyle(false);
    for (const QStringList& row : grid.Cells)
        widen(row);
    return columns;
}

void SetGridStops(kit::TBaseReport& report, const TGridColumns& columns) {
    // Clearing first drops stops left from earlier printing; the first stop stands at First and
    // each further one follows the one before, so the columns sit edge to edge.
    report.ClearTabStops();
    report.AddTabStop(columns.First, kit::TTabJustify::Left, columns.Widths.front());
    for (std::size_t i = 1; i < columns.Widths.size(); ++i)
        report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Left, columns.Widths[i]);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        int helpContext) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, a focused button does not take Enter; only CloseBtn is made the
    // default.
    button->setAutoDefault(false);
    shell::SetHelpContext(button, helpContext);
    return button;
}

} // namespace

TGridColumns GridColumns(const TChartGridData& grid, double sectionLeft, double sectionRight) {
    TGridColumns columns;
    // Tries 12 points, then 11.5, down to 6, and keeps the first layout whose right edge stays
    // inside sectionRight: if 12 passes it and 11.5 fits, 11.5 is returned. When none fits, the
    // loop ends after 6 points and that layout is returned as it stands.
    for (double points = kGridPoints; points >= kLeastGridPoints; points -= kPointsStep) {
        columns = LayGrid(grid, sectionLeft, points);
        if (columns.Right() <= sectionRight)
            break;
    }
    return columns;
}

void GridPrintHeader(kit::TBaseReport& report, int drawingCutoff, const QString& title,
                     const QString& subtitle, const TChartGridData& grid) {
    // Laid out from the same grid and section edges as GridPrintBody, so the heads stand over the
    // counts.
    const TGridColumns columns =
        GridColumns(grid, report.SectionLeftEdge(), report.SectionRightEdge());
    ChartPrintHeader(
        report,
        [&] {
            report.PrintLine(QStringLiteral("Drawing Cutoff: ") + QString::number(drawingCutoff));
            report.SetUnderlineStyle(true);
            report.PrintCentredAt(report.PaperWidth() * 0.5, title);
            report.NextLine();
            report.NextLine();
            report.SetUnderlineStyle(false);
            report.PrintCentredAt(report.PaperWidth() * 0.5, subtitle);
            report.NextLine();
            report.SetBoldStyle(true);
            report.SetUnderlineStyle(true);
            SetGridStops(report, columns);
            report.SelectFont(kGridFont, columns.Points);
            for (const QString& head : grid.Heads)
                report.PrintTab(head);
            report.NextLine();
        },
        1.75);
}

void GridPrintBody(kit::TBaseReport& report, const TChartGridData& grid) {
    const TGridColumns columns =
        GridColumns(grid, report.SectionLeftEdge(), report.SectionRightEdge());
    SetGridStops(report, columns);
    report.SelectFont(kGridFont, columns.Points);
    // Labels is read at each index of Cells, so it must hold at least as many entries.
    for (std::size_t row = 0; row < grid.Cells.size(); ++row) {
        report.SetBoldStyle(true);
        report.Print(grid.Labels[qsizetype(row)] + QStringLiteral(")"));
        report.SetBoldStyle(false);
        for (const QString& text : grid.Cells[row]) {
            // AdvanceTab moves to the next stop without printing, so later texts stay under their
            // own heads.
            if (text.isEmpty())
                report.AdvanceTab(); // an empty column prints nothing
            else
                report.PrintTab(text);
        }
        report.NextLine();
        // A new page starts only when more rows follow, so a full last page adds no empty one;
        // stops and font are set again so the rows go on in the same columns and size.
        if (report.LinesLeftInSection() <= 0 && row + 1 < grid.Cells.size()) {
            report.StartNewPage();
            SetGridStops(report, columns);
            report.SelectFont(kGridFont, columns.Points);
        }
    }
}

TChartGridForm::TChartGridForm(const TChartSource& source, const QString& caption,
                               const QString& label, const QString& reportName, const THelp& help,
                               QWidget* parent)
    : QDialog(parent), source_(source), caption_(caption), help_(help) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    shell::SetHelpContext(this, help.Topic);
    shell::InstallContextHelp(this);

    Label1 = new QLabel(label, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SkipHit = new QTableView(this);
    SkipHit->setObjectName(QStringLiteral("SkipHit"));
    SkipHitModel = new TChartGridModel(SkipHit);
    SkipHit->setModel(SkipHitModel);
    SkipHit->setSelectionBehavior(QAbstractItemView::SelectRows);
    SkipHit->setSelectionMode(QAbstractItemView::SingleSelection);
    SkipHit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SkipHit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SkipHit->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SkipHit->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    shell::SetHelpContext(SkipHit, help.Grid);

    BonusBtn = MakeButton(this, "BonusBtn", QString::fromLatin1(kBonusBtnCaption), help.Bonus);
    BonusLabel = new QLabel(QString::fromLatin1(kBonusLabelCaption), this);
    BonusLabel->setObjectName(QStringLiteral("BonusLabel"));
    UseBonusLabel = new QLabel(QString::fromLatin1(kUseBonusLabelCaption), this);
    UseBonusLabel->setObjectName(QStringLiteral("UseBonusLabel"));
    // The bonus controls start hidden; only ShowBonusControls shows them.
    for (QWidget* control : std::initializer_list<QWidget*>{BonusBtn, BonusLabel, UseBonusLabel})
        control->hide();
    auto* bonus = new QHBoxLayout;
    bonus->addWidget(BonusBtn);
    bonus->addWidget(BonusLabel, 1);
    bonus->addWidget(UseBonusLabel);

    GraphBtn = MakeButton(this, "GraphBtn", QStringLiteral("&Graph"), help.Graph);
    PrintBtn = MakeButton(this, "PrintBtn", QStringLiteral("&Print"), help.Print);
    CloseBtn = MakeButton(this, "CloseBtn", QStringLiteral("&Close"), help.Close);
    CloseBtn->setDefault(true);
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Help"), 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {GraphBtn, PrintBtn, CloseBtn, HelpBtn})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(SkipHit, 1);
    layout->addLayout(bonus);
    layout->addLayout(buttons);

    connect(BonusBtn, &QPushButton::clicked, this, &TChartGridForm::BonusBtnClick);
    connect(GraphBtn, &QPushButton::clicked, this, &TChartGridForm::GraphBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TChartGridForm::PrintBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TChartGridForm::HelpBtnClick);

    ReportSystem1.SetupTitle = reportName + QStringLiteral(" Setup");
    ReportSystem1.StatusTitle = reportName + QStringLiteral(" Status");
    ReportSystem1.PreviewTitle = reportName + QStringLiteral(" Preview");
    // Both callbacks read SkipHitModel's data when the report runs, so a printout shows what the
    // last computation left, with the label's text as subtitle.
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        GridPrintHeader(report, source_.Settings.DrawingCutoffCount,
                        source_.Settings.Lottery.Description + QStringLiteral(" ") + ReportTitle(),
                        ReportSubtitle(), SkipHitModel->Data());
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) {
        GridPrintBody(report, SkipHitModel->Data());
    };
}

TChartGridForm::~TChartGridForm() {
    Table1.Close();
}

QString TChartGridForm::Cells(int column, int row) const {
    return SkipHitModel->Data().Cell(column, row);
}

int TChartGridForm::RowCount() const {
    // The heads' row is counted, so an empty grid gives 1.
    return SkipHitModel->Data().RowCount();
}

QString TChartGridForm::ReportSubtitle() const {
    return Label1->text();
}

void TChartGridForm::ShowGrid(TChartGridData grid) {
    // Every column as wide as its widest text, the heads included, so that no count is cut
    // and the whole grid shows without a horizontal scroll bar where the screen is wide enough.
    const QFontMetrics metrics(SkipHit->font());
    // The width of a '0' pads each column on both sides.
    const int padding = metrics.horizontalAdvance(QLatin1Char('0'));
    std::vector<int> widths(kGridColumns, 0);
    for (int column = 0; column < kGridColumns; ++column) {
        // Widths are measured before the grid is moved into the model. A column headed "10" whose
        // widest count is "1234" gets the width of "1234" plus two zeros.
        int width = metrics.horizontalAdvance(grid.Cell(column + 1, 0));
        for (const QStringList& cells : grid.Cells)
            if (column < cells.size())
                width = std::max(width, metrics.horizontalAdvance(cells[column]));
        widths[std::size_t(column)] = width + 2 * padding;
    }
    SkipHitModel->SetData(std::move(grid));
    int total = 0;
    for (int column = 0; column < kGridColumns; ++column) {
        SkipHit->setColumnWidth(column, widths[std::size_t(column)]);
        total += widths[std::size_t(column)];
    }
    SkipHit->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
    const int labels = std::max(SkipHit->verticalHeader()->sizeHint().width(),
                                metrics.horizontalAdvance(QStringLiteral("00WW")));
    // The width the grid needs to show without scrolling: the label column, all 25 columns, a
    // vertical scroll bar, both frame sides and one more padding.
    const int whole = labels + total + SkipHit->verticalScrollBar()->sizeHint().width() +
                      2 * SkipHit->frameWidth() + padding;
    // Where the screen is too narrow for the whole grid, the window takes the screen's width
    // and the grid scrolls inside it.
    const QMargins margins = layout()->contentsMargins();
    const int room = kit::ScreenRoom(*this).width() - margins.left() - margins.right();
    // With no room reported, the grid asks for its whole width.
    SkipHit->setMinimumWidth(room > 0 ? std::min(whole, room) : whole);
    // Room for the head row and 12 rows; showEvent adds 8 more on the first show.
    SkipHit->setMinimumHeight(SkipHit->horizontalHeader()->sizeHint().height() +
                              12 * SkipHit->verticalHeader()->defaultSectionSize());
}

void TChartGridForm::RunComputation(const std::function<void()>& compute) {
    QString failure;
    {
        // The busy cursor lives only in this block, so it is gone before a message shows. Table1
        // is closed whether the computation ran through or stopped, since ChartComputationFailure
        // returns its error as text.
        TBusyCursor busy;
        failure = ChartComputationFailure(compute);
        Table1.Close();
    }
    if (!failure.isEmpty())
        kit::ShowMessage(failure);
}

bool TChartGridForm::BeginComputation(const QStringList& heads, TChartPath& path,
                                      TBonusRange& range) {
    TChartGridData grid;
    grid.Heads = heads;
    // The grid shows only its heads before anything is read, so a stop below leaves no rows from
    // an earlier run.
    ShowGrid(grid);
    if (!source_.DrawingEngine)
        throw EChartError(QStringLiteral("No drawing file is open."));
    // The path follows the width of field P1 and the lottery's game type; on None, false is
    // returned before range is touched.
    path =
        ChooseChartPath(source_.DrawingEngine->FieldWidth("P1"), source_.Settings.Lottery.GameType);
    if (path == TChartPath::None)
        return false;
    // The colour-group and card paths return a default TBonusRange. Only the number path reads the
    // bonus mode, keeps it in mode_ and shows its caption.
    range = TBonusRange();
    if (path == TChartPath::Numbers) {
        ShowBonusControls();
        mode_ = source_.BonusMode();
        range = BonusRange(mode_, source_.Settings.Lottery);
        UseBonusLabel->setText(range.UseBonusCaption);
    }
    return true;
}

void TChartGridForm::ShowBonusControls() {
    // Shown only where ChartBonusControlsShown allows for this lottery; nothing hides them again.
    if (ChartBonusControlsShown(source_.Settings.Lottery))
        for (QWidget* control :
             std::initializer_list<QWidget*>{BonusBtn, BonusLabel, UseBonusLabel})
            control->show();
}

void TChartGridForm::showEvent(QShowEvent* event) {
    // Opens showing 20 rows of the grid, where its minimum shows 12, as far as the screen
    // allows; the dialog places itself after, at that size.
    if (!activated_)
        resize(QSize(width(), height() + 8 * SkipHit->verticalHeader()->defaultSectionSize())
                   .boundedTo(kit::ScreenRoom(*this).size()));
    QDialog::showEvent(event);
    // activated_ limits the growth and FormActivate to the first show, so showing the window again
    // neither grows it nor sets the title twice.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TChartGridForm::FormActivate() {
    // The lottery's description follows the caption in brackets.
    setWindowTitle(caption_ + QStringLiteral(" (") + source_.Settings.Lottery.Description +
                   QStringLiteral(")"));
}

void TChartGridForm::BonusBtnClick() {
    // After the modal dialog, FormCreate runs the whole computation again, and its
    // BeginComputation reads the new choice through source_.BonusMode; setResult(0) clears the
    // dialog's result code.
    source_.ShowBonusOptions(this);
    FormCreate();
    setResult(0);
}

void TChartGridForm::PrintBtnClick() {
    // The report's header and body come from the callbacks set in the constructor.
    ReportSystem1.RunReport(this);
}

void TChartGridForm::HelpBtnClick() {
    kit::ShowHelp(help_.Topic);
}

} // namespace stats
