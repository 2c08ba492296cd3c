// The graph of the skip-and-hit chart.
#ifndef SORTILAN_STATS_GRAPH2_H
#define SORTILAN_STATS_GRAPH2_H

#include "stats/ChartData.h"
#include "stats/GraphBase.h"

namespace stats {

class TGraph2Form : public TChartGraphForm {
    Q_OBJECT
public:
    TGraph2Form(const TChartLottery& lottery, TBonusMode mode, QWidget* parent = nullptr);

    // Every numeric column of each number, stacked, so that all 25 keep bars of some width.
    static constexpr const char* StoredDefinition =
        R"({"type": "stacked", "series": [], "effect3d": false, "filled": true, "inverted": false})";

    void FormActivate() override;

public slots:
    void FormClose();
    void done(int result) override;

private:
    TChartLottery lottery_;
    TBonusMode mode_;
};

} // namespace stats

#endif
