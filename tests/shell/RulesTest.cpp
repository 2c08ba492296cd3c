// The plain rules of the frame: file names of a set, field widths, the catalogue, the names
// the start-up open accepts, the enabling rule, the chart entry conditions and the splash.
#include "ShellFixture.h"

#include "shell/DrawingFiles.h"
#include "shell/LotteryCatalog.h"
#include "shell/Main.h"

#include <QDir>
#include <QFile>
#include <set>
#include <string>

using namespace shell;
using namespace shelltest;

namespace {

// Table-driven checks of the shell's pure rules: the file stem a lottery definition gets, the
// width of each number field, the kicker tables, the catalogue counts and lookups, the set file
// names and which one is missing first, the start-up name check, the enabling of menus and speed
// buttons, the chart refusals, the cutoff bounds and the splash hold. Most tests build a
// TLotteryInfo with Definition and compare one function's output with a literal, with no window
// shown. The constants on this line are state codes passed as a definition's state argument.
constexpr int AZ = 3, CA = 5, DE = 8, FL = 10, NJ = 31, NY = 33, OH = 36, TX = 45, WA = 49;

// An empty stem means the row expects no stem at all, as with a Pick34Daily of five numbers or a
// Quinto in the state coded OH.
struct StemCase {
    int country, type, state, n, b, h;
    const char* stem;
};

} // namespace

// Rows with country US go through UnitedStatesCountry; the other rows use the plain country
// numbers 0 to 7. For example, Keno gives "NYKENO" with state NY but "KENO" with state 0, and
// Pick34Daily gives "FL4" for four numbers but "" for five.
TEST(StemRule, Table) {
    const int US = UnitedStatesCountry;
    const StemCase cases[] = {
        {US, gtBigGame, 0, 6, 1, 50, "BG550"},
        {US, gtDailyMillions, 0, 6, 0, 21, "DM621"},
        {US, gtCaliforniaDecco, CA, 4, 0, 52, "CAD"},
        {US, gtKeno, NY, 20, 0, 80, "NYKENO"},
        {US, gtKeno, 0, 20, 0, 60, "KENO"},
        {US, gtKeystone, 39, 7, 1, 33, "PA633"},
        {US, gtPick34Daily, TX, 3, 0, 9, "TX3"},
        {US, gtPick34Daily, FL, 4, 0, 9, "FL4"},
        {US, gtPick34Daily, FL, 5, 0, 9, ""},
        {US, gtPick34Midday, DE, 3, 0, 9, "DEMD3"},
        {US, gtPick34Midday, DE, 4, 0, 9, "DEMD4"},
        {US, gtPick34Midday, DE, 6, 0, 9, ""},
        {US, gtPick567Lotto, FL, 6, 0, 49, "FL649"},
        {US, gtPick567Lotto, AZ, 5, 0, 35, "AZ535"},
        {US, gtPick567Lotto, OH, 7, 1, 47, "OH647"},
        {US, gtPick567Lotto, NJ, 7, 0, 46, "NJ746"},
        {US, gtPick567Lotto, FL, 4, 0, 49, ""},
        {US, gtPick567Lotto, FL, 9, 1, 49, ""},
        {US, gtPowerball, 0, 6, 1, 45, "PB545"},
        {US, gtQuinto, DE, 5, 0, 52, "DEQ"},
        {US, gtQuinto, WA, 5, 0, 52, "WAD"},
        {US, gtQuinto, OH, 5, 0, 52, ""},
        {US, gtTriState, 0, 7, 1, 42, "TS642"},
        {US, gtTriState, 0, 6, 1, 31, "TS531"},
        {US, gtTriState, 0, 3, 0, 9, "TS3"},
        {US, gtTriState, 0, 4, 0, 9, "TS4"},
        {US, gtTriState, 0, 9, 1, 42, ""},
        {US, gtTriWest, 0, 6, 0, 33, "TW633"},
        {US, gtNYLuckyDay, NY, 4, 1, 99, "NYL"},
        {0, gtPick567Lotto, 0, 6, 0, 45, "AU645"},
        {0, gtPowerball, 0, 6, 1, 45, "AU545"},
        {1, gtPick567Lotto, 0, 6, 0, 49, "CN649"},
        {1, gtPick567Lotto, 0, 7, 0, 47, "CN747"},
        {1, gtPick34Daily, 0, 3, 0, 9, "CN3"},
        {2, gtPick567Lotto, 0, 6, 0, 49, "GE649"},
        {3, gtPick567Lotto, 0, 6, 0, 42, "IR642"},
        {4, gtPick567Lotto, 0, 6, 0, 40, "NZ640"},
        {5, gtPick567Lotto, 0, 6, 0, 49, "SP649"},
        {7, gtPick567Lotto, 0, 6, 0, 49, "UK649"},
    };
    for (const StemCase& c : cases) {
        // Definition takes its arguments in a different order from the struct (type, n, b, h,
        // state, country), so each field is passed by name rather than in struct order.
        const TLotteryInfo info = Definition(c.type, c.n, c.b, c.h, c.state, c.country);
        // The streamed details name the failing row, since the loop alone would not show which
        // case broke.
        EXPECT_EQ(DrawingFileStem(info), QLatin1String(c.stem))
            << "country " << c.country << " type " << c.type << " state " << c.state << " N "
            << c.n;
    }
}

namespace {

// The hb value is written into HighestBonus after Definition runs.
struct WidthCase {
    const char* stem;
    int type, n, b, h, hb;
    const char* widths; // one digit per number field P1 .. PN
};

// Fields are numbered from 1 to NumbersDrawn, and each width is added to '0', so a definition with
// no numbers gives an empty string and a width above 9 would not print as one digit.
std::string Widths(const QString& stem, const TLotteryInfo& info) {
    std::string widths;
    for (int field = 1; field <= info.NumbersDrawn; ++field)
        widths += static_cast<char>('0' + DrawingFieldWidth(stem, info, field));
    return widths;
}

} // namespace

// The TS3 row with a bonus up to 42 gets "222" instead of the "111" of the plain TS3 row. In the
// last row, fields one to three hold numbers up to 9 and get one digit, while the fourth gets two
// digits for HighestBonus 20.
TEST(WidthRule, Table) {
    const WidthCase cases[] = {
        // The widths of the catalogued kinds of sets.
        {"TX3", gtPick34Daily, 3, 0, 9, 0, "111"},
        {"FL4", gtPick34Daily, 4, 0, 9, 0, "1111"},
        {"DEMD3", gtPick34Midday, 3, 0, 9, 0, "111"},
        {"NYL", gtNYLuckyDay, 4, 1, 99, 99, "2222"},
        {"DEQ", gtQuinto, 5, 0, 52, 0, "33333"},
        {"WAD", gtQuinto, 5, 0, 52, 0, "33333"},
        {"FL649", gtPick567Lotto, 6, 0, 49, 0, "222222"},
        {"PB545", gtPowerball, 6, 1, 45, 45, "222222"},
        {"TS531", gtTriState, 6, 1, 31, 13, "222222"},
        {"NYKENO", gtKeno, 20, 0, 80, 0, "22222222222222222222"},
        {"CAD", gtCaliforniaDecco, 4, 0, 52, 0, "3333"},
        {"TS3", gtTriState, 3, 0, 9, 0, "111"},
        // Fields widened so that nothing is ever cut.
        {"CAD", gtCaliforniaDecco, 6, 0, 52, 0, "333333"},
        {"", gtQuinto, 5, 0, 52, 0, "33333"},
        {"", gtPick567Lotto, 4, 0, 49, 0, "2222"},
        {"TS3", gtTriState, 3, 1, 42, 42, "222"},
        {"", gtPick34Daily, 3, 0, 12, 0, "222"},
        // A digit game with a two-digit bonus ball of its own.
        {"", gtPowerball, 4, 1, 9, 20, "1112"},
    };
    for (const WidthCase& c : cases) {
        TLotteryInfo info = Definition(c.type, c.n, c.b, c.h);
        // The row's hb replaces whatever Definition put in HighestBonus, so rows without a bonus
        // set it to 0.
        info.HighestBonus = static_cast<std::int16_t>(c.hb);
        EXPECT_EQ(Widths(QLatin1String(c.stem), info), c.widths)
            << c.stem << " type " << c.type << " N " << c.n;
    }
}

// PB545 with six numbers gives one date field and six number fields, seven in all. The bonus is
// one of the six P fields, not an extra one, and 45 has two digits, hence width 2.
TEST(WidthRule, TableFieldsAreDateThenNumbers) {
    const std::vector<tbl::TFieldDef> fields =
        DrawingTableFields(QStringLiteral("PB545"), Definition(gtPowerball, 6, 1, 45));
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[0].Name, "DRAWDATE");
    EXPECT_EQ(fields[0].Type, 'D');
    EXPECT_EQ(fields[0].Width, 8);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(fields[i].Name, "P" + std::to_string(i));
        EXPECT_EQ(fields[i].Type, 'C');
        EXPECT_EQ(fields[i].Width, 2);
    }
}

// The lookup is case-sensitive, since "nj646" finds nothing while "NJ646" does. The NJ table has
// six fields and the VA table seven, and every field of the NJ table except DRAWDATE is one
// character wide.
TEST(KickerTables, OnlyThreeStemsGetOne) {
    const auto nj = KickerTableFor(QStringLiteral("NJ646"));
    ASSERT_TRUE(nj);
    EXPECT_EQ(nj->TableFile, QStringLiteral("NJK.DBF"));
    EXPECT_EQ(KickerTableFields(*nj).size(), 6u);
    EXPECT_EQ(KickerTableFor(QStringLiteral("OH647"))->TableFile, QStringLiteral("OHK.DBF"));
    EXPECT_EQ(KickerTableFields(*KickerTableFor(QStringLiteral("VA644"))).size(), 7u);
    for (const tbl::TFieldDef& field : KickerTableFields(*nj)) {
        if (field.Name != "DRAWDATE") {
            EXPECT_EQ(field.Width, 1);
        }
    }
    EXPECT_FALSE(KickerTableFor(QStringLiteral("FL649")));
    EXPECT_FALSE(KickerTableFor(QStringLiteral("nj646")));
}

TEST(Catalogue, CountsAndEntries) {
    // 187 rows share 141 distinct table files, so several rows point to the same file; all 21
    // Powerball rows must name PB545.DBF.
    EXPECT_EQ(LotteryCatalog().size(), 187u);
    std::set<std::string> files;
    int powerball = 0;
    for (const TCatalogRow& row : LotteryCatalog()) {
        files.insert(row.TableFile);
        if (std::string(row.Text) == "Powerball") {
            ++powerball;
            EXPECT_STREQ(row.TableFile, "PB545.DBF");
        }
        if (std::string(row.Text) == "Daily Millions") {
            EXPECT_STREQ(row.TableFile, "DM621.DBF");
        }
        if (std::string(row.Text) == "The Big Game") {
            EXPECT_STREQ(row.TableFile, "BG550.DBF");
        }
    }
    EXPECT_EQ(files.size(), 141u);
    EXPECT_EQ(powerball, 21);
    const QStringList states = CatalogEntries(TCatalogList::UnitedStates);
    ASSERT_EQ(states.size(), 51);
    EXPECT_EQ(states.first(), QStringLiteral("Alabama"));
    EXPECT_EQ(states.at(2), QStringLiteral("Arizona"));
    EXPECT_EQ(states.last(), QStringLiteral("Wyoming"));
    EXPECT_EQ(CatalogEntries(TCatalogList::OtherCountries),
              (QStringList{"Australia", "Canada", "Germany", "Ireland", "New Zealand", "Spain",
                           "United Kingdom"}));
    // Entry 0 is one of the 13 US entries without lotteries, as the next test confirms.
    int without = 0;
    for (int entry = 0; entry < 51; ++entry)
        without += CatalogLotteries(TCatalogList::UnitedStates, entry).isEmpty() ? 1 : 0;
    EXPECT_EQ(without, 13);
}

// Entries are addressed by position in their list, so entry 2 of the US list is the same Arizona
// that CatalogEntries puts at index 2. CatalogTableFile takes the list, the entry and the
// lottery's position within that entry.
TEST(Catalogue, ListsOfSomeEntries) {
    EXPECT_EQ(CatalogLotteries(TCatalogList::UnitedStates, 2),
              (QStringList{"Powerball", "Arizona Lotto", "Arizona Fantasy 5"}));
    EXPECT_EQ(CatalogLotteries(TCatalogList::UnitedStates, 20),
              (QStringList{"The Big Game", "Maryland Lotto", "Maryland Match 5",
                           "Maryland Evening Pick-3", "Maryland Evening Pick-4",
                           "Maryland Miday Pick-3", "Maryland Midday Pick-4"}));
    EXPECT_EQ(CatalogLotteries(TCatalogList::OtherCountries, 1),
              (QStringList{"Canadian 6/49", "Canadian Pogo 6/39", "Canadian Super 7",
                           "Canadian Pick-3", "Ontario Daily Keno"}));
    EXPECT_TRUE(CatalogLotteries(TCatalogList::UnitedStates, 0).isEmpty());
    EXPECT_EQ(CatalogTableFile(TCatalogList::UnitedStates, 32, 5), QStringLiteral("NYL.DBF"));
    EXPECT_EQ(CatalogTableFile(TCatalogList::UnitedStates, 9, 0), QStringLiteral("FL649.DBF"));
    EXPECT_EQ(CatalogTableFile(TCatalogList::OtherCountries, 6, 0), QStringLiteral("UK649.DBF"));
    EXPECT_EQ(CatalogTableFile(TCatalogList::UnitedStates, 23, 3), QStringLiteral("MN3.DBF"));
    // Both lookups return an empty QString rather than failing.
    EXPECT_EQ(CatalogTableFile(TCatalogList::UnitedStates, 0, 0), QString());
    EXPECT_EQ(CatalogTableFile(TCatalogList::OtherCountries, 2, 1), QString());
}

// FirstMissingSetFile reports the table, then the index, then the definition file, and it finds
// files whose names differ only in case, as with "fl649.dbf" and "Fl649.Nsx". An empty table name
// reports the table as missing.
TEST(SetFiles, NamesAndMissingFilesInCheckOrder) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    EXPECT_EQ(SetFileName(QStringLiteral("FL649.DBF"), TSetFile::Index),
              QStringLiteral("FL649.NSX"));
    EXPECT_EQ(SetFileName(QStringLiteral("FL649.DBF"), TSetFile::Definition),
              QStringLiteral("FL649.INF"));
    EXPECT_EQ(FirstMissingSetFile(folder, QStringLiteral("FL649.DBF")), TSetFile::Table);
    WriteAll(folder + QStringLiteral("fl649.dbf"), "x");
    EXPECT_EQ(FirstMissingSetFile(folder, QStringLiteral("FL649.DBF")), TSetFile::Index);
    WriteAll(folder + QStringLiteral("Fl649.Nsx"), "x");
    EXPECT_EQ(FirstMissingSetFile(folder, QStringLiteral("FL649.DBF")), TSetFile::Definition);
    WriteAll(folder + QStringLiteral("FL649.inf"), "x");
    EXPECT_EQ(FirstMissingSetFile(folder, QStringLiteral("FL649.DBF")), std::nullopt);
    EXPECT_EQ(FirstMissingSetFile(folder, QString()), TSetFile::Table);
    EXPECT_EQ(MissingFileMessage(QStringLiteral("FL649.NSX")),
              QStringLiteral("Could not find the file FL649.NSX. Choose NEW DRAWING FILE in the "
                             "FILE menu to create a file."));
    EXPECT_EQ(MissingFileShortMessage(QStringLiteral("FL649.NSX")),
              QStringLiteral("Could not find the file FL649.NSX."));
}

// Accepted names are a non-empty stem plus a final .DBF in any case. Parent steps, absolute paths,
// folders with either slash, and a trailing ".bak" are refused.
TEST(StartUpName, OnlyBareTableFileNames) {
    for (const char* good : {"FL649.DBF", "fl649.dbf", "PB545.Dbf", "A.DBF"})
        EXPECT_TRUE(IsBareTableFileName(QLatin1String(good))) << good;
    for (const char* bad : {"", ".DBF", "FL649", "FL649.INF", "../FL649.DBF", "/tmp/FL649.DBF",
                            "data/FL649.DBF", "..\\FL649.DBF", "FL649.DBF.bak"})
        EXPECT_FALSE(IsBareTableFileName(QLatin1String(bad))) << bad;
}

// SpeedButton is checked only at indices 1 to 17. With no definition, only buttons 1, 4, 16 and 17
// stay on; a lotto game turns every button on; the card game Quinto turns all on except 6, 7, 10
// and 14, and its NonCardCommands flag is false.
TEST(EnablingRule, CardGameAndLottoGame) {
    const TFileOpenEnabling none = FileOpenEnabling(nullptr);
    EXPECT_FALSE(none.Menus);
    EXPECT_FALSE(none.NonCardCommands);
    const TLotteryInfo lotto = Definition(gtPick567Lotto, 6, 0, 49, 10);
    const TLotteryInfo quinto = Definition(gtQuinto, 5, 0, 52, DE);
    const TFileOpenEnabling forLotto = FileOpenEnabling(&lotto);
    const TFileOpenEnabling forCards = FileOpenEnabling(&quinto);
    EXPECT_TRUE(forLotto.Menus);
    EXPECT_TRUE(forCards.Menus);
    EXPECT_TRUE(forLotto.NonCardCommands);
    EXPECT_FALSE(forCards.NonCardCommands);
    for (int number = 1; number <= 17; ++number) {
        const bool always = number == 1 || number == 4 || number == 16 || number == 17;
        const bool nonCard = number == 6 || number == 7 || number == 10 || number == 14;
        EXPECT_EQ(none.SpeedButton[number], always) << number;
        EXPECT_TRUE(forLotto.SpeedButton[number]) << number;
        EXPECT_EQ(forCards.SpeedButton[number], !nonCard) << number;
    }
}

TEST(ChartEntry, NumberStatisticsNeedsACutoff) {
    EXPECT_EQ(NumberStatisticsRefusal(0),
              QStringLiteral("The Drawing Cutoff value must be greater than zero. To Change the "
                             "value, select Drawing Cutoff in the Options menu. If you have more "
                             "than 50 drawings in your database, we recommend that you set the "
                             "Drawing Cutoff to 50."));
    // A cutoff of 1 is already enough, so only zero is refused.
    EXPECT_TRUE(NumberStatisticsRefusal(1).isEmpty());
}

TEST(ChartEntry, DrawingSummaryNeedsAnAnalysisWindow) {
    struct Case {
        int cutoff, total, hot, window;
    } cases[] = {
        {30, 30, 10, 20}, {10, 10, 10, 0}, {50, 120, 10, 50}, {5, 100, 10, 5}, {0, 0, 10, -10}};
    for (const Case& c : cases) {
        const int window = ComputeAnalysisWindow(c.cutoff, c.total, c.hot);
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(DrawingSummaryRefusal(window).isEmpty(), c.window > 0);
    }
    EXPECT_EQ(DrawingSummaryRefusal(0),
              QStringLiteral("There are not enough drawings in your drawing file for the Drawing "
                             "Summary Chart."));
}

TEST(CutoffDialogs, BoundsAndAdvice) {
    // The bounds run from 0 up to the drawing count, and with no drawings both ends are 0. The
    // advice stays empty at exactly 50 drawings and appears at 60.
    EXPECT_EQ(CutoffBounds(120).Low, 0);
    EXPECT_EQ(CutoffBounds(120).High, 120);
    EXPECT_EQ(CutoffBounds(0).High, 0);
    EXPECT_TRUE(DrawingCutoffAdvice(50).isEmpty());
    EXPECT_EQ(DrawingCutoffAdvice(60),
              QStringLiteral("If you have more than 50 drawings in your database, we recommend "
                             "that you set the Drawing Cutoff to 50. The  program will then only "
                             "include the last 50 drawings when it does a statistical analysis "
                             "and will be able to easily pick up short term trends."));
}

TEST(Splash, HeldUntilThreeSecondsFromStart) {
    // The hold is 3000 ms minus the time already elapsed, floored at zero. For example, 1200
    // leaves 1800, while 4500 leaves 0 rather than −1500.
    EXPECT_EQ(SplashHoldRemaining(0), 3000);
    EXPECT_EQ(SplashHoldRemaining(1200), 1800);
    EXPECT_EQ(SplashHoldRemaining(3000), 0);
    EXPECT_EQ(SplashHoldRemaining(4500), 0);
}
