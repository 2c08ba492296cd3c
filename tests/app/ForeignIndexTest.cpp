// An index file that does not belong to its drawing table, as a user who copies files between
// folders or restores half a backup leaves it: another set's index, or an older copy of the
// set's own. Opening the set from the main window rebuilds the index from the table and says
// so; the date order then lists every drawing once, sorted, and the table file is not written.
#include "engine/TblEngine.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"
#include "shell/Main.h"
#include "tools/drawsets/DrawSetWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A drawing's date (mm/dd/yyyy) as yyyymmdd, which sorts as dates do.
std::string SortableDate(const std::string& date) {
    return date.size() == 10 ? date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) : date;
}

QString Source(const char* name) {
    return QStringLiteral(SORTILAN_DRAWSET_SOURCES "/") + QLatin1String(name);
}

// The index of the Florida set as it stood `fewer` drawings ago: the set made in `folder`, its
// last drawings deleted and packed away.
QByteArray OlderOwnIndex(const QString& folder, int fewer) {
    drawsets::MakeDrawSet(Source("FL649.csv"), folder);
    tbl::TTable table;
    tbl::TEngine engine(&table);
    table.DatabaseName = folder.toStdString();
    table.TableName = "FL649.DBF";
    table.Exclusive = true;
    table.Open();
    const auto count = static_cast<std::uint32_t>(engine.Count());
    for (std::uint32_t recno = count; recno > count - std::uint32_t(fewer); --recno) {
        engine.GoToRecord(recno);
        engine.DeleteRecord();
    }
    engine.Pack();
    table.Close();
    return ReadFile(folder + QStringLiteral("/FL649.NSX"));
}

struct ForeignIndexCase {
    const char* name;
    // The index copied over FL649.NSX; `scratch` is a folder of its own.
    std::function<QByteArray(const QString& data, const QString& scratch)> index;
};

const ForeignIndexCase kCases[] = {
    {"another set's index",
     [](const QString& data, const QString&) {
         drawsets::MakeDrawSet(Source("PB545.csv"), data);
         return ReadFile(data + QStringLiteral("PB545.NSX"));
     }},
    {"an older copy of its own",
     [](const QString&, const QString& scratch) { return OlderOwnIndex(scratch, 22); }},
};

TEST(ForeignIndexTest, IsRebuiltAtOpenWithANoticeAndTheTableIsNotWritten) {
    for (const ForeignIndexCase& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir scratch;
        ASSERT_TRUE(dir.isValid() && scratch.isValid());
        kit::SetProgramFolder(dir.path() + QLatin1Char('/'));
        QDir(dir.path()).mkdir(QStringLiteral("data"));
        const QString data = kit::DataDirectory();
        drawsets::MakeDrawSet(Source("FL649.csv"), data);
        const QByteArray own = ReadFile(data + QStringLiteral("FL649.NSX"));
        const QByteArray foreign = c.index(data, scratch.path());
        ASSERT_FALSE(foreign.isEmpty());
        ASSERT_NE(foreign, own);
        WriteFile(data + QStringLiteral("FL649.NSX"), foreign);
        const QByteArray table = ReadFile(data + QStringLiteral("FL649.DBF"));

        kit::DialogRecorder dialogs;
        {
            shell::TMainForm main;
            ASSERT_TRUE(
                main.OpenDrawingFile(data, QStringLiteral("FL649.DBF"), shell::TOpenRoute::Dialog));
            ASSERT_EQ(dialogs.messages.size(), 1u);
            const QString notice = dialogs.messages.front().text;
            EXPECT_TRUE(notice.contains(QStringLiteral("FL649.DBF")) &&
                        notice.contains(QStringLiteral("rebuilt")))
                << notice.toStdString();

            // Every drawing of the table, once, in date order.
            tbl::TEngine engine(&main.Table1);
            const auto count = static_cast<std::size_t>(engine.Count());
            EXPECT_EQ(shell::TotalDrawings, static_cast<std::int32_t>(count));
            const std::vector<std::uint32_t> shown = main.Table1.VisibleRecords();
            EXPECT_EQ(shown.size(), count);
            EXPECT_EQ(std::set<std::uint32_t>(shown.begin(), shown.end()).size(), count);
            const int dateField = main.Table1.FieldIndex("DRAWDATE");
            std::string previous;
            std::string latest;
            for (const std::uint32_t recno : shown) {
                const std::string date =
                    SortableDate(main.Table1.RecordFieldText(recno, dateField));
                EXPECT_LE(previous, date) << "record " << recno << " is out of date order";
                previous = date;
            }
            for (std::uint32_t recno = 1; recno <= count; ++recno)
                latest =
                    std::max(latest, SortableDate(main.Table1.RecordFieldText(recno, dateField)));
            EXPECT_EQ(previous, latest) << "the date order ends on the latest drawing";
            main.FormClose();
        }
        EXPECT_EQ(ReadFile(data + QStringLiteral("FL649.DBF")), table)
            << "the table file was written";

        // The rebuilt index is the table's: the next open says nothing.
        dialogs.messages.clear();
        {
            shell::TMainForm main;
            ASSERT_TRUE(
                main.OpenDrawingFile(data, QStringLiteral("FL649.DBF"), shell::TOpenRoute::Dialog));
            EXPECT_TRUE(dialogs.messages.empty());
            main.FormClose();
        }
        kit::SetProgramFolder(QString());
    }
}

} // namespace
