/*
 * The hit sequence chart: for every item and each of the (at most) 25 most recent drawings,
 * whether the item was drawn there as a regular number ("##"), as a bonus number ("BB"), or
 * how many drawings have passed since it was last drawn. The chart examines at most the 100
 * most recent drawings; the grid shows the newest at the right, under the head 01, and the
 * chart table holds the hit values (2 regular, 1 bonus, 0 none) in HIT_1 (newest) ..
 * HIT_25.
 */
#ifndef SORTILAN_STATS_SEQUENCE_H
#define SORTILAN_STATS_SEQUENCE_H

#include "stats/ChartGrid.h"
#include "stats/ChartItems.h"

#include <array>
#include <vector>

namespace stats {

inline constexpr int kSequenceExamined = 100; // drawings examined at most
inline constexpr int kSequenceShown = 25;     // drawings shown at most
// Cell marks: a regular hit and a bonus hit; any other cell is a count 1..100.
inline constexpr int kRegularHit = 254;
inline constexpr int kBonusHit = 255;

// D and W: the drawings examined and shown, never more than there are.
int SequenceDrawingsExamined(int drawingCutoff, int available);
int SequenceDrawingsShown(int drawingCutoff, int available);

// The cells of the W newest drawings per item: Cells[item][j - 1] for the j-th most recent
// drawing, j = 1..W; the entries for j above W are -1.
struct TSequenceCells {
    int Examined = 0;
    int Shown = 0;
    std::vector<std::array<int, kSequenceShown>> Cells;
};

// Marks every item hit in the D newest of `newestFirst` (slots below `regularSlots` as
// regular hits, the rest as bonus hits, a bonus mark winning within one drawing), then counts
// the drawings since the last hit for the others.
TSequenceCells HitSequence(const std::vector<TItemDrawing>& newestFirst, int itemCount,
                           int regularSlots, int drawingCutoff);

// The grid text of a cell ("##", "BB" or the count) and its chart-table hit value.
QString SequenceCellText(int cell);
int SequenceHitValue(int cell);

std::vector<TChartField> SequenceChartLayout();

struct TSequenceChart {
    TChartGridData Grid;
    std::vector<TChartRecord> Records; // one per grid row, in the grid's order
};
TSequenceChart MakeSequenceChart(const TChartItems& items, const TSequenceCells& cells);

class TSequenceForm : public TChartGridForm {
    Q_OBJECT
public:
    explicit TSequenceForm(const TChartSource& source, QWidget* parent = nullptr);

    static constexpr int HelpTopic = 136;

    // The hit value of the cell being written.
    int HitValue = 0;
    // Writes HitValue into HIT_k of the current chart-table record; k outside 1..25 writes
    // nothing.
    void Replace(int k);

public slots:
    void FormCreate() override;
    void GraphBtnClick() override;

protected:
    QString ReportTitle() const override;
};

} // namespace stats

#endif
