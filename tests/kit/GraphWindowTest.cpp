/*
 * Tests TGraphWindow's charting of TGraphData: the QtCharts series and axes each view builds, how
 * the row and column moves page through the data, and how NaN blanks, blank or repeated row labels
 * and a column on its own axis are drawn. It also covers saving and loading the definition as a
 * blob, the clipboard, the about text and printing through the report system. Windows are sized
 * and shown before data is loaded because the rows drawn depend on the chart's room, and Settle
 * runs deferred deletes before charts are inspected. Parameterised suites repeat the checks for
 * 49, 53 and 80 numbers at two font scales.
 */
#include "kit/GraphWindow.h"
#include "kit/Dialogs.h"
#include "kit/ScreenFit.h"
#include "tests/kit/GraphRows.h"
#include "tests/support/ChartCheck.h"
#include "tests/support/LayoutCheck.h"

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPageSize>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include <gtest/gtest.h>

using kit::TGraphDefinition;
using kit::TGraphMove;
using kit::TGraphType;
using kit::TGraphWindow;

namespace {

// This navigation leaves out FirstColumn, FewerRows and MoreRows, so it adds 10 buttons to the
// toolbar.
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
        graph.resize(1000, 700);
        graph.show();
        graph.SetNavigation(Navigation());
        graph.SetData(NumberedRows(100));
        graph.SetRowsShown(10);
    }
    void Click(const QString& hint) {
        QAction* action = graph.ActionWithHint(hint);
        ASSERT_NE(action, nullptr) << hint.toStdString();
        // trigger() runs the action even when it is disabled, unlike pressing the tool button.
        action->trigger();
    }
    // This returns nullptr when the chart has no series or the first one is not a plain
    // QBarSeries.
    QBarSeries* Bars() const {
        const auto series = graph.Chart()->series();
        return series.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(series.first());
    }
    TGraphWindow graph;
};

} // namespace

TEST_F(GraphWindowTest, ToolbarHintsInOrder) {
    const QStringList hints = graph.ToolBarHints();
    // The 27 hints are 2 fixed actions, the 10 navigation hints and 15 more fixed actions.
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
    // Row 1 of NumberedRows holds 1, 2 and 3, so set B starts at 2.
    EXPECT_EQ(bars->barSets()[1]->at(0), 2.0);
    EXPECT_EQ(graph.ShownRows().first(), "1");

    Click("Next");
    EXPECT_EQ(graph.ShownRows().first(), "2");
    Click("Last");
    // With 100 rows and a page of 10, the last page starts at index 90, labelled "91".
    EXPECT_EQ(graph.ShownRows().first(), "91");
    EXPECT_EQ(graph.ShownRows().last(), "100");
    Click("Next"); // never past the end
    EXPECT_EQ(graph.ShownRows().last(), "100");
    Click("First");
    Click("Prev"); // nor before the start
    EXPECT_EQ(graph.FirstRow(), 0);
    // Set A's tenth value is row 10's first column, which is 10.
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
    // The second press already leaves one column, so the third changes nothing.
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
    // Columns the data lacks, such as "Missing", are dropped, and the others keep the order of the
    // definition, not of the data.
    definition.Series = {"C", "A", "Missing"};
    graph.SetDefinition(definition);
    EXPECT_EQ(graph.ShownColumns(), (QStringList{"C", "A"}));
    auto* stacked = qobject_cast<QStackedBarSeries*>(graph.Chart()->series().first());
    ASSERT_NE(stacked, nullptr);
    EXPECT_EQ(stacked->barSets()[0]->label(), "C");

    Click("Invert Row/Column Access Methods");
    stacked = qobject_cast<QStackedBarSeries*>(graph.Chart()->series().first());
    ASSERT_NE(stacked, nullptr);
    // Inverted, each of the 10 drawn rows becomes a set over the two shown columns. Row 1's first
    // value is its C value, 3.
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
    Click("Display Stacked Graph"); // bars, which show the fill
    Click("Effect 3D For All Columns");
    EXPECT_TRUE(graph.Definition().Effect3D);
    Click("Effect Filled For All Columns");
    // Filled is expected to be true before this toggle.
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
    // The recorder answers the save picker with this path. A second path is queued just before
    // Load, so each picker takes one.
    recorder.files.push_back(path);
    Click("Save Blob");
    // Resetting to a default definition proves that Load restores the saved one.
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
    // A file that is not a valid blob produces one message naming the file and leaves the current
    // definition in place.
    Click("Load Blob");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.contains("bad.grf"));
    EXPECT_EQ(graph.Definition(), definition); // the graph keeps what it had
}

TEST_F(GraphWindowTest, TitleAboutAndClipboard) {
    graph.SetGraphTitle("Frequency Graph (Test)");
    EXPECT_EQ(graph.GraphTitle(), "Frequency Graph (Test)");
    // Resizing first makes the clipboard image and the About message come from a small window.
    graph.resize(400, 300);
    kit::DialogRecorder recorder;
    Click("About LLB");
    EXPECT_EQ(recorder.messages.size(), 1u);
    Click("Copy To Clipboard");
    EXPECT_FALSE(QApplication::clipboard()->pixmap().isNull());
    QImage image(200, 150, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Rendering into a 200x150 image must draw without crashing; nothing in the picture is
    // checked.
    graph.Render(painter, QRectF(0, 0, 200, 150));
}

// With no rows and no columns, every move must return without indexing into the empty data.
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
    // Number n counts n % 9 + 1 in category n % 4. For example, 10 puts 2 under COLD and 0
    // elsewhere.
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
    // The facts are strings so that two views can be compared whole: "label colour v1,v2,..." per
    // bar set, then each value axis's range and tick interval.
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

// This returns the first value axis, or nullptr for the pie, which has none.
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
    // The parameter is both the count of numbers and the rows shown, so the whole data is asked
    // for at once.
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
    // A return to Bar must rebuild exactly this: same sets, colours, values and axis ranges, with
    // nothing left over from the view before.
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
        ASSERT_GE(axis->tickCount(), 2);
        // The step between ticks comes from the range and tick count; for example, 0 to 10 with 6
        // ticks gives 2.
        const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
        EXPECT_GE(step, 1.0);
        EXPECT_EQ(step, std::floor(step));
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
    // Each of the four categories is drawn as its own line series.
    for (QAbstractSeries* line : series)
        EXPECT_EQ(line->type(), QAbstractSeries::SeriesTypeLine);
    graph.ActionWithHint("Effect Filled For All Columns")->trigger();
    // The Filled effect must not turn the lines into an area series.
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
        // A slice is labelled "number: count", for example "10: 2".
        EXPECT_EQ(slice->label(), QStringLiteral("%1: %2").arg(number).arg(number % 9 + 1));
        EXPECT_TRUE(slice->isLabelVisible());
        // The colour of the number's category, as its bar has it.
        const QString category = QStringList{"HOT", "PRIOR", "COLD", "DUE"}[number % 4];
        // The colour is read from the category's bar set in the bar facts, where section 1 is the
        // colour name.
        const QString bar = bars.filter(QRegularExpression("^" + category + " ")).value(0);
        EXPECT_EQ(slice->color().name(), bar.section(' ', 1, 1)) << category.toStdString();
    }
    // The legend names the categories, once each and in their order, not every slice.
    QApplication::processEvents();
    EXPECT_EQ(chartcheck::LegendTexts(*graph.Chart()),
              (QStringList{"HOT", "PRIOR", "COLD", "DUE"}));
}

TEST_P(GraphViewsTest, HorizontalViewsPageTheRowsToKeepTheirLabelsReadable) {
    for (const char* hint : {"Display Horiz Bar Graph", "Display GANTT"}) {
        SCOPED_TRACE(hint);
        Show(hint);
        graph.Move(TGraphMove::FirstRow);
        const int rows = graph.RowsDrawn();
        // At 49 or 80 rows the horizontal views cannot fit every label, so they draw a page of
        // rows.
        EXPECT_LT(rows, GetParam()) << "the rows do not all have room";
        QBarCategoryAxis* axis = CategoryAxisOf(graph);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->count(), rows);
        const int line = graph.ChartView->fontMetrics().height();
        // Every drawn label gets at least one line of the view's font height.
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

// The stacked view at 300 pixels wide cannot fit the labels side by side, so they turn upright; at
// 4000 pixels they lie flat again.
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
    // The about text describes the graph, not the charting library.
    EXPECT_FALSE(about.contains("Qt"));
}

INSTANTIATE_TEST_SUITE_P(Games, GraphViewsTest, ::testing::Values(49, 80),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Numbers" + std::to_string(info.param);
                         });

// The step for a count axis stays whole and grows with the highest count: 0 and 3 give 1, 10 gives
// 2, 37 gives 5, 80 gives 10 and 1234 gives 200.
TEST(GraphWindow, CountAxisStepsAreWholeNumbers) {
    EXPECT_EQ(kit::CountAxisStep(0), 1.0);
    EXPECT_EQ(kit::CountAxisStep(3), 1.0);
    EXPECT_EQ(kit::CountAxisStep(10), 2.0);
    EXPECT_EQ(kit::CountAxisStep(37), 5.0);
    EXPECT_EQ(kit::CountAxisStep(80), 10.0);
    EXPECT_EQ(kit::CountAxisStep(1234), 200.0);
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A skip graph's data: 25 gap columns per number.
kit::TGraphData Gaps(int numbers) {
    kit::TGraphData data;
    for (int g = 0; g <= 24; ++g)
        data.Columns.append(QStringLiteral("SKIP_%1").arg(g));
    for (int n = 1; n <= numbers; ++n) {
        data.RowLabels.append(QString::number(n));
        std::vector<double> values(25, 0.0);
        values[n % 25] = 1 + n % 3;
        values[(n * 7) % 25] += 2;
        data.Values.push_back(values);
    }
    return data;
}

// A frequency graph's data as the chart table holds it: the count in the number's category,
// the other categories blank.
kit::TGraphData BlankFrequencies(int numbers) {
    // Only the zeros become NaN, so each row keeps exactly one number, in its own category.
    kit::TGraphData data = Frequencies(numbers);
    for (auto& row : data.Values)
        for (double& value : row)
            if (value == 0)
                value = kNaN;
    return data;
}

// Drawing dates with a count column and a sum of another scale.
kit::TGraphData Summaries(int drawings) {
    // SUM runs from 100 to 189, far above the counts, which stay below 7. Row 3, for example, has
    // a SUM of 103.
    kit::TGraphData data;
    data.Columns = {"R0TO10", "ODD", "EVEN", "SUM"};
    QDate date(1980, 9, 2);
    for (int d = 0; d < drawings; ++d, date = date.addDays(1)) {
        data.RowLabels.append(date.toString(QStringLiteral("MM/dd/yyyy")));
        data.Values.push_back({double(d % 4), double(d % 7), double(6 - d % 7), 100.0 + d % 90});
    }
    return data;
}

// The view runs as the event loop runs it: deferred deletes and layouts done.
void Settle() {
    // processEvents alone can leave deleteLater deletions pending. Sending DeferredDelete removes
    // the replaced chart items, and the second pass handles the layouts that their removal
    // triggers.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

std::string ProblemsOf(const TGraphWindow& graph) {
    return chartcheck::Problems(*graph.Chart()).join('\n').toStdString();
}

// The pie's slices, their labels' places as the chart lays them out, and whether any two
// meet or one leaves the chart.
bool PieLabelsCrowded(const TGraphWindow& graph) {
    auto* pie = qobject_cast<QPieSeries*>(graph.Chart()->series().value(0));
    if (!pie)
        return false;
    std::vector<double> values;
    QStringList labels;
    for (QPieSlice* slice : pie->slices()) {
        values.push_back(slice->value());
        labels.append(slice->label());
    }
    const QRectF plot = graph.Chart()->plotArea();
    // The radius is half the plot's shorter side scaled by the pie's size, matching how QPieSeries
    // sizes the pie.
    const double radius = std::min(plot.width(), plot.height()) / 2 * pie->pieSize();
    return kit::RectsCrowded(
        kit::PieLabelRects(values, labels, QFontMetricsF(graph.font()), plot.center(), radius),
        graph.Chart()->rect());
}

struct ScreenCase {
    int Numbers;
    double Scale;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.Numbers << " numbers at " << c.Scale << "x";
}

// A graph window filling a 1280x800 screen, its font scaled before it is made.
class GraphScreenTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        // The font scale is set before the window exists, so the window is built with the scaled
        // font.
        font_ = std::make_unique<layoutcheck::ScopedFontScale>(GetParam().Scale);
        graph_ = std::make_unique<TGraphWindow>();
        // As large as the screen lets a window be: 1280x800 less the desktop's frame.
        graph_->show();
        // The window must be shown before ScreenRoom can measure the room, since the room depends
        // on the screen and the window's frame.
        graph_->resize(kit::ScreenRoom(*graph_).size());
        Settle();
        ASSERT_EQ(graph_->size(), kit::ScreenRoom(*graph_).size());
    }
    void TearDown() override {
        // Teardown runs in the reverse of creation, so the window is destroyed while its font
        // scale is still in force.
        graph_.reset();
        font_.reset();
    }
    void Load(const kit::TGraphData& data, int rowsShown, TGraphType type) {
        graph_->SetData(data);
        graph_->SetRowsShown(rowsShown);
        graph_->SetGraphTitle("Skip and Hit Graph (Test Lotto)");
        TGraphDefinition definition;
        definition.Type = type;
        graph_->SetDefinition(definition);
        Settle();
    }
    // Every view, at the first and the last page: nothing cut, nothing overlapping, every
    // drawn row with its label, the legend naming what is drawn.
    void ExpectEveryViewReadable() {
        TGraphWindow& graph = *graph_;
        // Each view is checked at both the first and the last page.
        for (const char* hint : chartcheck::kViewHints) {
            for (const TGraphMove move : {TGraphMove::FirstRow, TGraphMove::LastRow}) {
                SCOPED_TRACE(std::string(hint) + (move == TGraphMove::LastRow ? " last" : ""));
                graph.ActionWithHint(hint)->trigger();
                graph.Move(move);
                Settle();
                EXPECT_EQ(ProblemsOf(graph), "");
                ASSERT_GE(graph.RowsDrawn(), 1);
                if (move == TGraphMove::LastRow) {
                    // The last page must end on the data's last row.
                    EXPECT_EQ(graph.ShownRows().last(), graph.Data().RowLabels.last());
                }
                if (graph.Definition().Type == TGraphType::Pie) {
                    EXPECT_FALSE(PieLabelsCrowded(graph));
                    continue;
                }
                // Outside the pie, the legend names exactly the shown columns, in their order.
                EXPECT_EQ(chartcheck::LegendTexts(*graph.Chart()), graph.ShownColumns());
                QBarCategoryAxis* axis = CategoryAxisOf(graph);
                ASSERT_NE(axis, nullptr);
                EXPECT_EQ(axis->categories(), graph.ShownRows());
                EXPECT_EQ(graph.Chart()->axes().size(), 2); // no extra axis
            }
        }
    }

    std::unique_ptr<layoutcheck::ScopedFontScale> font_;
    std::unique_ptr<TGraphWindow> graph_;
};

} // namespace

TEST_P(GraphScreenTest, FrequencyGraphReadableInEveryView) {
    Load(BlankFrequencies(GetParam().Numbers), GetParam().Numbers, TGraphType::Stacked);
    // At the default font a 6/49 or 6/53 game shows every number at once.
    if (GetParam().Scale == 1.0 && GetParam().Numbers < 60) {
        EXPECT_EQ(graph_->RowsDrawn(), GetParam().Numbers);
    }
    ExpectEveryViewReadable();
}

TEST_P(GraphScreenTest, SkipGraphReadableInEveryViewWithItsWholeLegend) {
    Load(Gaps(GetParam().Numbers), GetParam().Numbers, TGraphType::Stacked);
    // Stacked, every gap length is drawn and named.
    EXPECT_EQ(graph_->ShownColumns().size(), 25);
    EXPECT_EQ(chartcheck::LegendTexts(*graph_->Chart()).size(), 25);
    ExpectEveryViewReadable();

    // Side by side, each bar keeps some width; the column moves reach the other gap lengths.
    graph_->ActionWithHint("Display Bar Graph")->trigger();
    Settle();
    auto* bars = qobject_cast<QBarSeries*>(graph_->Chart()->series().first());
    ASSERT_NE(bars, nullptr);
    // Each row's category is the plot width divided by the rows drawn, and each bar set gets
    // barWidth() of it divided by the number of sets.
    const double category = graph_->Chart()->plotArea().width() / graph_->RowsDrawn();
    EXPECT_GE(category * bars->barWidth() / bars->count(), 3.0);
    // Fewer than 25 sets are drawn side by side, so LastColumn must still reach SKIP_24.
    EXPECT_LT(bars->count(), 25);
    graph_->Move(TGraphMove::LastColumn);
    EXPECT_EQ(graph_->ShownColumns().last(), "SKIP_24");
    EXPECT_EQ(ProblemsOf(*graph_), "");
}

TEST_P(GraphScreenTest, DrawingDatesReadableThroughTheWholeSet) {
    // The 16,361 drawings of the Pick 3 set, as many dates at a time as the game's numbers.
    Load(Summaries(16361), GetParam().Numbers, TGraphType::Line);
    ExpectEveryViewReadable();
    graph_->ActionWithHint("Display Bar Graph")->trigger();
    // MoreRows before LastRow checks that a bigger page still ends on the last date.
    graph_->Move(TGraphMove::MoreRows);
    graph_->Move(TGraphMove::LastRow);
    Settle();
    EXPECT_EQ(ProblemsOf(*graph_), "");
    EXPECT_EQ(graph_->ShownRows().last(), graph_->Data().RowLabels.last());
}

INSTANTIATE_TEST_SUITE_P(Screen1280x800, GraphScreenTest,
                         ::testing::Values(ScreenCase{49, 1.0}, ScreenCase{53, 1.0},
                                           ScreenCase{80, 1.0}, ScreenCase{49, 1.5},
                                           ScreenCase{53, 1.5}, ScreenCase{80, 1.5}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return "Numbers" + std::to_string(info.param.Numbers) +
                                    (info.param.Scale == 1.0 ? "AtDefaultFont" : "AtLargeFont");
                         });

TEST_F(GraphWindowTest, LineLeavesAGapWhereARowHasNoValue) {
    graph.SetData(BlankFrequencies(49));
    graph.SetRowsShown(49);
    Click("Display Line Graph");
    // Each point of a category's lines stands at a number of that category, with its count;
    // every number of the category has its point.
    std::map<QString, int> points;
    for (QAbstractSeries* series : graph.Chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        ASSERT_NE(line, nullptr);
        // Each line is tied to its data column by its series name.
        const int column = int(graph.Data().Columns.indexOf(line->name()));
        ASSERT_GE(column, 0);
        for (const QPointF& point : line->points()) {
            // Point x is the offset within the page, so the row index is FirstRow plus x.
            const int row = graph.FirstRow() + int(point.x());
            const double value = graph.Data().Values[row][column];
            EXPECT_FALSE(std::isnan(value)) << line->name().toStdString() << " at row " << row;
            EXPECT_EQ(point.y(), value);
            ++points[line->name()];
        }
    }
    // Each column has as many points as it has non-NaN rows on the page, so a blank row leaves a
    // gap instead of a zero.
    for (int column = 0; column < 4; ++column) {
        int numbers = 0;
        for (int row = graph.FirstRow(); row < graph.FirstRow() + graph.RowsDrawn(); ++row)
            numbers += !std::isnan(graph.Data().Values[row][column]);
        EXPECT_EQ(points[graph.Data().Columns[column]], numbers);
    }
    // Bars count a blank as nothing.
    Click("Display Stacked Graph");
    auto* stacked = qobject_cast<QStackedBarSeries*>(graph.Chart()->series().first());
    ASSERT_NE(stacked, nullptr);
    // Set 0 is HOT, and number 2 falls in PRIOR, so its HOT bar is 0, not NaN.
    EXPECT_EQ(stacked->barSets()[0]->at(1), 0.0); // number 2 is not hot
}

TEST_F(GraphWindowTest, OwnAxisColumnStandsOnAnAxisOfItsOwn) {
    graph.SetData(Summaries(30));
    graph.SetRowsShown(10);
    TGraphDefinition definition;
    definition.Type = TGraphType::Line;
    // SUM is given its own axis and is also named as the pie's only column.
    definition.OwnAxis = {"SUM"};
    definition.PieSeries = {"SUM"};
    graph.SetDefinition(definition);
    for (const char* hint : chartcheck::kViewHints) {
        SCOPED_TRACE(hint);
        Click(hint);
        Settle();
        EXPECT_EQ(ProblemsOf(graph), "");
        if (graph.Definition().Type == TGraphType::Pie) {
            // A slice per drawing, sized and labelled by its sum alone.
            auto* pie = qobject_cast<QPieSeries*>(graph.Chart()->series().first());
            ASSERT_NE(pie, nullptr);
            ASSERT_EQ(pie->count(), graph.RowsDrawn());
            // Slice 3 is drawing 3, whose SUM is 100 + 3 = 103.
            EXPECT_EQ(pie->slices()[3]->label(), graph.Data().RowLabels[3] + ": 103");
            EXPECT_EQ(pie->slices()[3]->value(), 103.0);
            EXPECT_EQ(chartcheck::LegendTexts(*graph.Chart()), QStringList{"SUM"});
            EXPECT_TRUE(graph.Chart()->axes().isEmpty());
            continue;
        }
        // The three axes are the category axis, the counts axis and the SUM axis.
        ASSERT_EQ(graph.Chart()->axes().size(), 3);
        const bool down = graph.Definition().Type == TGraphType::HorizBar ||
                          graph.Definition().Type == TGraphType::Gantt;
        QValueAxis* counts = nullptr;
        QValueAxis* sums = nullptr;
        for (QAbstractAxis* axis : graph.Chart()->axes())
            if (auto* values = qobject_cast<QValueAxis*>(axis))
                (values->titleText() == "SUM" ? sums : counts) = values;
        ASSERT_NE(counts, nullptr);
        ASSERT_NE(sums, nullptr);
        // The SUM axis goes to the top in the horizontal views and to the right in the others,
        // opposite the counts.
        EXPECT_EQ(sums->alignment(), down ? Qt::AlignTop : Qt::AlignRight);
        if (graph.Definition().Type != TGraphType::PercentStacked) {
            // Percent stacked is skipped because its counts axis runs to 100.
            EXPECT_LE(counts->max(), 10.0); // the counts keep their own scale
        }
        EXPECT_GE(sums->max(), 109.0);
        // The sum is a line on its own axis, never a bar among the counts.
        int sumLines = 0;
        for (QAbstractSeries* series : graph.Chart()->series()) {
            if (series->name() == "SUM") {
                ++sumLines;
                EXPECT_TRUE(series->attachedAxes().contains(sums));
            }
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
                for (QBarSet* set : bars->barSets()) {
                    EXPECT_NE(set->label(), "SUM");
                }
            }
        }
        EXPECT_EQ(sumLines, 1);
        EXPECT_EQ(chartcheck::LegendTexts(*graph.Chart()).last(), "SUM");
    }
    // Inverted, the columns are the categories: the sum, of another scale, is left out.
    Click("Display Bar Graph");
    Click("Invert Row/Column Access Methods");
    // Only the three count columns become categories; SUM, on another scale, is not drawn.
    EXPECT_EQ(CategoryAxisOf(graph)->categories(), (QStringList{"R0TO10", "ODD", "EVEN"}));

    // The definition keeps its own axis and pie columns through its blob.
    EXPECT_EQ(TGraphDefinition::FromBlob(graph.Definition().ToBlob()), graph.Definition());
}

TEST_F(GraphWindowTest, ChangingViewsLeavesNoStrayAxis) {
    graph.SetData(Gaps(49));
    graph.SetRowsShown(49);
    // Every view is visited twice, so that the change from each view to each other view is
    // covered.
    for (int round = 0; round < 2; ++round)
        for (const char* hint : chartcheck::kViewHints) {
            SCOPED_TRACE(hint);
            Click(hint);
            Settle();
            EXPECT_EQ(graph.Chart()->axes().size(),
                      graph.Definition().Type == TGraphType::Pie ? 0 : 2);
            EXPECT_EQ(ProblemsOf(graph), "");
        }
}

namespace {

// Rows as the frequency graph reads them when some numbers have no category: blank rows with
// no value and no label, and rows under a label that an earlier row has. Row k holds k + 1
// in one category.
kit::TGraphData BlankAndRepeatedLabels() {
    // Labels are blank at rows 1, 3, 4 and 8, and repeated at rows 5 and 6 ("6") and rows 9 and 10
    // ("10"). For example, row 6 holds 7 in COLD, while blank rows hold only NaN.
    kit::TGraphData data;
    data.Columns = {"HOT", "PRIOR", "COLD", "DUE"};
    const QStringList labels = {"1", "", "3", "", "", "6", "6", "8", "", "10", "10", "12"};
    for (int k = 0; k < labels.size(); ++k) {
        data.RowLabels.append(labels[k]);
        std::vector<double> values(4, kNaN);
        if (!labels[k].isEmpty())
            values[k % 4] = k + 1;
        data.Values.push_back(values);
    }
    return data;
}

// Where slot k of the category axis stands along it, in the chart's coordinates.
double SlotPlace(QChart& chart, int k, bool down) {
    // Category k lies on x in the vertical views and on y in the horizontal ones, mapped through
    // the first series' axes.
    const QPointF point = down ? chart.mapToPosition(QPointF(0, k), chart.series().first())
                               : chart.mapToPosition(QPointF(k, 0), chart.series().first());
    return down ? point.y() : point.x();
}

} // namespace

TEST(GraphChart, CategoryNamesTellApartBlankAndRepeatedLabelsWithoutShowingIt) {
    const QStringList labels = {"7", "", "7", "", "8", "7", QString()};
    // A null string is included to check that it is named like an empty label.
    const QStringList names = kit::CategoryNames(labels);
    ASSERT_EQ(names.size(), labels.size());
    EXPECT_EQ(names[0], "7");
    EXPECT_EQ(names[4], "8");
    for (int k = 0; k < names.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(names[k].isEmpty());
        // indexOf returns the first match, so each name equal to its own index proves that no two
        // names are the same.
        EXPECT_EQ(names.indexOf(names[k]), k); // each once
        EXPECT_EQ(kit::CategoryLabel(names[k]), labels[k].isNull() ? QString("") : labels[k]);
        // Equal advance widths mean the names are laid out as if they were the shown labels.
        EXPECT_EQ(QFontMetricsF(QFont()).horizontalAdvance(names[k]),
                  QFontMetricsF(QFont()).horizontalAdvance(labels[k]));
    }
    // Many rows under one label keep short names.
    const QStringList many = kit::CategoryNames(QStringList(5000, QString()));
    // All 5000 empty labels get distinct names of at most 13 characters.
    EXPECT_EQ(QSet<QString>(many.begin(), many.end()).size(), 5000);
    EXPECT_LE(many.last().size(), 13);
}

TEST_F(GraphWindowTest, EveryRowKeepsItsOwnSlotWhateverItsLabelInEveryView) {
    const kit::TGraphData data = BlankAndRepeatedLabels();
    const int rows = int(data.RowLabels.size());
    graph.SetData(data);
    graph.SetRowsShown(rows);
    for (const char* hint : chartcheck::kViewHints) {
        SCOPED_TRACE(hint);
        Click(hint);
        Settle();
        ASSERT_EQ(graph.RowsDrawn(), rows);
        EXPECT_EQ(ProblemsOf(graph), "");
        QChart& chart = *graph.Chart();
        if (graph.Definition().Type == TGraphType::Pie) {
            // A slice for each row with a value, in the rows' order, named by its own row.
            auto* pie = qobject_cast<QPieSeries*>(chart.series().first());
            ASSERT_NE(pie, nullptr);
            QStringList expected;
            for (int k = 0; k < rows; ++k)
                if (!data.RowLabels[k].isEmpty())
                    expected.append(QStringLiteral("%1: %2").arg(data.RowLabels[k]).arg(k + 1));
            QStringList slices;
            for (QPieSlice* slice : pie->slices())
                slices.append(slice->label());
            EXPECT_EQ(slices, expected);
            continue;
        }
        QBarCategoryAxis* axis = CategoryAxisOf(graph);
        ASSERT_NE(axis, nullptr);
        ASSERT_EQ(axis->count(), rows);
        // A category axis on the left means a horizontal view, where slots run down the chart.
        const bool down = axis->alignment() == Qt::AlignLeft;
        for (int k = 0; k < rows; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(kit::CategoryLabel(axis->at(k)), data.RowLabels[k]);
            // The label of slot k stands at slot k.
            bool placed = false;
            for (const chartcheck::Text& text : chartcheck::Texts(chart))
                if (!text.Legend && text.Value == axis->at(k)) {
                    const QPointF centre = text.Rect.center();
                    const double along = down ? centre.y() : centre.x();
                    // The label is accepted when any text equal to it stands within 2 units of its
                    // slot's centre.
                    placed = placed || std::abs(along - SlotPlace(chart, k, down)) < 2;
                }
            EXPECT_TRUE(placed);
        }
        // Row k's values in slot k, and nothing in the slot of a blank row.
        std::map<QString, int> points;
        for (QAbstractSeries* series : chart.series()) {
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
                for (QBarSet* set : bars->barSets()) {
                    const int column = int(data.Columns.indexOf(set->label()));
                    ASSERT_EQ(set->count(), rows);
                    for (int k = 0; k < rows; ++k) {
                        const double value = data.Values[k][column];
                        // Bar sets hold 0 where the data is NaN, so every row keeps its slot.
                        EXPECT_EQ(set->at(k), std::isnan(value) ? 0.0 : value) << k;
                    }
                }
            } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
                const int column = int(data.Columns.indexOf(line->name()));
                for (const QPointF& point : line->points()) {
                    EXPECT_EQ(point.y(), data.Values[int(point.x())][column]);
                    ++points[line->name()];
                }
            } else if (auto* stock = qobject_cast<QCandlestickSeries*>(series)) {
                // There are 12 rows and 4 blank ones, so 8 candlesticks. Each candlestick's
                // timestamp is its row index.
                ASSERT_EQ(stock->count(), rows - 4); // the four blank rows have none
                for (QCandlestickSet* set : stock->sets()) {
                    const int k = int(set->timestamp());
                    EXPECT_FALSE(data.RowLabels[k].isEmpty()) << k;
                    EXPECT_EQ(set->high(), k + 1);
                }
            } else {
                ADD_FAILURE() << "unexpected series " << series->type();
            }
        }
        if (graph.Definition().Type == TGraphType::Line) {
            for (int column = 0; column < data.Columns.size(); ++column) {
                int values = 0;
                for (const auto& row : data.Values)
                    values += !std::isnan(row[column]);
                EXPECT_EQ(points[data.Columns[column]], values) << column; // a point each
            }
        }
    }
}

TEST(GraphChart, PieLabelsStandOutsideTheirSlices) {
    const QFont font;
    const QFontMetricsF metrics(font);
    // Two halves: the first label to the right of the pie, the second to the left, each
    // above the end of its line at the middle of its arc.
    const auto rects = kit::PieLabelRects({1, 1}, {"a: 1", "b: 1"}, metrics, QPointF(0, 0), 100);
    ASSERT_EQ(rects.size(), 2u);
    // With radius 100, the right label starts at 115, beyond the pie, and its bottom sits on the
    // arc's middle line at y = 0.
    EXPECT_NEAR(rects[0].left(), 115, 1e-9);
    EXPECT_NEAR(rects[0].bottom(), 0, 1e-9);
    EXPECT_NEAR(rects[1].right(), -115, 1e-9);
    EXPECT_FALSE(kit::RectsCrowded(rects, QRectF(-300, -300, 600, 600)));
    // In a 200 by 200 box the labels stand outside the chart, which counts as crowded.
    EXPECT_TRUE(kit::RectsCrowded(rects, QRectF(-100, -100, 200, 200))); // outside
    // Two thin slices side by side: their labels meet.
    const auto thin =
        kit::PieLabelRects({1, 1, 200}, {"48: 1", "49: 1", "1: 200"}, metrics, QPointF(0, 0), 100);
    EXPECT_TRUE(kit::RectsCrowded(thin, QRectF(-300, -300, 600, 600)));
}

TEST_F(GraphWindowTest, PieDrawsOnlyTheSlicesWhoseLabelsStandApart) {
    kit::TGraphData data = Frequencies(49);
    // Numbers 34 and 35 are given one count each in HOT, making thin slices beside each other.
    data.Values[33] = {1, 0, 0, 0}; // thin slices beside each other
    data.Values[34] = {1, 0, 0, 0};
    graph.SetData(data);
    graph.SetRowsShown(49);
    graph.resize(1280, 800);
    Click("Display Pie Graph");
    Settle();
    // The pie drops rows until its labels stand apart, so fewer than 49 are drawn.
    EXPECT_LT(graph.RowsDrawn(), 49);
    EXPECT_FALSE(PieLabelsCrowded(graph));
    graph.Move(TGraphMove::LastRow);
    EXPECT_EQ(graph.ShownRows().last(), "49");
    EXPECT_FALSE(PieLabelsCrowded(graph));
}

namespace {

// The environment variable set for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        // A null value unsets the variable for the object's lifetime; any other value sets it.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        // The destructor restores the earlier value, or unsets the variable if it had none.
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// The chart of each picture a report recorded, in page order.
std::vector<QChart*> RecordedCharts(const kit::TRecordedReport& report) {
    // Charts are found by walking each picture's scene items, in the order of the pictures.
    std::vector<QChart*> charts;
    for (const kit::TReportPicture& picture : report.Pictures)
        for (QGraphicsItem* item : picture.Scene->items())
            if (auto* chart = dynamic_cast<QChart*>(item))
                charts.push_back(chart);
    return charts;
}

} // namespace

TEST(GraphPrint, GoesThroughTheReportSetupToAPdfNamedAfterTheGraphInTheDocumentsFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
    const ScopedEnv homeVariable("HOME", home.path().toLocal8Bit());
    // XDG_CONFIG_HOME is unset, so any user configuration is looked up under the temporary HOME.
    const ScopedEnv configVariable("XDG_CONFIG_HOME", QByteArray());
    TGraphWindow graph;
    graph.setWindowTitle("Frequency Graph");
    graph.resize(1280, 800);
    graph.show();
    graph.SetData(Frequencies(49));
    graph.SetRowsShown(49);
    graph.SetGraphTitle("Frequency Graph (Test 6/49)");

    kit::DialogRecorder recorder;
    QString setupTitle, offered;
    // Only the dialog named "ReportSetup" is answered: the file output is chosen and the setup
    // accepted. Any other modal dialog is rejected.
    recorder.onModal = [&](QDialog& dialog) {
        if (dialog.objectName() != "ReportSetup")
            return int(QDialog::Rejected);
        setupTitle = dialog.windowTitle();
        offered = dialog.findChild<QLineEdit*>("FileNameEdit")->text();
        dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
        return int(QDialog::Accepted);
    };
    graph.ActionWithHint("Print Graph")->trigger();
    EXPECT_EQ(recorder.modalCount, 1); // the report's own setup, no other print dialog
    EXPECT_EQ(setupTitle, "Frequency Graph Setup");
    // The slash in the graph title cannot appear in a file name, so "6/49" becomes "6 49".
    const QString expected = home.path() + "/Documents/Frequency Graph (Test 6 49).pdf";
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(recorder.messages.empty());
    QFile pdf(expected);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The first five bytes must be the PDF file signature.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(graph.ReportSystem1.ReportTitle(), "Frequency Graph (Test 6/49)");
    EXPECT_EQ(graph.ReportSystem1.Orientation, kit::TReportOrientation::Landscape);
}

class GraphPrintPagesTest : public ::testing::TestWithParam<double> {};

TEST_P(GraphPrintPagesTest, EveryRowPrintedReadableOnAsManyPagesAsItNeeds) {
    const layoutcheck::ScopedFontScale font(GetParam());
    TGraphWindow graph;
    graph.resize(1280, 800);
    graph.show();
    graph.SetData(BlankFrequencies(80));
    graph.SetRowsShown(80);
    graph.SetGraphTitle("Frequency Graph (Test Keno)");
    // With no onModal handler the recorder rejects the setup, so PrintGraph only prepares the
    // report.
    kit::DialogRecorder recorder; // the setup is cancelled: the report is only made ready
    graph.PrintGraph();
    // On the report printer's paper, turned for the graph.
    const QSizeF paper = kit::ReportPageSize().size(QPageSize::Inch).transposed();
    const kit::TRecordedReport report = graph.ReportSystem1.Generate(paper.width(), paper.height());
    ASSERT_FALSE(report.Pictures.empty());
    EXPECT_EQ(report.PageCount, int(report.Pictures.size()));
    QStringList printed;
    int page = 0;
    for (QChart* chart : RecordedCharts(report)) {
        SCOPED_TRACE(++page);
        EXPECT_EQ(chartcheck::Problems(*chart).join('\n').toStdString(), "");
        EXPECT_EQ(chart->title(), "Frequency Graph (Test Keno)");
        for (QAbstractAxis* axis : chart->axes())
            if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
                printed += categories->categories();
    }
    // The categories of every page, read in page order, must give back every row label, once each
    // and in order.
    EXPECT_EQ(printed, graph.Data().RowLabels);
    for (const kit::TReportPicture& picture : report.Pictures) {
        EXPECT_TRUE(QRectF(0, 0, paper.width(), paper.height()).contains(picture.Rect));
        // Each picture starts more than half an inch down the page, below its header line.
        EXPECT_GT(picture.Rect.top(), 0.5); // below the page's header line
    }
    // The page header of every report.
    EXPECT_TRUE(report.PageLines(1).value(0).contains("Sortilan"));
}

INSTANTIATE_TEST_SUITE_P(Fonts, GraphPrintPagesTest, ::testing::Values(1.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? "DefaultFont" : "LargeFont";
                         });
