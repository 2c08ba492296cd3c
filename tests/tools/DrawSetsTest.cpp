/*
 * Builds ready-made drawing sets from CSV sources and checks them end to end. For each case in
 * Cases, the fixture's SetUp sets the engine's driver path and has MakeDrawSet write the set into
 * a temporary folder. The test then opens the set as the shell's catalogue does, walks the table
 * comparing each record with the rows ReadDrawSource returns, and checks the .NSX index file with
 * NsxVerifyFile. Two more tests check that a date with two drawings keeps both, and that a
 * malformed source row is refused with a file-and-line message and leaves no files behind.
 */
#include "engine/TblEngine.h"
#include "shell/DrawingFiles.h"
#include "shell/LotteryCatalog.h"
#include "tests/nsxindex/support/NsxVerify.h"
#include "tools/drawsets/DrawSetWriter.h"
#include "xbase/XbDate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Folder of the source CSV files, given at build time by SORTILAN_DRAWSET_SOURCES.
const QString Sources = SORTILAN_DRAWSET_SOURCES;

// One source file and what its made set must show: the table file name, the catalogue text that
// must list it, the drawing count, and the first and last drawing dates in the MM/DD/YYYY text
// that the tests compare against.
struct SetCase {
    const char* source;
    const char* tableFile;
    const char* catalogText;
    int drawings;
    const char* firstDate;
    const char* lastDate;
};

const SetCase Cases[] = {
    {"FL649.csv", "FL649.DBF", "Florida Lotto", 599, "05/07/1988", "10/23/1999"},
    {"PB545.csv", "PB545.DBF", "Powerball", 577, "04/22/1992", "10/29/1997"},
    {"NY_NUMBERS_EVE.csv", "NY3.DBF", "New York Pick-3", 16361, "09/02/1980", "09/29/2025"},
    {"NY_TAKE5_EVE.csv", "NY539.DBF", "New York Take 5", 10185, "01/17/1992", "03/13/2025"},
};

// Names the case in test listings (the default would print the raw bytes).
void PrintTo(const SetCase& set, std::ostream* os) {
    *os << set.tableFile;
}

class DrawSetsTest : public ::testing::TestWithParam<SetCase> {
protected:
    // Each case makes only its own set: ctest runs every case in a process of its own.
    void SetUp() override {
        // The engine takes its driver location from this global environment, so it is set before
        // any table is made or opened.
        tbl::Env().DriverPath = SORTILAN_NSXDRV_PATH;
        // Without the folder every later check of the case would be meaningless, so the case stops
        // here.
        ASSERT_TRUE(folder_.isValid());
        // MakeDrawSet throws on a bad source, as DrawSetsBadSource shows, and that fails the case
        // during SetUp.
        drawsets::MakeDrawSet(Sources + "/" + GetParam().source, folder_.path());
    }
    QTemporaryDir folder_;
};

// True only when one catalogue row names both this table file and this display text. A match on
// only one of them is not enough, so a renamed file or a retitled game fails.
bool InCatalogue(const SetCase& set) {
    for (const shell::TCatalogRow& row : shell::LotteryCatalog()) {
        if (QString(row.TableFile) == set.tableFile && QString(row.Text) == set.catalogText) {
            return true;
        }
    }
    return false;
}

TEST_P(DrawSetsTest, OpensAsTheCatalogueOpensItWithEveryDrawingOfItsSource) {
    const SetCase& set = GetParam();
    ASSERT_TRUE(InCatalogue(set)) << set.catalogText;
    // The description MakeDrawSet worked from; the Info of the opened set must equal its Info.
    const drawsets::TDrawSet* made = drawsets::DrawSetForSource(set.source);
    ASSERT_NE(made, nullptr);

    tbl::TTable table;
    tbl::TEngine engine(&table);
    const shell::TOpenedSet opened =
        shell::OpenDrawingSet(table, engine, folder_.path() + "/", set.tableFile);
    EXPECT_EQ(opened.Count, set.drawings);
    EXPECT_EQ(opened.LastDrawingDate, set.lastDate);
    EXPECT_EQ(opened.Info, made->Info);
    // The stem derived from the opened Info must come back to the case's file name, for example
    // "FL649" + ".DBF".
    EXPECT_EQ(shell::DrawingFileStem(opened.Info) + ".DBF", set.tableFile);

    // Every drawing, in date order, field by field against its source row.
    const std::vector<drawsets::TSourceDrawing> source =
        drawsets::ReadDrawSource(Sources + "/" + set.source, made->Info);
    // Source rows and table records are matched by position, so the counts must agree before
    // source[row] is indexed.
    ASSERT_EQ(static_cast<int>(source.size()), set.drawings);
    engine.GoTop();
    EXPECT_EQ(engine.FieldDateText("DRAWDATE"), set.firstDate);
    // Every expected number is zero-padded to P1's width, for example width 2 turns 7 into "07".
    const int width = engine.FieldWidth("P1");
    int row = 0;
    while (!engine.Eof()) {
        // Keeps source[row] in range when the table has more records than the source.
        ASSERT_LT(row, set.drawings);
        const drawsets::TSourceDrawing& drawing = source[row];
        ASSERT_EQ(engine.FieldDateText("DRAWDATE"), xb::JulianToText(drawing.Julian))
            << "row " << row;
        for (std::size_t i = 0; i < drawing.Numbers.size(); ++i) {
            const std::string field = "P" + std::to_string(i + 1);
            const std::string expected =
                QString::number(drawing.Numbers[i]).rightJustified(width, '0').toStdString();
            ASSERT_EQ(engine.FieldText(field), expected) << "row " << row << " " << field;
        }
        ++row;
        engine.Skip(1);
    }
    EXPECT_EQ(row, set.drawings);
    // Closed before the index file is verified, so the check reads what the table left on disk.
    table.Close();

    // chopped(4) drops ".DBF"; the index file has the same stem as the table.
    const QString stem = QString(set.tableFile).chopped(4);
    nsxtest::VerifyOptions options;
    options.recordCount = static_cast<uint32_t>(set.drawings);
    options.everyRecord = true;
    const auto problems =
        nsxtest::NsxVerifyFile((folder_.path() + "/" + stem + ".NSX").toStdString(), options);
    // gtest streams the message only when the expectation fails, that is when the list is
    // non-empty, so front() is never read on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The name lambda turns "FL649.DBF" into the case name "FL649".
INSTANTIATE_TEST_SUITE_P(ReadyMadeSets, DrawSetsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) {
                             return QString(info.param.tableFile).chopped(4).toStdString();
                         });

// The source has two rows for this date. ReadDrawSource must neither drop nor merge them, and both
// must come back in the order shown.
TEST(DrawSetsSource, KeepsBothDrawingsOfADateThatHasTwo) {
    const drawsets::TDrawSet* set = drawsets::DrawSetForSource("NY_NUMBERS_EVE.csv");
    ASSERT_NE(set, nullptr);
    const auto drawings = drawsets::ReadDrawSource(Sources + "/NY_NUMBERS_EVE.csv", set->Info);
    const std::int32_t day = xb::JulianDay(1982, 1, 27);
    std::vector<std::vector<int>> thatDay;
    for (const auto& drawing : drawings) {
        if (drawing.Julian == day) {
            thatDay.push_back(drawing.Numbers);
        }
    }
    EXPECT_EQ(thatDay, (std::vector<std::vector<int>>{{7, 0, 3}, {3, 8, 7}}));
}

// A row appended to an otherwise valid source, and the text that ESourceError must carry for it.
struct BadRow {
    const char* row;
    const char* message;
};

void PrintTo(const BadRow& bad, std::ostream* os) {
    *os << bad.row;
}

class DrawSetsBadSource : public ::testing::TestWithParam<BadRow> {};

TEST_P(DrawSetsBadSource, IsRefusedWithFileAndLineAndMakesNoSet) {
    tbl::Env().DriverPath = SORTILAN_NSXDRV_PATH;
    QTemporaryDir dir;
    // The expected messages assume the rules of the FL649 set: six numbers, each in 1..49.
    const QString path = dir.path() + "/FL649.csv";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("date,n1,n2,n3,n4,n5,n6\n1988-05-07,30,44,17,49,42,15\n");
    file.write(GetParam().row);
    file.write("\n");
    file.close();

    // This folder is never made by the test. The file check passes whether MakeDrawSet created it
    // or not, as long as it holds no files.
    const QString data = dir.path() + "/data";
    try {
        drawsets::MakeDrawSet(path, data);
        // Reached only when no exception was thrown.
        FAIL() << "accepted " << GetParam().row;
    } catch (const drawsets::ESourceError& error) {
        EXPECT_EQ(std::string(error.what()),
                  std::string("FL649.csv, line 3: ") + GetParam().message);
    }
    EXPECT_TRUE(QDir(data).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// The date rows fail the YYYY-MM-DD check for different reasons: a day that does not exist,
// month-first order, a leading blank with a three-digit year, and signed parts.
INSTANTIATE_TEST_SUITE_P(
    Rows, DrawSetsBadSource,
    ::testing::Values(
        BadRow{"1988-05-14,18,15,23,19,11,50", "number 50 is outside 1..49"},
        BadRow{"1988-05-14,18,15,23,19,0,22", "number 0 is outside 1..49"},
        BadRow{"1988-05-14,18,15,23,19,11", "5 numbers where the game draws 6"},
        BadRow{"1988-02-30,18,15,23,19,11,22", "\"1988-02-30\" is not a date (YYYY-MM-DD)"},
        BadRow{"05/14/1988,18,15,23,19,11,22", "\"05/14/1988\" is not a date (YYYY-MM-DD)"},
        BadRow{" 201-04-22,18,15,23,19,11,22", "\" 201-04-22\" is not a date (YYYY-MM-DD)"},
        BadRow{"1992-+4-+2,18,15,23,19,11,22", "\"1992-+4-+2\" is not a date (YYYY-MM-DD)"},
        BadRow{"1988-05-14,18,15,x,19,11,22", "\"x\" is not a number"}));

} // namespace
