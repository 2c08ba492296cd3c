// The ticket list model keeps Qt's model contract through every way its tickets change.
#include "play/TicketListModel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

// Fatal mode makes the tester stop the test at the first signal or index that breaks the model
// contract, so every change below is checked as it happens.
TEST(TicketListModelContractTest, EveryChangeKeepsTheContract) {
    play::TTicketListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const play::TTicketLayout layout = play::TTicketLayout::For(8, 5);
    play::TTicketStore store(layout);
    store.Append(1, "010203040517");
    store.Append(2, "060708091011");
    model.SetStore(store);
    EXPECT_EQ(model.rowCount(), 2);
    model.Append(3, "121314151601");
    model.Replace(0, "212223242502");
    // After replacing row 0, removing index 1 drops ticket 2, which leaves the replaced ticket 1
    // and the appended ticket 3.
    model.Remove(1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("00001. 21 22 23 24 25  02"));
    EXPECT_EQ(model.data(model.index(1)).toString(), QStringLiteral("00003. 12 13 14 15 16  01"));
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    // Clearing resets the scroll width together with the rows.
    EXPECT_EQ(model.ScrollWidth(), 0);
}

} // namespace
