/*
 * A wheel editor dialog built on a table model over one TWheel, whose cells the grid shows and
 * edits in place. The constructor lays out five edits, the grid and four buttons, and wires the
 * report callbacks. Leaving the numbers-per-ticket or tickets edit resizes the model's columns or
 * rows right away. Save runs a fixed order: it commits a cell being typed in, checks the sizes,
 * resizes and stamps the texts, then checks the cells before choosing a path and writing. The
 * refusing_ flag is shared between Refuse and the focus filter, so that a refusal's own focus
 * moves run no exit handler.
 */
#include "play/Wheel.h"

#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "kit/RefusedEntry.h"
#include "kit/ScreenFit.h"
#include "play/PlayReport.h"
#include "shell/HelpContext.h"
#include "shell/LotteryInfo.h"
#include "shell/Main.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace play {

namespace {

// Grid columns and rows before a wheel has its sizes.
constexpr int kStartColumns = 6;
constexpr int kStartRows = 1;

// The cell editor: one or two digits.
class TPositionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Every edit trigger opens a line edit that takes at most two digits, so setData usually sees
    // digits or an empty text. The validator is a child of the editor and is deleted with it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setMaxLength(2);
        editor->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,2}")), editor));
        return editor;
    }
};

// The check for kTypedZeroPosition must come before the general case, or a typed zero would print
// as that stored value. For example, 0 gives "", 7 gives "07" and 42 gives "42".
QString PositionText(std::uint8_t position) {
    if (position == 0)
        return {};
    if (position == kTypedZeroPosition)
        return QStringLiteral("00");
    return QString::number(position).rightJustified(2, u'0');
}

// The edit is between seven and nine zero digits wide in its own font, plus 12 pixels, so it fits
// the largest counts without stretching across the dialog.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int helpContext) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    const QFontMetrics metrics(edit->font());
    edit->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("0000000")) + 12);
    edit->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("000000000")) + 12);
    shell::SetHelpContext(edit, helpContext);
    return edit;
}

// Auto-default is off, so Enter pressed in an edit or a cell presses none of these buttons. A help
// context of 0 leaves the button without one.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        int helpContext) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    if (helpContext)
        shell::SetHelpContext(button, helpContext);
    return button;
}

} // namespace

// The model starts with kStartRows by kStartColumns cells, so the grid has columns before any
// sizes are typed or a wheel is loaded.
TWheelModel::TWheelModel(QObject* parent) : QAbstractTableModel(parent) {
    ResizeWheel(wheel_, kStartRows, kStartColumns);
}

// A reset is used because the row count, the column count and every cell can change at once.
void TWheelModel::SetWheel(TWheel wheel) {
    beginResetModel();
    wheel_ = std::move(wheel);
    endResetModel();
}

// Unchanged sizes return before the reset, so the view keeps its current cell and scroll position
// when an edit is left without a change.
void TWheelModel::Resize(int rows, int columns) {
    if (rows == wheel_.T && columns == wheel_.K)
        return;
    beginResetModel();
    ResizeWheel(wheel_, rows, columns);
    endResetModel();
}

// No signal is sent, because the model shows none of these texts.
void TWheelModel::SetTexts(const TWheelTexts& texts) {
    wheel_.Texts = texts;
}

// A flat table: only the invisible root has rows.
int TWheelModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : wheel_.T;
}

int TWheelModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : wheel_.K;
}

// Both roles give the same text, so an editor opens holding "07" or "00", just as the cell shows
// it.
QVariant TWheelModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return PositionText(wheel_.At(index.row(), index.column()));
}

// The text is trimmed before it is parsed. An empty text clears the cell to 0, and "0" or "00"
// store kTypedZeroPosition. Texts longer than two characters, negative numbers and non-numbers
// return false with the cell left unchanged. For example, " 7 " stores 7, "-1" is refused by the
// sign test, and "123" is refused by its length.
bool TWheelModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString().trimmed();
    int position = 0;
    if (!text.isEmpty()) {
        bool ok = false;
        position = text.toInt(&ok);
        if (!ok || text.size() > 2 || position < 0)
            return false;
        // A typed 0 is kept apart from an empty cell; the save refuses it, as numbers above n.
        if (position == 0)
            position = kTypedZeroPosition;
    }
    // Cells are kept row-major: in a wheel of 6 columns, row 2 column 3 is byte 2*6+3 = 15.
    wheel_.Positions[static_cast<std::size_t>(index.row()) * wheel_.K + index.column()] =
        static_cast<std::uint8_t>(position);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

// Every valid cell can be selected and edited; emptiness or range is judged only at save time.
Qt::ItemFlags TWheelModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Sections are 0-based, so section 0 is labelled as row 1. The column numbers are for views that
// show the horizontal header; this form hides it.
QVariant TWheelModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return WheelRowLabel(section + 1);
    return QString::number(section + 1);
}

// The 3-or-4 test comes first, so 1 or 2 drawn fall to the last line and give 3, while 9 drawn
// gives 2.
int WheelPrintColumns(const shell::TLotteryInfo* openSet) {
    if (!openSet)
        return 3;
    const int drawn = openSet->NumbersDrawn;
    if (drawn == 3 || drawn == 4)
        return 4;
    return drawn > 8 ? 2 : 3;
}

TWheelForm::TWheelForm(const shell::TLotteryInfo* openSet, QWidget* parent)
    : QDialog(parent), openSet_(openSet), model_(this) {
    setObjectName(QStringLiteral("WheelForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    shell::InstallContextHelp(this);

    NumbersPerTicket = MakeEdit(this, "NumbersPerTicket", 175);
    Numbers = MakeEdit(this, "Numbers", 176);
    Tickets = MakeEdit(this, "Tickets", 177);
    Match = MakeEdit(this, "Match", 178);
    Correct = MakeEdit(this, "Correct", 179);
    auto* sizes = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {{"Numbers Per Ticket: ", NumbersPerTicket},
                                                       {"Total Numbers in Wheel:", Numbers},
                                                       {"Number of Tickets:", Tickets}};
    int row = 0;
    for (const auto& [caption, edit] : rows) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(edit);
        sizes->addWidget(label, row, 0);
        sizes->addWidget(edit, row, 1);
        ++row;
    }
    auto* guarantee = new QGroupBox(QStringLiteral("Prize Guarantee:"), this);
    auto* guaranteeLayout = new QGridLayout(guarantee);
    guaranteeLayout->addWidget(Match, 0, 0);
    guaranteeLayout->addWidget(new QLabel(QStringLiteral("numbers match if"), guarantee), 0, 1);
    guaranteeLayout->addWidget(Correct, 1, 0);
    guaranteeLayout->addWidget(new QLabel(QStringLiteral("numbers are correct"), guarantee), 1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(sizes);
    top->addWidget(guarantee);
    top->addStretch();

    // The grid shows the form's own model, so every cell edit goes through TWheelModel::setData.
    GamesGrid = new QTableView(this);
    GamesGrid->setObjectName(QStringLiteral("GamesGrid"));
    shell::SetHelpContext(GamesGrid, 180);
    GamesGrid->setModel(&model_);
    GamesGrid->setItemDelegate(new TPositionDelegate(GamesGrid));
    // Any edit trigger, typing included, opens the cell's two-digit editor at once.
    GamesGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    GamesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves from cell to cell inside the grid instead of leaving it.
    GamesGrid->setTabKeyNavigation(true);
    GamesGrid->horizontalHeader()->hide();
    const QFontMetrics metrics(GamesGrid->font());
    GamesGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every column is wide enough for two digits plus 14 pixels, and is fixed, so no column is
    // measured from its contents.
    GamesGrid->horizontalHeader()->setDefaultSectionSize(
        metrics.horizontalAdvance(QStringLiteral("00")) + 14);
    // Fixed row heights and a fixed label column: a million rows are never measured.
    GamesGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GamesGrid->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    GamesGrid->verticalHeader()->setFixedWidth(
        metrics.horizontalAdvance(QStringLiteral("000000.")) + 12);
    // The grid stays disabled until a wheel is loaded, a ticket count is accepted or a save runs,
    // each of which enables it.
    GamesGrid->setEnabled(false);
    auto* ticketsLabel = new QLabel(QStringLiteral("Tickets"), this);
    ticketsLabel->setBuddy(GamesGrid);

    SaveButton = MakeButton(this, "SaveButton", QStringLiteral("&Save"), 181);
    PrintButton = MakeButton(this, "PrintButton", QStringLiteral("&Print"), 182);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("&Close"), 183);
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Help"), 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {SaveButton, PrintButton, CancelBtn, HelpBtn})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ticketsLabel);
    layout->addWidget(GamesGrid, 1);
    layout->addLayout(buttons);
    // Room for the label column and seven number columns with the scroll bar.
    setMinimumWidth(std::max(GamesGrid->verticalHeader()->width() +
                                 8 * GamesGrid->horizontalHeader()->defaultSectionSize() + 40,
                             layout->sizeHint().width()));
    // The dialog starts thirty lines of the grid's font tall.
    resize(minimumWidth(), metrics.height() * 30);

    // The tab order follows the layout from top to bottom, with the grid between the guarantee
    // edits and the buttons.
    setTabOrder(NumbersPerTicket, Numbers);
    setTabOrder(Numbers, Tickets);
    setTabOrder(Tickets, Match);
    setTabOrder(Match, Correct);
    setTabOrder(Correct, GamesGrid);
    setTabOrder(GamesGrid, SaveButton);
    setTabOrder(SaveButton, PrintButton);
    setTabOrder(PrintButton, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);

    // Only these two edits are watched, because only the ticket size and ticket count change the
    // grid's shape. The other three are read at save and print time.
    NumbersPerTicket->installEventFilter(this);
    Tickets->installEventFilter(this);
    connect(SaveButton, &QPushButton::clicked, this, &TWheelForm::SaveButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TWheelForm::PrintButtonClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TWheelForm::HelpBtnClick);

    ReportSystem1.SetupTitle = QStringLiteral("Wheeling System Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Wheeling System Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Wheeling System Preview");
    // The callbacks capture this. ReportSystem1 is a member, so it cannot outlive the form it
    // calls back into.
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        ReportSystem1PrintHeader(report);
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) { ReportSystem1Print(report); };
    // FormCreate reads shell::NewWheel, so the title and help context reflect the command in force
    // when the form is made.
    FormCreate();
}

// The same NewWheel == 1 test selects the help topic in HelpBtnClick and selects how the save path
// is found.
void TWheelForm::FormCreate() {
    setWindowTitle(shell::NewWheel == 1 ? QStringLiteral("New Wheeling System File")
                                        : QStringLiteral("Edit Wheeling System File"));
    shell::SetHelpContext(this, shell::NewWheel == 1 ? 119 : 130);
}

// The window only ever widens here. A wheel with fewer columns leaves the window at its current
// width.
void TWheelForm::FitGridColumns() {
    // Wide enough to show every number column whole, as far as the screen allows.
    const int needed = GamesGrid->verticalHeader()->width() +
                       model_.columnCount() * GamesGrid->horizontalHeader()->defaultSectionSize() +
                       GamesGrid->verticalScrollBar()->sizeHint().width() +
                       2 * GamesGrid->frameWidth() + layout()->contentsMargins().left() +
                       layout()->contentsMargins().right();
    if (width() < needed)
        kit::ResizeWithinScreen(*this, QSize(needed, height()));
}

// The texts are given in the order of TWheelTexts' members, the same order LoadWheel uses to fill
// the edits.
TWheelTexts TWheelForm::Texts() const {
    return {NumbersPerTicket->text(), Numbers->text(), Tickets->text(), Match->text(),
            Correct->text()};
}

void TWheelForm::LoadWheel(TWheel wheel, const QString& fileName) {
    NumbersPerTicket->setText(wheel.Texts.NumbersPerTicket);
    Numbers->setText(wheel.Texts.Numbers);
    Tickets->setText(wheel.Texts.Tickets);
    Match->setText(wheel.Texts.Match);
    Correct->setText(wheel.Texts.Correct);
    // ExtraRows and T are read before the wheel is moved into the model, after which this copy can
    // no longer be relied on.
    const std::int64_t extra = wheel.ExtraRows;
    const int t = wheel.T;
    model_.SetWheel(std::move(wheel));
    GamesGrid->setEnabled(true);
    FitGridColumns();
    // For example, a file with 105 rows whose third line gives 100 reports 5 extra rows and that
    // only the first 100 are kept.
    if (extra > 0)
        kit::ShowMessage(QStringLiteral("%1 holds %2 more ticket rows than the %3 its third line "
                                        "gives. Saving it keeps only the first %3.")
                             .arg(fileName)
                             .arg(extra)
                             .arg(t));
}

// The cast inside left() is valid only because the && checks the event type first and calls left()
// last. While refusing_ is set, moving the focus back to a refused edit takes it from the other
// watched edit; without the flag, that edit's exit handler would run in the middle of the refusal.
// The event is always passed on.
bool TWheelForm::eventFilter(QObject* watched, QEvent* event) {
    // A message box or a menu taking the focus is no exit from the edit.
    const auto left = [event] {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    if (event->type() == QEvent::FocusOut && !refusing_ && left()) {
        if (watched == NumbersPerTicket)
            NumbersPerTicketExit();
        else if (watched == Tickets)
            TicketsExit();
    }
    return QDialog::eventFilter(watched, event);
}

// An empty text leaves the grid alone. A number from 1 to kMaxWheelNumbers resizes the columns and
// keeps the row count, so typing 7 with one row gives a 1-by-7 grid. This exit does not enable the
// grid; the tickets exit and the save do.
void TWheelForm::NumbersPerTicketExit() {
    const QString text = NumbersPerTicket->text();
    if (text.isEmpty())
        return;
    const std::optional<int> k = ParseInteger(text.toStdString());
    if (!k) {
        Refuse(NumbersPerTicket, NotIntegerMessage(text.toStdString()));
        return;
    }
    if (*k < 1 || *k > kMaxWheelNumbers) {
        Refuse(
            NumbersPerTicket,
            QStringLiteral("The numbers per ticket must be from 1 to %1.").arg(kMaxWheelNumbers));
        return;
    }
    model_.Resize(model_.Wheel().T, *k);
    FitGridColumns();
}

void TWheelForm::TicketsExit() {
    const QString text = Tickets->text();
    if (text.isEmpty())
        return;
    const std::optional<int> t = ParseInteger(text.toStdString());
    if (!t) {
        Refuse(Tickets, NotIntegerMessage(text.toStdString()));
        return;
    }
    // A zero or negative count is passed over in silence rather than refused. The save's size
    // check judges it later.
    if (*t <= 0)
        return;
    if (*t > kMaxWheelTickets) {
        Refuse(Tickets, QStringLiteral("The number of tickets must be from 1 to %1.")
                            .arg(QLocale(QLocale::English).toString(kMaxWheelTickets)));
        return;
    }
    model_.Resize(*t, model_.Wheel().K);
    GamesGrid->setEnabled(true);
}

// TWheelField::Cell, and any value not listed, gives null, so ShowProblem points at a grid cell
// instead of an edit.
QLineEdit* TWheelForm::EditOf(TWheelField field) const {
    switch (field) {
    case TWheelField::NumbersPerTicket:
        return NumbersPerTicket;
    case TWheelField::Numbers:
        return Numbers;
    case TWheelField::Tickets:
        return Tickets;
    case TWheelField::Match:
        return Match;
    case TWheelField::Correct:
        return Correct;
    case TWheelField::Cell:
        break;
    }
    return nullptr;
}

void TWheelForm::Refuse(QLineEdit* edit, const QString& message) {
    // The rollback sets refusing_ and restores its previous value when Refuse returns, even by an
    // exception, so nested refusals leave the flag as they found it.
    const QScopedValueRollback guard(refusing_, true);
    kit::RefuseEntry(edit, message);
}

void TWheelForm::ShowProblem(const TWheelProblem& problem) {
    if (QLineEdit* edit = EditOf(problem.Field)) {
        Refuse(edit, problem.Message);
        return;
    }
    // For a cell problem, the cell is made current, scrolled into view and given the focus before
    // the message shows, so the user sees where the problem is.
    const QModelIndex cell = model_.index(problem.Row, problem.Column);
    GamesGrid->setCurrentIndex(cell);
    GamesGrid->scrollTo(cell);
    GamesGrid->setFocus();
    kit::ShowMessage(problem.Message);
}

// An empty result means the user gave up, either at the file dialog or at the replace question.
QString TWheelForm::ChooseNewWheelPath(int k, bool full) {
    const QString extension = WheelExtension(k, full);
    const QString filter = full ? QStringLiteral("Full wheels (*.%1)|*.%1").arg(extension)
                                : QStringLiteral("Abbreviated wheels (*.%1)|*.%1").arg(extension);
    // The wheel lists look only in the wheels folder; a new wheel's save makes it.
    QDir().mkpath(kit::WheelsDirectory());
    const QString picked =
        kit::PickSaveFile(this, QStringLiteral("Save Wheeling System File"), kit::WheelsDirectory(),
                          QStringLiteral("*.") + extension, filter, extension);
    if (picked.isEmpty())
        return {};
    // The extension says what the wheel is; a typed other one is replaced, the name kept.
    const QFileInfo info(picked);
    if (info.suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return picked;
    // The name is kept up to its last dot. For example, "my.wheel.txt" becomes "my.wheel." plus
    // the wheel's extension, in the same folder, and only this renamed path is checked for an
    // existing file here.
    const QString path = info.dir().filePath(info.completeBaseName() + u'.' + extension);
    if (QFileInfo::exists(path) &&
        kit::AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                          .arg(QFileInfo(path).fileName())) != kit::Answer::Yes)
        return {};
    return path;
}

// The open editor is a child of the grid's viewport. Invoking the view's commitData slot by name
// passes the editor's text through the delegate to setData. Without it, the save or print would
// read the cell's old value.
void TWheelForm::CommitCellEdit() {
    // A cell being typed in when the save or print is reached by its key: take its text first.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->parentWidget() == GamesGrid->viewport())
        QMetaObject::invokeMethod(GamesGrid, "commitData", Q_ARG(QWidget*, focused));
}

void TWheelForm::SaveButtonClick() {
    CommitCellEdit();
    TWheelSizes sizes;
    if (const auto problem = CheckWheelSizes(Texts(), sizes)) {
        ShowProblem(*problem);
        return;
    }
    // The model is resized to the checked sizes before the cells are checked, so the check sees
    // exactly the declared T by K cells. Cells beyond these sizes are dropped and new cells start
    // empty.
    model_.Resize(sizes.T, sizes.K);
    model_.SetTexts(Texts());
    GamesGrid->setEnabled(true);
    // This is a copy: N, M and C are set on the copy that is checked and written, not on the
    // model's wheel.
    TWheel wheel = model_.Wheel();
    wheel.N = sizes.N;
    wheel.M = sizes.M;
    wheel.C = sizes.C;
    if (const auto problem = CheckWheelCells(wheel)) {
        ShowProblem(*problem);
        return;
    }
    const bool full = IsFullWheel(wheel.K, wheel.M, wheel.C);
    QString path;
    // A new wheel asks for a path, and cancelling ends the save without a message. An edited wheel
    // is written back over its file in the wheels folder.
    if (shell::NewWheel == 1) {
        path = ChooseNewWheelPath(wheel.K, full);
        if (path.isEmpty())
            return;
    } else {
        path = kit::WheelsDirectory() + shell::EditedWheelFile;
    }
    try {
        WriteWheelFile(path, wheel);
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return;
    }
    const QString extension = WheelExtension(wheel.K, full);
    // An edited wheel whose sizes or guarantee changed can need a different extension than its
    // file already has. It is saved under its old name anyway, and the user is told the name now
    // lists it wrongly.
    if (shell::NewWheel != 1 &&
        QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        kit::ShowMessage(QStringLiteral("%1 was saved under its name, but the wheel is now %2 "
                                        "wheel with %3 numbers per ticket: its name lists it "
                                        "wrongly. A name ending in .%4 would list it rightly.")
                             .arg(shell::EditedWheelFile, full ? QStringLiteral("a full")
                                                               : QStringLiteral("an abbreviated"))
                             .arg(wheel.K)
                             .arg(extension));
}

void TWheelForm::PrintButtonClick() {
    CommitCellEdit();
    // Printing checks only that the texts are present, not the cell-by-cell rules, so an unsaved
    // or invalid grid can still be printed as it stands.
    if (const auto problem = CheckWheelPresence(Texts())) {
        ShowProblem(*problem);
        return;
    }
    ReportSystem1.RunReport(this);
}

void TWheelForm::ReportSystem1PrintHeader(kit::TBaseReport& report) {
    const TWheelTexts texts = Texts();
    PrintPlayPageHeader(report, [&] {
        report.PrintLine(QStringLiteral("Prize Guarantee: If ") + texts.Correct +
                         QStringLiteral(" of the ") + texts.Numbers +
                         QStringLiteral(" numbers are correct, ") +
                         QStringLiteral("at least 1 ticket will match ") + texts.Match +
                         QStringLiteral(" numbers"));
        report.NextLine();
        const auto k = ParseInteger(texts.NumbersPerTicket.toStdString());
        const auto m = ParseInteger(texts.Match.toStdString());
        const auto c = ParseInteger(texts.Correct.toStdString());
        // The heading says Full only when all three texts parse and form a full wheel. Any text
        // that does not parse gives Abbreviated.
        const bool full = k && m && c && IsFullWheel(*k, *m, *c);
        report.SetUnderlineStyle(true);
        report.PrintCentredAt(report.PaperWidth() * 0.5,
                              (full ? QStringLiteral("Full Wheeling System - ")
                                    : QStringLiteral("Abbreviated Wheeling System - ")) +
                                  texts.Numbers + QStringLiteral(" numbers, ") + texts.Tickets +
                                  QStringLiteral(" tickets"));
        report.NextLine();
    });
}

void TWheelForm::ReportSystem1Print(kit::TBaseReport& report) {
    const TWheel& wheel = model_.Wheel();
    // Rows come from the model's T, not from the Tickets text. For example, row 1 of a 3-column
    // wheel holding 1, 2 and 3 prints its label, two spaces, then "01 02 03 ".
    PrintInColumns(report, static_cast<std::size_t>(wheel.T), WheelPrintColumns(openSet_),
                   [&](std::size_t row) {
                       QString cells;
                       cells.reserve(wheel.K * 3);
                       for (int column = 0; column < wheel.K; ++column)
                           cells += PositionText(wheel.At(static_cast<int>(row), column)) + u' ';
                       return TColumnLine{
                           WheelRowLabel(static_cast<int>(row) + 1) + QStringLiteral("  "), cells};
                   });
}

void TWheelForm::HelpBtnClick() {
    // This uses the same new-or-edit choice of help topic as FormCreate.
    kit::ShowHelp(shell::NewWheel == 1 ? 119 : 130);
}

} // namespace play
