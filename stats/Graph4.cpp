/*
 * Shows the drawing summary graph, with one line per summary column over the drawing dates. The
 * constructor adds to the stored definition only the columns that SummaryColumnShown keeps for
 * summaryHighest. FormActivate, run on the first show, reads the table labelled by DRAWDATE and
 * starts the view near the end.
 */
#include "stats/Graph4.h"

#include "stats/SummaryChart.h"

namespace stats {

TGraph4Form::TGraph4Form(const TChartLottery& lottery, int summaryHighest, QWidget* parent)
    : TChartGraphForm(QStringLiteral("Drawing Summary Graph"), StoredDefinition,
                      {
                          {QStringLiteral("Move To First Date"), kit::TGraphMove::FirstRow},
                          {QStringLiteral("Move To Prev Date"), kit::TGraphMove::PrevRow},
                          {QStringLiteral("Move To Next Date"), kit::TGraphMove::NextRow},
                          {QStringLiteral("Move To Last Date"), kit::TGraphMove::LastRow},
                          {QStringLiteral("Move To First Category"), kit::TGraphMove::FirstColumn},
                          {QStringLiteral("Move To Prev Category"), kit::TGraphMove::PrevColumn},
                          {QStringLiteral("Move To Next Category"), kit::TGraphMove::NextColumn},
                          {QStringLiteral("Move To Last Category"), kit::TGraphMove::LastColumn},
                          {QStringLiteral("Display Fewer Dates"), kit::TGraphMove::FewerRows},
                          {QStringLiteral("Display More Dates"), kit::TGraphMove::MoreRows},
                      },
                      parent),
      lottery_(lottery) {
    // The stored definition lists no series; the kept columns from kFirstRangeColumn on are
    // appended in column order, and the whole definition is set back.
    kit::TGraphDefinition definition = GraphWindow1->Definition();
    for (int column = kFirstRangeColumn; column < kSummaryColumnCount; ++column)
        if (SummaryColumnShown(column, summaryHighest))
            definition.Series.append(QString::fromLatin1(kSummaryColumns[column].Field));
    GraphWindow1->SetDefinition(definition);
}

void TGraph4Form::FormActivate() {
    OpenChartTable("DRAWDATE");
    GraphWindow1->SetGraphTitle(QStringLiteral("Drawing Summary Graph (") + lottery_.Description +
                                QStringLiteral(")"));
    // When the table is not open there is nothing to position, so the graph stays as
    // OpenChartTable left it.
    if (!Table1.Active())
        return;
    // GoBottom and then nine steps back put the engine on the tenth record from the end; with 25
    // rows, the first row shown is 25 - 10 = 15.
    Engine1.GoBottom();
    for (int step = 0; step < 9; ++step)
        Engine1.Skip(-1);
    // The graph starts at the current record: the tenth from the end.
    GraphWindow1->SetFirstRow(int(GraphWindow1->Data().RowLabels.size()) - 10);
}

} // namespace stats
