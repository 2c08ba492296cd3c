/*
 * Checks a ticket file against one drawing in a two-page dialog. The first page is a grid over the
 * drawing table; the row the user picks becomes the engine's current record. Next reads the ticket
 * file and that record's number fields, runs CheckTickets, and shows the result through two list
 * models. The first model lists every ticket. The second lists only tickets with at least the
 * minimum number of matches, and it sits on top once that minimum is edited. Printing rebuilds
 * TCheckPrintData from whatever the widgets show at that moment. CheckTickets1Click is the entry
 * point: it picks a file, checks its header against the current lottery and runs the dialog
 * modally.
 */
#include "play/Check.h"

#include "kit/BusyCursor.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "play/PlayReport.h"
#include "shell/DataBinding.h"
#include "shell/DrawingFiles.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace play {

namespace {

using kit::TBusyCursor;

// Auto-default is off so a button does not become the dialog's default just by taking focus. A
// help context of 0 or less leaves the button without one, as HelpBtn does.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        int helpContext) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    if (helpContext > 0)
        shell::SetHelpContext(button, helpContext);
    return button;
}

// A null name leaves the label's object name unset, for labels nothing else looks up.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The fixed-width system font keeps the columns of the ticket lines aligned. The model is given
// the list's own font before it is attached, so its size hint is measured in the font actually
// drawn. Uniform item sizes let the view use that single hint for every row.
QListView* MakeTicketList(QWidget* parent, const char* name, TCheckListModel* model) {
    auto* list = new QListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    model->SetLineFont(list->font());
    list->setModel(model);
    shell::SetHelpContext(list, 339);
    return list;
}

} // namespace

TCheckLottery CheckLotteryOf(const shell::TLotteryInfo& info) {
    TCheckLottery lottery;
    lottery.GameType = info.GameType;
    lottery.NumbersDrawn = info.NumbersDrawn;
    lottery.BonusNumbers = info.BonusNumbers;
    lottery.BonusCounts = info.BonusCounts;
    return lottery;
}

// ---------------------------------------------------------------- the result list

TCheckListModel::TCheckListModel(QObject* parent) : QAbstractListModel(parent) {}

// Clearing rows_ means every ticket is shown, with row number equal to ticket index. The reset
// brackets make attached views ask rowCount again.
void TCheckListModel::SetResult(std::shared_ptr<const TCheckResult> result) {
    beginResetModel();
    result_ = std::move(result);
    rows_.reset();
    MeasureLines();
    endResetModel();
}

// rows holds the ticket indexes to show, in display order. An empty vector shows no rows, unlike a
// reset rows_, which shows them all.
void TCheckListModel::SetRows(std::shared_ptr<const TCheckResult> result, std::vector<int> rows) {
    beginResetModel();
    result_ = std::move(result);
    rows_ = std::move(rows);
    MeasureLines();
    endResetModel();
}

void TCheckListModel::SetLineFont(const QFont& font) {
    font_ = font;
    MeasureLines();
}

// The width is LongestLine zero digits plus one 'X', so a 30-character longest line measures 31
// character widths in a fixed font. With no result it is just the width of 'X'. The height is one
// font line.
void TCheckListModel::MeasureLines() {
    const QFontMetrics metrics(font_);
    const int chars = result_ ? result_->LongestLine : 0;
    lineSize_ = QSize(metrics.horizontalAdvance(QString(chars, QLatin1Char('0'))) +
                          metrics.horizontalAdvance(QLatin1Char('X')),
                      metrics.height());
}

// Maps a displayed row to the ticket index through rows_, or returns it unchanged when every
// ticket is shown. The row must be below rowCount.
int TCheckListModel::TicketOf(int row) const {
    return rows_ ? (*rows_)[static_cast<std::size_t>(row)] : row;
}

// A flat, single-column list: any parent, any other column or an out-of-range row gives an invalid
// index.
QModelIndex TCheckListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || row >= rowCount())
        return {};
    return createIndex(row, column);
}

int TCheckListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !result_)
        return 0;
    // With no result there are no rows, even when a rows_ vector is held.
    return rows_ ? static_cast<int>(rows_->size()) : result_->TicketCount();
}

QVariant TCheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The line text is looked up through TicketOf, so the filtered model shows the same text as
    // the full one.
    if (role == Qt::DisplayRole)
        return result_->Line(TicketOf(index.row()));
    // Every row reports the same measured size, matching the uniform item sizes set on the lists.
    if (role == Qt::SizeHintRole)
        return lineSize_;
    return {};
}

// Collects the lines in displayed order; this is what gets printed.
QStringList TCheckListModel::Lines() const {
    QStringList lines;
    const int rows = rowCount();
    lines.reserve(rows);
    for (int row = 0; row < rows; ++row)
        lines.append(result_->Line(TicketOf(row)));
    return lines;
}

// ---------------------------------------------------------------- the printout

void CheckPrintHeader(kit::TBaseReport& report, const TCheckPrintData& data) {
    // Drawn numbers, optional note and bonus, then an underlined title centred at half the paper
    // width, all printed as part of the page header so they repeat on every page.
    PrintPlayPageHeader(report, [&] {
        if (data.Note)
            report.PrintLine(*data.Note);
        report.PrintLine(data.NumbersDrawn);
        if (data.Bonus)
            report.PrintLine(*data.Bonus);
        report.NextLine();
        report.SetUnderlineStyle(true);
        report.PrintCentredAt(report.PaperWidth() * 0.5,
                              QStringLiteral("Check Tickets with Drawing on ") + data.DrawDate +
                                  QStringLiteral(" (") + data.Description + QLatin1Char(')'));
        report.NextLine();
    });
}

void CheckPrintBody(kit::TBaseReport& report, const TCheckPrintData& data) {
    // Uses two columns when more than 8 numbers are drawn, since the lines are longer, and three
    // otherwise.
    PrintInColumns(report, static_cast<std::size_t>(data.Lines.size()),
                   data.NumbersDrawnCount > 8 ? 2 : 3, [&](std::size_t i) {
                       // The ticket's number (everything up to the ". " after it) in bold.
                       const QString& line = data.Lines[static_cast<qsizetype>(i)];
                       const qsizetype dot = line.indexOf(QStringLiteral(". "));
                       // For "12. 03 15 22" the ". " is at 2, so the cut is 4 and "12. " becomes
                       // the bold part. A line without ". " has its first 7 characters (or all of
                       // a shorter line) in bold.
                       const qsizetype cut =
                           dot < 0 ? std::min<qsizetype>(7, line.size()) : dot + 2;
                       return TColumnLine{line.left(cut) + QLatin1Char(' '), line.mid(cut)};
                   });
    // The summary takes its own lines plus three (blank line, heading, blank line). When fewer
    // lines are left in the section, it starts on a new page so it stays together.
    if (report.LinesLeftInSection() < data.Summary.size() + 3)
        report.StartNewPage();
    report.NextLine();
    report.SetBoldStyle(true);
    report.PrintLine(QStringLiteral("Summary: "));
    report.SetBoldStyle(false);
    report.NextLine();
    for (const QString& line : data.Summary)
        report.PrintLine(line);
}

// ---------------------------------------------------------------- the window

TCheckForm::TCheckForm(const QString& ticketFile, tbl::TEngine& drawingEngine,
                       const shell::TLotteryInfo& lottery, QWidget* parent)
    : QDialog(parent), ticketFile_(ticketFile), engine_(drawingEngine), lottery_(lottery) {
    setObjectName(QStringLiteral("CheckForm"));
    // A dialog that can also be maximised, to show long ticket lists.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    shell::SetHelpContext(this, HelpTopic);
    shell::InstallContextHelp(this);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));

    // Page "Select Date".
    SelectDatePage = new QWidget(Notebook1);
    SelectDatePage->setObjectName(QStringLiteral("Select Date"));
    DataSource1 = new shell::TTableModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(SelectDatePage);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setMinimumSectionSize(1);
    // Rows are one font line plus 6 pixels; the minimum section size of 1 lets that height apply.
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(DBGrid1->font()).height() + 6);
    DBGrid1->setModel(DataSource1);
    shell::SetHelpContext(DBGrid1, 335);
    auto* selectLayout = new QVBoxLayout(SelectDatePage);
    selectLayout->addWidget(
        MakeLabel(SelectDatePage, "Label1", QStringLiteral("Click on the drawing date to check:")));
    selectLayout->addWidget(DBGrid1, 1);
    Notebook1->addWidget(SelectDatePage);

    // Page "Display Tickets".
    DisplayTicketsPage = new QWidget(Notebook1);
    DisplayTicketsPage->setObjectName(QStringLiteral("Display Tickets"));
    TicketsLabel = MakeLabel(DisplayTicketsPage, "TicketsLabel", QString());
    TicketList2Model = new TCheckListModel(this);
    TicketList3Model = new TCheckListModel(this);
    TicketList2 = MakeTicketList(DisplayTicketsPage, "TicketList2", TicketList2Model);
    TicketList3 = MakeTicketList(DisplayTicketsPage, "TicketList3", TicketList3Model);
    TicketList3->hide();
    Label2 = MakeLabel(DisplayTicketsPage, "Label2",
                       QStringLiteral("The last column is the bonus number"));
    Label2->hide();
    NumbersLabel = MakeLabel(DisplayTicketsPage, "NumbersLabel", QString());
    BonusLabel = MakeLabel(DisplayTicketsPage, "BonusLabel", QString());
    BonusLabel->hide();
    // Holds at most one digit. The validator's "?" also accepts empty text, which still triggers
    // MaskEdit1Change.
    MaskEdit1 = new QLineEdit(QStringLiteral("0"), DisplayTicketsPage);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(1);
    // Validator for the minimum-matches field.
    MaskEdit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), MaskEdit1));
    MaskEdit1->setFixedWidth(
        QFontMetrics(MaskEdit1->font()).horizontalAdvance(QStringLiteral("00")) + 16);
    shell::SetHelpContext(MaskEdit1, 341);
    ComboBox1 = new QComboBox(DisplayTicketsPage);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->setMinimumContentsLength(12);
    shell::SetHelpContext(ComboBox1, 340);
    PrintButton2 = MakeButton(DisplayTicketsPage, "PrintButton2", QStringLiteral("&Print"), 342);

    auto* lists = new QGridLayout;
    lists->addWidget(TicketList2, 0, 0);
    // Both lists share one grid cell, so showing and raising TicketList3 covers TicketList2
    // without changing the layout.
    lists->addWidget(TicketList3, 0, 0); // on top of TicketList2
    auto* side = new QVBoxLayout;
    side->addWidget(Label2);
    side->addWidget(NumbersLabel);
    side->addWidget(BonusLabel);
    side->addSpacing(QFontMetrics(font()).height());
    auto* minimum = new QHBoxLayout;
    minimum->addWidget(MakeLabel(DisplayTicketsPage, "Label3",
                                 QStringLiteral("Minimum number of matches to display:")));
    minimum->addWidget(MaskEdit1);
    minimum->addStretch();
    side->addLayout(minimum);
    auto* summary = new QHBoxLayout;
    summary->addWidget(MakeLabel(DisplayTicketsPage, "Label4", QStringLiteral("Summary:")));
    summary->addWidget(ComboBox1);
    summary->addStretch();
    side->addLayout(summary);
    side->addStretch();
    auto* print = new QHBoxLayout;
    print->addWidget(PrintButton2);
    print->addStretch();
    side->addLayout(print);
    auto* displayLayout = new QGridLayout(DisplayTicketsPage);
    displayLayout->addWidget(TicketsLabel, 0, 0);
    displayLayout->addLayout(lists, 1, 0);
    displayLayout->addLayout(side, 1, 1);
    displayLayout->setColumnStretch(0, 1);
    displayLayout->setRowStretch(1, 1);
    Notebook1->addWidget(DisplayTicketsPage);

    // The bottom panel.
    PreviousBtn = MakeButton(this, "PreviousBtn", QStringLiteral("Previous"), 336);
    PreviousBtn->setEnabled(false);
    NextBtn = MakeButton(this, "NextBtn", QStringLiteral("Next"), 337);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("&Close"), 338);
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Help"), 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {PreviousBtn, NextBtn, CancelBtn, HelpBtn})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(buttons);

    connect(PreviousBtn, &QPushButton::clicked, this, &TCheckForm::PreviousBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TCheckForm::NextBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TCheckForm::HelpBtnClick);
    connect(PrintButton2, &QPushButton::clicked, this, &TCheckForm::PrintButton2Click);
    connect(MaskEdit1, &QLineEdit::textChanged, this, &TCheckForm::MaskEdit1Change);
    // When the table model's current row changes, the grid's selection follows it.
    connect(DataSource1, &shell::TTableModel::CurrentRowChanged, this, &TCheckForm::ShowCurrentRow);

    ReportSystem1.SetupTitle = QStringLiteral("Print Tickets Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Print Tickets Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Print Tickets Preview");
    // Both callbacks build the print data from the widgets at print time, so the printout matches
    // what is on screen.
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        CheckPrintHeader(report, PrintData());
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) {
        CheckPrintBody(report, PrintData());
    };

    // FormCreate: the newest drawing is the one the grid shows selected.
    setWindowTitle(BaseCaption());
    // The model must be set first: the grid's selection model only exists once the grid has a
    // model, and the connection below uses it.
    DataSource1->SetDataSet(engine_.Table());
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { GridCurrentChanged(current); });
    SizeGridColumns();
    try {
        // Moves the table to its last record. A failure is reported, but the dialog still opens.
        engine_.GoBottom();
    } catch (const tbl::EEngineError& error) {
        kit::ShowMessage(QString::fromStdString(error.what()));
    }
    // Syncs the grid to whatever record the table is now on, whether or not the model signalled
    // it.
    ShowCurrentRow(DataSource1->CurrentRow());
    resize(sizeHint().width(), QFontMetrics(font()).height() * 30);
}

TCheckForm::~TCheckForm() = default;

QString TCheckForm::BaseCaption() const {
    return QStringLiteral("Check Tickets (") + QFileInfo(ticketFile_).fileName() + QLatin1Char(')');
}

void TCheckForm::FitListWidth() {
    // Wide enough for the widest line, up to half the screen; beyond that the list scrolls.
    const QModelIndex first = TicketList2Model->index(0);
    // Every row has the same size hint, so row 0 stands for all of them. An empty list gives a
    // line width of 0.
    const int line = first.isValid() ? first.data(Qt::SizeHintRole).toSize().width() : 0;
    const int room = screen() ? screen()->availableGeometry().width() / 2 : 600;
    // For example, a 400-pixel line, a 17-pixel scroll bar and a 1-pixel frame give 400+17+2+4 =
    // 423. The width is capped at half the available screen width, or 600 pixels when there is no
    // screen.
    const int width = std::min(room, line + TicketList2->verticalScrollBar()->sizeHint().width() +
                                         2 * TicketList2->frameWidth() + 4);
    TicketList2->setMinimumWidth(width);
    TicketList3->setMinimumWidth(width);
}

void TCheckForm::SizeGridColumns() {
    const QFontMetrics metrics(DBGrid1->font());
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const int padding = 2 * digit;
    int total = 0;
    tbl::TTable* table = engine_.Table();
    for (int column = 0; column < DataSource1->columnCount(); ++column) {
        const tbl::TFieldDef& field = table->FieldDef(column);
        // Dates take 10 characters and other fields their declared width. This relies on the
        // model's columns following the table's field definitions in order.
        const int chars = field.Type == 'D' ? 10 : field.Width;
        // Each column is as wide as the larger of its heading and its characters in digit widths,
        // plus two digits of padding.
        const int width =
            std::max(metrics.horizontalAdvance(QString::fromStdString(field.Name)), chars * digit) +
            padding;
        DBGrid1->setColumnWidth(column, width);
        total += width;
    }
    DBGrid1->setMinimumWidth(total + DBGrid1->verticalScrollBar()->sizeHint().width() +
                             2 * DBGrid1->frameWidth());
}

void TCheckForm::ShowCurrentRow(int row) {
    // Skips rows that do not exist and the row already current. Setting the index emits
    // currentRowChanged, which reaches GridCurrentChanged; there the record-number check keeps the
    // table from being moved again.
    if (row < 0 || row == DBGrid1->currentIndex().row())
        return;
    const QModelIndex index = DataSource1->index(row, 0);
    DBGrid1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    DBGrid1->scrollTo(index);
}

void TCheckForm::GridCurrentChanged(const QModelIndex& current) {
    // The drawing the user picks becomes the table's current record: the one checked.
    const std::uint32_t recno = DataSource1->RecordAt(current.row());
    // Record number 0 means the row has no record; a row that is already current needs no move.
    if (recno == 0 || recno == engine_.RecNo())
        return;
    try {
        engine_.GoToRecord(recno);
    } catch (const tbl::EEngineError& error) {
        kit::ShowMessage(QString::fromStdString(error.what()));
    }
}

void TCheckForm::NextBtnClick() {
    // Results are computed only when leaving the date page. On any other page only the button
    // states below change.
    if (Notebook1->currentWidget() == SelectDatePage) {
        const TCheckLottery lottery = CheckLotteryOf(lottery_);
        std::shared_ptr<const TCheckResult> result;
        QString failure;
        QString drawDate;
        QStringList fields;
        // A table without rows or without a current record has no drawing to compare the tickets
        // with.
        if (DataSource1->rowCount() == 0 || engine_.RecNo() == 0) {
            // An empty table has no drawing to compare the tickets with.
            failure = QStringLiteral("There is no drawing to check the tickets against.");
        } else {
            TBusyCursor busy;
            try {
                // Held by shared pointer because the result keeps the file, reading GameType and
                // CountText from it.
                auto file = std::make_shared<const TTicketFile>(ReadTicketFile(ticketFile_));
                drawDate = QString::fromStdString(engine_.FieldDateText(shell::DateFieldName));
                // Drawn numbers 1 to NumbersDrawn are read as text from the current record, the
                // one chosen in the grid.
                for (int p = 1; p <= lottery.NumbersDrawn; ++p) {
                    fields.append(
                        QString::fromStdString(engine_.FieldText(shell::NumberFieldName(p))));
                }
                result = std::make_shared<const TCheckResult>(
                    CheckTickets(std::move(file), lottery, fields));
            } catch (const EPlayFileError& error) {
                failure = error.Message();
            } catch (const tbl::EEngineError& error) {
                failure = QString::fromStdString(error.what());
            } catch (const std::bad_alloc&) {
                failure = QStringLiteral("There is not enough memory to check %1.")
                              .arg(QFileInfo(ticketFile_).fileName());
            }
        }
        // A failure returns before result_ and any label are touched.
        if (!failure.isEmpty()) {
            // The page, its buttons and the last results stay as they were.
            kit::ShowMessage(failure);
            return;
        }

        result_ = result;
        drawDate_ = drawDate;
        TicketsLabel->setText(result->File->CountText + QStringLiteral(" Tickets"));
        setWindowTitle(BaseCaption() + QStringLiteral(" With Drawing On ") + drawDate);
        const TDrawnValues drawn =
            NormaliseDrawnValues(fields, result->File->GameType, lottery.RegularCount());
        const std::optional<QString> note = CheckNoteText(result->File->GameType, lottery);
        Label2->setVisible(note.has_value());
        Label2->setText(note.value_or(QStringLiteral("The last column is the bonus number")));
        NumbersLabel->setText(NumbersDrawnText(drawn, lottery.RegularCount()));
        const std::optional<QString> bonus = DrawnBonusText(drawn, result->File->GameType, lottery);
        BonusLabel->setVisible(bonus.has_value());
        BonusLabel->setText(bonus.value_or(QString()));
        TicketList2Model->SetResult(result_);
        FitListWidth();
        {
            // Blocking signals keeps the reset to "0" from running MaskEdit1Change, which would
            // show the filtered list.
            const QSignalBlocker quiet(MaskEdit1);
            MaskEdit1->setText(QStringLiteral("0"));
        }
        // The filtered list is hidden until the minimum changes, which fills it again.
        TicketList3Model->SetRows(result_, {});
        TicketList3->hide();
        TicketList2->show();
        ComboBox1->clear();
        ComboBox1->addItems(result_->Summary);
        ComboBox1->setCurrentIndex(0);
        Notebook1->setCurrentWidget(DisplayTicketsPage);
        MaskEdit1->setFocus();
    }
    // On the results page Previous is the way back and Next has nothing more to do.
    PreviousBtn->setEnabled(true);
    NextBtn->setEnabled(false);
}

void TCheckForm::PreviousBtnClick() {
    if (Notebook1->currentWidget() != DisplayTicketsPage)
        return;
    setWindowTitle(BaseCaption());
    // The last results stay in place; only Next computes new ones.
    Notebook1->setCurrentWidget(SelectDatePage);
    PreviousBtn->setEnabled(false);
    NextBtn->setEnabled(true);
}

void TCheckForm::MaskEdit1Change() {
    TBusyCursor busy;
    // Without a result the filtered list is shown empty.
    if (!result_) {
        TicketList3Model->SetRows(nullptr, {});
    } else {
        // Rows are picked from the result's per-ticket counts against the minimum parsed from the
        // edit's text.
        TicketList3Model->SetRows(result_,
                                  RowsAtLeast(result_->Counts, MinimumOfText(MaskEdit1->text())));
    }
    // Any edit, even to empty text, shows the filtered list on top of the full one.
    TicketList3->show();
    TicketList3->raise();
}

TCheckPrintData TCheckForm::PrintData() const {
    TCheckPrintData data;
    // Hidden labels are left out, so the printout has the same optional lines as the screen.
    if (!Label2->isHidden())
        data.Note = Label2->text();
    data.NumbersDrawn = NumbersLabel->text();
    if (!BonusLabel->isHidden())
        data.Bonus = BonusLabel->text();
    data.DrawDate = drawDate_;
    data.Description = lottery_.Description;
    data.NumbersDrawnCount = lottery_.NumbersDrawn;
    // The list that is visible decides what is printed: the filtered one once the minimum has been
    // edited, otherwise every ticket.
    data.Lines = (TicketList3->isHidden() ? TicketList2Model : TicketList3Model)->Lines();
    // Every summary line is printed, not only the one selected in the combo box.
    for (int i = 0; i < ComboBox1->count(); ++i)
        data.Summary.append(ComboBox1->itemText(i));
    return data;
}

void TCheckForm::PrintButton2Click() {
    ReportSystem1.RunReport(this);
}

void TCheckForm::HelpBtnClick() {
    kit::ShowHelp(HelpTopic);
}

// ---------------------------------------------------------------- the command

void CheckTickets1Click(shell::TMainForm& main) {
    // Asks for a .tic file in the program's folder; an empty path means the user cancelled.
    const QString path = kit::PickOpenFile(
        &main, QStringLiteral("Check Ticket File"), kit::ProgramFolder(), QStringLiteral("*.tic"),
        QStringLiteral("Ticket Files (*.TIC)|*.tic"), QStringLiteral("tic"), 151);
    if (path.isEmpty())
        return;
    QString refusal;
    try {
        // A non-empty text refuses the file because its header does not fit the current lottery. A
        // header that cannot be read gives its own message instead.
        refusal = TicketHeaderRefusal(QFileInfo(path).fileName(), ReadTicketHeaderValues(path),
                                      shell::LotteryInfo.GameType,
                                      shell::RegularCount(shell::LotteryInfo));
    } catch (const EPlayFileError& error) {
        refusal = error.Message();
    }
    if (!refusal.isEmpty()) {
        kit::ShowMessage(refusal);
        return;
    }
    // The dialog lives on the stack for the length of the modal run, over the main form's drawing
    // engine.
    TCheckForm form(path, main.Engine1, shell::LotteryInfo, &main);
    kit::ExecModal(form);
}

} // namespace play
