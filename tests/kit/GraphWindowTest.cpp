#include "kit/GraphWindow.h"
#include "kit/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QRegularExpression>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <QTemporaryDir>
#include <cmath>

#include <gtest/gtest.h>

using kit::TGraphDefinition;
using kit::TGraphMove;
using kit::TGraphType;
using kit::TGraphWindow;

namespace {

// 100 numbered rows with the columns A, B and C: row r holds r, 2r and 3r.
kit::TGraphData Rows(int count) {
    kit::TGraphData data;
    data.Columns = {"A", "B", "C"};
    for (int r = 1; r <= count; ++r) {
        data.RowLabels.append(QString::number(r));
        data.Values.push_back({double(r), 2.0 * r, 3.0 * r});
    }
    return data;
}

std::vector<kit::TGraphNavigation> Navigation() {
    return {{"First", TGraphMove::FirstRow},     {"Prev", TGraphMove::PrevRow},
            {"Next", TGraphMove::NextRow},       {"Last", TGraphMove::LastRow},
            {"All", TGraphMove::AllColumns},     {"PrevCol", TGraphMove::PrevColumn},
            {"NextCol", TGraphMove::NextColumn}, {"LastCol", TGraphMove::LastColumn},
            {"Fewer", TGraphMove::FewerColumns}, {"More", TGraphMove::MoreColumns}};
}

class GraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph.SetNavigation(Navigation());
        graph.SetData(Rows(100));
        graph.SetRowsShown(10);
    }
    void Click(const QString& hint) {
        QAction* action = graph.ActionWithHint(hint);
        ASSERT_NE(action, nullptr) << hint.toStdString();
        action->trigger();
    }
    QBarSeries* Bars() const {
        const auto series = graph.Chart()->series();
        return series.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(series.first());
    }
    TGraphWindow graph;
};

} // namespace

TEST_F(GraphWindowTest, ToolbarHintsInOrder) {
    const QStringList hints = graph.ToolBarHints();
    ASSERT_EQ(hints.size(), 27);
    EXPECT_EQ(hints[0], "Copy To Clipboard");
    EXPECT_EQ(hints[1], "Print Graph");
    EXPECT_EQ(hints.mid(2, 10), (QStringList{"First", "Prev", "Next", "Last", "All", "PrevCol",
                                             "NextCol", "LastCol", "Fewer", "More"}));
    EXPECT_EQ(hints.mid(12),
              (QStringList{"Display Bar Graph", "Display StockBar Graph", "Display Line Graph",
                           "Display Stacked Graph", "Display Percent Stacked Graph",
                           "Display Horiz Bar Graph", "Display GANTT", "Display Pie Graph",
                           "Effect 3D For All Columns", "Effect Filled For All Columns",
                           "Invert Row/Column Access Methods", "About LLB", "Load Blob",
                           "Save Blob", "No Function"}));
}

TEST_F(GraphWindowTest, DrawsOnlyThePageOfRowsShown) {
    QBarSeries* bars = Bars();
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 3); // one set per column
    EXPECT_EQ(bars->barSets()[1]->label(), "B");
    EXPECT_EQ(bars->barSets()[1]->count(), 10);
    EXPECT_EQ(bars->barSets()[1]->at(0), 2.0);
    EXPECT_EQ(graph.ShownRows().first(), "1");

    Click("Next");
    EXPECT_EQ(graph.ShownRows().first(), "2");
    Click("Last");
    EXPECT_EQ(graph.ShownRows().first(), "91");
    EXPECT_EQ(graph.ShownRows().last(), "100");
    Click("Next"); // never past the end
    EXPECT_EQ(graph.ShownRows().last(), "100");
    Click("First");
    Click("Prev"); // nor before the start
    EXPECT_EQ(graph.FirstRow(), 0);
    EXPECT_EQ(Bars()->barSets()[0]->at(9), 10.0);
}

TEST_F(GraphWindowTest, FewerAndMoreColumnsAndTheirMoves) {
    Click("Fewer");
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"A", "B"}));
    Click("NextCol");
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"B", "C"}));
    Click("NextCol");
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"B", "C"}));
    Click("Fewer");
    Click("Fewer"); // at least one
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"B"}));
    Click("LastCol");
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"C"}));
    Click("More");
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"B", "C"}));
    Click("All");
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"A", "B", "C"}));
}

TEST_F(GraphWindowTest, DefinitionChoosesSeriesTypeAndInversion) {
    TGraphDefinition definition;
    definition.Type = TGraphType::Stacked;
    definition.Series = {"C", "A", "Missing"};
    graph.SetDefinition(definition);
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"C", "A"}));
    auto* stacked = qobject_cast<QStackedBarSeries*>(graph.Chart()->series().first());
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->barSets()[0]->label(), "C");

    Click("Invert Row/Column Access Methods");
    stacked = qobject_cast<QStackedBarSeries*>(graph.Chart()->series().first());
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->count(), 10); // a set per row
    EXPECT_EQ(stacked->barSets()[0]->count(), 2);
    EXPECT_EQ(stacked->barSets()[0]->at(0), 3.0);

    // Every type draws something, and the effects toggle.
    for (const char* hint : {"Display Bar Graph", "Display StockBar Graph", "Display Line Graph",
                             "Display Percent Stacked Graph", "Display Horiz Bar Graph",
                             "Display GANTT", "Display Pie Graph"}) {
        Click(hint);
        EXPECT_FALSE(graph.Chart()->series().isEmpty()) << hint;
    }
    EXPECT_NE(qobject_cast<QPieSeries*>(graph.Chart()->series().first()), nullptr);
    Click("Effect 3D For All Columns");
    EXPECT_TRUE(graph.Definition().Effect3D);
    Click("Effect Filled For All Columns");
    EXPECT_FALSE(graph.Definition().Filled);
}

TEST_F(GraphWindowTest, DefinitionSavedAndLoadedAsABlob) {
    QTemporaryDir dir;
    const QString path = dir.filePath("graph.grf");
    TGraphDefinition definition;
    definition.Type = TGraphType::Line;
    definition.Series = {"B"};
    definition.Inverted = true;
    graph.SetDefinition(definition);
    kit::DialogRecorder recorder;
    recorder.files.push_back(path);
    Click("Save Blob");
    graph.SetDefinition({});
    recorder.files.push_back(path);
    Click("Load Blob");
    EXPECT_EQ(graph.Definition(), definition);
    EXPECT_TRUE(recorder.messages.empty());

    QFile damaged(dir.filePath("bad.grf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a graph");
    damaged.close();
    recorder.files.push_back(damaged.fileName());
    Click("Load Blob");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.contains("bad.grf"));
    EXPECT_EQ(graph.Definition(), definition); // the graph keeps what it had
}

TEST_F(GraphWindowTest, TitleAboutAndClipboard) {
    graph.SetGraphTitle("Frequency Graph (Test)");
    EXPECT_EQ(graph.GraphTitle(), "Frequency Graph (Test)");
    graph.resize(400, 300);
    kit::DialogRecorder recorder;
    Click("About LLB");
    EXPECT_EQ(recorder.messages.size(), 1u);
    Click("Copy To Clipboard");
    EXPECT_FALSE(QApplication::clipboard()->pixmap().isNull());
    QImage image(200, 150, QImage::Format_ARGB32);
    QPainter painter(&image);
    graph.Render(painter, QRectF(0, 0, 200, 150));
}

TEST(GraphWindow, EmptyDataDrawsNothingAndMovesSafely) {
    TGraphWindow graph;
    graph.SetData({});
    graph.Move(TGraphMove::LastRow);
    graph.Move(TGraphMove::MoreColumns);
    graph.Move(TGraphMove::MoreRows);
    EXPECT_TRUE(graph.ShownRows().isEmpty());
    EXPECT_TRUE(graph.ShownColumns().isEmpty());
}

namespace {

// A frequency graph's data: each number in one category, its count there.
kit::TGraphData Frequencies(int numbers) {
    kit::TGraphData data;
    data.Columns = {"HOT", "PRIOR", "COLD", "DUE"};
    for (int n = 1; n <= numbers; ++n) {
        data.RowLabels.append(QString::number(n));
        std::vector<double> values(4, 0.0);
        values[n % 4] = n % 9 + 1;
        data.Values.push_back(values);
    }
    return data;
}

// The views of the toolbar, each with its hint.
const std::pair<const char*, TGraphType> kViews[] = {
    {"Display StockBar Graph", TGraphType::StockBar},
    {"Display Line Graph", TGraphType::Line},
    {"Display Stacked Graph", TGraphType::Stacked},
    {"Display Percent Stacked Graph", TGraphType::PercentStacked},
    {"Display Horiz Bar Graph", TGraphType::HorizBar},
    {"Display GANTT", TGraphType::Gantt},
    {"Display Pie Graph", TGraphType::Pie},
};

// What a bar view shows: each set's label, colour and values, and the axes' ranges.
QStringList BarViewFacts(const TGraphWindow& graph) {
    QStringList facts;
    for (QAbstractSeries* series : graph.Chart()->series())
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series))
            for (QBarSet* set : bars->barSets()) {
                QStringList values;
                for (int i = 0; i < set->count(); ++i)
                    values.append(QString::number(set->at(i)));
                facts.append(set->label() + " " + set->color().name() + " " + values.join(","));
            }
    for (QAbstractAxis* axis : graph.Chart()->axes())
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            facts.append(QStringLiteral("axis %1..%2 by %3")
                             .arg(values->min())
                             .arg(values->max())
                             .arg(values->tickInterval()));
    return facts;
}

QValueAxis* ValueAxisOf(const TGraphWindow& graph) {
    for (QAbstractAxis* axis : graph.Chart()->axes())
        if (auto* values = qobject_cast<QValueAxis*>(axis))
            return values;
    return nullptr;
}

QBarCategoryAxis* CategoryAxisOf(const TGraphWindow& graph) {
    for (QAbstractAxis* axis : graph.Chart()->axes())
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            return categories;
    return nullptr;
}

} // namespace

class GraphViewsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        graph.resize(1000, 700);
        graph.show();
        QApplication::processEvents();
        graph.SetData(Frequencies(GetParam()));
        graph.SetRowsShown(GetParam());
        graph.SetGraphTitle("Frequency Graph (Test)");
    }
    void Show(const char* hint) { graph.ActionWithHint(hint)->trigger(); }
    TGraphWindow graph;
};

TEST_P(GraphViewsTest, BarAfterAnyOtherViewIsTheOpeningBarView) {
    const QStringList opening = BarViewFacts(graph);
    ASSERT_FALSE(opening.isEmpty());
    for (const auto& [hint, type] : kViews) {
        SCOPED_TRACE(hint);
        Show(hint);
        EXPECT_EQ(graph.Definition().Type, type);
        Show("Display Bar Graph");
        EXPECT_EQ(BarViewFacts(graph), opening);
    }
}

TEST_P(GraphViewsTest, CountsHaveWholeNumberTicksAndPercentRunsToAHundred) {
    for (const char* hint : {"Display Bar Graph", "Display Stacked Graph", "Display Line Graph",
                             "Display Horiz Bar Graph", "Display GANTT"}) {
        SCOPED_TRACE(hint);
        Show(hint);
        QValueAxis* axis = ValueAxisOf(graph);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->labelFormat(), "%d");
        EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
        EXPECT_GE(axis->tickInterval(), 1.0);
        EXPECT_EQ(axis->tickInterval(), std::floor(axis->tickInterval()));
        EXPECT_EQ(axis->min(), 0.0);
        EXPECT_GE(axis->max(), 10.0); // the highest count
    }
    Show("Display Percent Stacked Graph");
    ASSERT_NE(qobject_cast<QPercentBarSeries*>(graph.Chart()->series().first()), nullptr);
    EXPECT_EQ(ValueAxisOf(graph)->max(), 100.0);
    EXPECT_EQ(ValueAxisOf(graph)->titleText(), "Percent of the row");
}

TEST_P(GraphViewsTest, LineIsDrawnAsLines) {
    Show("Display Line Graph");
    const auto series = graph.Chart()->series();
    ASSERT_EQ(series.size(), 4);
    for (QAbstractSeries* line : series)
        EXPECT_EQ(line->type(), QAbstractSeries::SeriesTypeLine);
    graph.ActionWithHint("Effect Filled For All Columns")->trigger();
    EXPECT_EQ(graph.Chart()->series().first()->type(), QAbstractSeries::SeriesTypeLine);
}

TEST_P(GraphViewsTest, PieSlicesAreLabelledAndColouredByCategory) {
    const QStringList bars = BarViewFacts(graph);
    Show("Display Pie Graph");
    auto* pie = qobject_cast<QPieSeries*>(graph.Chart()->series().first());
    ASSERT_NE(pie, nullptr);
    ASSERT_GT(pie->count(), 0);
    const QStringList shown = graph.ShownRows();
    EXPECT_EQ(pie->count(), shown.size());
    for (int i = 0; i < pie->count(); ++i) {
        QPieSlice* slice = pie->slices()[i];
        const int number = shown[i].toInt();
        EXPECT_EQ(slice->label(), QStringLiteral("%1: %2").arg(number).arg(number % 9 + 1));
        EXPECT_TRUE(slice->isLabelVisible());
        // The colour of the number's category, as its bar has it.
        const QString category = QStringList{"HOT", "PRIOR", "COLD", "DUE"}[number % 4];
        const QString bar = bars.filter(QRegularExpression("^" + category + " ")).value(0);
        EXPECT_EQ(slice->color().name(), bar.section(' ', 1, 1)) << category.toStdString();
    }
    // The legend names the categories, not every slice.
    QApplication::processEvents();
    QStringList named;
    for (QLegendMarker* marker : graph.Chart()->legend()->markers())
        if (marker->isVisible())
            named.append(marker->label());
    named.sort();
    EXPECT_EQ(named, (QStringList{"COLD", "DUE", "HOT", "PRIOR"}));
}

TEST_P(GraphViewsTest, HorizontalViewsPageTheRowsToKeepTheirLabelsReadable) {
    for (const char* hint : {"Display Horiz Bar Graph", "Display GANTT"}) {
        SCOPED_TRACE(hint);
        Show(hint);
        graph.Move(TGraphMove::FirstRow);
        const int rows = graph.RowsDrawn();
        EXPECT_LT(rows, GetParam()) << "the rows do not all have room";
        QBarCategoryAxis* axis = CategoryAxisOf(graph);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->count(), rows);
        const int line = graph.ChartView->fontMetrics().height();
        EXPECT_LE(rows * line, graph.ChartView->height());
        // The paging buttons move through the rows as their names say.
        EXPECT_EQ(axis->at(0), "1");
        graph.Move(TGraphMove::NextRow);
        EXPECT_EQ(CategoryAxisOf(graph)->at(0), "2");
        graph.Move(TGraphMove::LastRow);
        EXPECT_EQ(graph.ShownRows().last(), QString::number(GetParam()));
        EXPECT_EQ(CategoryAxisOf(graph)->at(CategoryAxisOf(graph)->count() - 1),
                  QString::number(GetParam()));
        graph.Move(TGraphMove::PrevRow);
        EXPECT_EQ(graph.ShownRows().last(), QString::number(GetParam() - 1));
        graph.Move(TGraphMove::FirstRow);
        EXPECT_EQ(graph.ShownRows().first(), "1");
    }
    // A taller window has room for more rows.
    const int before = graph.RowsDrawn();
    graph.resize(1000, 1400);
    EXPECT_GT(graph.RowsDrawn(), before);
}

TEST_P(GraphViewsTest, BottomLabelsTurnUprightWhenTheyDoNotFitSideBySide) {
    graph.resize(300, 400);
    graph.ActionWithHint("Display Stacked Graph")->trigger();
    EXPECT_EQ(CategoryAxisOf(graph)->labelsAngle(), -90);
    graph.resize(4000, 400);
    graph.ActionWithHint("Display Bar Graph")->trigger();
    EXPECT_EQ(CategoryAxisOf(graph)->labelsAngle(), 0);
}

TEST_P(GraphViewsTest, AboutDescribesTheGraph) {
    const QString about = graph.AboutText();
    EXPECT_TRUE(about.startsWith("Frequency Graph (Test)"));
    EXPECT_TRUE(about.contains("HOT, PRIOR, COLD, DUE"));
    EXPECT_TRUE(about.contains("bars side by side"));
    EXPECT_FALSE(about.contains("Qt"));
}

INSTANTIATE_TEST_SUITE_P(Games, GraphViewsTest, ::testing::Values(49, 80),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Numbers" + std::to_string(info.param);
                         });

TEST(GraphWindow, CountAxisStepsAreWholeNumbers) {
    EXPECT_EQ(kit::CountAxisStep(0), 1.0);
    EXPECT_EQ(kit::CountAxisStep(3), 1.0);
    EXPECT_EQ(kit::CountAxisStep(10), 2.0);
    EXPECT_EQ(kit::CountAxisStep(37), 5.0);
    EXPECT_EQ(kit::CountAxisStep(80), 10.0);
    EXPECT_EQ(kit::CountAxisStep(1234), 200.0);
}
