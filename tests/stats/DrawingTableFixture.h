// A drawing table made by code in a temporary program folder, the chart source a chart window
// is opened with, and the chart table read back. Rows are given oldest first.
#ifndef SORTILAN_TESTS_STATS_DRAWINGTABLEFIXTURE_H
#define SORTILAN_TESTS_STATS_DRAWINGTABLEFIXTURE_H

#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "stats/ChartFrame.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace stats_test {

struct Row {
    const char* Date;
    std::vector<const char*> Fields;
};

using Fields = std::map<std::string, std::string>;

// The records of the chart table in `folder`, opened by a handle of the test's own: field
// name -> text of the fields that are not blank.
inline std::vector<Fields> ChartTableRecords(const QString& folder) {
    tbl::TTable chart;
    chart.DatabaseName = folder.toStdString();
    chart.TableName = "TEMP.DBT";
    chart.Open();
    std::vector<Fields> records;
    for (std::uint32_t recno : chart.VisibleRecords()) {
        Fields fields;
        for (int i = 0; i < chart.FieldCount(); ++i) {
            const std::string text = chart.RecordFieldText(recno, i);
            if (!text.empty())
                fields[chart.FieldDef(i).Name] = text;
        }
        records.push_back(fields);
    }
    return records;
}

class DrawingTableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kit::SetProgramFolder(dir_.path() + "/");
    }
    void TearDown() override {
        drawings_.Close();
        kit::SetProgramFolder(QString());
    }

    // Makes and opens the table `fileName` with `fields` position fields of `width`.
    void MakeTable(const QString& fileName, int fields, int width, const std::vector<Row>& rows) {
        tbl::TEngine maker;
        const std::string path = (dir_.path() + "/" + fileName).toStdString();
        ASSERT_TRUE(maker.CreateNew(path, 3, fields + 1));
        maker.CreateField("DRAWDATE", "D", 8, 0);
        for (int p = 1; p <= fields; ++p)
            maker.CreateField("P" + std::to_string(p), "C", width, 0);
        ASSERT_TRUE(maker.CreateExec());
        drawings_.DatabaseName = dir_.path().toStdString();
        drawings_.TableName = fileName.toStdString();
        drawings_.Open();
        for (const Row& row : rows) {
            drawings_.AppendBlankRecord();
            engine_.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText, row.Date);
            for (std::size_t p = 0; p < row.Fields.size(); ++p)
                engine_.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText,
                                     row.Fields[p]);
            drawings_.PostEdit();
        }
        source_.Settings.TotalDrawings = int(rows.size());
        source_.Settings.CurrentDrawingFile = fileName;
    }

    // The lottery of a 5 + 1 game of 1..52 with a bonus of 1..45, "Big Test".
    void SetFivePlusOneLottery() {
        stats::TChartLottery& lottery = source_.Settings.Lottery;
        lottery.GameType = 0;
        lottery.Description = "Big Test";
        lottery.NumbersDrawn = 6;
        lottery.BonusNumbers = 1;
        lottery.HighestNumber = 52;
        lottery.HighestBonus = 45;
    }

    stats::TChartSource Source() {
        source_.DrawingEngine = &engine_;
        source_.BonusMode = [this] { return mode_; };
        source_.ShowBonusOptions = [this](QWidget*) { mode_ = chosenMode_; };
        return source_;
    }

    // The records of the chart table: field name -> text of the fields not blank.
    std::vector<Fields> ChartRecords() { return ChartTableRecords(dir_.path()); }

    QTemporaryDir dir_;
    tbl::TTable drawings_;
    tbl::TEngine engine_{&drawings_};
    stats::TChartSource source_;
    stats::TBonusMode mode_ = stats::bmRegularOnly;
    stats::TBonusMode chosenMode_ = stats::bmRegularOnly;
};

// Clicks Graph on a grid chart window and checks the graph window it opens modally: its
// type, its title, and `rows` rows of 25 columns.
template <typename TGraph, typename TForm>
void ExpectGraphWindow(TForm& form, const char* title, int rows) {
    kit::DialogRecorder recorder;
    bool shown = false;
    recorder.onModal = [&](QDialog& dialog) {
        auto* graph = qobject_cast<TGraph*>(&dialog);
        EXPECT_NE(graph, nullptr);
        if (!graph)
            return int(QDialog::Rejected);
        shown = true;
        graph->show();
        EXPECT_EQ(graph->GraphWindow1->GraphTitle(), title);
        EXPECT_EQ(graph->GraphWindow1->RowsShown(), rows);
        EXPECT_EQ(graph->GraphWindow1->Data().RowLabels.size(), rows);
        EXPECT_EQ(graph->GraphWindow1->Data().Columns.size(), 25);
        return int(QDialog::Accepted);
    };
    form.GraphBtnClick();
    EXPECT_TRUE(shown);
}

// Types Enter on a chart window's Graph button, then on its Close button, each with the focus
// on it: the graph window of type TGraph opens and the chart window stays; then it closes.
template <typename TGraph, typename TForm> void ExpectEnterPressesGraphThenClose(TForm& form) {
    const auto enter = [](QWidget* button) {
        button->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
    };
    form.show();
    kit::DialogRecorder recorder;
    recorder.onModal = [](QDialog& dialog) {
        EXPECT_NE(qobject_cast<TGraph*>(&dialog), nullptr);
        return int(QDialog::Accepted);
    };
    enter(form.GraphBtn);
    EXPECT_EQ(recorder.modalCount, 1);
    EXPECT_TRUE(form.isVisible());
    enter(form.CloseBtn);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(recorder.modalCount, 1);
}

} // namespace stats_test

#endif
