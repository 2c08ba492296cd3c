/*
 * Shows the skip-and-hit graph. The constructor only sets the caption, stored definition and
 * navigation. The chart table is read in FormActivate, which the base runs on the first show, and
 * done closes the table before the dialog finishes.
 */
#include "stats/Graph2.h"

namespace stats {

TGraph2Form::TGraph2Form(const TChartLottery& lottery, TBonusMode mode, QWidget* parent)
    : TChartGraphForm(QStringLiteral("Skip and Hit Graph"), StoredDefinition,
                      NumberNavigation(QStringLiteral("Skip Category")), parent),
      lottery_(lottery), mode_(mode) {}

void TGraph2Form::FormActivate() {
    OpenChartTable("NUMBER");
    GraphWindow1->SetGraphTitle(QStringLiteral("Skip and Hit Graph (") + lottery_.Description +
                                QStringLiteral(")"));
    GraphWindow1->SetRowsShown(GraphRowsShown(lottery_, mode_));
}

void TGraph2Form::FormClose() {
    Table1.Close();
}

void TGraph2Form::done(int result) {
    FormClose();
    TChartGraphForm::done(result);
}

} // namespace stats
