#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "stats/ChartFrame.h"
#include "stats/Graph1.h"
#include "stats/Graph2.h"
#include "stats/Graph3.h"
#include "stats/Graph4.h"

#include "tests/support/LayoutCheck.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stats;

namespace {

// A chart table written through the chart framework in a temporary program folder.
class GraphFormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
        lottery_.Description = "Test 6/49";
    }
    void TearDown() override { kit::SetProgramFolder(QString()); }

    void WriteNumbers(int count) {
        tbl::TTable table;
        tbl::TEngine engine(&table);
        ASSERT_TRUE(RecreateChartTable(engine, table,
                                       {{"NUMBER", "C", 3}, {"SKIP1", "N", 3}, {"SKIP2", "N", 3}}));
        for (int n = 1; n <= count; ++n)
            WriteChartRecord(engine, table,
                             {{"SKIP1", 1, n, {}}, {"NUMBER", 1024, 0, QString::number(n)}});
        WriteChartRecord(engine, table, {}); // a blank record
        table.Close();
    }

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

TEST_F(GraphFormsTest, ChartTableRecordsAsTheGraphReadsThem) {
    WriteNumbers(3);
    tbl::TTable table;
    table.DatabaseName = dir_.path().toStdString();
    table.TableName = "temp.dbt"; // any letter case finds the file
    table.Open();
    const kit::TGraphData data = ReadChartTable(table, "NUMBER");
    EXPECT_EQ(data.Columns, (QStringList{"SKIP1", "SKIP2"}));
    EXPECT_EQ(data.RowLabels, (QStringList{"1", "2", "3", ""}));
    EXPECT_EQ(data.Values[1], (std::vector<double>{2, 0}));
    EXPECT_EQ(data.Values[3], (std::vector<double>{0, 0}));
}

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
        EXPECT_FALSE(form->Table1.Active());
    }
}

TEST_F(GraphFormsTest, RowsShownFollowTheLotteryAndTheBonusMode) {
    WriteNumbers(10);
    lottery_.HighestBonus = 45;
    EXPECT_EQ(TGraphForm(lottery_, bmBonusOnly).GraphWindow1->RowsShown(), 45);
    lottery_.LowestNumber = 0;
    lottery_.HighestNumber = 9;
    EXPECT_EQ(TGraphForm(lottery_, bmRegularOnly).GraphWindow1->RowsShown(), 10);
}

TEST_F(GraphFormsTest, SummaryGraphStartsAtTheTenthDrawingFromTheEnd) {
    kit::DialogRecorder recorder;
    WriteDates(15);
    {
        TGraph4Form form(lottery_);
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
    TGraph4Form few(lottery_);
    few.show();
    EXPECT_EQ(few.GraphWindow1->FirstRow(), 0);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(GraphFormsTest, MissingChartTableLeavesTheGraphEmptyWithAMessage) {
    kit::DialogRecorder recorder;
    TGraphForm form(lottery_, bmRegularOnly);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(form.GraphWindow1->Data().RowLabels.isEmpty());
}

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
        TGraph4Form summary(lottery_);
        summary.showNormal();
        const QStringList failures = layoutcheck::CheckLayout(summary, true);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
}
