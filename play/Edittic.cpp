/*
 * A ticket editor: the tickets of one file go into a list, and the ticket picked there is shown in
 * a grid of entry boxes, one for each number and one for the bonus. When a box loses the focus its
 * text is checked and written back into the list. A sum or odd range filter copies the full list
 * into a second list and narrows that copy. Deletions and additions made in the copy are tracked
 * (filterOriginRows_, filterDeleted_, filteredChanged_) and carried back only when the user
 * agrees. Save and Print use whichever list is shown, and closing with unsaved changes asks to
 * save first.
 */
#include "play/Edittic.h"

#include "engine/TblEngine.h"
#include "kit/BusyCursor.h"
#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "kit/RefusedEntry.h"
#include "play/PlayReport.h"
#include "shell/DrawingFiles.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"
#include "shell/Windows1252.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace play {

namespace {

// At least ten entry boxes are made even for short tickets, and the grid wraps every ten, so box
// 12 (index 11) goes to row 1, column 1.
constexpr int kEditsAtLeast = 10;
constexpr int kEditsPerRow = 10;
// No ticket reaches a sum beyond 99 numbers of 99; bounds are kept well inside int.
constexpr double kBoundLimit = 1000000;

// Buttons are not auto-default, so pressing Enter while a box has the focus does not click the
// button that last had it. A zero help context leaves the button without one.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        int helpContext) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    if (helpContext)
        shell::SetHelpContext(button, helpContext);
    return button;
}

// A bound box starts disabled because its filter starts on "All". It is wide enough for six digits
// plus a 12-pixel margin.
QLineEdit* MakeBoundEdit(QWidget* parent, const char* name, int helpContext) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEnabled(false);
    const QFontMetrics metrics(edit->font());
    edit->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("000000")) + 12);
    shell::SetHelpContext(edit, helpContext);
    return edit;
}

// The explicit length is passed, so the whole view is converted and no terminator is needed.
QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Averages the sum and the odd count of the regular numbers over the last `window` drawings. It
// moves to the last drawing, steps back window-1, then reads P1..Pn of each drawing going forward.
// For example, a window of 3 with drawing sums 100, 120 and 110 gives Sum 110. It gives no value
// for a non-positive window or count, or when the engine throws.
std::optional<TDrawingAverages> DrawingAverages(tbl::TEngine& engine, int regularCount,
                                                int window) {
    if (window <= 0 || regularCount <= 0)
        return std::nullopt;
    try {
        engine.GoBottom();
        // Stepping back window-1 from the last drawing makes the last drawing the final one read.
        // With a window of 10 the read starts nine drawings earlier.
        engine.Skip(-(window - 1));
        std::int64_t sum = 0, odd = 0;
        // The loop also stops at the end of the table, but the totals are still divided by the
        // full `window`.
        for (int drawing = 0; drawing < window && !engine.Eof(); ++drawing) {
            for (int position = 1; position <= regularCount; ++position) {
                std::string field = "P";
                field += std::to_string(position);
                const std::string text = engine.FieldText(field);
                const std::optional<int> value = ParseInteger(text);
                // A field that does not parse as an integer adds to neither total.
                if (!value)
                    continue;
                sum += *value;
                // The odd count is the number of odd values per drawing, summed over the window
                // and then averaged like the sum.
                odd += *value % 2 != 0;
            }
            engine.Skip(1);
        }
        return TDrawingAverages{static_cast<double>(sum) / window,
                                static_cast<double>(odd) / window};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Turns a game type code into the TypeLabel text. Types 5 and 6 choose Pick 3 only when k is 3,
// and otherwise Pick 4. Type 7 chooses Pick 5 only when k is 5, and otherwise Pick 6. Any unlisted
// type gives an empty string.
QString TicketTypeLabel(int gameType, int k) {
    switch (gameType) {
    case 0:
        return QStringLiteral("Game Type: Big Game");
    case 1:
        return QStringLiteral("Game Type; Daily Millions");
    case 2:
        return QStringLiteral("Game Type: California Decco");
    case 3:
        return QStringLiteral("Game Type: Keno");
    case 4:
        return QStringLiteral("Game Type: PA Keystone");
    case 5:
    case 6:
        return k == 3 ? QStringLiteral("Game Type: Pick 3") : QStringLiteral("Game Type: Pick 4");
    case 7:
        return k == 5 ? QStringLiteral("Game Type: Pick 5") : QStringLiteral("Game Type: Pick 6");
    case 8:
        return QStringLiteral("Game Type: Powerball");
    case 9:
        return QStringLiteral("Game Type: Quinto");
    case 10:
        return QStringLiteral("Game Type: Tri-State");
    case 11:
        return QStringLiteral("Game Type: Tri-West");
    case 12:
        return QStringLiteral("Game Type: NY Lucky Day");
    default:
        return {};
    }
}

// Gives the BonusLabel note. Types 0, 4, 8 and 12, and type 10 with five numbers, say that the
// last column is left out of the counts. Type 1 describes its columns instead. Every other type
// gets an empty string, and FormCreate hides the label for it.
QString TicketBonusLabel(int gameType, int k) {
    const QString notCounted =
        QStringLiteral(" It is not included in the sum, odd, or even numbers.");
    switch (gameType) {
    case 0:
        return QStringLiteral("The number in the last column is the bonus number.") + notCounted;
    case 4:
        return QStringLiteral("The number in the last column is the Key ball.") + notCounted;
    case 8:
        return QStringLiteral("The number in the last column is the Powerball.") + notCounted;
    case 10:
        return k == 5 ? QStringLiteral("The last column is the bonus.") + notCounted : QString();
    case 12:
        return QStringLiteral("The last column is the Lucky number.") + notCounted;
    case 1:
        return QStringLiteral("The columns represent R R W W B B");
    default:
        return {};
    }
}

// Gives the number of print columns. It is three when tickets hold 3 numbers or the open set draws
// 4. Otherwise it is two above 8 numbers per ticket and three up to 8, so k=10 gives 2 and k=6
// gives 3.
int TicketPrintColumns(int k, const shell::TLotteryInfo* openSet) {
    if (k == 3 || (openSet && openSet->NumbersDrawn == 4))
        return 3;
    return k > 8 ? 2 : 3;
}

// The value is clamped to ±kBoundLimit before rounding, so the int conversion stays in range:
// "123.6" gives 124 and "5e9" gives 1000000. FilterExit catches the conversion error raised when
// the text is no number.
int FilterBound(const QString& text) {
    const double value = std::clamp(kit::TextToFloat(text), -kBoundLimit, kBoundLimit);
    return static_cast<int>(kit::RoundToNearest(value));
}

// Builds every widget, layout, connection and report callback first. It then calls FormCreate to
// fill them from `file`, and sizes the list to its widest line last.
TEditTicForm::TEditTicForm(const QString& path, TTicketFile file,
                           const shell::TLotteryInfo* openSet, tbl::TEngine* engine,
                           QWidget* parent)
    : QDialog(parent), path_(path), openSet_(openSet), engine_(engine) {
    setObjectName(QStringLiteral("EditTicForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    shell::SetHelpContext(this, 129);
    shell::InstallContextHelp(this);
    // The layout (K, Bonus, Card) decides how many boxes are shown and whether counts and filters
    // apply.
    layout_ = TTicketLayout::For(file.GameType, file.NumbersPerTicket);

    TicketListModel = new TTicketListModel(this);
    TicketList2Model = new TTicketListModel(this);
    TicketList = new QListView(this);
    TicketList->setObjectName(QStringLiteral("TicketList"));
    TicketList2 = new QListView(this);
    TicketList2->setObjectName(QStringLiteral("TicketList2"));
    for (auto [list, model] :
         {std::pair{TicketList, TicketListModel}, std::pair{TicketList2, TicketList2Model}}) {
        SetUpTicketListView(*list, *model);
        shell::SetHelpContext(list, 226);
    }
    // The filtered list stays hidden until a range filter is chosen. VisibleList and VisibleModel
    // choose between the two lists by this hidden state.
    TicketList2->hide();
    TicketsLabel = new QLabel(this);
    TicketsLabel->setObjectName(QStringLiteral("TicketsLabel"));

    GroupBox3 = new QGroupBox(this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* editGrid = new QGridLayout;
    // Example: K=6 with a bonus needs 7 boxes, but 10 are made and FormCreate hides the extra
    // ones. K=20 gets 20 boxes in two rows.
    const int editCount = std::max(kEditsAtLeast, layout_.K + (layout_.Bonus ? 1 : 0));
    const int editWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0AC")) + 14;
    for (int i = 0; i < editCount; ++i) {
        auto* edit = new QLineEdit(GroupBox3);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edit->setFixedWidth(editWidth);
        // Card tickets allow three characters per box, and other tickets two.
        edit->setMaxLength(layout_.Card ? 3 : 2);
        shell::SetHelpContext(edit, 227);
        // The filter catches focus-out, which commits the box's text through AddToList.
        edit->installEventFilter(this);
        editGrid->addWidget(edit, i / kEditsPerRow, i % kEditsPerRow);
        Edits.push_back(edit);
    }
    TicketSum = new QLabel(QStringLiteral("Sum: 0"), GroupBox3);
    TicketSum->setObjectName(QStringLiteral("TicketSum"));
    TicketOdd = new QLabel(QStringLiteral("Odd: 0"), GroupBox3);
    TicketOdd->setObjectName(QStringLiteral("TicketOdd"));
    TicketEven = new QLabel(QStringLiteral("Even: 0"), GroupBox3);
    TicketEven->setObjectName(QStringLiteral("TicketEven"));
    auto* counts = new QHBoxLayout;
    for (QLabel* label : {TicketSum, TicketOdd, TicketEven})
        counts->addWidget(label);
    counts->addStretch();
    auto* ticketLayout = new QVBoxLayout(GroupBox3);
    ticketLayout->addLayout(editGrid);
    ticketLayout->addLayout(counts);

    TypeLabel = new QLabel(this);
    TypeLabel->setObjectName(QStringLiteral("TypeLabel"));
    BonusLabel = new QLabel(this);
    BonusLabel->setObjectName(QStringLiteral("BonusLabel"));
    BonusLabel->setWordWrap(true);

    // Builds one filter group. "All" starts checked, matching the disabled bound boxes. The bound
    // boxes get the event filter so that leaving one applies the range.
    auto makeFilter = [this](const QString& caption, QGroupBox*& group, QRadioButton*& all,
                             const char* allName, int allHelp, QRadioButton*& range,
                             const char* rangeName, int rangeHelp, QLineEdit*& from,
                             const char* fromName, int fromHelp, QLineEdit*& to, const char* toName,
                             int toHelp, QLabel*& average, const char* averageName) {
        group = new QGroupBox(caption, this);
        all = new QRadioButton(QStringLiteral("All"), group);
        all->setObjectName(QString::fromLatin1(allName));
        all->setChecked(true);
        shell::SetHelpContext(all, allHelp);
        range = new QRadioButton(QStringLiteral("Range"), group);
        range->setObjectName(QString::fromLatin1(rangeName));
        shell::SetHelpContext(range, rangeHelp);
        from = MakeBoundEdit(group, fromName, fromHelp);
        to = MakeBoundEdit(group, toName, toHelp);
        average = new QLabel(group);
        average->setObjectName(QString::fromLatin1(averageName));
        auto* grid = new QGridLayout(group);
        grid->addWidget(all, 0, 0);
        grid->addWidget(range, 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("From:"), group), 0, 1);
        grid->addWidget(from, 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("To:"), group), 1, 1);
        grid->addWidget(to, 1, 2);
        grid->addWidget(average, 2, 0, 1, 3);
        from->installEventFilter(this);
        to->installEventFilter(this);
    };
    makeFilter(QStringLiteral("Sum Filter"), SumFilter, AllSumsBtn, "AllSumsBtn", 228, RangeSumBtn,
               "RangeSumBtn", 229, FromSum, "FromSum", 230, ToSum, "ToSum", 231, AverageSumLabel,
               "AverageSumLabel");
    makeFilter(QStringLiteral("Odd Filter"), OddFilter, AllOddBtn, "AllOddBtn", 232, RangeOddBtn,
               "RangeOddBtn", 233, FromOdd, "FromOdd", 234, ToOdd, "ToOdd", 235, AverageOddLabel,
               "AverageOddLabel");

    AddButton = MakeButton(this, "AddButton", QStringLiteral("&Add"), 236);
    DeleteButton = MakeButton(this, "DeleteButton", QStringLiteral("&Delete"), 237);
    SaveButton = MakeButton(this, "SaveButton", QStringLiteral("&Save"), 238);
    PrintButton = MakeButton(this, "PrintButton", QStringLiteral("&Print"), 239);
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("&Close"), 240);
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Help"), 0);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(TicketsLabel);
    listColumn->addWidget(TicketList, 1);
    listColumn->addWidget(TicketList2, 1);
    auto* filters = new QHBoxLayout;
    filters->addWidget(SumFilter);
    filters->addWidget(OddFilter);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(GroupBox3);
    rightColumn->addWidget(TypeLabel);
    rightColumn->addWidget(BonusLabel);
    rightColumn->addLayout(filters);
    rightColumn->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(listColumn, 1);
    body->addLayout(rightColumn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button :
         {AddButton, DeleteButton, SaveButton, PrintButton, CancelBtn, HelpBtn})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // A change of current row reloads the boxes through Select, but only for the list that is
    // shown.
    connect(TicketList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { TicketListClick(); });
    connect(TicketList2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { TicketList2Click(); });
    connect(AddButton, &QPushButton::clicked, this, &TEditTicForm::AddButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TEditTicForm::DeleteButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TEditTicForm::SaveButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TEditTicForm::PrintButtonClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TEditTicForm::HelpBtnClick);
    // Both radio buttons of a group emit toggled on every switch. Acting only on `on` makes each
    // switch run a single handler.
    connect(AllSumsBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            AllSumsBtnClick();
    });
    connect(RangeSumBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RangeSumBtnClick();
    });
    connect(AllOddBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            AllOddBtnClick();
    });
    connect(RangeOddBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RangeOddBtnClick();
    });

    ReportSystem1.SetupTitle = QStringLiteral("Print Tickets Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Print Tickets Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Print Tickets Preview");
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        ReportSystem1PrintHeader(report);
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) { ReportSystem1Print(report); };

    // FormCreate must run after every widget exists, because it sets their texts, visibility and
    // models.
    FormCreate(std::move(file));
    const QFontMetrics metrics(TicketList->font());
    // The list is at least as wide as its widest line plus a scrollbar and 8 pixels of margin. The
    // dialog starts 32 text lines tall.
    TicketList->setMinimumWidth(TicketListModel->ScrollWidth() +
                                TicketList->verticalScrollBar()->sizeHint().width() + 8);
    resize(layout->sizeHint().width(), metrics.height() * 32);
}

// Fills the dialog from the loaded file and hands its tickets to the full list. The lowest and
// highest sum and odd count over all tickets become the starting filter bounds. They are also kept
// as Loaded* so that "All" can restore them.
void TEditTicForm::FormCreate(TTicketFile file) {
    kit::TBusyCursor busy;
    setWindowTitle(QStringLiteral("Edit Tickets (%1)").arg(QFileInfo(path_).fileName()));
    TicketsLabel->setText(file.CountText + QStringLiteral(" Tickets"));
    FileNumbersPerTicket = file.NumbersPerTicket;
    FileGameType = file.GameType;
    FileDescription = file.Description;
    // Shows boxes 0..K-1, plus box K when there is a bonus. For K=5 with a bonus, boxes 0 to 5
    // show.
    for (std::size_t i = 0; i < Edits.size(); ++i)
        Edits[i]->setVisible(static_cast<int>(i) < layout_.K ||
                             (layout_.Bonus && static_cast<int>(i) == layout_.K));
    // Card tickets have no sum or odd counts, so both filters are hidden.
    SumFilter->setVisible(!layout_.Card);
    OddFilter->setVisible(!layout_.Card);
    ShowAverages();
    TypeLabel->setText(TicketTypeLabel(FileGameType, FileNumbersPerTicket));
    const QString bonusNote = TicketBonusLabel(FileGameType, FileNumbersPerTicket);
    BonusLabel->setText(bonusNote);
    BonusLabel->setVisible(!bonusNote.isEmpty());

    // The starting values are meant to be passed by the first ticket: sums 95, 140 and 120 give 95
    // to 140. With no tickets the bounds stay at 10000 to 0 and 100 to 0.
    SumLow = 10000;
    SumHigh = 0;
    OddLow = 100;
    OddHigh = 0;
    const TTicketStore& tickets = file.Tickets;
    for (std::size_t i = 0; i < tickets.Count(); ++i) {
        const TTicketCounts counts = tickets.Counts(i);
        SumLow = std::min(SumLow, counts.Sum);
        SumHigh = std::max(SumHigh, counts.Sum);
        OddLow = std::min(OddLow, counts.Odd);
        OddHigh = std::max(OddHigh, counts.Odd);
    }
    // The counts are read before the store is moved into the model, since `file.Tickets` is empty
    // after the move.
    TicketListModel->SetStore(std::move(file.Tickets));
    TicketList2Model->SetStore(TTicketStore(layout_));
    FromSum->setText(QString::number(SumLow));
    ToSum->setText(QString::number(SumHigh));
    FromOdd->setText(QString::number(OddLow));
    ToOdd->setText(QString::number(OddHigh));
    LoadedSumLow = SumLow;
    LoadedSumHigh = SumHigh;
    LoadedOddLow = OddLow;
    LoadedOddHigh = OddHigh;
    // Making row 0 current emits currentChanged, which loads the first ticket through
    // TicketListClick.
    if (TicketListModel->rowCount() > 0)
        TicketList->setCurrentIndex(TicketListModel->index(0));
}

// Shows drawing averages only for non-card tickets, with an open set and engine given, and when
// the file's description decoded from Windows-1252 equals the open set's. The shared
// AnalysisWindow is recomputed before the drawings are read. The labels stay hidden whenever
// averages cannot be made.
void TEditTicForm::ShowAverages() {
    AverageSumLabel->hide();
    AverageOddLabel->hide();
    if (layout_.Card || !openSet_ || !engine_ ||
        shell::FromWindows1252(FileDescription) != openSet_->Description)
        return;
    shell::AnalysisWindow = shell::ComputeAnalysisWindow(
        shell::DrawingCutoffCount, shell::TotalDrawings, shell::HotCutoffCount);
    const auto averages =
        DrawingAverages(*engine_, shell::RegularCount(*openSet_), shell::AnalysisWindow);
    if (!averages)
        return;
    AverageSumLabel->setText(QStringLiteral("Drawing Average Sum: ") +
                             kit::RealToFixedText(averages->Sum, 1, 4));
    AverageOddLabel->setText(QStringLiteral("Drawing Average Odd: ") +
                             kit::RealToFixedText(averages->Odd, 1, 4));
    AverageSumLabel->show();
    AverageOddLabel->show();
}

// A filter is on when either group is set to "Range". MarkChanged, DeleteButtonClick and SaveTo
// test this.
bool TEditTicForm::Filtered() const {
    return RangeSumBtn->isChecked() || RangeOddBtn->isChecked();
}

QListView* TEditTicForm::VisibleList() const {
    return TicketList2->isHidden() ? TicketList : TicketList2;
}

TTicketListModel& TEditTicForm::VisibleModel() const {
    return TicketList2->isHidden() ? *TicketListModel : *TicketList2Model;
}

// The bonus box is the one right after the K number boxes, at index K.
QLineEdit* TEditTicForm::BonusEdit() const {
    return layout_.Bonus ? Edits[static_cast<std::size_t>(layout_.K)] : nullptr;
}

void TEditTicForm::FormActivate() {
    Select(TicketList);
}

void TEditTicForm::TicketListClick() {
    if (!TicketList->isHidden())
        Select(TicketList);
}

void TEditTicForm::TicketList2Click() {
    if (!TicketList2->isHidden())
        Select(TicketList2);
}

void TEditTicForm::SetEditsEnabled(bool enabled) {
    for (QLineEdit* edit : Edits)
        edit->setEnabled(enabled);
}

void TEditTicForm::ShowCounts(int sum, int odd, int even) {
    TicketSum->setText(QStringLiteral("Sum: %1").arg(sum));
    TicketOdd->setText(QStringLiteral("Odd: %1").arg(odd));
    TicketEven->setText(QStringLiteral("Even: %1").arg(even));
}

void TEditTicForm::ClearTicket(bool disable) {
    GroupBox3->setTitle(QString());
    ShowCounts(0, 0, 0);
    for (QLineEdit* edit : Edits)
        edit->clear();
    if (disable)
        SetEditsEnabled(false);
}

// Loads the current row of `list` into the boxes and makes SelectedTicket that row. AddToList and
// DeleteButtonClick later read SelectedTicket against the shown model. An empty list disables the
// boxes and leaves SelectedTicket as it was.
void TEditTicForm::Select(QListView* list, bool focusTicket) {
    auto& model = static_cast<TTicketListModel&>(*list->model());
    if (model.rowCount() == 0) {
        SetEditsEnabled(false);
        return;
    }
    int row = list->currentIndex().row();
    if (row < 0) {
        row = 0;
        // The fallback to row 0 blocks signals, so currentChanged does not call Select again while
        // this call is running.
        const QSignalBlocker blocker(list->selectionModel());
        list->setCurrentIndex(model.index(0));
    }
    SelectedTicket = row;
    const TTicketStore& store = model.Store();
    const std::size_t i = static_cast<std::size_t>(row);
    GroupBox3->setTitle(QStringLiteral("Ticket %1").arg(store.Number(i)));
    SetEditsEnabled(true);
    for (int j = 0; j < layout_.K; ++j)
        Edits[static_cast<std::size_t>(j)]->setText(Latin1(store.Field(i, j)).trimmed());
    if (QLineEdit* bonus = BonusEdit())
        bonus->setText(Latin1(store.Bonus(i)).trimmed());
    // The sum, odd and even labels show only for non-card tickets.
    for (QLabel* label : {TicketSum, TicketOdd, TicketEven})
        label->setVisible(!layout_.Card);
    const TTicketCounts counts = store.Counts(i);
    ShowCounts(counts.Sum, counts.Odd, counts.Even);
    list->scrollTo(model.index(row));
    if (focusTicket)
        Edits.front()->setFocus();
}

// Moves the current row without signals, then calls Select itself, so the ticket is loaded exactly
// once. An empty model goes straight to Select, which disables the boxes.
void TEditTicForm::SelectRow(int row, bool focusTicket) {
    QListView* list = VisibleList();
    TTicketListModel& model = VisibleModel();
    if (model.rowCount() == 0) {
        Select(list, focusTicket);
        return;
    }
    {
        const QSignalBlocker blocker(list->selectionModel());
        list->setCurrentIndex(model.index(row));
    }
    Select(list, focusTicket);
}

bool TEditTicForm::eventFilter(QObject* watched, QEvent* event) {
    // busy_ is set while an entry is refused. The focus moves that RefuseEntry makes then do not
    // start another check or filter pass.
    if (event->type() == QEvent::FocusOut && !busy_) {
        if (std::find(Edits.begin(), Edits.end(), watched) != Edits.end())
            AddToList();
        else if (watched == FromSum || watched == ToSum)
            FromSumExit();
        else if (watched == FromOdd || watched == ToOdd)
            FromOddExit();
    }
    return QDialog::eventFilter(watched, event);
}

// filteredChanged_ is set only while a filter is on. SettleFilteredChanges asks about carrying
// changes only when it is set.
void TEditTicForm::MarkChanged() {
    modified_ = true;
    if (Filtered())
        filteredChanged_ = true;
}

// Rebuilds the selected ticket's row from the boxes. An invalid entry is refused and the row is
// left as it was. Otherwise the boxes get the normalized texts and the counts are shown. The row
// is replaced, and the dialog marked changed, only when it differs, so leaving an unchanged box
// does not mark the file modified.
void TEditTicForm::AddToList() {
    TTicketListModel& model = VisibleModel();
    if (SelectedTicket < 0 || SelectedTicket >= model.rowCount())
        return;
    const std::size_t i = static_cast<std::size_t>(SelectedTicket);
    QStringList entries;
    for (int j = 0; j < layout_.K; ++j)
        entries << Edits[static_cast<std::size_t>(j)]->text();
    const QString bonus = BonusEdit() ? BonusEdit()->text() : QString();
    std::string row;
    QStringList shown;
    if (const auto problem = TicketRowFromEntries(layout_, entries, bonus, row, shown)) {
        // The line stays as it was; the entry at fault gets the focus back.
        const QScopedValueRollback guard(busy_, true);
        kit::RefuseEntry(Edits[static_cast<std::size_t>(problem->Entry)], problem->Message);
        return;
    }
    // Only boxes whose text differs from the normalized form are rewritten.
    for (int j = 0; j < shown.size(); ++j)
        if (Edits[static_cast<std::size_t>(j)]->text() != shown[j])
            Edits[static_cast<std::size_t>(j)]->setText(shown[j]);
    const TTicketCounts counts = CountTicketRow(layout_, row);
    if (!layout_.Card)
        ShowCounts(counts.Sum, counts.Odd, counts.Even);
    // A complete ticket can only widen the bounds, never narrow them. With SumHigh at 140, a
    // ticket summing 150 sets ToSum to 150. The Loaded* values are not changed.
    if (counts.Complete && !layout_.Card) {
        if (counts.Sum < SumLow)
            FromSum->setText(QString::number(SumLow = counts.Sum));
        if (counts.Sum > SumHigh)
            ToSum->setText(QString::number(SumHigh = counts.Sum));
        if (counts.Odd < OddLow)
            FromOdd->setText(QString::number(OddLow = counts.Odd));
        if (counts.Odd > OddHigh)
            ToOdd->setText(QString::number(OddHigh = counts.Odd));
    }
    if (model.Store().Row(i) != row) {
        model.Replace(i, row);
        MarkChanged();
    }
}

// Appends an empty ticket to the shown list, numbered count+1: 12 rows give ticket 13. In the
// filtered list it lands after the rows taken from the full list, so CarryFilteredChanges counts
// it as new and gives it a fresh number.
void TEditTicForm::AddButtonClick() {
    TTicketListModel& model = VisibleModel();
    SetEditsEnabled(true);
    for (QLineEdit* edit : Edits)
        edit->clear();
    const int n = model.rowCount() + 1;
    TicketsLabel->setText(QStringLiteral("%1 Tickets").arg(n));
    GroupBox3->setTitle(QStringLiteral("Ticket %1").arg(n));
    ShowCounts(0, 0, 0);
    model.Append(static_cast<std::uint32_t>(n), {});
    SelectedTicket = n - 1;
    {
        const QSignalBlocker blocker(VisibleList()->selectionModel());
        VisibleList()->setCurrentIndex(model.index(SelectedTicket));
    }
    VisibleList()->scrollTo(model.index(SelectedTicket));
    MarkChanged();
    Edits.front()->setFocus();
}

void TEditTicForm::DeleteButtonClick() {
    TTicketListModel& model = VisibleModel();
    if (model.rowCount() == 0 || SelectedTicket < 0 || SelectedTicket >= model.rowCount())
        return;
    kit::TBusyCursor busy;
    const std::size_t i = static_cast<std::size_t>(SelectedTicket);
    // The first filterOriginRows_ lines of the filtered list came from the full list. Deleting one
    // records its number and shrinks that count. With an origin of 5, deleting row 2 records its
    // number and leaves 4. Deleting an added row records nothing.
    if (Filtered() && i < filterOriginRows_) {
        filterDeleted_.insert(model.Store().Number(i));
        --filterOriginRows_;
    }
    {
        const QSignalBlocker blocker(VisibleList()->selectionModel());
        model.Remove(i);
    }
    MarkChanged();
    TicketsLabel->setText(QStringLiteral("%1 Tickets").arg(model.rowCount()));
    if (model.rowCount() == 0) {
        // Emptying the full list clears and disables the boxes. Emptying the filtered list clears
        // them but leaves them enabled.
        ClearTicket(&model == TicketListModel);
        return;
    }
    // The same position stays selected when it can. Deleting the last of five rows selects the new
    // last row, index 3.
    SelectRow(std::min(SelectedTicket, model.rowCount() - 1));
}

void TEditTicForm::ShowFiltered(bool filtered) {
    TicketList->setVisible(!filtered);
    TicketList2->setVisible(filtered);
}

// Enables this filter's bounds. If the other filter is already on "Range", the filtered list
// already exists and is left alone. Otherwise the full list is copied whole into the filtered
// list, with all rows counted as origin rows and the tracking reset. The bounds narrow it only
// when a bound box loses the focus.
void TEditTicForm::RangeClick(bool sum) {
    (sum ? FromSum : FromOdd)->setEnabled(true);
    (sum ? ToSum : ToOdd)->setEnabled(true);
    const bool otherRange = sum ? RangeOddBtn->isChecked() : RangeSumBtn->isChecked();
    if (otherRange)
        return;
    kit::TBusyCursor busy;
    TicketList2Model->SetStore(TicketListModel->Store());
    filterOriginRows_ = TicketListModel->Store().Count();
    filterDeleted_.clear();
    filteredChanged_ = false;
    ShowFiltered(true);
    SelectRow(0, false);
}

void TEditTicForm::RangeSumBtnClick() {
    RangeClick(true);
}

void TEditTicForm::RangeOddBtnClick() {
    RangeClick(false);
}

// Parses both bounds. The box that fails is refused and keeps the focus. The parsed values are
// written back as whole numbers. Tickets whose sum or odd count lies outside from..to are dropped.
// For example, bounds 100 to 130 over sums 95, 120 and 140 keep only 120.
void TEditTicForm::FilterExit(bool sum) {
    QLineEdit* fromEdit = sum ? FromSum : FromOdd;
    QLineEdit* toEdit = sum ? ToSum : ToOdd;
    int from = 0, to = 0;
    QLineEdit* converting = fromEdit;
    try {
        from = FilterBound(fromEdit->text());
        converting = toEdit;
        to = FilterBound(toEdit->text());
    } catch (const kit::EConvertError& error) {
        // The list stays as it was; the bound that is no number gets the focus back.
        const QScopedValueRollback guard(busy_, true);
        kit::RefuseEntry(converting, error.Message());
        return;
    }
    fromEdit->setText(QString::number(from));
    toEdit->setText(QString::number(to));
    kit::TBusyCursor busy;
    const auto outside = [sum, from, to](const TTicketStore& store, std::size_t i) {
        const int value = sum ? store.Sum(i) : store.Odd(i);
        return value < from || value > to;
    };
    const bool otherAll = sum ? AllOddBtn->isChecked() : AllSumsBtn->isChecked();
    // With only this filter on "Range", the filtered list is made again from the full list.
    // Otherwise the current filtered list is narrowed further, so both ranges apply.
    if (TicketListModel->rowCount() > 0 && otherAll) {
        // The view is made again from the full list: changes made in it are settled first.
        if (!SettleFilteredChanges())
            return;
        TTicketStore view = TicketListModel->Store();
        view.RemoveIf(outside);
        filterOriginRows_ = view.Count();
        filterDeleted_.clear();
        TicketList2Model->SetStore(std::move(view));
    } else {
        TTicketStore view = TicketList2Model->Store();
        std::size_t originRemoved = 0;
        // Dropped lines that fall in the part taken from the full list reduce filterOriginRows_.
        // Dropping one origin line and one added line takes an origin of 4 down to 3.
        view.RemoveIf([&](const TTicketStore& store, std::size_t i) {
            const bool drop = outside(store, i);
            originRemoved += drop && i < filterOriginRows_;
            return drop;
        });
        filterOriginRows_ -= originRemoved;
        TicketList2Model->SetStore(std::move(view));
    }
    TicketsLabel->setText(QStringLiteral("%1 Tickets").arg(TicketList2Model->rowCount()));
    // An empty result clears the boxes without disabling them.
    if (TicketList2Model->rowCount() == 0) {
        SelectedTicket = 0;
        ClearTicket(false);
        return;
    }
    SelectRow(0, false);
}

// Only applies while some filter is on "Range". When this filter is on "All" its bound boxes are
// disabled.
void TEditTicForm::FromSumExit() {
    if (RangeSumBtn->isChecked() || RangeOddBtn->isChecked())
        FilterExit(true);
}

void TEditTicForm::FromOddExit() {
    if (RangeSumBtn->isChecked() || RangeOddBtn->isChecked())
        FilterExit(false);
}

// Switching a filter to "All" disables its bounds and resets them to the loaded range. If both
// filters are now "All", pending filtered changes are settled and the full list is shown again.
// Otherwise FilterExit runs for this filter with its reset bounds.
void TEditTicForm::AllClick(bool sum) {
    QLineEdit* from = sum ? FromSum : FromOdd;
    QLineEdit* to = sum ? ToSum : ToOdd;
    from->setEnabled(false);
    to->setEnabled(false);
    from->setText(QString::number(sum ? LoadedSumLow : LoadedOddLow));
    to->setText(QString::number(sum ? LoadedSumHigh : LoadedOddHigh));
    const bool otherAll = sum ? AllOddBtn->isChecked() : AllSumsBtn->isChecked();
    if (otherAll) {
        if (!SettleFilteredChanges()) {
            // Cancelled: the filter stays on "Range" with the view as it was.
            const QSignalBlocker blocker(sum ? RangeSumBtn : RangeOddBtn);
            (sum ? RangeSumBtn : RangeOddBtn)->setChecked(true);
            from->setEnabled(true);
            to->setEnabled(true);
            return;
        }
        FromSum->setText(QString::number(LoadedSumLow));
        ToSum->setText(QString::number(LoadedSumHigh));
        FromOdd->setText(QString::number(LoadedOddLow));
        ToOdd->setText(QString::number(LoadedOddHigh));
        ShowFiltered(false);
        TicketList2Model->SetStore(TTicketStore(layout_));
        TicketsLabel->setText(QStringLiteral("%1 Tickets").arg(TicketListModel->rowCount()));
        SelectRow(0, false);
    } else {
        FilterExit(sum);
    }
    // The boxes stay enabled when the shown list has rows, or whenever the filtered list is shown.
    SetEditsEnabled(VisibleModel().rowCount() > 0 || !TicketList2->isHidden());
}

void TEditTicForm::AllSumsBtnClick() {
    AllClick(true);
}

void TEditTicForm::AllOddBtnClick() {
    AllClick(false);
}

// Returns false only when the user cancels, and then the pending flag stays set. "No" drops the
// filtered changes from the carry and "Yes" carries them; both clear the flag and return true.
bool TEditTicForm::SettleFilteredChanges() {
    if (!filteredChanged_)
        return true;
    const kit::Answer answer = kit::AskYesNoCancel(
        QStringLiteral("Tickets were changed, added or deleted in the filtered list.\n"
                       "Carry these changes to the full list?"));
    if (answer == kit::Answer::Cancel)
        return false;
    if (answer == kit::Answer::Yes)
        CarryFilteredChanges();
    filteredChanged_ = false;
    return true;
}

// Writes the filtered list's edits back into the full list by ticket number. Lines taken from the
// full list replace the full-list line with the same number. Numbers recorded as deleted are
// removed. Lines added in the view are appended with fresh numbers. Example: full numbers 1..10,
// with 3 and 7 edited in the view and one line added, replaces 3 and 7 and appends 11.
void TEditTicForm::CarryFilteredChanges() {
    TTicketStore full = TicketListModel->Store();
    const TTicketStore& view = TicketList2Model->Store();
    // Where each number stands in the full list (its first line when the number repeats).
    std::vector<std::pair<std::uint32_t, std::size_t>> byNumber;
    byNumber.reserve(full.Count());
    for (std::size_t i = 0; i < full.Count(); ++i)
        byNumber.emplace_back(full.Number(i), i);
    // A stable sort keeps the full-list order among equal numbers, so lower_bound finds a repeated
    // number's first line.
    std::stable_sort(byNumber.begin(), byNumber.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The view's first lines came from the full list; the lines after them were added in it.
    const std::size_t fromFull = std::min(filterOriginRows_, view.Count());
    for (std::size_t i = 0; i < fromFull; ++i) {
        const std::uint32_t number = view.Number(i);
        const auto found = std::lower_bound(
            byNumber.begin(), byNumber.end(), number,
            [](const auto& entry, std::uint32_t value) { return entry.first < value; });
        if (found != byNumber.end() && found->first == number)
            full.Replace(found->second, view.Row(i));
    }
    // Removal runs after the replacements, because the indices in byNumber are only valid before
    // lines are removed.
    full.RemoveIf([this](const TTicketStore& store, std::size_t i) {
        return filterDeleted_.count(store.Number(i)) != 0;
    });
    // New tickets take numbers after every number in use, so none is taken twice.
    for (std::size_t i = fromFull; i < view.Count(); ++i)
        full.Append(full.LargestNumber() + 1, view.Row(i));
    TicketListModel->SetStore(std::move(full));
    filterOriginRows_ = 0;
    filterDeleted_.clear();
}

// Commits the box that has the focus, so its text is in the list before the list is saved, printed
// or closed.
void TEditTicForm::CommitEdit() {
    QWidget* focused = QApplication::focusWidget();
    if (std::find(Edits.begin(), Edits.end(), focused) != Edits.end())
        AddToList();
}

// Saves the shown list, which is only the filtered tickets while a filter is on, after asking.
// Replacing another file that exists also needs a yes, but saving to the dialog's own path does
// not. On a write error the message is shown and the path and modified state stay. On success the
// dialog takes the new path and counts as unmodified.
bool TEditTicForm::SaveTo(const QString& path) {
    const TTicketStore& tickets = VisibleModel().Store();
    if (Filtered() &&
        kit::AskYesNo(QStringLiteral("A filter is on: %1 of the %2 tickets will be saved.\n"
                                     "Save them?")
                          .arg(tickets.Count())
                          .arg(TicketListModel->Store().Count())) != kit::Answer::Yes)
        return false;
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(path_).absoluteFilePath() &&
        QFileInfo::exists(path) &&
        kit::AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                          .arg(QFileInfo(path).fileName())) != kit::Answer::Yes)
        return false;
    try {
        kit::TBusyCursor busy;
        WriteTicketFile(path, FileNumbersPerTicket, FileGameType, FileDescription, tickets);
    } catch (const EPlayFileError& error) {
        kit::ShowMessage(error.Message());
        return false;
    }
    path_ = path;
    setWindowTitle(QStringLiteral("Edit Tickets (%1)").arg(QFileInfo(path).fileName()));
    modified_ = false;
    return true;
}

void TEditTicForm::SaveButtonClick() {
    CommitEdit();
    const QString path = kit::PickSaveFile(
        this, QStringLiteral("Save Ticket File"), kit::ProgramFolder(), QFileInfo(path_).fileName(),
        QStringLiteral("Ticket Files (*.TIC)|*.tic"), QStringLiteral("tic"));
    // An empty path means the file picker was cancelled.
    if (!path.isEmpty())
        SaveTo(path);
}

// Every close that reaches done passes through here, including the Close button through accept.
// Cancel keeps the dialog open. "Yes" keeps it open unless the save cleared modified_. "No" closes
// without saving.
void TEditTicForm::done(int result) {
    CommitEdit();
    if (modified_) {
        const kit::Answer answer = kit::AskYesNoCancel(
            QStringLiteral("Save the changes to %1?").arg(QFileInfo(path_).fileName()));
        if (answer == kit::Answer::Cancel)
            return;
        if (answer == kit::Answer::Yes) {
            SaveButtonClick();
            if (modified_)
                return; // not saved: the editor stays open
        }
    }
    QDialog::done(result);
}

void TEditTicForm::PrintButtonClick() {
    CommitEdit();
    ReportSystem1.RunReport(this);
}

// Card tickets print only the type line, and others print the bound texts as shown before it. The
// bonus note prints for the types whose TicketBonusLabel gives one. The title is printed
// underlined and centred at half the paper width.
void TEditTicForm::ReportSystem1PrintHeader(kit::TBaseReport& report) {
    PrintPlayPageHeader(report, [&] {
        if (layout_.Card)
            report.PrintLine(TypeLabel->text());
        else
            report.PrintLine(QStringLiteral("Sum Filter: ") + FromSum->text() +
                             QStringLiteral(" to ") + ToSum->text() + QStringLiteral("     ") +
                             QStringLiteral("Odd Filter: ") + FromOdd->text() +
                             QStringLiteral(" to ") + ToOdd->text() + QStringLiteral("     ") +
                             TypeLabel->text());
        const int type = FileGameType;
        if (type == 0 || type == 1 || type == 4 || type == 8 || type == 12 ||
            (type == 10 && FileNumbersPerTicket == 5))
            report.PrintLine(BonusLabel->text());
        report.NextLine();
        report.SetUnderlineStyle(true);
        report.PrintCentredAt(report.PaperWidth() * 0.5,
                              QStringLiteral("Edit Tickets (%1)").arg(QFileInfo(path_).fileName()));
        report.NextLine();
    });
}

// Prints the shown list, so only the filtered tickets while a filter is on. Each line is split
// where its fields start: the part before and a space form the first column, and the fields form
// the second.
void TEditTicForm::ReportSystem1Print(kit::TBaseReport& report) {
    const TTicketStore& tickets = VisibleModel().Store();
    PrintInColumns(report, tickets.Count(), TicketPrintColumns(FileNumbersPerTicket, openSet_),
                   [&](std::size_t i) {
                       const QString line = tickets.Line(i);
                       const int start = TicketLineFieldsStart(line);
                       return TColumnLine{line.left(start) + u' ', line.mid(start)};
                   });
}

void TEditTicForm::HelpBtnClick() {
    kit::ShowHelp(129);
}

} // namespace play
