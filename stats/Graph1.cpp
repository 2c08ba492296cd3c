/*
 * Shows the frequency graph of the number statistics chart, with one stacked bar per number.
 * Unlike the other number graphs, it reads the chart table in its constructor through FormCreate,
 * with blank numbers relabelled. It closes the table in done before the dialog finishes.
 */
#include "stats/Graph1.h"

#include "stats/ChartFrame.h"

namespace stats {

namespace {

std::vector<kit::TGraphNavigation> FrequencyNavigation() {
    std::vector<kit::TGraphNavigation> navigation = NumberNavigation(QStringLiteral("Category"));
    // Slot 4 is NumberNavigation's "Move To First Category" entry; it becomes a button that shows
    // every column.
    navigation[4] = {QStringLiteral("Show All Categories"), kit::TGraphMove::AllColumns};
    return navigation;
}

} // namespace

TGraphForm::TGraphForm(const TChartLottery& lottery, TBonusMode mode, QWidget* parent)
    : TChartGraphForm(QStringLiteral("Frequency Graph"), StoredDefinition, FrequencyNavigation(),
                      parent),
      lottery_(lottery), mode_(mode) {
    FormCreate();
}

void TGraphForm::FormCreate() {
    OpenChartTable("NUMBER", LabelBlankNumbers);
    GraphWindow1->SetGraphTitle(QStringLiteral("Frequency Graph (") + lottery_.Description +
                                QStringLiteral(")"));
    GraphWindow1->SetRowsShown(GraphRowsShown(lottery_, mode_));
}

void TGraphForm::FormClose() {
    Table1.Close();
}

void TGraphForm::done(int result) {
    FormClose();
    TChartGraphForm::done(result);
}

} // namespace stats
