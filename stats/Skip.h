/*
 * The skip and hit chart: for every item (number, colour-group entry or card), how often
 * each length of gap came between two consecutive hits within the most recent drawings. A
 * gap of 0 is two drawings in a row; gaps of 24 drawings or more count together. The grid
 * shows one row per item, the chart table "TEMP.DBT" one record per row in the
 * `SkipChartLayout`, and the graph window draws that table.
 */
#ifndef SORTILAN_STATS_SKIP_H
#define SORTILAN_STATS_SKIP_H

#include "stats/ChartGrid.h"
#include "stats/ChartItems.h"

#include <array>
#include <vector>

namespace stats {

// Counts of the gaps 0..23 and of 24 or more. Whole 32-bit counts: a long window of a daily
// game passes 255 gaps of one length.
inline constexpr int kGapLengths = 25;
using TGapCounts = std::array<int, kGapLengths>;

// The gap histogram of `itemCount` items over `newestFirst` (walked oldest first). A gap is
// counted only between two hits inside the drawings given; an item met twice in one drawing
// counts nothing for the repeat; items of -1 are left out.
std::vector<TGapCounts> SkipHistogram(const std::vector<TItemDrawing>& newestFirst, int itemCount);

// The chart table: NUMBER and SKIP_0..SKIP_24, the counts three digits wide unless a window
// of `drawings` could reach 1,000 gaps of one length.
std::vector<TChartField> SkipChartLayout(int drawings);

// The chart as the window shows it and writes it.
struct TSkipChart {
    TChartGridData Grid;
    std::vector<TChartRecord> Records; // one per grid row, in the grid's order
};
TSkipChart MakeSkipChart(const TChartItems& items, const std::vector<TGapCounts>& counts);

class TSkipForm : public TChartGridForm {
    Q_OBJECT
public:
    explicit TSkipForm(const TChartSource& source, QWidget* parent = nullptr);

    static constexpr int HelpTopic = 139;

public slots:
    void FormCreate() override;
    void GraphBtnClick() override;

protected:
    QString ReportTitle() const override;
};

} // namespace stats

#endif
