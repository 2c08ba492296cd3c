// The graph of the drawing summary chart.
#ifndef SORTILAN_STATS_GRAPH4_H
#define SORTILAN_STATS_GRAPH4_H

#include "stats/ChartData.h"
#include "stats/GraphBase.h"

namespace stats {

class TGraph4Form : public TChartGraphForm {
    Q_OBJECT
public:
    explicit TGraph4Form(const TChartLottery& lottery, QWidget* parent = nullptr);

    // The summary's columns per drawing date, as lines.
    static constexpr const char* StoredDefinition =
        R"({"type": "line", "series": [], "effect3d": false, "filled": false, "inverted": false})";

    // Draws from the tenth drawing from the end (the first when there are fewer).
    void FormActivate() override;

private:
    TChartLottery lottery_;
};

} // namespace stats

#endif
