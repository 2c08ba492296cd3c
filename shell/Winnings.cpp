/*
 * Creates, opens, deletes and edits winnings files: DBF tables with a date field, a comment field
 * and two numeric amount fields, with an NSX index on the date. The commands at the end pick a
 * path and refuse both the open drawing file and any table with a lottery definition beside it.
 * They then create the file, delete it, or open it into the main window's Table2 and run the
 * editor on it. The editor binds four boxes and a grid to that table. SavePendingEntry checks and
 * stores typed text before any add, move, print or close. Totals and the report read every amount
 * through WinningsEntryAmount, which throws EWinningsDamage on an unreadable field.
 */
#include "shell/Winnings.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "kit/ProgramFolder.h"
#include "kit/ScreenFit.h"
#include "shell/Cal.h"
#include "shell/DrawingFiles.h"
#include "shell/Guarded.h"
#include "shell/HelpContext.h"
#include "shell/Main.h"
#include "xbase/XbDate.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

namespace shell {

namespace {

// Help topic shared by the editor window and its Help button.
constexpr int kEditorHelpTopic = 131;
// Both amount fields are 15 characters wide with 2 decimals. So 999999999999.99 (12 digits, point,
// 2 decimals) is the largest amount that fits.
constexpr int kAmountWidth = 15;
constexpr int kAmountDecimals = 2;
// The grid sizes its columns for the widest of this many entries (a long file stays quick).
constexpr int kMeasuredRows = 2000;
const QString kFilter = QStringLiteral("Winnings Files (*.DBF)|*.dbf");
const QString kColumnTitles[] = {QStringLiteral("Date"), QStringLiteral("Comment"),
                                 QStringLiteral("Amount Won"), QStringLiteral("Amount Lost")};

// Paths and field texts go to the engine as UTF-8 byte strings.
std::string Utf8(const QString& text) {
    return text.toStdString();
}

QString FileNamePart(const QString& path) {
    return QFileInfo(path).fileName();
}

QString FolderPart(const QString& path) {
    // The absolute folder keeps a trailing slash so that a file name can be appended directly.
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

// The stem of a table file name: the name less its last four characters (".DBF").
QString TableStem(const QString& fileName) {
    // For example, WIN.DBF gives WIN. A name shorter than four characters gives an empty stem
    // rather than a negative count.
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

// An amount field's text as currency, as the grid shows it: an empty amount is $0.00.
QString AmountFieldText(const QString& fieldText) {
    const QString amount = fieldText.trimmed();
    return CurrencyText(amount.isEmpty() ? 0.0 : amount.toDouble());
}

} // namespace

std::vector<tbl::TFieldDef> WinningsTableFields() {
    // The grid model treats columns 2 and 3 as amounts, which matches this field order in a file
    // created here. MissingWinningsField checks the fields in the same order.
    return {{WinningsDateField, 'D', 8, 0},
            {WinningsCommentField, 'C', 40, 0},
            {WinningsWonField, 'N', kAmountWidth, kAmountDecimals},
            {WinningsLostField, 'N', kAmountWidth, kAmountDecimals}};
}

QString MissingWinningsField(tbl::TTable& table) {
    for (const tbl::TFieldDef& def : WinningsTableFields()) {
        // A field counts as missing when it is absent or has another type letter; widths are not
        // compared. Only the first such field in the order above is named.
        const int index = table.FieldIndex(def.Name);
        if (index < 0 || table.FieldDef(index).Type != def.Type)
            return QString::fromStdString(def.Name);
    }
    return {};
}

QString WinningsFileRefusal(const QString& path, const QString& openDrawingTable) {
    const QString name = FileNamePart(path);
    // The paths are compared whole and case-insensitively, so WIN.DBF and win.dbf in the same
    // folder count as the same file.
    if (!openDrawingTable.isEmpty() &&
        QFileInfo(path).absoluteFilePath().compare(QFileInfo(openDrawingTable).absoluteFilePath(),
                                                   Qt::CaseInsensitive) == 0)
        return QStringLiteral("%1 is the open drawing file, not a winnings file.").arg(name);
    // A table that has a same-stem .INF file beside it, found whatever its letter case, is taken
    // to be a drawing file.
    const QString definition = TableStem(name) + QStringLiteral(".INF");
    if (!kit::FindFileNoCase(FolderPart(path), definition).isEmpty())
        return QStringLiteral("%1 belongs to a drawing file (its lottery definition %2 lies "
                              "beside it), not a winnings file.")
            .arg(name, definition);
    return {};
}

void CreateWinningsFile(tbl::TEngine& engine, const QString& path) {
    const QString folder = FolderPart(path);
    const QString name = FileNamePart(path);
    // This clean-up is used only when indexing fails: it removes the new table and any index file
    // of the same stem.
    const auto removeMade = [&] {
        QFile::remove(path);
        const QString index = kit::FindFileNoCase(folder, TableStem(name) + QStringLiteral(".NSX"));
        if (!index.isEmpty())
            QFile::remove(index);
    };
    const std::vector<tbl::TFieldDef> fields = WinningsTableFields();
    // Each step runs only if every earlier one succeeded, because `made &&` short-circuits. A
    // failed CreateNew therefore skips every CreateField and the CreateExec.
    bool made = engine.CreateNew(Utf8(path), NsxDriver, int(fields.size()));
    for (const tbl::TFieldDef& def : fields)
        made =
            made && engine.CreateField(def.Name, std::string(1, def.Type), def.Width, def.Decimals);
    QString reason;
    // CreateExec may throw as well as return false. Both end in one EWinningsError, with the
    // exception's text appended when there is one.
    try {
        made = made && engine.CreateExec();
    } catch (const std::exception& error) {
        made = false;
        reason = QString::fromUtf8(error.what());
    }
    if (!made)
        throw EWinningsError(QStringLiteral("Could not create the Winnings file.") +
                             (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason));

    tbl::TTable* table = engine.Table();
    try {
        table->Close();
        // The index is built with the table opened exclusively. Exclusive is reset on both the
        // normal and the failing path, so the table object is not left exclusive.
        table->Exclusive = true;
        table->DatabaseName = Utf8(folder);
        table->TableName = Utf8(name);
        table->Open();
        // Builds the index tag on the date field. The table is closed again afterwards, so opening
        // the file is left to OpenWinningsFile.
        engine.IndexTag("", WinningsTagName, WinningsDateField, 0, false, "");
        table->Close();
        table->Exclusive = false;
    } catch (const std::exception& error) {
        table->Close();
        table->Exclusive = false;
        // A table whose index could not be built is removed together with any partial index, so it
        // is not left behind.
        removeMade();
        throw EWinningsError(
            QStringLiteral("Could not create the index of the Winnings file %1; the file was "
                           "removed.\n\n%2")
                .arg(name, QString::fromUtf8(error.what())));
    }
}

void OpenWinningsFile(tbl::TTable& table, tbl::TEngine& engine, const QString& path) {
    // Whatever the table held is closed first; the new file is then opened shared.
    table.Close();
    table.Exclusive = false;
    table.DatabaseName = Utf8(FolderPart(path));
    table.TableName = Utf8(FileNamePart(path));
    table.Open();
    // Any failure after Open, whether a missing field, the ordering or a damaged amount, closes
    // the table before rethrowing, so the caller never holds a half-checked file.
    try {
        const QString missing = MissingWinningsField(table);
        if (!missing.isEmpty())
            throw EWinningsError(
                QStringLiteral("%1 is not a winnings file: it has no winnings field %2.")
                    .arg(FileNamePart(path), missing));
        engine.SetOrder(1);
        // The totals are computed only so that every amount gets read. A damaged amount throws
        // EWinningsDamage here, and the file stays closed.
        ComputeWinningsTotals(table);
    } catch (...) {
        table.Close();
        throw;
    }
}

QStringList DeleteWinningsFiles(const QString& path) {
    QStringList failed;
    const QString name = FileNamePart(path);
    // If the table itself cannot be removed, its index is left alone and only the table's name is
    // reported.
    if (!QFile::remove(path)) {
        failed.append(name);
        return failed;
    }
    const QString index =
        kit::FindFileNoCase(FolderPart(path), TableStem(name) + QStringLiteral(".NSX"));
    // A missing index is not a failure; only an index that exists and cannot be removed is named.
    if (!index.isEmpty() && !QFile::remove(index))
        failed.append(FileNamePart(index));
    return failed;
}

QString CurrencyText(double value) {
    // Uses a fixed US English format whatever the system locale, for example 1234.5 gives
    // $1,234.50.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toCurrencyString(value, QStringLiteral("$"), kAmountDecimals);
}

double ParseWinningsAmount(const QString& label, const QString& text) {
    QString plain = text.trimmed();
    if (plain.isEmpty())
        return 0;
    // Accepts an optional minus and an optional $, then dollars written either grouped by commas
    // in threes or plain, then a point with up to two decimals.
    static const QRegularExpression shape(
        QStringLiteral(R"(^(-?)\$?(\d{1,3}(,\d{3})*|\d+)?(\.\d{0,2})?$)"));
    const QRegularExpressionMatch match = shape.match(plain);
    // Text with neither dollars nor a decimal digit is refused: '.5' and '12.' pass, while '.',
    // '$' or '-' alone do not. For example, '1,234.5' matches and becomes 1234.5.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(4).size() < 2))
        throw EWinningsError(
            QStringLiteral("'%1' is not a valid amount for %2: type it as dollars and cents, "
                           "for example 12.50.")
                .arg(text, label));
    plain.remove(QLatin1Char('$')).remove(QLatin1Char(','));
    const double value = plain.toDouble();
    // An amount is too large when its two-decimal text is longer than 15 characters. For example,
    // 1,000,000,000,000 gives '1000000000000.00', which is 16.
    if (QString::number(value, 'f', kAmountDecimals).size() > kAmountWidth)
        throw EWinningsError(QStringLiteral("'%1' is too large for %2.").arg(text, label));
    return value;
}

std::optional<double> StoredAmount(const QString& text, int width, int decimals) {
    const QString plain = text.trimmed();
    if (plain.isEmpty())
        return 0.0;
    // A digit is needed before or after the point, so '+.5' passes and '.' fails. A fraction
    // longer than the field's decimals also fails, for example '1.234' with 2 decimals.
    static const QRegularExpression shape(QStringLiteral(R"(^[+-]?(\d+)?(\.(\d*))?$)"));
    const QRegularExpressionMatch match = shape.match(plain);
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(3).isEmpty()) ||
        match.captured(3).size() > decimals)
        return std::nullopt;
    const double value = plain.toDouble();
    // Also refused are a value too large to be finite and one whose fixed text is wider than the
    // field.
    if (!std::isfinite(value) || QString::number(value, 'f', decimals).size() > width)
        return std::nullopt;
    return value;
}

// `row` is used only in the message: it is the caller's 1-based position of the entry among the
// visible records.
double WinningsEntryAmount(tbl::TTable& table, std::uint32_t recno, int row, int field) {
    const tbl::TFieldDef& def = table.FieldDef(field);
    const QString text = QString::fromStdString(table.RecordFieldText(recno, field)).trimmed();
    // A readable amount, with a blank read as 0, is returned. Anything else throws
    // EWinningsDamage, naming the file, the entry's date or its lack of one, the row, the raw text
    // and the field's width and decimals.
    if (const std::optional<double> amount = StoredAmount(text, def.Width, def.Decimals))
        return *amount;
    const QString date =
        QString::fromStdString(table.RecordFieldText(recno, table.FieldIndex(WinningsDateField)));
    const QString label =
        def.Name == WinningsWonField ? QStringLiteral("amount won") : QStringLiteral("amount lost");
    throw EWinningsDamage(
        QStringLiteral("The winnings file %1 is damaged: the %2 of the entry %3 (row %4) is "
                       "\"%5\", not an amount of %6 characters with %7 decimals.")
            .arg(FileNamePart(QString::fromStdString(table.FullPath())), label,
                 date.isEmpty() ? QStringLiteral("without a date") : QStringLiteral("on ") + date)
            .arg(row)
            .arg(text)
            .arg(def.Width)
            .arg(def.Decimals));
}

TWinningsTotals ComputeWinningsTotals(tbl::TTable& table) {
    TWinningsTotals totals;
    const int won = table.FieldIndex(WinningsWonField);
    const int lost = table.FieldIndex(WinningsLostField);
    int row = 0;
    // Only visible records are summed. The first damaged amount throws, and then no total is
    // returned.
    for (const std::uint32_t recno : table.VisibleRecords()) {
        ++row;
        totals.Won += WinningsEntryAmount(table, recno, row, won);
        totals.Lost += WinningsEntryAmount(table, recno, row, lost);
    }
    return totals;
}

QStringList WinningsReportRow(const QString& date, const QString& comment, double won,
                              double lost) {
    return {date, comment, CurrencyText(won), CurrencyText(lost)};
}

namespace {

void AddWinningsTabStops(kit::TBaseReport& report, kit::TTabJustify comment) {
    // Sets the date stop, the comment stop and two right-justified amount stops, each placed after
    // the one before. Only the comment's justification differs between the header and the body.
    report.ClearTabStops();
    report.AddTabStop(0.5, kit::TTabJustify::Left, 1.0);
    report.AddTabStop(kit::kTabAfterPrevious, comment, 4.5);
    report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Right, 1.0);
    report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Right, 1.0);
}

} // namespace

void PrintWinningsHeader(kit::TBaseReport& report, const QString& fileName) {
    kit::PrintProgramHeaderLine(report);
    report.NextLine();
    report.NextLine();
    report.NextLine();
    report.SetUnderlineStyle(true);
    report.PrintCentredAt(report.PaperWidth() / 2,
                          QStringLiteral("Winnings (") + fileName + QStringLiteral(")"));
    report.NextLine();
    report.NextLine();
    AddWinningsTabStops(report, kit::TTabJustify::Centre);
    // Each title sits in its column as the column's stop justifies it.
    for (const char* title : {"Date", "Comment", "Won", "Lost"})
        report.PrintTab(QString::fromLatin1(title));
    report.NextLine();
    report.SetUnderlineStyle(false);
    report.SetBoldStyle(false);
    // The body section starts below the column titles, and CursorHome moves the cursor to its top.
    report.SetMarginTop(1.7);
    report.SectionTopAtCursor();
    report.CursorHome();
}

void PrintWinnings(kit::TBaseReport& report, tbl::TTable& table) {
    const int date = table.FieldIndex(WinningsDateField);
    const int comment = table.FieldIndex(WinningsCommentField);
    const int won = table.FieldIndex(WinningsWonField);
    const int lost = table.FieldIndex(WinningsLostField);
    AddWinningsTabStops(report, kit::TTabJustify::Left);
    int entry = 0;
    for (const std::uint32_t recno : table.VisibleRecords()) {
        ++entry;
        // Checked before each entry, so a new page is started only when an entry remains to print.
        if (report.LinesLeftInSection() < 1) {
            report.StartNewPage();
            // The header set its own stops (the comment title centred).
            AddWinningsTabStops(report, kit::TTabJustify::Left);
        }
        const QStringList row =
            WinningsReportRow(QString::fromStdString(table.RecordFieldText(recno, date)),
                              QString::fromStdString(table.RecordFieldText(recno, comment)),
                              WinningsEntryAmount(table, recno, entry, won),
                              WinningsEntryAmount(table, recno, entry, lost));
        for (const QString& text : row)
            report.PrintTab(text);
        report.NextLine();
    }
}

QVariant TWinningsGridModel::data(const QModelIndex& index, int role) const {
    const QVariant text = TTableModel::data(index, role);
    // Columns 2 and 3 hold the amounts: they are right-aligned and shown as currency, with a blank
    // showing as $0.00. For example, a stored ' 12.50' shows as $12.50. An invalid value passes
    // through unchanged.
    if (role == Qt::TextAlignmentRole && index.column() >= 2)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole || index.column() < 2 || !text.isValid())
        return text;
    return AmountFieldText(text.toString());
}

QVariant TWinningsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the four known columns get these titles; everything else comes from the base model.
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < 4)
        return kColumnTitles[section];
    return TTableModel::headerData(section, orientation, role);
}

TWinningsForm::TWinningsForm(tbl::TTable& table, const QString& fileName, QWidget* parent)
    : QDialog(parent), Engine1(&table), table_(table), fileName_(fileName) {
    setObjectName(QStringLiteral("WinningsForm"));
    setWindowTitle(QStringLiteral("Edit Winnings"));

    const auto makeEdit = [this](const char* name, int context) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        SetHelpContext(edit, context);
        // Only the user's edits set modified_, because textEdited is not emitted when the binder
        // or ShowAmounts fills a box with setText.
        connect(edit, &QLineEdit::textEdited, this, [this] { modified_ = true; });
        return edit;
    };
    DateEdit = makeEdit("DateEdit", 241);
    DateEdit->setMaxLength(10);
    DateEdit->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    CommentEdit = makeEdit("CommentEdit", 242);
    CommentEdit->setMaxLength(40);
    WonEdit = makeEdit("WonEdit", 243);
    LostEdit = makeEdit("LostEdit", 244);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Calendar"));

    const QFontMetrics metrics = fontMetrics();
    DateEdit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    CommentEdit->setMinimumWidth(metrics.averageCharWidth() * 38);
    WonEdit->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("$999,999,999.00")) + 12);
    // The lost box takes the width just fixed on the won box.
    LostEdit->setFixedWidth(WonEdit->maximumWidth());

    auto* boxes = new QGridLayout;
    const auto addBox = [&](int row, const char* caption, QLineEdit* edit, QWidget* box) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(edit);
        boxes->addWidget(label, row, 0);
        boxes->addWidget(box, row, 1);
    };
    auto* dateRow = new QWidget(this);
    auto* dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(DateEdit);
    dateLayout->addWidget(SpeedButton1);
    dateLayout->addStretch();
    addBox(0, "Da&te:", DateEdit, dateRow);
    addBox(1, "Co&mment:", CommentEdit, CommentEdit);
    addBox(2, "Amount &Won:", WonEdit, WonEdit);
    addBox(3, "Amount &Lost:", LostEdit, LostEdit);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The titles keep their font whatever row is selected.
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->verticalHeader()->setVisible(true);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetHelpContext(DBGrid1, 245);
    // The selected row keeps its active highlight colours while the focus is in a box, so the user
    // still sees which entry the boxes show.
    QPalette gridPalette = DBGrid1->palette();
    gridPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         gridPalette.color(QPalette::Active, QPalette::Highlight));
    gridPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         gridPalette.color(QPalette::Active, QPalette::HighlightedText));
    DBGrid1->setPalette(gridPalette);

    WonLabel = new QLabel(QStringLiteral("$"), this);
    WonLabel->setObjectName(QStringLiteral("WonLabel"));
    WonLabel->setAlignment(Qt::AlignCenter);
    LostLabel = new QLabel(QStringLiteral("$"), this);
    LostLabel->setObjectName(QStringLiteral("LostLabel"));
    LostLabel->setAlignment(Qt::AlignCenter);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Total Won:"), this));
    totals->addWidget(WonLabel, 1);
    totals->addWidget(new QLabel(QStringLiteral("Total Lost:"), this));
    totals->addWidget(LostLabel, 1);

    const auto makeButton = [this](const char* name, const char* caption, int context) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        // Enter in a box presses no button (the editor has no default button); Enter on a
        // focused button presses that one.
        button->setAutoDefault(false);
        if (context != 0)
            SetHelpContext(button, context);
        return button;
    };
    AddButton = makeButton("AddButton", "&Add", 246);
    SaveButton = makeButton("SaveButton", "&Save", 247);
    AbortButton = makeButton("AbortButton", "A&bort", 248);
    DeleteButton = makeButton("DeleteButton", "&Delete", 249);
    PrintButton = makeButton("PrintButton", "&Print", 250);
    OKBtn = makeButton("OKBtn", "&Close", 251);
    // 0 gives the Help button no help context of its own.
    HelpBtn = makeButton("HelpBtn", "&Help", 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button :
         {AddButton, SaveButton, AbortButton, DeleteButton, PrintButton, OKBtn, HelpBtn})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addWidget(DBGrid1, 1);
    left->addLayout(totals);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    DataSource1 = new TDataBinder(this);
    DataSource1->SetDataSet(&table_);
    DataSource1->Bind(DateEdit, QString::fromLatin1(WinningsDateField));
    DataSource1->Bind(CommentEdit, QString::fromLatin1(WinningsCommentField));
    DataSource1->Bind(WonEdit, QString::fromLatin1(WinningsWonField));
    DataSource1->Bind(LostEdit, QString::fromLatin1(WinningsLostField));
    // Each refresh of the bound boxes rewrites the two amount boxes in currency form.
    connect(DataSource1, &TDataBinder::Refreshed, this, &TWinningsForm::ShowAmounts);
    ShowAmounts();
    GridModel = new TWinningsGridModel(this);
    GridModel->SetDataSet(&table_);
    DBGrid1->setModel(GridModel);
    // The columns and the grid's minimum size are fitted once here. The three connections below
    // refit them whenever the entries change.
    FitGridColumns();
    SizeGrid();
    // Each change of the entries may bring a wider one.
    connect(GridModel, &QAbstractItemModel::modelReset, this, &TWinningsForm::FitGridToEntries);
    connect(GridModel, &QAbstractItemModel::rowsInserted, this, &TWinningsForm::FitGridToEntries);
    connect(GridModel, &QAbstractItemModel::dataChanged, this, &TWinningsForm::FitGridToEntries);

    ReportSystem1.SetupTitle = QStringLiteral("Winnings Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Winnings Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Winnings Preview");
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        PrintWinningsHeader(report, fileName_);
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) { PrintWinnings(report, table_); };

    connect(AddButton, &QPushButton::clicked, this, &TWinningsForm::AddButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TWinningsForm::SaveButtonClick);
    connect(AbortButton, &QPushButton::clicked, this, &TWinningsForm::AbortButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TWinningsForm::DeleteButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TWinningsForm::PrintButtonClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TWinningsForm::HelpBtnClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TWinningsForm::SpeedButton1Click);
    // The entry shown is the grid's current row, however the row was reached.
    gridCursor_ =
        new TGridCursor(*DBGrid1, *GridModel, [this](int row) { return GridRowActivated(row); });

    SetHelpContext(this, kEditorHelpTopic);
    InstallContextHelp(this);
}

bool TWinningsForm::FitGridColumns() {
    // Every column whole: at least the width of the values a column holds at most (38
    // characters of comment, an amount in the billions), wider when an entry needs it. Columns
    // only widen, so that the grid does not jump as the user moves through the entries.
    // A desktop may give item views a font of their own, which a widget takes only when it is
    // polished: until then it has the application's.
    DBGrid1->ensurePolished();
    const QFontMetrics metrics = DBGrid1->fontMetrics();
    // The 12 adds room beyond the text, matching the edit boxes' padding.
    const int amount = metrics.horizontalAdvance(QStringLiteral("$999,999,999.00")) + 12;
    const int nominal[] = {metrics.horizontalAdvance(QStringLiteral("00/00/00000")) + 12,
                           metrics.averageCharWidth() * 38, amount, amount};
    // The cells measured as the grid paints them, in the grid's font.
    QStyleOptionViewItem option;
    option.initFrom(DBGrid1);
    option.font = DBGrid1->font();
    option.widget = DBGrid1;
    // Only the first 2000 rows are measured, so a wider entry further down does not widen its
    // column.
    const int rows = std::min(GridModel->rowCount(), kMeasuredRows);
    bool widened = false;
    for (int column = 0; column < GridModel->columnCount() && column < 4; ++column) {
        // Each column starts from the wider of its nominal width and its header title.
        int width = std::max(nominal[column], DBGrid1->horizontalHeader()->sectionSizeHint(column));
        for (int row = 0; row < rows; ++row)
            width = std::max(
                width,
                DBGrid1->itemDelegate()->sizeHint(option, GridModel->index(row, column)).width() +
                    1);
        if (DBGrid1->columnWidth(column) < width) {
            DBGrid1->setColumnWidth(column, width);
            widened = true;
        }
    }
    return widened;
}

void TWinningsForm::FitGridToEntries() {
    if (!FitGridColumns())
        return;
    // A wider entry: the grid asks for the width of every column again, and the window grows
    // within the screen to show them; only where the screen is too narrow does the grid scroll.
    SizeGrid();
    if (!isVisible())
        return; // the window takes its size from the layout as it opens
    layout()->activate();
    // Grows the window to at least its new minimum size, within the screen.
    kit::ResizeWithinScreen(*this, size().expandedTo(minimumSizeHint()));
}

void TWinningsForm::SizeGrid() {
    // The row numbers get room for a six-digit count at once, so that the window does not
    // widen as entries are added; the grid shows its columns as the window opens.
    QHeaderView* rowNumbers = DBGrid1->verticalHeader();
    QFont bold = rowNumbers->font();
    bold.setBold(true);
    const int margin =
        rowNumbers->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rowNumbers);
    rowNumbers->setMinimumWidth(
        std::max(rowNumbers->sizeHint().width(),
                 QFontMetrics(bold).horizontalAdvance(QStringLiteral("000000")) + 2 * margin + 2));
    // The total grid width is the row numbers, both frame sides, room for a vertical scroll bar,
    // and every column.
    int width = rowNumbers->minimumWidth() + 2 * DBGrid1->frameWidth() +
                DBGrid1->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < GridModel->columnCount(); ++column)
        width += DBGrid1->columnWidth(column);
    // Where the screen is too narrow for the whole grid (a large font), the window takes the
    // screen's width and the grid scrolls inside it.
    const QMargins margins = layout()->contentsMargins();
    int buttons = 0;
    for (const QPushButton* button :
         {AddButton, SaveButton, AbortButton, DeleteButton, PrintButton, OKBtn, HelpBtn})
        buttons = std::max(buttons, button->sizeHint().width());
    // The room is the screen width less the layout's side margins, one spacing and the widest
    // button. For example, a screen of 1366 with margins of 11 + 11, a spacing of 6 and an 80
    // button gives 1258.
    const int room = kit::ScreenRoom(*this).width() - margins.left() - margins.right() -
                     layout()->spacing() - buttons;
    // A room of zero or less leaves the full width. The height is fixed at ten text lines.
    DBGrid1->setMinimumSize(room > 0 ? std::min(width, room) : width,
                            DBGrid1->fontMetrics().height() * 10);
}

TWinningsForm::~TWinningsForm() {
    // The binder and the grid model are detached first so that they stop following the table
    // before the pending edit is cancelled.
    DataSource1->SetDataSet(nullptr);
    GridModel->SetDataSet(nullptr);
    try {
        if (table_.Active() && table_.State() != tbl::TDataSetState::dsBrowse)
            table_.CancelEdit();
    } catch (const std::exception&) {
        // The window is going away; an unsaved entry is dropped either way.
    }
}

void TWinningsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // activated_ makes FormActivate run only on the first show.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TWinningsForm::FormActivate() {
    Guarded([this] {
        // With entries present, SaveButtonClick finds nothing pending and so just runs ShowTotals.
        // For an empty file it is skipped, and the total labels keep their '$'.
        if (Engine1.Count() > 0)
            SaveButtonClick();
        gridCursor_->ShowCurrent();
    });
    AddButton->setFocus();
}

bool TWinningsForm::SavePendingEntry() {
    // An entry is pending when the user typed, or when the table is in edit or insert state.
    const bool pending = modified_ || table_.State() != tbl::TDataSetState::dsBrowse;
    if (!pending)
        return true;
    if (!modified_) {
        // A new entry nobody typed into is not stored.
        table_.CancelEdit();
        DataSource1->Refresh();
        return true;
    }
    // Every box is checked before anything is written.
    const QString date = DateEdit->text().trimmed();
    // The date is only checked here: TextToDate's value is dropped, and the box text is what gets
    // stored.
    try {
        if (!date.isEmpty())
            kit::TextToDate(date);
    } catch (const kit::EConvertError& error) {
        kit::ShowMessage(error.Message());
        DateEdit->setFocus();
        return false;
    }
    double won = 0;
    double lost = 0;
    // Both amounts are parsed before anything is written. The first bad one gets the message and
    // the focus, and nothing is stored.
    for (const auto& [edit, label, value] :
         {std::tuple{WonEdit, QStringLiteral("Amount Won"), &won},
          std::tuple{LostEdit, QStringLiteral("Amount Lost"), &lost}}) {
        try {
            *value = ParseWinningsAmount(label, edit->text());
        } catch (const EWinningsError& error) {
            kit::ShowMessage(error.Message());
            edit->setFocus();
            return false;
        }
    }
    const bool blank = date.isEmpty() && CommentEdit->text().trimmed().isEmpty() &&
                       WonEdit->text().trimmed().isEmpty() && LostEdit->text().trimmed().isEmpty();
    // SetHolding(true) is paired with SetHolding(false) on both the normal and the throwing path.
    DataSource1->SetHolding(true);
    try {
        // Three cases follow. A blank form over an empty file stores nothing, and a blank new
        // entry is dropped. Anything else is written: a current entry is edited in place and a new
        // one is posted.
        if (blank && table_.State() == tbl::TDataSetState::dsBrowse && table_.RecNo() == 0) {
            // Nothing typed into an empty file: there is no entry to store.
        } else if (blank && table_.State() == tbl::TDataSetState::dsInsert) {
            table_.CancelEdit();
        } else {
            if (table_.State() == tbl::TDataSetState::dsBrowse)
                table_.EditRecord(); // an empty table gets its first entry
            tbl::TTable& table = table_;
            table.FieldNamed(WinningsDateField).SetTextValue(date.toStdString());
            table.FieldNamed(WinningsCommentField).SetTextValue(CommentEdit->text().toStdString());
            // An empty amount box stores an empty field, which reads back as 0. Otherwise the
            // parsed value goes in with two decimals, so '1,234.5' is stored as '1234.50'.
            table.FieldNamed(WinningsWonField)
                .SetTextValue(WonEdit->text().trimmed().isEmpty()
                                  ? std::string()
                                  : QString::number(won, 'f', kAmountDecimals).toStdString());
            table.FieldNamed(WinningsLostField)
                .SetTextValue(LostEdit->text().trimmed().isEmpty()
                                  ? std::string()
                                  : QString::number(lost, 'f', kAmountDecimals).toStdString());
            table.PostEdit();
        }
    } catch (...) {
        DataSource1->SetHolding(false);
        throw;
    }
    DataSource1->SetHolding(false);
    // Cleared only after a successful post. A throw leaves modified_ set, so closing still asks
    // about the entry.
    modified_ = false;
    DataSource1->Refresh();
    return true;
}

void TWinningsForm::ShowAmounts() {
    // A stored entry shows its amounts as the grid does; a new entry's boxes stay empty for
    // the user to type into.
    if (!table_.Active() || table_.RecNo() == 0 || table_.State() == tbl::TDataSetState::dsInsert)
        return;
    for (const auto& [edit, field] :
         {std::pair{WonEdit, WinningsWonField}, std::pair{LostEdit, WinningsLostField}})
        edit->setText(
            AmountFieldText(QString::fromStdString(table_.FieldNamed(field).TextValue())));
}

void TWinningsForm::ShowTotals() {
    // Throws EWinningsDamage on a damaged amount; its callers run it inside Guarded.
    const TWinningsTotals totals = ComputeWinningsTotals(table_);
    WonLabel->setText(CurrencyText(totals.Won));
    LostLabel->setText(CurrencyText(totals.Lost));
}

void TWinningsForm::AddButtonClick() {
    Guarded([this] {
        if (!SavePendingEntry())
            return;
        // The blank record is appended only after a successful save. Clearing modified_ means a
        // new entry left untouched is dropped rather than stored by the next save.
        table_.AppendBlankRecord();
        modified_ = false;
        DataSource1->Refresh();
        DateEdit->setFocus();
    });
}

void TWinningsForm::SaveButtonClick() {
    Guarded([this] {
        if (!SavePendingEntry())
            return;
        ShowTotals();
        AddButton->setFocus();
    });
}

void TWinningsForm::AbortButtonClick() {
    Guarded([this] {
        // Discards an unsaved edit or new entry and reloads the boxes from the table.
        if (table_.State() != tbl::TDataSetState::dsBrowse)
            table_.CancelEdit();
        modified_ = false;
        DataSource1->Refresh();
    });
}

void TWinningsForm::DeleteButtonClick() {
    Guarded([this] {
        if (table_.State() == tbl::TDataSetState::dsInsert) {
            // The new entry is not in the file yet: dropping it is its deletion.
            table_.CancelEdit();
            modified_ = false;
            DataSource1->Refresh();
            return;
        }
        // With no current record or no visible record, there is nothing to delete.
        if (table_.RecNo() == 0 || table_.VisibleRecords().empty()) {
            kit::ShowMessage(QStringLiteral("The winnings file has no entry to delete."));
            return;
        }
        if (kit::AskYesNo(QStringLiteral("Are you sure you want to delete the entry on ") +
                          DateEdit->text() + QStringLiteral("?")) != kit::Answer::Yes)
            return;
        // A pending edit to this entry is dropped before the delete, so its typed changes are not
        // stored.
        if (table_.State() != tbl::TDataSetState::dsBrowse)
            table_.CancelEdit();
        modified_ = false;
        Engine1.DeleteRecord();
        // The entry is deleted (and hidden) whether or not the file can be packed now.
        const bool packed = Engine1.Pack();
        DataSource1->Refresh();
        if (!packed)
            kit::ShowMessage(QStringLiteral(
                "The entry has been deleted, but the winnings file could not be packed. The "
                "deleted entry stays hidden and is removed from the file the next time an entry "
                "is deleted."));
    });
}

void TWinningsForm::SpeedButton1Click() {
    Guarded([this] {
        // A date taken from the calendar counts as a change, just like typing.
        if (PickDateWithCalendar(this, *DateEdit))
            modified_ = true;
    });
}

void TWinningsForm::PrintButtonClick() {
    Guarded([this] {
        // The report reads the table, so typed text is stored first, and a bad box cancels the
        // printing.
        if (!SavePendingEntry())
            return;
        ReportSystem1.RunReport(this);
    });
}

void TWinningsForm::HelpBtnClick() {
    kit::ShowHelp(kEditorHelpTopic);
}

bool TWinningsForm::GridRowActivated(int row) {
    bool moved = false;
    Guarded([&] {
        // Typing not yet saved is stored before the editor leaves it; a box that is wrong
        // keeps the editor where it is.
        const std::uint32_t recno = GridModel->RecordAt(row);
        // A row without a record (recno 0) or a refused save keeps the current entry, and `moved`
        // stays false.
        if (recno == 0 || !SavePendingEntry())
            return;
        Engine1.GoToRecord(recno);
        DataSource1->Refresh();
        moved = true;
    });
    return moved;
}

void TWinningsForm::done(int result) {
    // Asks only when the user typed. Cancel or a failed save keeps the dialog open, and No drops
    // the typing.
    if (modified_) {
        const kit::Answer answer = kit::AskYesNoCancel(
            QStringLiteral("Save the entry you changed before closing Edit Winnings?"));
        if (answer == kit::Answer::Cancel)
            return;
        bool saved = answer == kit::Answer::No;
        if (answer == kit::Answer::Yes)
            Guarded([&] { saved = SavePendingEntry(); });
        if (!saved)
            return;
    }
    modified_ = false;
    // Drops any new or edited entry still pending so that Table2 is left browsing.
    Guarded([this] {
        if (table_.Active() && table_.State() != tbl::TDataSetState::dsBrowse)
            table_.CancelEdit();
    });
    QDialog::done(result);
}

void WinningsFileCommand(TMainForm& main) {
    Guarded([&] {
        const QString path =
            kit::PickSaveFile(&main, QStringLiteral("New Winnings File"), kit::ProgramFolder(),
                              QStringLiteral("*.dbf"), kFilter, QStringLiteral("DBF"), 120);
        if (path.isEmpty())
            return;
        // The chosen path is checked against the open drawing table and against a lottery
        // definition beside it before anything is created.
        const QString refusal = WinningsFileRefusal(path, main.OpenTablePath());
        if (!refusal.isEmpty())
            throw EWinningsError(refusal);
        CreateWinningsFile(main.Engine2, path);
        kit::ShowMessage(
            FileNamePart(path) +
            QStringLiteral(" has been created. Select Winnings in the Edit menu to add") +
            QStringLiteral(" your winnings to this file."));
    });
}

void DeleteWinningsFileCommand(TMainForm& main) {
    Guarded([&] {
        const QString path = kit::PickFileToDelete(&main, QStringLiteral("Delete Winnings File"),
                                                   kit::ProgramFolder(), QStringLiteral("*.dbf"),
                                                   kFilter, QString(), 125);
        if (path.isEmpty())
            return;
        const QString name = FileNamePart(path);
        QString refusal = WinningsFileRefusal(path, main.OpenTablePath());
        if (refusal.isEmpty()) {
            // A table picked by mistake is left alone; one too damaged to open may go.
            main.Table2.Close();
            try {
                // The handlers are tried in order, so damage is matched before the general
                // winnings error. A damaged file or one that fails to open for another reason may
                // still be deleted, while an EWinningsError such as a missing field refuses it.
                OpenWinningsFile(main.Table2, main.Engine2, path);
            } catch (const EWinningsDamage&) {
            } catch (const EWinningsError& error) {
                refusal = error.Message();
            } catch (const std::exception&) {
            }
            // Closed again whatever happened, so Table2 does not hold the file during the
            // deletion.
            main.Table2.Close();
        }
        if (!refusal.isEmpty())
            throw EWinningsError(refusal);
        if (kit::AskYesNo(QStringLiteral("Are you sure you want to delete the file ") + name +
                          QStringLiteral("?")) != kit::Answer::Yes)
            return;
        const QStringList failed = DeleteWinningsFiles(path);
        // Failing to remove the table itself ends the command. A failed index removal is reported
        // only after the table is gone.
        if (failed.contains(name))
            throw EWinningsError(QStringLiteral("Could not delete %1.").arg(name));
        if (!failed.isEmpty())
            throw EWinningsError(
                QStringLiteral("%1 has been deleted, but its index %2 could not be deleted.")
                    .arg(name, failed.join(", ")));
        kit::ShowMessage(name + QStringLiteral(" has been deleted."));
    });
}

void WinningsCommand(TMainForm& main) {
    Guarded([&] {
        const QString path =
            kit::PickOpenFile(&main, QStringLiteral("Open Winnings File"), kit::ProgramFolder(),
                              QStringLiteral("*.dbf"), kFilter, QString(), 148);
        if (path.isEmpty())
            return;
        const QString refusal = WinningsFileRefusal(path, main.OpenTablePath());
        if (!refusal.isEmpty())
            throw EWinningsError(refusal);
        OpenWinningsFile(main.Table2, main.Engine2, path);
        // Closes Table2 when the block ends, also when the editor or ExecModal throws.
        struct CloseTable {
            tbl::TTable& table;
            ~CloseTable() { table.Close(); }
        } closeTable{main.Table2};
        // Starts the editor on the last entry in the table's current order.
        main.Engine2.GoBottom();
        TWinningsForm form(main.Table2, FileNamePart(path), &main);
        kit::ExecModal(form);
    });
}

} // namespace shell
