/*
 * Shows the hit sequence graph, built like the skip-and-hit graph. Nothing is read in the
 * constructor: FormActivate reads the chart table, labelled by NUMBER, on the first show, and done
 * closes the table first.
 */
#include "stats/Graph3.h"

namespace stats {

TGraph3Form::TGraph3Form(const TChartLottery& lottery, TBonusMode mode, QWidget* parent)
    : TChartGraphForm(QStringLiteral("Hit Sequence Graph"), StoredDefinition,
                      NumberNavigation(QStringLiteral("Hit Category")), parent),
      lottery_(lottery), mode_(mode) {}

void TGraph3Form::FormActivate() {
    OpenChartTable("NUMBER");
    GraphWindow1->SetGraphTitle(QStringLiteral("Hit Sequence Graph (") + lottery_.Description +
                                QStringLiteral(")"));
    GraphWindow1->SetRowsShown(GraphRowsShown(lottery_, mode_));
}

void TGraph3Form::FormClose() {
    Table1.Close();
}

void TGraph3Form::done(int result) {
    FormClose();
    TChartGraphForm::done(result);
}

} // namespace stats
