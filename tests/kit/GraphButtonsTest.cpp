// The graph window's toolbar buttons are enabled exactly when they can change the graph: the
// tests press them as a user does, through their tool buttons.
#include "kit/GraphWindow.h"
#include "tests/kit/GraphRows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QToolBar>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using kit::TGraphMove;
using kit::TGraphWindow;

namespace {

// Every move, each under a hint of its own.
const std::vector<kit::TGraphNavigation> kMoves = {
    {"First", TGraphMove::FirstRow},      {"Prev", TGraphMove::PrevRow},
    {"Next", TGraphMove::NextRow},        {"Last", TGraphMove::LastRow},
    {"All", TGraphMove::AllColumns},      {"FirstCol", TGraphMove::FirstColumn},
    {"PrevCol", TGraphMove::PrevColumn},  {"NextCol", TGraphMove::NextColumn},
    {"LastCol", TGraphMove::LastColumn},  {"FewerCol", TGraphMove::FewerColumns},
    {"MoreCol", TGraphMove::MoreColumns}, {"FewerRows", TGraphMove::FewerRows},
    {"MoreRows", TGraphMove::MoreRows},
};

// Presses a toolbar button as the user does: a disabled one does nothing.
void Press(TGraphWindow& graph, const QString& hint) {
    // The action is looked up by its tooltip hint, not by its position on the toolbar.
    QAction* action = graph.ActionWithHint(hint);
    ASSERT_NE(action, nullptr) << hint.toStdString();
    // This goes through the tool button because clicking a disabled button does nothing, whereas
    // QAction::trigger() would still run the move.
    auto* button = qobject_cast<QAbstractButton*>(graph.ToolBar->widgetForAction(action));
    ASSERT_NE(button, nullptr) << hint.toStdString();
    button->click();
}

void PressTimes(TGraphWindow& graph, const QString& hint, int times) {
    for (int i = 0; i < times; ++i)
        Press(graph, hint);
}

// What the graph draws: its rows and its columns.
QString Drawn(const TGraphWindow& graph) {
    // The result is a comparable snapshot of the graph, for example "1,2,...,10 | A,B,C" at the
    // opening.
    return graph.ShownRows().join(',') + " | " + graph.ShownColumns().join(',');
}

// The hints of the disabled buttons, in toolbar order, but the one that never has a function.
QStringList DisabledHints(const TGraphWindow& graph) {
    // The result follows the toolbar order, so it can be compared directly with
    // ButtonState::Disabled.
    QStringList hints;
    for (const QString& hint : graph.ToolBarHints())
        if (hint != "No Function" && !graph.ActionWithHint(hint)->isEnabled())
            hints.append(hint);
    return hints;
}

// This is one parameter of the suite: how to reach a state from the opening, and which hints must
// be disabled there, in toolbar order.
struct ButtonState {
    const char* Name;
    std::function<void(TGraphWindow&)> Reach; // from the opening: 100 rows, 10 shown
    QStringList Disabled;
};

// gtest calls this to print the parameter, so failures show the state's name instead of raw bytes.
void PrintTo(const ButtonState& state, std::ostream* out) {
    *out << state.Name;
}

// With all three columns shown, every column move except FewerCol has nothing left to do.
const QStringList kColumnMoves = {"All", "FirstCol", "PrevCol", "NextCol", "LastCol", "MoreCol"};

// States are reached from 100 rows with 10 shown from row 1. For example, OneRow presses FewerRows
// three times, taking 10 rows to 7, 4 and then 1, at which point FewerRows itself is disabled. The
// button of the view being shown is disabled too, since pressing it cannot change the graph.
const ButtonState kStates[] = {
    {"Opening", [](TGraphWindow&) {},
     QStringList{"First", "Prev"} + kColumnMoves + QStringList{"Display Bar Graph"}},
    {"MiddlePage", [](TGraphWindow& graph) { PressTimes(graph, "Next", 3); },
     kColumnMoves + QStringList{"Display Bar Graph"}},
    {"LastPage", [](TGraphWindow& graph) { Press(graph, "Last"); },
     QStringList{"Next", "Last"} + kColumnMoves + QStringList{"Display Bar Graph"}},
    {"OneRow", [](TGraphWindow& graph) { PressTimes(graph, "FewerRows", 3); },
     QStringList{"First", "Prev"} + kColumnMoves + QStringList{"FewerRows", "Display Bar Graph"}},
    {"TwoColumnsFromTheSecond",
     [](TGraphWindow& graph) {
         // FewerCol leaves A and B, and NextCol moves on to B and C. From there NextCol and
         // LastCol are disabled, while FirstCol, PrevCol, All and MoreCol can act.
         Press(graph, "FewerCol");
         Press(graph, "NextCol");
     },
     {"First", "Prev", "NextCol", "LastCol", "Display Bar Graph"}},
    {"EveryColumnAgain",
     [](TGraphWindow& graph) {
         Press(graph, "FewerCol");
         Press(graph, "LastCol");
         Press(graph, "All");
     },
     QStringList{"First", "Prev"} + kColumnMoves + QStringList{"Display Bar Graph"}},
    {"EveryRowShown", [](TGraphWindow& graph) { graph.SetData(NumberedRows(5)); },
     QStringList{"First", "Prev", "Next", "Last"} + kColumnMoves +
         QStringList{"MoreRows", "Display Bar Graph"}},
    {"LineView", [](TGraphWindow& graph) { Press(graph, "Display Line Graph"); },
     QStringList{"First", "Prev"} + kColumnMoves +
         QStringList{"Display Line Graph", "Effect Filled For All Columns"}},
    {"StockBarView", [](TGraphWindow& graph) { Press(graph, "Display StockBar Graph"); },
     QStringList{"First", "Prev"} + kColumnMoves +
         QStringList{"Display StockBar Graph", "Effect Filled For All Columns"}},
    {"GanttView", [](TGraphWindow& graph) { Press(graph, "Display GANTT"); },
     QStringList{"First", "Prev"} + kColumnMoves + QStringList{"Display GANTT"}},
    {"HorizontalRowsCutByTheRoom",
     [](TGraphWindow& graph) {
         graph.SetRowsShown(100);
         Press(graph, "Display Horiz Bar Graph");
     },
     QStringList{"First", "Prev"} + kColumnMoves +
         QStringList{"MoreRows", "Display Horiz Bar Graph"}},
    {"PieView",
     [](TGraphWindow& graph) {
         Press(graph, "Display Pie Graph");
         Press(graph, "FewerRows");
     },
     QStringList{"First", "Prev"} + kColumnMoves +
         QStringList{"Display Pie Graph", "Effect Filled For All Columns"}},
};

// Each test builds a fresh window for each state, so that earlier presses never carry over.
class GraphButtonsTest : public ::testing::TestWithParam<ButtonState> {
protected:
    // A graph window at the opening, then brought to the state.
    std::unique_ptr<TGraphWindow> Reach() const {
        auto graph = std::make_unique<TGraphWindow>();
        // The window is shown and its events processed before the data arrives, because the number
        // of rows drawn depends on the room the chart already has.
        graph->resize(1000, 700);
        graph->show();
        QApplication::processEvents();
        // Navigation is set first, so that loading the data can enable or disable the buttons it
        // adds.
        graph->SetNavigation(kMoves);
        graph->SetData(NumberedRows(100));
        graph->SetRowsShown(10);
        GetParam().Reach(*graph);
        return graph;
    }
};

} // namespace

TEST_P(GraphButtonsTest, OnlyTheButtonsThatCanActAreEnabled) {
    EXPECT_EQ(DisabledHints(*Reach()), GetParam().Disabled);
}

// Every move is tried from a fresh window in the same state, so each move sees the same starting
// graph.
TEST_P(GraphButtonsTest, EveryEnabledMoveChangesTheGraphAndNoDisabledOneDoes) {
    for (const kit::TGraphNavigation& move : kMoves) {
        SCOPED_TRACE(move.Hint.toStdString());
        const std::unique_ptr<TGraphWindow> graph = Reach();
        const QString before = Drawn(*graph);
        if (graph->ActionWithHint(move.Hint)->isEnabled()) {
            Press(*graph, move.Hint);
            EXPECT_NE(Drawn(*graph), before);
        } else {
            // Calling Move directly runs the move even though its button is disabled, which proves
            // the disabled state was correct.
            graph->Move(move.Move); // the move itself, which no button can start now
            EXPECT_EQ(Drawn(*graph), before);
        }
    }
}

// The state's Name becomes the test's name, so it must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(States, GraphButtonsTest, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<ButtonState>& info) {
                             return std::string(info.param.Name);
                         });

TEST(GraphButtons, FewerRowsActsOnTheRowsDrawnNotOnAPageSizeNobodySees) {
    TGraphWindow graph;
    graph.resize(1000, 700);
    graph.show();
    graph.SetNavigation(kMoves);
    graph.SetData(NumberedRows(15));
    // From index 5, only rows 6 to 15 remain, so 10 rows are drawn although the page size is the
    // default.
    graph.SetFirstRow(5); // the last ten rows of a page of the default size
    ASSERT_EQ(graph.RowsShown(), TGraphWindow::kDefaultRowsShown);
    ASSERT_EQ(graph.RowsDrawn(), 10);
    // The rows drawn drop by 3, from 10 to 7. MoreRows then brings back 10 rows, still ending at
    // the last row.
    Press(graph, "FewerRows");
    EXPECT_EQ(graph.RowsDrawn(), 7);
    Press(graph, "MoreRows");
    EXPECT_EQ(graph.RowsDrawn(), 10);
    EXPECT_EQ(graph.ShownRows().last(), "15");
}

TEST(GraphButtons, EnablingFollowsTheRoomTheWindowGives) {
    TGraphWindow graph;
    // At 160 pixels tall, the horizontal view has room for fewer than the 10 rows asked for.
    graph.resize(1000, 160);
    graph.show();
    QApplication::processEvents();
    graph.SetNavigation(kMoves);
    graph.SetData(NumberedRows(100));
    graph.SetRowsShown(10);
    Press(graph, "Display Horiz Bar Graph");
    ASSERT_LT(graph.RowsDrawn(), 10); // the room holds fewer rows than asked for
    // MoreRows is disabled because the room, not the page size, limits the rows drawn.
    EXPECT_FALSE(graph.ActionWithHint("MoreRows")->isEnabled());
    // Once the window is taller, all 10 rows fit, and MoreRows becomes enabled because it can now
    // draw more.
    graph.resize(1000, 700);
    QApplication::processEvents();
    ASSERT_EQ(graph.RowsDrawn(), 10);
    EXPECT_TRUE(graph.ActionWithHint("MoreRows")->isEnabled());
}
