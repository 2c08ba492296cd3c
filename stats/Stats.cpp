/*
 * Shows the number statistics window with its four lists, its average caption, its bonus controls
 * and its graph, print and help buttons. Unlike the grid charts, it computes on the first show,
 * not in the constructor. FormActivate clears everything and picks a path from the width of the
 * drawing table's P1 field and the game type. It then hands the result to ShowResult, which fills
 * the lists, keeps the result for the report and writes the chart-table records. The bonus button
 * runs the bonus dialog and computes again.
 */
#include "stats/Stats.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/Help.h"
#include "shell/HelpContext.h"
#include "stats/Graph1.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace stats {

namespace {

QListWidget* MakeList(QWidget* parent, const char* name, int helpContext) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Courier, as the report font resolves it, with a typewriter hint so that a fixed-pitch face
    // is picked even without Courier, lets the characters of each line line up.
    QFont font(kit::ResolveReportFont(QStringLiteral("Courier")));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    list->setFont(font);
    shell::SetHelpContext(list, helpContext);
    return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        int helpContext) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a button that gains focus does not become the dialog's default, so
    // Enter does not press it.
    button->setAutoDefault(false);
    shell::SetHelpContext(button, helpContext);
    return button;
}

} // namespace

TStatsForm::TStatsForm(const TChartSource& source, QWidget* parent)
    : QDialog(parent), source_(source) {
    setWindowTitle(QStringLiteral("Number Statistics Chart"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    shell::SetHelpContext(this, HelpTopic);
    shell::InstallContextHelp(this);

    FrequencyList = MakeList(this, "FrequencyList", 270);
    HitIndexList = MakeList(this, "HitIndexList", 271);
    HotList = MakeList(this, "HotList", 272);
    ColdList = MakeList(this, "ColdList", 273);
    auto* lists = new QGridLayout;
    const std::pair<const char*, QListWidget*> columns[] = {{"Frequency", FrequencyList},
                                                            {"Hit Index", HitIndexList},
                                                            {"Hot", HotList},
                                                            {"Cold", ColdList}};
    int column = 0;
    for (const auto& [caption, list] : columns) {
        lists->addWidget(new QLabel(QString::fromLatin1(caption), this), 0, column);
        lists->addWidget(list, 1, column);
        // The Frequency column gets stretch 3 and the others 2, so it takes three parts of any
        // extra width to their two.
        lists->setColumnStretch(column, column == 0 ? 3 : 2);
        ++column;
    }

    AverageLabel = new QLabel(QStringLiteral("Average # Draws:"), this);
    AverageLabel->setObjectName(QStringLiteral("AverageLabel"));
    auto* legend = new QHBoxLayout;
    legend->addWidget(AverageLabel);
    legend->addStretch();
    legend->addWidget(new QLabel(QStringLiteral("* = Prior\nDrawing"), this));
    legend->addWidget(new QLabel(QStringLiteral("# = Due"), this));

    BonusBtn = MakeButton(this, "BonusBtn", QString::fromLatin1(kBonusBtnCaption), 274);
    BonusLabel = new QLabel(QString::fromLatin1(kBonusLabelCaption), this);
    UseBonusLabel = new QLabel(QString::fromLatin1(kUseBonusLabelCaption), this);
    UseBonusLabel->setObjectName(QStringLiteral("UseBonusLabel"));
    // The caption follows the bonus option; the label is as wide as the widest one from the
    // start, so that the window keeps its width whatever the user chooses.
    int widestCaption = 0;
    for (const QString& caption : UseBonusCaptions())
        widestCaption =
            std::max(widestCaption, UseBonusLabel->fontMetrics().horizontalAdvance(caption));
    UseBonusLabel->setMinimumWidth(widestCaption);
    // Shown now when the lottery has them, so that the window opens at its full size.
    const bool bonusShown =
        StatsBonusControlsShown(source_.Settings.Lottery, source_.Settings.CurrentDrawingFile);
    for (QWidget* control : std::initializer_list<QWidget*>{BonusBtn, BonusLabel, UseBonusLabel})
        control->setVisible(bonusShown);
    auto* bonus = new QHBoxLayout;
    bonus->addWidget(BonusBtn);
    bonus->addWidget(BonusLabel, 1);
    bonus->addWidget(UseBonusLabel);

    GraphBtn = MakeButton(this, "GraphBtn", QStringLiteral("&Graph"), 275);
    PrintBtn = MakeButton(this, "PrintBtn", QStringLiteral("&Print"), 276);
    CloseBtn = MakeButton(this, "CloseBtn", QStringLiteral("&Close"), 277);
    HelpBtn = MakeButton(this, "HelpBtn", QStringLiteral("&Help"), 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {GraphBtn, PrintBtn, CloseBtn, HelpBtn})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(legend);
    layout->addLayout(bonus);
    layout->addLayout(buttons);
    // Opens about a hundred characters wide and thirty lines high in the window's font.
    resize(std::max(minimumSizeHint().width(), 100 * fontMetrics().averageCharWidth()),
           std::max(minimumSizeHint().height(), 30 * fontMetrics().height()));

    connect(BonusBtn, &QPushButton::clicked, this, &TStatsForm::BonusBtnClick);
    connect(GraphBtn, &QPushButton::clicked, this, &TStatsForm::GraphBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TStatsForm::PrintBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TStatsForm::HelpBtnClick);

    ReportSystem1.SetupTitle = QStringLiteral("Number Statistics Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Number Statistics Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Number Statistics Preview");
    ReportSystem1.Title =
        source_.Settings.Lottery.Description + QStringLiteral(" Number Statistics");
    // The report system calls these hooks while printing. Both read result_ and mode_ from the
    // last computation, so a printout matches what the window last showed.
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        ReportSystem1PrintHeader(report);
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) { ReportSystem1Print(report); };
}

TStatsForm::~TStatsForm() {
    Table1.Close();
}

void TStatsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate runs only on the first show. Because FormActivate also sets activated_, a
    // computation started before that first show keeps this one from running.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

QStringList TStatsForm::Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

void TStatsForm::FormActivate() {
    activated_ = true;
    QString failure;
    {
        // The busy cursor lives only in this block, so it is gone before any failure message
        // appears.
        TBusyCursor busy;
        // ChartComputationFailure hands back the failure as text, empty when the computation went
        // through, and Table1 is closed below either way.
        failure = ChartComputationFailure([this] {
            const TChartSettings& settings = source_.Settings;
            const int drawings =
                StatsDrawingsNeeded(settings.DrawingCutoffCount, settings.TotalDrawings);
            const bool tableReady = RecreateChartTable(
                Engine1, Table1, StatsChartLayout(drawings * settings.Lottery.NumbersDrawn));
            // This only shows the bonus controls; a false answer leaves them as the constructor
            // set them.
            if (StatsBonusControlsShown(source_.Settings.Lottery,
                                        source_.Settings.CurrentDrawingFile))
                for (QWidget* control :
                     std::initializer_list<QWidget*>{BonusBtn, BonusLabel, UseBonusLabel})
                    control->show();
            // The lists and result_ are emptied before any check that can fail, so a failed run
            // leaves an empty window and an empty report rather than the previous result.
            for (QListWidget* list : {FrequencyList, HitIndexList, HotList, ColdList})
                list->clear();
            result_ = TStatsResult();
            if (!source_.DrawingEngine)
                throw EChartError(QStringLiteral("No drawing file is open."));
            p1Width_ = source_.DrawingEngine->FieldWidth("P1");
            // Colour groups and cards have computations of their own, and wider fields none.
            const TChartPath path = ChooseChartPath(p1Width_, source_.Settings.Lottery.GameType);
            // TChartPath::None computes nothing and leaves the lists empty with no message.
            if (path == TChartPath::Numbers)
                ComputeNumbers(p1Width_, tableReady);
            else if (path != TChartPath::None)
                ComputeGroupsOrCards(path, tableReady);
        });
        Table1.Close();
    }
    if (!failure.isEmpty())
        kit::ShowMessage(failure);
}

void TStatsForm::ComputeNumbers(int p1Width, bool writeRecords) {
    const TChartSettings& settings = source_.Settings;
    // mode_ is read anew from the source on each run, so a choice made through the bonus dialog
    // takes effect. The colour-group and card paths do not touch mode_, and the graph and the
    // report use whatever it last held.
    mode_ = source_.BonusMode();
    const TBonusRange range = BonusRange(mode_, settings.Lottery);
    UseBonusLabel->setText(range.UseBonusCaption);

    TStatsInput input;
    input.Lottery = settings.Lottery;
    input.BonusMode = mode_;
    input.P1Width = p1Width;
    input.HotCutoff = settings.HotCutoffCount;
    input.DrawingCutoff = settings.DrawingCutoffCount;
    const std::vector<TDrawing> drawings =
        LoadRecentDrawings(*source_.DrawingEngine,
                           StatsDrawingsNeeded(settings.DrawingCutoffCount, settings.TotalDrawings),
                           range.First, range.Last);
    ShowResult(ComputeNumberStatistics(drawings, input), writeRecords);
}

// Colour groups read positions 1..kColorGroupPositions as numbers. Cards read positions
// 1..min(NumbersDrawn, kCardPositions) as text, so any positions beyond kCardPositions are not
// read.
void TStatsForm::ComputeGroupsOrCards(TChartPath path, bool writeRecords) {
    const TChartSettings& settings = source_.Settings;
    const int count = StatsDrawingsNeeded(settings.DrawingCutoffCount, settings.TotalDrawings);
    // Both paths read fixed positions and leave the bonus option and its caption alone.
    const TStatsResult result =
        path == TChartPath::ColorGroups
            ? ComputeColorGroupStatistics(
                  LoadRecentDrawings(*source_.DrawingEngine, count, 1, kColorGroupPositions),
                  settings.HotCutoffCount, settings.DrawingCutoffCount)
            : ComputeCardStatistics(
                  LoadRecentDrawingTexts(*source_.DrawingEngine, count, 1,
                                         std::min(settings.Lottery.NumbersDrawn, kCardPositions)),
                  settings.Lottery.NumbersDrawn, settings.HotCutoffCount,
                  settings.DrawingCutoffCount);
    ShowResult(result, writeRecords);
}

void TStatsForm::ShowResult(const TStatsResult& result, bool writeRecords) {
    // result_ keeps the lines for ReportData, so printing works from the stored result and not
    // from the list widgets.
    result_ = result;
    HotList->addItems(result.HotList);
    ColdList->addItems(result.ColdList);
    FrequencyList->addItems(result.FrequencyList);
    HitIndexList->addItems(result.HitIndexList);
    AverageLabel->setText(result.AverageCaption);
    if (writeRecords)
        for (const TChartRecord& record : result.Records)
            WriteChartRecord(Engine1, Table1, record);
}

void TStatsForm::BonusBtnClick() {
    // This recomputes at once with the choice the dialog made. setResult(0) then puts the dialog's
    // result code back to 0, QDialog::Rejected.
    source_.ShowBonusOptions(this);
    FormActivate();
    setResult(0);
}

void TStatsForm::GraphBtnClick() {
    TGraphForm graph(source_.Settings.Lottery, mode_, this);
    kit::ExecModal(graph);
}

void TStatsForm::PrintBtnClick() {
    ReportSystem1.RunReport(this);
}

void TStatsForm::HelpBtnClick() {
    kit::ShowHelp(HelpTopic);
}

TStatsReportData TStatsForm::ReportData() const {
    TStatsReportData data;
    data.Description = source_.Settings.Lottery.Description;
    data.FrequencyList = result_.FrequencyList;
    data.HitIndexList = result_.HitIndexList;
    data.HotList = result_.HotList;
    data.ColdList = result_.ColdList;
    data.AverageCaption = result_.AverageCaption;
    // Rows depends on the bonus mode and the P1 width of the last computation.
    data.Rows = StatsReportRows(source_.Settings.Lottery, mode_, p1Width_);
    data.DrawingCutoff = source_.Settings.DrawingCutoffCount;
    data.HotCutoff = source_.Settings.HotCutoffCount;
    return data;
}

void TStatsForm::ReportSystem1PrintHeader(kit::TBaseReport& report) {
    StatsPrintHeader(report, source_.Settings.Lottery.Description);
}

void TStatsForm::ReportSystem1Print(kit::TBaseReport& report) {
    StatsPrintBody(report, ReportData());
}

} // namespace stats
