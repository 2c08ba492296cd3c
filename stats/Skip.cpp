/*
 * Builds the skip and hit chart. SkipHistogram counts the gaps between consecutive hits of each
 * item, and MakeSkipChart turns those counts into grid text and one chart-table record per item.
 * TSkipForm::FormCreate loads the drawings and writes the records. One drawing count both sizes
 * the table's fields and sets the window that is loaded.
 */
#include "stats/Skip.h"

#include "kit/Dialogs.h"
#include "stats/Graph2.h"
#include "stats/NumberStats.h"

#include <QLabel>

#include <algorithm>

namespace stats {

std::vector<TGapCounts> SkipHistogram(const std::vector<TItemDrawing>& newestFirst, int itemCount) {
    const std::size_t items = std::size_t(std::max(itemCount, 0));
    std::vector<TGapCounts> counts(items, TGapCounts{});
    // The drawing index of each item's latest hit, counted from 1 for the oldest drawing; 0
    // while the item has not been seen.
    std::vector<int> latestHit(items, 0);
    int s = 0;
    // s numbers the drawings from 1 for the oldest, as the walk runs from the back of newestFirst.
    for (auto drawing = newestFirst.rbegin(); drawing != newestFirst.rend(); ++drawing) {
        ++s;
        for (int item : drawing->Items) {
            if (item < 0 || std::size_t(item) >= items)
                continue;
            int& latest = latestHit[std::size_t(item)];
            // latest == s means the item already appeared in this drawing, so the repeat adds no
            // gap. A gap is the number of drawings strictly between two hits: hits in drawings 3
            // and 4 count in gap 0, while hits in 3 and 30 give 26 and land in the last slot, 24.
            if (latest > 0 && latest < s)
                ++counts[std::size_t(item)][std::size_t(std::min(s - latest - 1, kGapLengths - 1))];
            latest = s;
        }
    }
    return counts;
}

std::vector<TChartField> SkipChartLayout(int drawings) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int gap = 0; gap < kGapLengths; ++gap)
            list.push_back("SKIP_" + std::to_string(gap));
        return list;
    }();
    // One item has at most drawings - 1 gaps in the window.
    const int width = std::max(3, int(QString::number(std::max(drawings - 1, 0)).size()));
    std::vector<TChartField> layout{{"NUMBER", "C", 3}};
    for (const std::string& name : names)
        layout.push_back({name.c_str(), "N", width});
    return layout;
}

namespace {

// One head for each gap 0..23 and one for 24 or more, matching the SKIP fields one to one.
QStringList SkipHeads() {
    QStringList heads;
    for (int gap = 0; gap < kGapLengths - 1; ++gap)
        heads.append(NumberText(gap));
    heads.append(QStringLiteral("24+"));
    return heads;
}

} // namespace

TSkipChart MakeSkipChart(const TChartItems& items, const std::vector<TGapCounts>& counts) {
    TSkipChart chart;
    chart.Grid.Heads = SkipHeads();
    chart.Grid.Labels = items.Labels;
    for (int item = 0; item < items.Count; ++item) {
        const TGapCounts& gaps = counts[std::size_t(item)];
        QStringList cells;
        TChartRecord record{{"NUMBER", 1024, 0, items.NumberTexts[item]}};
        for (int gap = 0; gap < kGapLengths; ++gap) {
            cells.append(GridCountText(gaps[std::size_t(gap)]));
            record.push_back({"SKIP_" + std::to_string(gap), 1, gaps[std::size_t(gap)], {}});
        }
        chart.Grid.Cells.push_back(cells);
        chart.Records.push_back(std::move(record));
    }
    return chart;
}

TSkipForm::TSkipForm(const TChartSource& source, QWidget* parent)
    : TChartGridForm(source, QStringLiteral("Skip and Hit Chart"),
                     QStringLiteral("Number of Skips"), QStringLiteral("Skip and Hit Chart"),
                     {288, 289, 290, 291, 292, HelpTopic}, parent) {
    FormCreate();
}

void TSkipForm::FormCreate() {
    RunComputation([this] {
        const TChartSettings& settings = source_.Settings;
        const int count = StatsDrawingsNeeded(settings.DrawingCutoffCount, settings.TotalDrawings);
        // count sizes the fields here and the loaded window below, so the widths fit any count the
        // window can produce. The table is rebuilt before BeginComputation can stop the run.
        const bool tableReady = RecreateChartTable(Engine1, Table1, SkipChartLayout(count));
        TChartPath path = TChartPath::None;
        TBonusRange range;
        if (!BeginComputation(SkipHeads(), path, range))
            return;
        const TItemWindow window =
            LoadItemWindow(*source_.DrawingEngine, path, settings.Lottery, range, count);
        TSkipChart chart =
            MakeSkipChart(window.Items, SkipHistogram(window.Drawings, window.Items.Count));
        if (tableReady)
            for (const TChartRecord& record : chart.Records)
                WriteChartRecord(Engine1, Table1, record);
        ShowGrid(std::move(chart.Grid));
    });
}

void TSkipForm::GraphBtnClick() {
    TGraph2Form graph(source_.Settings.Lottery, mode_, this);
    kit::ExecModal(graph);
}

QString TSkipForm::ReportTitle() const {
    return QStringLiteral("Skip and Hit Chart");
}

} // namespace stats
