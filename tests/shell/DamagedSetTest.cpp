// What the user sees of a drawing set whose index a killed process left half changed (rebuilt
// at open, with a message), of an index damaged while the set is open (the grid reports the
// error instead of ending the program or showing a short table), and of a set whose table or
// index is damaged on disk (refused with a message naming the file and the cause).
#include "ShellFixture.h"

#include "shell/DataBinding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <functional>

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

namespace {

struct DamagedSetCase {
    const char* name;
    std::function<void(const QString& data)> damage;
    const char* message; // "{data}" stands for the data folder, without its trailing "/"
};

const DamagedSetCase kDamagedSets[] = {
    // A power cut after appends: the last 4,000 bytes of a 599-drawing set are zeros, 190
    // drawings from record 410 on.
    {"zero-filled tail of the table",
     [](const QString& data) {
         QByteArray bytes = ReadAll(data + "FL649.DBF");
         bytes.replace(bytes.size() - 4000, 4000, QByteArray(4000, '\0'));
         WriteAll(data + "FL649.DBF", bytes);
     },
     "Table file is damaged : {data}/FL649.DBF (record 410 of 599 has the deletion flag "
     "0x00 where a blank or \"*\" belongs)"},
    {"damaged index",
     [](const QString& data) {
         QByteArray bytes = ReadAll(data + "FL649.NSX");
         bytes.replace(0, 1024, QByteArray(1024, char(0xA5)));
         WriteAll(data + "FL649.NSX", bytes);
     },
     "800 INDEX RDE index format error : {data}/FL649.NSX (the index file is damaged)"},
    {"empty index", [](const QString& data) { WriteAll(data + "FL649.NSX", QByteArray()); },
     "2100 File read error : {data}/FL649.NSX (the file is empty)"},
    {"index is a folder",
     [](const QString& data) {
         QFile::remove(data + "FL649.NSX");
         QDir().mkpath(data + "FL649.NSX");
     },
     "1800 File open error : {data}/FL649.NSX (the file is a folder)."},
    {"table is a folder",
     [](const QString& data) {
         QFile::remove(data + "FL649.DBF");
         QDir().mkpath(data + "FL649.DBF");
     },
     "1800 File open error : {data}/FL649.DBF (the file is a folder)."},
};

} // namespace

// Opening a damaged set from the main window: one message, naming the file and why; no set is
// shown or counted, and the files stay as they are.
TEST_F(DamagedSetTest, DamagedSetsAreRefusedNamingTheFileAndTheCause) {
    if (!NeedsIndexDriver())
        GTEST_SKIP() << "the index driver cannot create index tags yet";
    for (const DamagedSetCase& c : kDamagedSets) {
        SCOPED_TRACE(c.name);
        MakeSet(DataFolder(), QStringLiteral("FL649"),
                Definition(shell::gtPick567Lotto, 6, 0, 49, 10), 599);
        c.damage(DataFolder());
        const QByteArray table = ReadAll(DataFolder() + "FL649.DBF");
        const QByteArray index = ReadAll(DataFolder() + "FL649.NSX");
        dialogs_->messages.clear();
        EXPECT_FALSE(main_->OpenDrawingFile(DataFolder(), QStringLiteral("FL649.DBF"),
                                            shell::TOpenRoute::Dialog));
        QString expected = QString::fromUtf8(c.message);
        expected.replace("{data}", QDir::cleanPath(DataFolder()));
        EXPECT_EQ(Messages(), QStringList{expected});
        EXPECT_FALSE(main_->Table1.Active());
        EXPECT_TRUE(shell::CurrentDrawingFile.isEmpty());
        EXPECT_EQ(shell::TotalDrawings, 0);
        EXPECT_EQ(ReadAll(DataFolder() + "FL649.DBF"), table);
        EXPECT_EQ(ReadAll(DataFolder() + "FL649.NSX"), index);
        for (const char* name : {"FL649.DBF", "FL649.NSX"})
            QDir(DataFolder() + name).removeRecursively();
    }
}
