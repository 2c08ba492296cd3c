/*
 * Tests the statistics graph windows in two ways. GraphFormsTest writes a chart table straight
 * into a temporary program folder, opens the graph forms over it and checks titles, toolbar hints,
 * row counts, the starting row and the layout at two font sizes. GraphScreenTest runs once per
 * game and font scale. It builds 60 drawings with the shared fixture, opens each chart window from
 * the chart source and clicks its Graph button. ExpectGraphReadable then catches the modal graph
 * window, sizes it to 1280x800, checks the chart, legend and Print Graph setup, and finally runs
 * each test's own checks.
 */
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "stats/ChartFrame.h"
#include "stats/Graph1.h"
#include "stats/Graph2.h"
#include "stats/Graph3.h"
#include "stats/Graph4.h"

#include "stats/Sequence.h"
#include "stats/Skip.h"
#include "stats/Stats.h"
#include "stats/Summary.h"
#include "tests/stats/DrawingTableFixture.h"
#include "tests/support/ChartCheck.h"
#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDate>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QTemporaryDir>
#include <QToolBar>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

using namespace stats;
using stats_test::Row;

namespace {

// A chart table written through the chart framework in a temporary program folder.
class GraphFormsTest : public ::testing::Test {
protected:
    // The program folder must point at the temporary directory before anything else, so that
    // RecreateChartTable and the graph forms use the same chart table there. The description ends
    // up in graph titles such as "Skip and Hit Graph (Test 6/49)".
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
        lottery_.Description = "Test 6/49";
    }
    // Clearing the program folder keeps it from pointing at the directory that goes away with
    // dir_.
    void TearDown() override { kit::SetProgramFolder(QString()); }

    // Recreates the chart table with a NUMBER column and two skip columns, then writes one record
    // per number 1..count plus a blank record. SKIP1 gets n, but SKIP2 is never written, so a
    // reader sees it as blank and not as 0.
    void WriteNumbers(int count) {
        tbl::TTable table;
        tbl::TEngine engine(&table);
        ASSERT_TRUE(RecreateChartTable(engine, table,
                                       {{"NUMBER", "C", 3}, {"SKIP1", "N", 3}, {"SKIP2", "N", 3}}));
        for (int n = 1; n <= count; ++n)
            WriteChartRecord(engine, table,
                             {{"SKIP1", 1, n, {}}, {"NUMBER", 1024, 0, QString::number(n)}});
        // The blank record gives every graph one extra row with an empty label, so 49 numbers
        // yield 50 row labels.
        WriteChartRecord(engine, table, {}); // a blank record
        table.Close();
    }

    // Recreates the chart table as one dated record per day d of the same month, with an ODD count
    // of d % 7; for example, record 10 holds 3.
    void WriteDates(int count) {
        tbl::TTable table;
        tbl::TEngine engine(&table);
        ASSERT_TRUE(RecreateChartTable(engine, table, {{"DRAWDATE", "D", 8}, {"ODD", "N", 2}}));
        for (int d = 1; d <= count; ++d)
            WriteChartRecord(engine, table,
                             {{"DRAWDATE", 1056, 0, QStringLiteral("01/%1/2024").arg(d)},
                              {"ODD", 1, d % 7, {}}});
        table.Close();
    }

    QTemporaryDir dir_;
    TChartLottery lottery_;
};

} // namespace

// After WriteNumbers(3) there are four records and so four rows labelled by NUMBER. NUMBER is the
// label field, so it is not one of the value columns. Row 1, for number 2, holds SKIP1 = 2.
TEST_F(GraphFormsTest, ChartTableRecordsAsTheGraphReadsThem) {
    WriteNumbers(3);
    tbl::TTable table;
    table.DatabaseName = dir_.path().toStdString();
    table.TableName = "temp.dbt"; // any letter case finds the file
    table.Open();
    const kit::TGraphData data = ReadChartTable(table, "NUMBER");
    EXPECT_EQ(data.Columns, (QStringList{"SKIP1", "SKIP2"}));
    EXPECT_EQ(data.RowLabels, (QStringList{"1", "2", "3", ""}));
    // A field never written is blank, not 0: the graph's lines leave it out.
    ASSERT_EQ(data.Values[1].size(), 2u);
    EXPECT_EQ(data.Values[1][0], 2.0);
    EXPECT_TRUE(std::isnan(data.Values[1][1]));
    EXPECT_TRUE(std::isnan(data.Values[3][0]));
    EXPECT_TRUE(std::isnan(data.Values[3][1]));
}

// LabelBlankNumbers fills blank labels only when the labelled rows form a run of integers that
// matches their row positions. {"", "2", "", "4", ""} becomes 1..5. {"1", "", "5"} stays as it is,
// because 5 at index 2 breaks the run that starts at 1. {"", "", "1"} would need -1 at index 0, so
// it also stays.
TEST(GraphLabels, BlankNumberRowsAreLabelledWithTheirNumbers) {
    struct Case {
        const char* Name;
        QStringList Labels;
        QStringList Expected;
    };
    const Case cases[] = {
        {"blanks first, between and last", {"", "2", "", "4", ""}, {"1", "2", "3", "4", "5"}},
        {"digits from 0", {"0", "", "2"}, {"0", "1", "2"}},
        {"every row labelled", {"1", "2"}, {"1", "2"}},
        {"no labelled row", {"", ""}, {"", ""}},
        {"cards", {"AS", "", "KD"}, {"AS", "", "KD"}},
        {"numbers not in a run", {"1", "", "5"}, {"1", "", "5"}},
        {"a run that would start below 0", {"", "", "1"}, {"", "", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        kit::TGraphData data;
        data.RowLabels = c.Labels;
        LabelBlankNumbers(data);
        EXPECT_EQ(data.RowLabels, c.Expected);
    }
}

// The form type is picked from the caption prefix. WriteNumbers(49) gives 49 rows shown but 50 row
// labels, counting the blank record. The category word is split as "Categor" so that hints 6 and
// 11 can add "y" or "ies".
TEST_F(GraphFormsTest, SkipAndHitSequenceGraphs) {
    WriteNumbers(49);
    struct Case {
        const char* Caption;
        const char* Category;
    };
    for (const Case& c :
         {Case{"Skip and Hit Graph", "Skip Categor"}, Case{"Hit Sequence Graph", "Hit Categor"}}) {
        SCOPED_TRACE(c.Caption);
        std::unique_ptr<TChartGraphForm> form;
        if (QString(c.Caption).startsWith("Skip"))
            form = std::make_unique<TGraph2Form>(lottery_, bmRegularOnly);
        else
            form = std::make_unique<TGraph3Form>(lottery_, bmRegularOnly);
        form->show();
        EXPECT_EQ(form->windowTitle(), c.Caption);
        EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(form->GraphWindow1->GraphTitle(), QString(c.Caption) + " (Test 6/49)");
        EXPECT_EQ(form->GraphWindow1->RowsShown(), 49);
        const QStringList hints = form->GraphWindow1->ToolBarHints();
        EXPECT_EQ(hints[2], "Move To First Number");
        EXPECT_EQ(hints[6], QString("Move To First ") + c.Category + "y");
        EXPECT_EQ(hints[11], QString("Display More ") + c.Category + "ies");
        EXPECT_EQ(form->GraphWindow1->Data().RowLabels.size(), 50);
        form->done(QDialog::Accepted);
        // Once the window is done its table is no longer active, so the next pass starts without
        // this form holding the table open.
        EXPECT_FALSE(form->Table1.Active());
    }
}

// The rows shown follow the lottery's range, not the table's 10 records. Bonus-only mode shows
// HighestBonus rows, here 45. Regular mode with numbers 0..9 shows 10 rows.
TEST_F(GraphFormsTest, RowsShownFollowTheLotteryAndTheBonusMode) {
    WriteNumbers(10);
    lottery_.HighestBonus = 45;
    EXPECT_EQ(TGraphForm(lottery_, bmBonusOnly).GraphWindow1->RowsShown(), 45);
    lottery_.LowestNumber = 0;
    lottery_.HighestNumber = 9;
    EXPECT_EQ(TGraphForm(lottery_, bmRegularOnly).GraphWindow1->RowsShown(), 10);
}

// With 15 dated records the summary opens at row 5, which is 15 - 10, so the sixth date is first
// and the last ten are on screen. With only 4 records there are not ten to step back over, so it
// starts at row 0. Neither case may show a message.
TEST_F(GraphFormsTest, SummaryGraphStartsAtTheTenthDrawingFromTheEnd) {
    kit::DialogRecorder recorder;
    WriteDates(15);
    {
        TGraph4Form form(lottery_, 49);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Drawing Summary Graph");
        EXPECT_EQ(form.GraphWindow1->GraphTitle(), "Drawing Summary Graph (Test 6/49)");
        EXPECT_EQ(form.GraphWindow1->FirstRow(), 5);
        EXPECT_EQ(form.GraphWindow1->ShownRows().first(), "01/06/2024");
        const QStringList hints = form.GraphWindow1->ToolBarHints();
        EXPECT_EQ(hints[2], "Move To First Date");
        EXPECT_EQ(hints[10], "Display Fewer Dates");
    } // the window's table closes when the window is freed
    WriteDates(4);
    TGraph4Form few(lottery_, 49);
    few.show();
    EXPECT_EQ(few.GraphWindow1->FirstRow(), 0);
    EXPECT_TRUE(recorder.messages.empty());
}

// This test writes no chart table into its fresh folder, so the form reports exactly one message
// and its graph has no rows.
TEST_F(GraphFormsTest, MissingChartTableLeavesTheGraphEmptyWithAMessage) {
    kit::DialogRecorder recorder;
    TGraphForm form(lottery_, bmRegularOnly);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(form.GraphWindow1->Data().RowLabels.isEmpty());
}

// Each font scale rewrites the number table, checks the three number graphs and frees them. Only
// then does WriteDates recreate the table for the summary graph. showNormal undoes the maximized
// state the forms open in, so the layout is checked at normal size.
TEST_F(GraphFormsTest, GraphWindowsKeepTheLayoutRuleAtBothFontSizes) {
    kit::DialogRecorder recorder;
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const layoutcheck::ScopedFontScale font(scale);
        WriteNumbers(49);
        std::vector<std::unique_ptr<TChartGraphForm>> forms;
        forms.push_back(std::make_unique<TGraphForm>(lottery_, bmRegularOnly));
        forms.push_back(std::make_unique<TGraph2Form>(lottery_, bmRegularOnly));
        forms.push_back(std::make_unique<TGraph3Form>(lottery_, bmRegularOnly));
        for (const auto& form : forms) {
            form->showNormal();
            const QStringList failures = layoutcheck::CheckLayout(*form, true);
            EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        }
        forms.clear();
        WriteDates(15);
        TGraph4Form summary(lottery_, 49);
        summary.showNormal();
        const QStringList failures = layoutcheck::CheckLayout(summary, true);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
}

namespace {

// One game for GraphScreenTest: the lottery's game type, count drawn and highest number, plus the
// font scale. Ranges lists the summary columns expected to hold numbers. A game up to 49 gets five
// ranges ending at R41TO50, and 53 adds R51TO60.
struct GameCase {
    const char* Name;
    int GameType;
    int Drawn;
    int Highest;
    double Scale;
    QStringList Ranges; // the summary's range columns with numbers in them
};

// GoogleTest uses this to print a parameter in failure output, for example "Keno 20 of 80 at
// 1.5x".
void PrintTo(const GameCase& c, std::ostream* out) {
    *out << c.Name << " at " << c.Scale << "x";
}

// The chart windows of a game on a 1280x800 screen, and the graph windows they open.
class GraphScreenTest : public stats_test::DrawingTableFixture,
                        public ::testing::WithParamInterface<GameCase> {
protected:
    // The base SetUp must run first so the program folder is set before MakeTable writes into it.
    // The font scale is set up before any window is made.
    void SetUp() override {
        stats_test::DrawingTableFixture::SetUp();
        font_ = std::make_unique<layoutcheck::ScopedFontScale>(GetParam().Scale);
        const GameCase& game = GetParam();
        TChartLottery& lottery = source_.Settings.Lottery;
        lottery.GameType = game.GameType;
        lottery.Description = QString::fromLatin1(game.Name);
        lottery.NumbersDrawn = game.Drawn;
        lottery.HighestNumber = game.Highest;
        // 60 drawings whose numbers walk through the whole range.
        std::vector<std::vector<std::string>> texts;
        std::vector<Row> rows;
        // Drawing d takes (d*7 + k*13) % Highest + 1 for k = 0, 1, … and skips repeats until it
        // has Drawn distinct numbers. For 6 of 49 and d = 0 that gives 1, 14, 27, 40, 4, 17.
        for (int d = 0; d < 60; ++d) {
            std::vector<std::string> numbers;
            for (int k = 0; numbers.size() < std::size_t(game.Drawn); ++k) {
                const std::string text =
                    NumberText((d * 7 + k * 13) % game.Highest + 1).toStdString();
                if (std::find(numbers.begin(), numbers.end(), text) == numbers.end())
                    numbers.push_back(text);
            }
            texts.push_back(numbers);
            // One date per drawing, each a day after the last, written as month/day/year text.
            dates_.push_back(QDate(2024, 1, 1).addDays(d).toString("MM/dd/yyyy").toStdString());
        }
        // Row keeps bare const char* pointers. So texts and dates_ must be complete before this
        // loop takes c_str(), or vector growth would leave those pointers dangling. The rows are
        // used only by MakeTable inside SetUp, while texts is still alive.
        for (int d = 0; d < 60; ++d) {
            Row row{dates_[d].c_str(), {}};
            for (const std::string& text : texts[d])
                row.Fields.push_back(text.c_str());
            rows.push_back(row);
        }
        // Tests compare charts with these texts, mostly the latest drawing,
        // drawings_texts_.back().
        drawings_texts_ = texts;
        // Each game gets its own drawing file named after it, with two-character position fields.
        MakeTable(QString::fromLatin1(game.Name) + ".DBF", game.Drawn, 2, rows);
        // Every test starts from these three settings. One test lowers both cutoffs to the same
        // value before it opens its chart window.
        source_.Settings.DrawingCutoffCount = 50;
        source_.Settings.HotCutoffCount = 10;
        source_.Settings.AnalysisWindow = 50;
    }
    // Tears down in the reverse order of SetUp: the font scale ends first, then the base fixture
    // closes the drawing table and clears the folder.
    void TearDown() override {
        font_.reset();
        stats_test::DrawingTableFixture::TearDown();
    }

    // Opens the chart window's graph on the screen and checks what a user reads there;
    // `more` checks the graph's own case.
    template <typename TForm>
    void ExpectGraphReadable(TForm& form, const QString& caption,
                             const std::function<void(kit::TGraphWindow&)>& more = {}) {
        // The recorder catches the modal window the Graph button opens. Any dialog that is not a
        // TChartGraphForm is rejected and leaves shown false, so the test fails.
        kit::DialogRecorder recorder;
        bool shown = false;
        recorder.onModal = [&](QDialog& dialog) {
            auto* graph = qobject_cast<TChartGraphForm*>(&dialog);
            if (!graph)
                return int(QDialog::Rejected);
            shown = true;
            graph->show();
            // The window is taken out of its maximized state and set to 1280x800. processEvents
            // lets the resize and the chart layout settle before anything is measured.
            graph->setWindowState(Qt::WindowNoState);
            graph->resize(1280, 800);
            QApplication::processEvents();
            EXPECT_EQ(graph->windowTitle(), caption);
            kit::TGraphWindow& window = *graph->GraphWindow1;
            // Problems gives an empty list for a readable chart. Joining it into one string prints
            // every problem in the failure message.
            EXPECT_EQ(chartcheck::Problems(*window.Chart()).join('\n').toStdString(), "");
            EXPECT_EQ(chartcheck::LegendTexts(*window.Chart()), window.ShownColumns());
            if (more)
                more(window);
            // Print Graph opens the report's setup, named after the window.
            kit::DialogRecorder print;
            QString setup;
            // This dialog is rejected, so only its title is read and nothing is printed.
            print.onModal = [&](QDialog& dialog) {
                setup = dialog.windowTitle();
                return int(QDialog::Rejected);
            };
            window.ActionWithHint("Print Graph")->trigger();
            EXPECT_EQ(setup, caption + " Setup");
            // Accepting closes the graph window. After the click, shown proves a graph window
            // opened, and no message may have appeared.
            return int(QDialog::Accepted);
        };
        form.GraphBtnClick();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(recorder.messages.empty());
    }

    std::vector<std::string> dates_;
    std::vector<std::vector<std::string>> drawings_texts_;
    std::unique_ptr<layoutcheck::ScopedFontScale> font_;
};

} // namespace

// After the switch to lines, every point must match a stored value that is not blank. Blank values
// in the chart table therefore show up as gaps, not as zeros.
TEST_P(GraphScreenTest, FrequencyGraphLinesLeaveGapsAtOtherCategories) {
    TStatsForm form(Source());
    form.show();
    ExpectGraphReadable(form, "Frequency Graph", [](kit::TGraphWindow& graph) {
        graph.ActionWithHint("Display Line Graph")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(chartcheck::Problems(*graph.Chart()).join('\n').toStdString(), "");
        // A line's points stand only at numbers of its category, as the chart table has them.
        int points = 0;
        for (QAbstractSeries* series : graph.Chart()->series()) {
            auto* line = qobject_cast<QLineSeries*>(series);
            ASSERT_NE(line, nullptr);
            const int column = int(graph.Data().Columns.indexOf(line->name()));
            for (const QPointF& point : line->points()) {
                const double stored =
                    graph.Data().Values[graph.FirstRow() + int(point.x())][column];
                EXPECT_FALSE(std::isnan(stored));
                EXPECT_EQ(point.y(), stored);
                ++points;
            }
        }
        // Each number drawn has one category: one point.
        EXPECT_EQ(points, graph.RowsDrawn());
    });
}

TEST_P(GraphScreenTest, FrequencyGraphKeepsASlotForEveryNumberThatHasNoCategory) {
    // With the drawing cutoff equal to the hot cutoff no number is cold or due: the numbers
    // not drawn in the hot window have blank chart records. Ten drawings of keno hold every
    // number; three leave some out.
    const int cutoff = GetParam().Drawn > 6 ? 3 : 10;
    source_.Settings.DrawingCutoffCount = cutoff;
    source_.Settings.HotCutoffCount = cutoff;
    TStatsForm form(Source());
    form.show();
    const std::vector<std::string> latest = drawings_texts_.back();
    const auto inLatest = [&](int n) {
        return std::find(latest.begin(), latest.end(), NumberText(n).toStdString()) != latest.end();
    };
    const std::vector<stats_test::Fields> records = ChartRecords();
    // There must be one chart record per number and at least one blank record, or the test would
    // prove nothing about empty slots.
    ASSERT_EQ(records.size(), std::size_t(GetParam().Highest));
    ASSERT_TRUE(std::any_of(records.begin(), records.end(),
                            [](const stats_test::Fields& record) { return record.empty(); }));
    ExpectGraphReadable(form, "Frequency Graph", [&](kit::TGraphWindow& graph) {
        const kit::TGraphData& data = graph.Data();
        ASSERT_EQ(data.RowLabels.size(), GetParam().Highest);
        // Only at the default font and below 60 numbers is a whole page expected to hold every
        // number.
        if (GetParam().Scale == 1.0 && GetParam().Highest < 60) {
            EXPECT_EQ(graph.RowsDrawn(), GetParam().Highest); // every number at once
        }
        // A disabled view is not triggered, so the current view is checked again instead.
        for (const char* hint : chartcheck::kViewHints) {
            SCOPED_TRACE(hint);
            if (QAction* view = graph.ActionWithHint(hint); view->isEnabled())
                view->trigger();
            QApplication::processEvents();
            QChart& chart = *graph.Chart();
            EXPECT_EQ(chartcheck::Problems(chart).join('\n').toStdString(), "");
            // Slot k of the page is number FirstRow + k + 1.
            const auto number = [&](int k) { return graph.FirstRow() + k + 1; };
            // Pie slices are checked first and skip the axis checks. A slice label starts with its
            // number before ':', and record n - 1 belongs to number n, because numbers start at 1.
            if (graph.Definition().Type == kit::TGraphType::Pie) {
                // A slice for each number with a category, named by its number.
                for (QPieSlice* slice :
                     qobject_cast<QPieSeries*>(chart.series().first())->slices()) {
                    const int n = slice->label().section(':', 0, 0).toInt();
                    EXPECT_FALSE(records.at(n - 1).empty()) << n;
                }
                continue;
            }
            // Finds the bar category axis among the chart's axes; it must have one label per drawn
            // slot.
            QBarCategoryAxis* axis = nullptr;
            for (QAbstractAxis* any : chart.axes())
                if (auto* categories = qobject_cast<QBarCategoryAxis*>(any))
                    axis = categories;
            ASSERT_NE(axis, nullptr);
            ASSERT_EQ(axis->count(), graph.RowsDrawn());
            int priors = 0;
            // priors counts the numbers on this page that are in the latest drawing; the PRIOR
            // series must mark exactly those.
            for (int k = 0; k < graph.RowsDrawn(); ++k) {
                // Each slot names its number, a blank record's too.
                EXPECT_EQ(kit::CategoryLabel(axis->at(k)), QString::number(number(k)));
                priors += inLatest(number(k));
            }
            // The prior bars (or points) stand over the numbers of the latest drawing.
            int priorsDrawn = 0;
            for (QAbstractSeries* series : chart.series()) {
                if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
                    // A PRIOR bar is counted when its value is above 0, and it must be above 0
                    // only over numbers from the latest drawing.
                    for (QBarSet* set : bars->barSets())
                        if (set->label() == "PRIOR")
                            for (int k = 0; k < set->count(); ++k) {
                                EXPECT_EQ(set->at(k) > 0, inLatest(number(k))) << number(k);
                                priorsDrawn += set->at(k) > 0;
                            }
                } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
                    if (line->name() == "PRIOR")
                        for (const QPointF& point : line->points()) {
                            EXPECT_TRUE(inLatest(number(int(point.x())))) << point.x();
                            ++priorsDrawn;
                        }
                } else {
                    priorsDrawn = priors; // high-low bars name no category
                }
            }
            EXPECT_EQ(priorsDrawn, priors);
        }
    });
}

// The summary opens on the last ten drawings as lines with every column shown. So the date moves
// toward the end, the category moves, Line Graph and the fill effect are all disabled. Each "-"
// press takes three dates off, 10 to 7 to 4 to 1, and at one date "-" is disabled. Switching to
// bars then enables lines and the fill effect.
TEST_P(GraphScreenTest, GraphButtonsThatCanDoNothingAreDisabled) {
    const auto enabled = [](kit::TGraphWindow& graph, const char* hint) {
        return graph.ActionWithHint(hint)->isEnabled();
    };
    const auto press = [](kit::TGraphWindow& graph, const char* hint) {
        auto* button = qobject_cast<QAbstractButton*>(
            graph.ToolBar->widgetForAction(graph.ActionWithHint(hint)));
        ASSERT_NE(button, nullptr);
        button->click();
    };
    const char* const categoryMoves[] = {"Move To First Category", "Move To Prev Category",
                                         "Move To Next Category", "Move To Last Category"};
    {
        TSummaryForm form(Source());
        ExpectGraphReadable(form, "Drawing Summary Graph", [&](kit::TGraphWindow& graph) {
            // It opens on the last ten drawings, with every column and as lines.
            ASSERT_EQ(graph.RowsDrawn(), 10);
            EXPECT_TRUE(enabled(graph, "Move To First Date"));
            EXPECT_TRUE(enabled(graph, "Move To Prev Date"));
            EXPECT_FALSE(enabled(graph, "Move To Next Date"));
            EXPECT_FALSE(enabled(graph, "Move To Last Date"));
            for (const char* hint : categoryMoves) {
                EXPECT_FALSE(enabled(graph, hint)) << hint;
            }
            EXPECT_FALSE(enabled(graph, "Display Line Graph"));
            EXPECT_FALSE(enabled(graph, "Effect Filled For All Columns"));
            EXPECT_TRUE(enabled(graph, "Display Bar Graph"));
            // Each press of "-" shows fewer dates, down to one.
            for (const int rows : {7, 4, 1}) {
                ASSERT_TRUE(enabled(graph, "Display Fewer Dates"));
                press(graph, "Display Fewer Dates");
                EXPECT_EQ(graph.RowsDrawn(), rows);
            }
            EXPECT_FALSE(enabled(graph, "Display Fewer Dates"));
            EXPECT_TRUE(enabled(graph, "Move To Next Date"));
            press(graph, "Display Bar Graph");
            EXPECT_FALSE(enabled(graph, "Display Bar Graph"));
            EXPECT_TRUE(enabled(graph, "Effect Filled For All Columns"));
            EXPECT_TRUE(enabled(graph, "Display Line Graph"));
        });
    }
    TStatsForm form(Source());
    form.show();
    // The frequency graph opens at number 1 with all four categories stacked. Next and Last are
    // enabled only when a page holds fewer rows than there are numbers. One "-" press leaves HOT,
    // PRIOR and COLD, which enables Show All, More and the next category. Show All brings back all
    // four.
    ExpectGraphReadable(form, "Frequency Graph", [&](kit::TGraphWindow& graph) {
        // Every category shown, from the first number, stacked.
        EXPECT_FALSE(enabled(graph, "Move To First Number"));
        EXPECT_FALSE(enabled(graph, "Move To Prev Number"));
        const bool more = graph.RowsDrawn() < graph.Data().RowLabels.size();
        EXPECT_EQ(enabled(graph, "Move To Next Number"), more);
        EXPECT_EQ(enabled(graph, "Move To Last Number"), more);
        EXPECT_FALSE(enabled(graph, "Show All Categories"));
        for (const char* hint : categoryMoves) {
            if (QString(hint) != "Move To First Category") { // "Show All Categories" there
                EXPECT_FALSE(enabled(graph, hint)) << hint;
            }
        }
        EXPECT_FALSE(enabled(graph, "Display More Categories"));
        EXPECT_FALSE(enabled(graph, "Display Stacked Graph"));
        press(graph, "Display Fewer Categories");
        EXPECT_EQ(graph.ShownColumns(), (QStringList{"HOT", "PRIOR", "COLD"}));
        EXPECT_TRUE(enabled(graph, "Show All Categories"));
        EXPECT_TRUE(enabled(graph, "Display More Categories"));
        EXPECT_TRUE(enabled(graph, "Move To Next Category"));
        EXPECT_FALSE(enabled(graph, "Move To Prev Category"));
        press(graph, "Show All Categories");
        EXPECT_EQ(graph.ShownColumns().size(), 4);
        EXPECT_FALSE(enabled(graph, "Show All Categories"));
    });
}

// Both graphs show 25 columns. All rows are drawn exactly when each row's share of the plot width
// is at least a text line plus 4 pixels; otherwise a page holds fewer rows.
TEST_P(GraphScreenTest, SkipAndHitSequenceGraphsNameEveryColumnWhole) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip and hit" : "hit sequence");
        const auto check = [](kit::TGraphWindow& graph) {
            EXPECT_EQ(graph.ShownColumns().size(), 25);
            EXPECT_EQ(graph.RowsDrawn() == graph.RowsShown(),
                      graph.Chart()->plotArea().width() / graph.RowsShown() >=
                          QFontMetricsF(graph.font()).height() + 4);
        };
        if (skip) {
            TSkipForm form(Source());
            ExpectGraphReadable(form, "Skip and Hit Graph", check);
        } else {
            TSequenceForm form(Source());
            ExpectGraphReadable(form, "Hit Sequence Graph", check);
        }
    }
}

// The legend is the game's range columns followed by seven fixed columns, ending with SUM. Of the
// chart's three axes, the right-aligned value axis is titled SUM. Any other value axis carries
// counts within one drawing, so its maximum may not exceed Drawn.
TEST_P(GraphScreenTest, SummaryGraphKeepsTheSumApartAndLeavesOutEmptyRanges) {
    TSummaryForm form(Source());
    ExpectGraphReadable(form, "Drawing Summary Graph", [&](kit::TGraphWindow& graph) {
        QStringList legend = GetParam().Ranges;
        legend << "HOT"
               << "PRIOR"
               << "COLD"
               << "DUE"
               << "ODD"
               << "EVEN"
               << "SUM";
        EXPECT_EQ(chartcheck::LegendTexts(*graph.Chart()), legend);
        // The sum on an axis of its own, the counts on theirs.
        ASSERT_EQ(graph.Chart()->axes().size(), 3);
        for (QAbstractAxis* axis : graph.Chart()->axes())
            if (auto* values = qobject_cast<QValueAxis*>(axis)) {
                if (values->alignment() == Qt::AlignRight) {
                    EXPECT_EQ(values->titleText(), "SUM");
                } else {
                    EXPECT_LE(values->max(), GetParam().Drawn);
                }
            }
        // The pie's slice of the newest drawing reads its sum.
        graph.ActionWithHint("Display Pie Graph")->trigger();
        auto* pie = qobject_cast<QPieSeries*>(graph.Chart()->series().value(0));
        ASSERT_NE(pie, nullptr);
        // The expected sum adds the latest drawing's number texts; std::stoi reads each text as a
        // decimal number.
        int sum = 0;
        for (const std::string& text : drawings_texts_.back())
            sum += std::stoi(text);
        QStringList labels;
        for (QPieSlice* slice : pie->slices())
            labels.append(slice->label());
        const QString newest = QString::fromStdString(dates_.back()) + ": " + QString::number(sum);
        EXPECT_TRUE(labels.contains(newest)) << labels.join(", ").toStdString();
    });
}

// Five cases: 53 adds the R51TO60 range and keno reaches R71TO80. The 49 and 80 games run again at
// 1.5x the font size.
INSTANTIATE_TEST_SUITE_P(
    Games, GraphScreenTest,
    ::testing::Values(
        GameCase{
            "Lotto 6 of 49", 7, 6, 49, 1.0, {"R0TO10", "R11TO20", "R21TO30", "R31TO40", "R41TO50"}},
        GameCase{"Lotto 6 of 53",
                 7,
                 6,
                 53,
                 1.0,
                 {"R0TO10", "R11TO20", "R21TO30", "R31TO40", "R41TO50", "R51TO60"}},
        GameCase{"Keno 20 of 80",
                 3,
                 20,
                 80,
                 1.0,
                 {"R0TO10", "R11TO20", "R21TO30", "R31TO40", "R41TO50", "R51TO60", "R61TO70",
                  "R71TO80"}},
        GameCase{
            "Lotto 6 of 49", 7, 6, 49, 1.5, {"R0TO10", "R11TO20", "R21TO30", "R31TO40", "R41TO50"}},
        GameCase{"Keno 20 of 80",
                 3,
                 20,
                 80,
                 1.5,
                 {"R0TO10", "R11TO20", "R21TO30", "R31TO40", "R41TO50", "R51TO60", "R61TO70",
                  "R71TO80"}}),
    [](const ::testing::TestParamInfo<GameCase>& info) {
        // GoogleTest allows only letters, digits and underscores in parameter names, so spaces are
        // removed. The font suffix keeps the two runs of a game apart, for example
        // "Keno20of80AtLargeFont".
        QString name = QString::fromLatin1(info.param.Name).remove(' ');
        return (name + (info.param.Scale == 1.0 ? "AtDefaultFont" : "AtLargeFont")).toStdString();
    });
