#include "kit/GraphWindow.h"
#include "kit/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QTemporaryDir>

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
