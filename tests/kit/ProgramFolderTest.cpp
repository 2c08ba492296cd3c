/*
 * Tests the program folder setting and FindFileNoCase. A folder that is set comes back with
 * exactly one trailing slash, and the data and wheels folders lie below it. An empty setting falls
 * back to the executable's folder. FindFileNoCase gives the full path of a file whose name matches
 * without regard to case, or an empty string.
 */
#include "kit/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramFolderTest : public ::testing::Test {
protected:
    // Resets the setting so later tests start from the executable's folder.
    void TearDown() override { kit::SetProgramFolder(QString()); }

    // Opening for writing creates an empty file; QFile closes it when it leaves scope.
    void Touch(const QString& name) {
        QFile file(QDir(temp.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir temp;
};

TEST_F(ProgramFolderTest, DefaultsToTheExecutablesFolderWithTrailingSlash) {
    EXPECT_EQ(kit::ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(ProgramFolderTest, SetFolderGetsASlashAndDataAndWheelsFollowIt) {
    kit::SetProgramFolder(temp.path());
    EXPECT_EQ(kit::ProgramFolder(), temp.path() + "/");
    EXPECT_EQ(kit::DataDirectory(), temp.path() + "/data/");
    EXPECT_EQ(kit::WheelsDirectory(), temp.path() + "/wheels/");

    kit::SetProgramFolder(temp.path() + "/");
    EXPECT_EQ(kit::ProgramFolder(), temp.path() + "/");

    kit::SetProgramFolder(QString());
    EXPECT_EQ(kit::ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
}

TEST_F(ProgramFolderTest, FindFileNoCaseMatchesNamesWithoutRegardToCase) {
    Touch("FL649.DBF");
    Touch("fl649.nsx");
    Touch("Pb545.Inf");
    ASSERT_TRUE(QDir(temp.path()).mkdir("SUB.DBF"));
    const QString folder = temp.path() + "/";
    struct Case {
        const char* asked;
        const char* found; // empty: none
    };
    // A folder named like a file is not found, and neither is a name reaching outside the folder,
    // an empty name or a different extension.
    const Case cases[] = {
        {"FL649.DBF", "FL649.DBF"},
        {"fl649.dbf", "FL649.DBF"},
        {"FL649.NSX", "fl649.nsx"},
        {"pb545.inf", "Pb545.Inf"},
        {"FL649.INF", ""},
        {"", ""},
        {"sub.dbf", ""},
        {"../FL649.DBF", ""},
    };
    for (const Case& c : cases) {
        const QString expected = *c.found ? folder + c.found : QString();
        EXPECT_EQ(kit::FindFileNoCase(folder, c.asked), expected) << c.asked;
    }
    // The folder may be given without the trailing slash.
    EXPECT_EQ(kit::FindFileNoCase(temp.path(), "fl649.dbf"), folder + "FL649.DBF");
    EXPECT_EQ(kit::FindFileNoCase(temp.path() + "/missing", "FL649.DBF"), QString());
}

TEST_F(ProgramFolderTest, FindFileNoCasePrefersTheExactSpelling) {
    // When both spellings exist, the one spelled as asked wins.
    Touch("ABC.TIC");
    Touch("abc.tic");
    EXPECT_EQ(kit::FindFileNoCase(temp.path(), "abc.tic"), temp.path() + "/abc.tic");
    EXPECT_EQ(kit::FindFileNoCase(temp.path(), "ABC.TIC"), temp.path() + "/ABC.TIC");
}

} // namespace
