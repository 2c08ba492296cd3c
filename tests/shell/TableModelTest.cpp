/*
 * Checks that shell::TTableModel can be suspended while its table changes underneath. The fixture
 * creates a one-field table ROWS.DBF in a temporary folder and binds the model to it. It counts
 * the model's resets and runs Qt's QAbstractItemModelTester in fatal mode over every change. The
 * test shows that suspending nests and empties the model with one reset, and that only the
 * outermost Resume rereads the table.
 */
#include "engine/TblEngine.h"
#include "shell/DataBinding.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A grid's model over a small table made by code.
class TableModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        tbl::TEngine maker;
        // The table and its field are declared before CreateExec writes the file; only after that
        // can table_ open it.
        ASSERT_TRUE(maker.CreateNew((dir_.path() + "/ROWS.DBF").toStdString(), 3, 1));
        maker.CreateField("N", "N", 4, 0);
        ASSERT_TRUE(maker.CreateExec());
        table_.DatabaseName = dir_.path().toStdString();
        table_.TableName = "ROWS.DBF";
        table_.Open();
        model_.SetDataSet(&table_);
        // Each modelReset raises resets_, which the test reads to count how often the model reread
        // the table.
        QObject::connect(&model_, &QAbstractItemModel::modelReset, [this] { ++resets_; });
        // Qt's own checks of the model's contract run on every change the tests make.
        tester_ = std::make_unique<QAbstractItemModelTester>(
            &model_, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        // The tester goes first, so detaching the model and closing the table run without its
        // checks. The model drops the table before the table closes.
        tester_.reset();
        model_.SetDataSet(nullptr);
        table_.Close();
    }
    void Append(int n) {
        table_.AppendBlankRecord();
        engine_.ReplaceField("N", tbl::TEngine::rfInteger, n);
        table_.PostEdit();
    }

    QTemporaryDir dir_;
    tbl::TTable table_;
    // Declared after table_, so by member order table_ already exists when the engine is built on
    // it.
    tbl::TEngine engine_{&table_};
    shell::TTableModel model_;
    std::unique_ptr<QAbstractItemModelTester> tester_;
    int resets_ = 0;
};

} // namespace

TEST_F(TableModelTest, SuspendedModelListsNothingAndReadsTheTableOnceAtTheEnd) {
    Append(1);
    EXPECT_EQ(model_.rowCount(), 1);
    // Earlier resets are cleared so that only those caused by suspending and resuming are counted.
    resets_ = 0;

    model_.Suspend();
    model_.Suspend(); // calls nest
    EXPECT_TRUE(model_.Suspended());
    EXPECT_EQ(model_.rowCount(), 0);
    EXPECT_EQ(model_.columnCount(), 0);
    // Only the first Suspend resets the model; the nested call adds none.
    EXPECT_EQ(resets_, 1);
    for (int n = 2; n <= 50; ++n)
        Append(n);
    table_.Close(); // a close and a reopen pass unseen too
    table_.Open();
    model_.Resume();
    // The inner Resume leaves the model suspended: there is no reset and still no rows.
    EXPECT_EQ(resets_, 1);
    EXPECT_EQ(model_.rowCount(), 0);

    model_.Resume();
    EXPECT_FALSE(model_.Suspended());
    // The outermost Resume rereads once: 49 appends plus a close and a reopen produce a single
    // reset, and all 50 rows appear.
    EXPECT_EQ(resets_, 2);
    EXPECT_EQ(model_.rowCount(), 50);
    EXPECT_EQ(model_.columnCount(), 1);
    EXPECT_EQ(model_.index(49, 0).data().toString(), "50");

    Append(51); // the model follows the table again
    EXPECT_EQ(model_.rowCount(), 51);
}
