// The frequency graph of the number statistics chart.
#ifndef SORTILAN_STATS_GRAPH1_H
#define SORTILAN_STATS_GRAPH1_H

#include "stats/ChartData.h"
#include "stats/GraphBase.h"

namespace stats {

class TGraphForm : public TChartGraphForm {
    Q_OBJECT
public:
    TGraphForm(const TChartLottery& lottery, TBonusMode mode, QWidget* parent = nullptr);

    // Each number's frequency, stacked by its category.
    static constexpr const char* StoredDefinition =
        R"({"type": "stacked", "series": ["HOT", "PRIOR", "COLD", "DUE"], "effect3d": false,
            "filled": true, "inverted": false})";

public slots:
    void FormCreate();
    void FormClose();
    void done(int result) override;

private:
    TChartLottery lottery_;
    TBonusMode mode_;
};

} // namespace stats

#endif
