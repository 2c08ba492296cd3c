// What the user sees of a drawing set whose index a killed process left half changed (rebuilt
// at open, with a message), and of an index damaged while the set is open (the grid reports
// the error instead of ending the program or showing a short table).
#include "ShellFixture.h"

#include "shell/DataBinding.h"

#include <QCoreApplication>
#include <QFile>

namespace {

using namespace shelltest;

class DamagedSetTest : public ShellTest {};

TEST_F(DamagedSetTest, HalfChangedIndexIsRebuiltAtOpenAndSaysSo) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    MakeSet(DataFolder(), QStringLiteral("FL649"), Definition(shell::gtPick567Lotto, 6, 0, 49, 10),
            30);
    // An odd update counter marks an index whose change was under way when its process died.
    const QString index = DataFolder() + QStringLiteral("FL649.NSX");
    QByteArray bytes = ReadAll(index);
    ASSERT_GT(bytes.size(), 6);
    if ((static_cast<unsigned char>(bytes[4]) & 1) == 0)
        bytes[4] = static_cast<char>(static_cast<unsigned char>(bytes[4]) + 1);
    WriteAll(index, bytes);

    ASSERT_TRUE(main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"),
                                       shell::TOpenRoute::Dialog));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_FALSE(Messages().front().isEmpty());
    EXPECT_EQ(shell::TotalDrawings, 30);
    EXPECT_EQ(main_->Table1.VisibleRecords().size(), 30u);
}

TEST_F(DamagedSetTest, GridReportsAnIndexDamagedWhileOpen) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    MakeSet(DataFolder(), QStringLiteral("FL649"), Definition(shell::gtPick567Lotto, 6, 0, 49, 10),
            400);
    ASSERT_TRUE(main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"),
                                       shell::TOpenRoute::Dialog));
    shell::TTableModel model;
    model.SetDataSet(&main_->Table1);
    ASSERT_EQ(model.rowCount(), 400);

    // Another program overwrites the index's pages below its header, counting its change.
    const QString index = DataFolder() + QStringLiteral("FL649.NSX");
    QByteArray bytes = ReadAll(index);
    for (int i = 0x800; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xA5);
    bytes[4] = static_cast<char>(static_cast<unsigned char>(bytes[4]) + 2);
    WriteAll(index, bytes);

    model.Reload();
    QCoreApplication::processEvents();
    ASSERT_EQ(Messages().size(), 1); // one message, not one per cell
    EXPECT_TRUE(Messages().front().contains(QStringLiteral("index format error")))
        << Messages().front().toStdString();
    EXPECT_LT(model.rowCount(), 400);
}

} // namespace
