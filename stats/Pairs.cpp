/*
 * Shows the repeating pairs or triples chart as a dialog: a combo box of occurrence lines, a list
 * of the groups with the selected count, an optional bonus checkbox and printing. FormCreate reads
 * the recent drawings into a TPairCounts and fills the occurrence model from PairChartOf. It
 * stores the counts in counts_, which OccurencesListChange queries each time the selection
 * changes. The constructor builds the widgets and runs FormCreate, and ticking the bonus box runs
 * it again. The report callbacks print the selected count's title and the current pair list in
 * columns.
 */
#include "stats/Pairs.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "shell/HelpContext.h"
#include "stats/ChartReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace stats {

namespace {

constexpr char kPairsCaption[] = "Repeating Pairs Chart";
constexpr char kTriplesCaption[] = "Repeating Triples Chart";
constexpr int kPairsHelpTopic = 16;
constexpr int kTriplesHelpTopic = 138;
// The printed list: seven columns a quarter inch apart (fewer when its lines are wider than
// a seventh), below a header ending 1.5 inches from the top.
constexpr int kPrintColumns = 7;
constexpr double kPrintColumnGap = 0.25;
constexpr double kPrintBodyTop = 1.5;

// A monospaced font keeps the padded counts and set counts of each line in aligned columns.
QFont ListFont() {
    QFont font(kit::ResolveReportFont(QStringLiteral("Courier New")));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, pressing Enter in the dialog does not press whichever button has
    // focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The reset tells the attached view to re-read every row, so a change of kind redraws lines of the
// new width.
void TPairListModel::SetGroups(TPairKind kind, std::vector<TNumberGroup> groups) {
    beginResetModel();
    kind_ = kind;
    groups_ = std::move(groups);
    endResetModel();
}

// Keeps the current kind and only drops the groups.
void TPairListModel::Clear() {
    SetGroups(kind_, {});
}

int TPairListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(groups_.size());
}

QVariant TPairListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return Line(index.row());
}

QString TPairListModel::Line(int row) const {
    return GroupLine(kind_, groups_[std::size_t(row)]);
}

void TOccurrenceListModel::SetLines(std::vector<TOccurrenceLine> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int TOccurrenceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lines_.size());
}

// The UserRole carries the numeric count behind each line, apart from its text.
QVariant TOccurrenceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TOccurrenceLine& line = Line(index.row());
    if (role == Qt::DisplayRole)
        return line.Text;
    if (role == Qt::UserRole)
        return QVariant::fromValue(line.Count);
    return {};
}

TPairForm::TPairForm(const TChartSource& source, QWidget* parent)
    : QDialog(parent), source_(source) {
    setWindowTitle(QString::fromLatin1(kPairsCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    shell::SetHelpContext(this, HelpTopic());
    shell::InstallContextHelp(this);

    const QFont listFont = ListFont();
    const QFontMetrics listMetrics(listFont);
    // The blanks line these captions up over the count and sets columns of the monospaced
    // occurrence lines.
    Label1 = new QLabel(QStringLiteral("# of         # of"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Times      Sets"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Pairs"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    for (QLabel* label : {Label1, Label2})
        label->setFont(listFont);

    OccurencesList = new QComboBox(this);
    OccurencesList->setObjectName(QStringLiteral("OccurencesList"));
    OccurencesList->setFont(listFont);
    OccurencesListModel = new TOccurrenceListModel(this);
    OccurencesList->setModel(OccurencesListModel);
    // Room for a count and a set count of five digits each, without measuring every line.
    OccurencesList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Sizing from the longest expected line avoids measuring every row; the 99999, 99999 line is
    // 29 characters long.
    OccurencesList->setMinimumContentsLength(int(OccurrenceLineText(99999, 99999).size()));

    PairListModel = new TPairListModel(this);
    PairList = new QListView(this);
    PairList->setObjectName(QStringLiteral("PairList"));
    PairList->setFont(listFont);
    PairList->setModel(PairListModel);
    PairList->setUniformItemSizes(true);
    PairList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sized for a triple line, the wider of the two kinds, plus the scrollbar and both frames, so
    // either kind fits without horizontal scrolling.
    PairList->setMinimumWidth(listMetrics.horizontalAdvance(
                                  GroupLine(TPairKind::Triples, {0, 0, 0}) + QStringLiteral("  ")) +
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                              2 * PairList->frameWidth());
    PairList->setMinimumHeight(listMetrics.lineSpacing() * 12);

    IncludeBonus = new QCheckBox(QStringLiteral("Include Bonus #"), this);
    IncludeBonus->setObjectName(QStringLiteral("IncludeBonus"));
    // Stays hidden unless FormCreate finds that the lottery offers bonus numbers.
    IncludeBonus->hide();

    PrintButton = MakeButton(this, "PrintButton", QStringLiteral("&Print"));
    OKBtn = MakeButton(this, "OKBtn", QStringLiteral("&Close"));
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Help"));

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(Label2);
    left->addWidget(OccurencesList);
    left->addSpacing(listMetrics.lineSpacing());
    left->addWidget(IncludeBonus);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(Label3);
    right->addWidget(PairList, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {PrintButton, OKBtn, HelpBtn})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    // This fires on user selection. FormCreate blocks it while it resets the model and then calls
    // the slot itself.
    connect(OccurencesList, &QComboBox::currentIndexChanged, this,
            &TPairForm::OccurencesListChange);
    connect(IncludeBonus, &QCheckBox::clicked, this, &TPairForm::IncludeBonusClick);
    connect(PrintButton, &QPushButton::clicked, this, &TPairForm::PrintButtonClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TPairForm::HelpBtnClick);

    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        ReportSystem1PrintHeader(report);
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) { ReportSystem1Print(report); };

    // Runs last, because it uses every widget and model created above.
    FormCreate();
}

TPairKind TPairForm::Kind() const {
    return source_.TriplesMode ? TPairKind::Triples : TPairKind::Pairs;
}

int TPairForm::HelpTopic() const {
    return source_.PairsMode ? kPairsHelpTopic : kTriplesHelpTopic;
}

// The five contexts are in the order SetControlHelpContexts applies them: occurrence list, pair
// list, bonus box, print and close.
std::array<int, 5> TPairForm::ControlHelpContexts(TPairKind kind) {
    if (kind == TPairKind::Pairs)
        return {278, 279, 280, 281, 282};
    return {283, 284, 285, 286, 287};
}

void TPairForm::SetControlHelpContexts(const std::array<int, 5>& contexts) {
    const std::array<QWidget*, 5> controls = {OccurencesList, PairList, IncludeBonus, PrintButton,
                                              OKBtn};
    for (std::size_t i = 0; i < controls.size(); ++i)
        shell::SetHelpContext(controls[i], contexts[i]);
}

void TPairForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The guard makes FormActivate run on the first show only, not each time the dialog is shown
    // again.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TPairForm::FormActivate() {
    activated_ = true;
    setWindowTitle(
        QString::fromLatin1(Kind() == TPairKind::Triples ? kTriplesCaption : kPairsCaption));
}

// Failures are only collected inside the busy scope, so the cursor is restored before the message
// box appears.
void TPairForm::FormCreate() {
    QString failure;
    {
        TBusyCursor busy;
        const TPairKind kind = Kind();
        const QString name = kind == TPairKind::Pairs ? QStringLiteral("Repeating Pairs")
                                                      : QStringLiteral("Repeating Triples");
        ReportSystem1.SetupTitle = name + QStringLiteral(" Setup");
        ReportSystem1.StatusTitle = name + QStringLiteral(" Status");
        ReportSystem1.PreviewTitle = name + QStringLiteral(" Preview");

        const TChartLottery& lottery = source_.Settings.Lottery;
        {
            // Blocking signals keeps the reset from running OccurencesListChange against counts
            // that are about to be replaced.
            const QSignalBlocker quiet(OccurencesList);
            OccurencesListModel->SetLines({});
        }
        PairListModel->Clear();
        // Cleared up front, so if reading fails the dialog shows no stale groups from an earlier
        // run.
        counts_ = TPairCounts();
        if (PairBonusOffered(lottery))
            IncludeBonus->show();
        if (kind == TPairKind::Triples)
            Label3->setText(QStringLiteral("Triples"));
        const bool bonus = IncludeBonus->isChecked();
        TPairChart chart;
        try {
            if (!source_.DrawingEngine)
                throw EChartError(QStringLiteral("No drawing file is open."));
            // Counted as they are read, so that memory stays the same whatever the cutoff.
            TPairCounts counts(kind, lottery.LowestNumber,
                               std::max(lottery.HighestNumber, bonus ? lottery.HighestBonus : 0));
            ForEachRecentDrawing(*source_.DrawingEngine,
                                 std::max(source_.Settings.DrawingCutoffCount, 0), 1,
                                 PairPositionCount(lottery, bonus),
                                 [&counts](const TDrawing& drawing) { counts.Add(drawing); });
            chart = PairChartOf(std::move(counts), lottery);
        } catch (const EChartError& error) {
            failure = error.Message();
        } catch (const kit::EConvertError& error) {
            failure = error.Message();
        } catch (const std::exception& error) {
            failure = QString::fromStdString(error.what());
        }
        // Any partial chart is thrown away, so a failed read leaves both lists empty.
        if (!failure.isEmpty())
            chart = TPairChart();

        counts_ = std::move(chart.Counts);
        {
            const QSignalBlocker quiet(OccurencesList);
            OccurencesListModel->SetLines(std::move(chart.Lines));
            // Row 0 holds the highest count, because OccurrenceLines lists counts in descending
            // order.
            if (OccurencesListModel->rowCount() > 0)
                OccurencesList->setCurrentIndex(0);
        }
        // Called directly because the selection change above happened with signals blocked.
        OccurencesListChange();
    }
    if (!failure.isEmpty())
        kit::ShowMessage(failure);
}

void TPairForm::IncludeBonusClick() {
    FormCreate();
}

std::uint32_t TPairForm::SelectedCount() const {
    // Returns 0 when nothing is selected; since counts start at 2, OccurencesListChange treats 0
    // as "clear the list".
    if (OccurencesList->currentIndex() < 0)
        return 0;
    return OccurencesListModel->Line(OccurencesList->currentIndex()).Count;
}

void TPairForm::OccurencesListChange() {
    const std::uint32_t count = SelectedCount();
    if (count == 0) {
        PairListModel->Clear();
        return;
    }
    const TChartLottery& lottery = source_.Settings.Lottery;
    // The groups are limited to the lottery's regular number range, the same range the occurrence
    // lines were counted over.
    PairListModel->SetGroups(
        Kind(), counts_.GroupsWithCount(count, lottery.LowestNumber, lottery.HighestNumber));
}

QStringList TPairForm::OccurrenceLines() const {
    QStringList lines;
    for (int row = 0; row < OccurencesListModel->rowCount(); ++row)
        lines.append(OccurencesListModel->Line(row).Text);
    return lines;
}

QStringList TPairForm::PairLines() const {
    QStringList lines;
    for (int row = 0; row < PairListModel->rowCount(); ++row)
        lines.append(PairListModel->Line(row));
    return lines;
}

void TPairForm::PrintButtonClick() {
    ReportSystem1.RunReport(this);
}

void TPairForm::HelpBtnClick() {
    kit::ShowHelp(HelpTopic());
}

void TPairForm::ReportSystem1PrintHeader(kit::TBaseReport& report) {
    // Example title: the lottery description followed by " Repeating Pairs (07 Occurrences)". With
    // no selection the parentheses hold only " Occurrences".
    const std::uint32_t count = SelectedCount();
    const QString title = source_.Settings.Lottery.Description +
                          (Kind() == TPairKind::Pairs ? QStringLiteral(" Repeating Pairs (")
                                                      : QStringLiteral(" Repeating Triples (")) +
                          (count > 0 ? OccurrenceCountText(count) : QString()) +
                          QStringLiteral(" Occurrences)");
    ChartPrintHeader(
        report,
        [&] {
            report.PrintLine(QStringLiteral("Drawing Cutoff: ") +
                             QString::number(source_.Settings.DrawingCutoffCount));
            report.SetUnderlineStyle(true);
            report.PrintCentredAt(report.PaperWidth() * 0.5, title);
            report.NextLine();
            report.ClearTabStops();
        },
        kPrintBodyTop);
}

void TPairForm::ReportSystem1Print(kit::TBaseReport& report) {
    const int rows = PairListModel->rowCount();
    // Seven columns while the lines fit them; fewer, wider ones for lines that do not (a
    // triple line in Times New Roman 12 is wider than a seventh of the page).
    double widest = 0;
    // The widest line is measured in the report's own font, because it can differ from the
    // screen's.
    for (int row = 0; row < rows; ++row)
        widest = std::max(widest, report.TextWidth(PairListModel->Line(row)));
    report.SetColumnLayout(report.ColumnsFitting(kPrintColumns, kPrintColumnGap, widest),
                           kPrintColumnGap);
    for (int row = 0; row < rows; ++row) {
        report.PrintLine(PairListModel->Line(row));
        // A new page is started only while rows remain, so a list that exactly fills a page adds
        // no blank page.
        if (report.LinesLeftOnPage() == 0 && row + 1 < rows)
            report.StartNewPage();
    }
    // Restores a single full-width column for whatever the report prints next.
    report.SetColumnLayout(1, 0);
    report.NextLine();
}

} // namespace stats
