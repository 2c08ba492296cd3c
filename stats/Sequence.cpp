/*
 * Turns the newest drawings into the hit sequence chart in three stages. HitSequence gives the
 * cells for each item, and MakeSequenceChart turns those cells into grid text and chart-table
 * records. TSequenceForm::FormCreate loads the drawings, runs both and writes each record through
 * Replace, one HIT field at a time. The marks 254 and 255 sit above every count a cell can hold,
 * because no count can pass the 100 drawings examined.
 */
#include "stats/Sequence.h"

#include "kit/Dialogs.h"
#include "stats/Graph3.h"

#include <QLabel>

#include <algorithm>

namespace stats {

int SequenceDrawingsExamined(int drawingCutoff, int available) {
    // This is the smallest of the cutoff, the 100-drawing limit and the drawings available, and
    // never below 0: a cutoff of 150 over 80 drawings gives 80, and a negative cutoff gives 0.
    return std::max(0, std::min({drawingCutoff, kSequenceExamined, available}));
}

int SequenceDrawingsShown(int drawingCutoff, int available) {
    return std::min(SequenceDrawingsExamined(drawingCutoff, available), kSequenceShown);
}

TSequenceCells HitSequence(const std::vector<TItemDrawing>& newestFirst, int itemCount,
                           int regularSlots, int drawingCutoff) {
    const std::size_t items = std::size_t(std::max(itemCount, 0));
    const int examined = SequenceDrawingsExamined(drawingCutoff, int(newestFirst.size()));
    // Cell 0 stays 0; cells 1..D stand for the D newest drawings, cell D the newest.
    std::vector<std::array<std::uint8_t, kSequenceExamined + 1>> cells(items);
    for (auto& row : cells)
        row.fill(0);
    // c = D reads newestFirst[0], so cell D is the newest drawing and cell 1 the oldest examined.
    // A later slot overwrites an earlier one, so an item in both a regular and a bonus slot of one
    // drawing ends as a bonus hit.
    for (int c = examined; c >= 1; --c) {
        const std::vector<int>& drawn = newestFirst[std::size_t(examined - c)].Items;
        // Slots run in position order, so the bonus positions mark after the regular ones.
        for (std::size_t slot = 0; slot < drawn.size(); ++slot) {
            const int item = drawn[slot];
            if (item >= 0 && std::size_t(item) < items)
                cells[std::size_t(item)][std::size_t(c)] =
                    int(slot) < regularSlots ? kRegularHit : kBonusHit;
        }
    }
    auto isMark = [](int cell) { return cell == kRegularHit || cell == kBonusHit; };
    // Going from oldest to newest, every unmarked cell becomes 1 after a hit, or else the cell
    // before it plus one. Because cell 0 is 0, an item with no hit yet counts from the start of
    // the window. With D = 4 and a regular hit in cell 2, cells 1..4 become 1, 254, 1, 2.
    for (auto& row : cells)
        for (int c = 0; c < examined; ++c)
            if (!isMark(row[std::size_t(c + 1)]))
                row[std::size_t(c + 1)] =
                    std::uint8_t(isMark(row[std::size_t(c)]) ? 1 : row[std::size_t(c)] + 1);

    TSequenceCells result;
    result.Examined = examined;
    result.Shown = std::min(examined, kSequenceShown);
    result.Cells.resize(items);
    for (std::size_t item = 0; item < items; ++item) {
        result.Cells[item].fill(-1);
        // j = 1 takes cell D, the newest, so the example row becomes 2, 1, 254, 1; entries past
        // Shown keep the -1 from the fill.
        for (int j = 1; j <= result.Shown; ++j)
            result.Cells[item][std::size_t(j - 1)] = cells[item][std::size_t(examined - j + 1)];
    }
    return result;
}

QString SequenceCellText(int cell) {
    if (cell == kRegularHit)
        return QStringLiteral("##");
    if (cell == kBonusHit)
        return QStringLiteral("BB");
    // A -1 cell prints as an empty string, and SequenceHitValue gives it 0.
    return cell < 0 ? QString() : GridCountText(cell);
}

int SequenceHitValue(int cell) {
    return cell == kRegularHit ? 2 : cell == kBonusHit ? 1 : 0;
}

std::vector<TChartField> SequenceChartLayout() {
    // The names are kept in a static list so that the c_str pointers put into the layout stay
    // valid after the call returns.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int k = 1; k <= kSequenceShown; ++k)
            list.push_back("HIT_" + std::to_string(k));
        return list;
    }();
    std::vector<TChartField> layout{{"NUMBER", "C", 3}};
    for (const std::string& name : names)
        layout.push_back({name.c_str(), "N", 3});
    return layout;
}

namespace {

// Heads 25 down to 01: the newest drawing stands in the last column.
QStringList SequenceHeads() {
    QStringList heads;
    for (int column = 1; column <= kGridColumns; ++column)
        heads.append(NumberText(kGridColumns + 1 - column));
    return heads;
}

} // namespace

TSequenceChart MakeSequenceChart(const TChartItems& items, const TSequenceCells& cells) {
    TSequenceChart chart;
    chart.Grid.Heads = SequenceHeads();
    chart.Grid.Labels = items.Labels;
    for (int item = 0; item < items.Count; ++item) {
        QStringList row;
        // The record holds NUMBER and then HIT_25 down to HIT_1, so entry i after NUMBER is
        // HIT_(26 - i); FormCreate reads the values back by that position.
        TChartRecord record{{"NUMBER", 1024, 0, items.NumberTexts[item]}};
        // Column 26 - j shows the j-th most recent drawing.
        for (int j = kSequenceShown; j >= 1; --j) {
            const int cell = cells.Cells[std::size_t(item)][std::size_t(j - 1)];
            row.append(SequenceCellText(cell));
            record.push_back({"HIT_" + std::to_string(j), 1, SequenceHitValue(cell), {}});
        }
        chart.Grid.Cells.push_back(row);
        chart.Records.push_back(std::move(record));
    }
    return chart;
}

TSequenceForm::TSequenceForm(const TChartSource& source, QWidget* parent)
    : TChartGridForm(source, QStringLiteral("Hit Sequence Chart"),
                     QStringLiteral("Hit Performance (## = Regular Hit, BB = Bonus Hit)"),
                     QStringLiteral("Hit Sequence Chart"), {265, 266, 267, 268, 269, HelpTopic},
                     parent) {
    FormCreate();
}

void TSequenceForm::Replace(int k) {
    if (k >= 1 && k <= kSequenceShown)
        Engine1.ReplaceField("HIT_" + std::to_string(k), tbl::TEngine::rfInteger, HitValue);
}

void TSequenceForm::FormCreate() {
    RunComputation([this] {
        const TChartSettings& settings = source_.Settings;
        // The table is rebuilt before BeginComputation can stop the run. When tableReady is false
        // the grid is still shown, but no records are written.
        const bool tableReady = RecreateChartTable(Engine1, Table1, SequenceChartLayout());
        TChartPath path = TChartPath::None;
        TBonusRange range;
        if (!BeginComputation(SequenceHeads(), path, range))
            return;
        // Only the newest drawings the chart examines are read.
        const int count = SequenceDrawingsExamined(settings.DrawingCutoffCount,
                                                   std::max(settings.TotalDrawings, 0));
        const TItemWindow window =
            LoadItemWindow(*source_.DrawingEngine, path, settings.Lottery, range, count);
        TSequenceChart chart = MakeSequenceChart(
            window.Items, HitSequence(window.Drawings, window.Items.Count, window.RegularSlots,
                                      settings.DrawingCutoffCount));
        if (tableReady)
            for (const TChartRecord& record : chart.Records) {
                Table1.AppendBlankRecord();
                Engine1.ReplaceField("NUMBER", tbl::TEngine::rfText,
                                     record.front().Text.toStdString());
                for (int k = 1; k <= kSequenceShown; ++k) {
                    HitValue = int(record[std::size_t(kSequenceShown - k + 1)].Integer);
                    Replace(k);
                }
                Table1.PostEdit();
            }
        ShowGrid(std::move(chart.Grid));
    });
}

void TSequenceForm::GraphBtnClick() {
    TGraph3Form graph(source_.Settings.Lottery, mode_, this);
    kit::ExecModal(graph);
}

QString TSequenceForm::ReportTitle() const {
    return QStringLiteral("Hit Sequence Chart");
}

} // namespace stats
