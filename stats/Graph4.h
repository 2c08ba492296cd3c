// The graph of the drawing summary chart.
#ifndef SORTILAN_STATS_GRAPH4_H
#define SORTILAN_STATS_GRAPH4_H

#include "stats/ChartData.h"
#include "stats/GraphBase.h"

namespace stats {

class TGraph4Form : public TChartGraphForm {
    Q_OBJECT
public:
    // `summaryHighest`: the highest number the summary covers; the ranges above it, which
    // hold nothing, are left out of the graph.
    TGraph4Form(const TChartLottery& lottery, int summaryHighest, QWidget* parent = nullptr);

    // The summary's columns per drawing date, as lines; the sum, of another scale than the
    // counts, on an axis of its own, and alone the size of a drawing's pie slice.
    static constexpr const char* StoredDefinition =
        R"({"type": "line", "series": [], "effect3d": false, "filled": false, "inverted": false,
            "ownaxis": ["SUM"], "pie": ["SUM"]})";

    // Draws from the tenth drawing from the end (the first when there are fewer).
    void FormActivate() override;

private:
    TChartLottery lottery_;
};

} // namespace stats

#endif
