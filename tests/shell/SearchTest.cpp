// The drawing search as a plain function over small drawing tables made here, the search dialog's
// typing rules, and the search list report.
#include "ShellFixture.h"

#include "kit/Conversions.h"
#include "kit/Report.h"
#include "shell/DrawingFiles.h"
#include "shell/Search.h"
#include "shell/Srchlst.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace shell;

namespace {

// Tests the drawing search as a plain function over small drawing tables written to a temporary
// folder, using a table of named cases that check the listed lines and the drawings label. The
// cases cover minimum hits, repeated entries, range clamping and reversal, the bonus number, digit
// games, card games and an empty table. Further tests cover the helpers that normalise entries and
// build labels and warnings, the search dialog's box grid, its automatic move to the next box and
// its zero padding, and the search list report's page breaks, column count and right margin.
struct TestDrawing {
    const char* Date;
    QStringList Numbers;
};

// A drawing table of the lottery with the given drawings, made in `folder` through the set's
// own creation and opened shared in date order, as the main window opens it.
class SearchTable {
public:
    SearchTable(const QString& folder, const QString& stem, const TLotteryInfo& info,
                const std::vector<TestDrawing>& drawings)
        : info_(info) {
        // The files are made by the same routine the program uses, so the fields match what
        // DrawingSearch reads.
        CreateDrawingSet(folder, stem, info);
        table_.DatabaseName = folder.toStdString();
        table_.TableName = (stem + QStringLiteral(".DBF")).toStdString();
        table_.Open();
        // The order is set before any rows go in, so the search walks drawings by date even when
        // they were appended out of order, as the Lotto table is.
        engine_.SetOrder(1);
        for (const TestDrawing& drawing : drawings) {
            table_.AppendBlankRecord();
            // Each drawing is appended as a blank record, and its date and numbers are written
            // into DateFieldName and P1..Pn in turn; PostEdit commits the record.
            engine_.ReplaceField(DateFieldName, tbl::TEngine::rfDateText, drawing.Date);
            for (int p = 1; p <= drawing.Numbers.size(); ++p)
                engine_.ReplaceField("P" + std::to_string(p), tbl::TEngine::rfText,
                                     drawing.Numbers[p - 1].toStdString());
            table_.PostEdit();
        }
    }

    TSearchResult Search(const QStringList& boxes, int minimum, bool includeBonus = false,
                         const QString& from = QStringLiteral("1"), QString to = QString()) {
        // An empty To stands for the row count, so the default searches every drawing; an empty
        // table gives "0", as in the EmptyTable case.
        if (to.isEmpty())
            to = QString::number(engine_.Count());
        return DrawingSearch(engine_, info_, boxes, minimum, includeBonus, from, to);
    }

private:
    TLotteryInfo info_;
    tbl::TTable table_;
    // This member is declared after table_, so table_ is constructed first and the address passed
    // here points to a live object.
    tbl::TEngine engine_{&table_};
};

enum class Game { Lotto, Bonus, Digits, Cards, Empty };

std::unique_ptr<SearchTable> MakeGame(const QString& folder, Game game) {
    switch (game) {
    case Game::Lotto:
        // Added out of date order: the search walks them by date.
        return std::make_unique<SearchTable>(
            folder, QStringLiteral("FL649"), shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10),
            std::vector<TestDrawing>{
                {"01/18/1999", {"12", "33", "05", "07", "08", "09"}},
                {"01/04/1999", {"05", "09", "12", "20", "41", "43"}},
                {"01/11/1999", {"01", "02", "03", "04", "05", "06"}},
                {"01/25/1999", {"10", "11", "12", "13", "14", "15"}},
                {"02/01/1999", {"33", "34", "35", "36", "37", "38"}},
            });
    case Game::Bonus:
        return std::make_unique<SearchTable>(
            folder, QStringLiteral("PB"), shelltest::Definition(gtPowerball, 6, 1, 59),
            std::vector<TestDrawing>{{"03/15/2002", {"02", "04", "06", "08", "10", "22"}}});
    case Game::Digits:
        return std::make_unique<SearchTable>(
            folder, QStringLiteral("NY3"), shelltest::Definition(gtPick34Daily, 3, 0, 9),
            std::vector<TestDrawing>{{"05/01/2000", {"1", "2", "3"}},
                                     {"05/02/2000", {"3", "3", "7"}}});
    case Game::Cards:
        return std::make_unique<SearchTable>(
            folder, QStringLiteral("DEQ"), shelltest::Definition(gtQuinto, 5, 0, 52, 8),
            std::vector<TestDrawing>{{"06/01/2001", {"AC", "10C", "KH", "2D", "5S"}},
                                     {"06/02/2001", {"AD", "10C", "QH", "3D", "5C"}}});
    case Game::Empty:
        return std::make_unique<SearchTable>(folder, QStringLiteral("FL649"),
                                             shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10),
                                             std::vector<TestDrawing>{});
    }
    // This line is reached only for a value outside the enum.
    return nullptr;
}

struct SearchCase {
    const char* Name;
    Game Lottery;
    QStringList Boxes;
    int Minimum;
    bool IncludeBonus;
    const char* From;
    const char* To; // "" for the number of drawings
    QStringList Lines;
    // The results window's label: the drawings the search read, or the range as typed when
    // it read none.
    const char* Drawings;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.Name;
}

const SearchCase kSearchCases[] = {
    {"MinimumReached",
     Game::Lotto,
     {"05", "12", "33"},
     2,
     false,
     "1",
     "",
     {"01/04/1999  05 12 ", "01/18/1999  12 33 05 "},
     "Drawings: 1 to 5"},
    {"MinimumNotReached",
     Game::Lotto,
     {"05", "12", "33"},
     3,
     false,
     "1",
     "",
     {"01/18/1999  12 33 05 "},
     "Drawings: 1 to 5"},
    {"NumberTypedTwiceCountsTwice",
     Game::Lotto,
     {"05", "", "05"},
     2,
     false,
     "1",
     "",
     {"01/04/1999  05 05 ", "01/11/1999  05 05 ", "01/18/1999  05 05 "},
     "Drawings: 1 to 5"},
    {"LastEntryPaddedAtSearchTime",
     Game::Lotto,
     {"41", "5"},
     2,
     false,
     "1",
     "",
     {"01/04/1999  05 41 "},
     "Drawings: 1 to 5"},
    {"RangeInDateOrder",
     Game::Lotto,
     {"05"},
     1,
     false,
     "2",
     "3",
     {"01/11/1999  05 ", "01/18/1999  05 "},
     "Drawings: 2 to 3"},
    {"RangeReversedFindsNothing", Game::Lotto, {"05"}, 1, false, "3", "2", {}, "Drawings: 3 to 2"},
    {"ToPastTheEndStopsAtTheLastDrawing",
     Game::Lotto,
     {"33"},
     1,
     false,
     "4",
     "99",
     {"02/01/1999  33 "},
     "Drawings: 4 to 5"},
    // The walk from a From past the end stops at the last drawing, which To reaches.
    {"FromPastTheEndExaminesTheLastDrawing",
     Game::Lotto,
     {"33"},
     1,
     false,
     "9",
     "12",
     {"02/01/1999  33 "},
     "Drawings: 5 to 5"},
    {"FromPastTheEndWithALastDrawingThatMissesFindsNothing",
     Game::Lotto,
     {"05"},
     1,
     false,
     "9",
     "12",
     {},
     "Drawings: 5 to 5"},
    {"FromPastTheEndAfterToFindsNothing",
     Game::Lotto,
     {"33"},
     1,
     false,
     "9",
     "7",
     {},
     "Drawings: 9 to 7"},
    {"NoEntriesFindNothing", Game::Lotto, {"", ""}, 1, false, "1", "", {}, "Drawings: 1 to 5"},
    {"BonusExcluded", Game::Bonus, {"22", "04"}, 2, false, "1", "", {}, "Drawings: 1 to 1"},
    {"BonusIncluded",
     Game::Bonus,
     {"22", "04"},
     2,
     true,
     "1",
     "",
     {"03/15/2002  04 22 "},
     "Drawings: 1 to 1"},
    {"DigitGame",
     Game::Digits,
     {"3"},
     1,
     false,
     "1",
     "",
     {"05/01/2000  3 ", "05/02/2000  3 3 "},
     "Drawings: 1 to 2"},
    {"CardGameBlankRemovedAndTenMatched",
     Game::Cards,
     {"ac", "10C"},
     2,
     false,
     "1",
     "",
     {"06/01/2001  AC 10C "},
     "Drawings: 1 to 2"},
    {"EmptyTable", Game::Empty, {"05"}, 1, false, "1", "", {}, "Drawings: 1 to 0"},
    // A From below the first drawing starts at it, and the label says so.
    {"FromBelowTheFirstDrawingStartsAtIt",
     Game::Lotto,
     {"05"},
     1,
     false,
     "0",
     "2",
     {"01/04/1999  05 ", "01/11/1999  05 "},
     "Drawings: 1 to 2"},
};

class SearchFunctionTest : public ::testing::TestWithParam<SearchCase> {};

} // namespace

TEST_P(SearchFunctionTest, ListsTheDrawingsWithEnoughHits) {
    if (!shelltest::IndexDriverWorks())
        GTEST_SKIP() << "no index driver";
    const SearchCase& c = GetParam();
    // Each case gets a fresh folder, removed when dir goes out of scope, so the same stems can be
    // reused.
    QTemporaryDir dir;
    auto table = MakeGame(dir.path() + QLatin1Char('/'), c.Lottery);
    const TSearchResult result = table->Search(
        c.Boxes, c.Minimum, c.IncludeBonus, QString::fromLatin1(c.From), QString::fromLatin1(c.To));
    EXPECT_EQ(result.Lines, c.Lines);
    EXPECT_EQ(result.DrawingsLabel, c.Drawings);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchFunctionTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SearchEntriesTest, EntriesAsTheSearchComparesThem) {
    // At width 2, short entries are trimmed and padded to two digits, blanks are dropped, and
    // "1234" is cut to its first three characters.
    EXPECT_EQ(SearchEntries({"5", "", " 7 ", "12", "1234"}, 2),
              (QStringList{"05", "07", "12", "123"}));
    EXPECT_EQ(SearchEntries({"5", "ac", "10c"}, 1), (QStringList{"5", "AC", "10C"}));
    // Letters are upper-cased, and padding applies only at width 2, so "ac" stays two characters
    // at width 3.
    EXPECT_EQ(SearchEntries({"ac"}, 3), (QStringList{"AC"}));
    // Field values are trimmed of blanks on either side before they are compared.
    EXPECT_EQ(SearchFieldValue("AC "), "AC");
    EXPECT_EQ(SearchFieldValue("10C"), "10C");
    EXPECT_EQ(SearchFieldValue("5"), "5");
    EXPECT_EQ(SearchFieldValue(" 5"), "5");
}

TEST(SearchEntriesTest, LabelsAndWarnings) {
    // Every number is followed by a space, including the last.
    EXPECT_EQ(SearchNumbersLabel({"05", "12"}), "Search Numbers: 05 12 ");
    EXPECT_EQ(SearchDrawingsLabel("1", "120"), "Drawings: 1 to 120");
    EXPECT_EQ(SearchWarning({"05"}, 1, 120, 120), "");
    EXPECT_EQ(SearchWarning({}, 1, 120, 120),
              "No numbers were typed to search for, so no drawing is listed.");
    // These checks are ranked: no numbers first, then From after To, so 602..601 reports the
    // reversal rather than the end of the table.
    EXPECT_EQ(SearchWarning({"05"}, 5, 3, 120),
              "From 5 is after To 3, so no drawing lies in the range.");
    EXPECT_EQ(SearchWarning({"05"}, 1, 130, 120),
              "To 130 is past the last drawing; the search ends at drawing 120.");
    EXPECT_EQ(SearchWarning({"05"}, 602, 608, 599),
              "From 602 is past the last drawing, 599; the search looks at drawing 599 only.");
    EXPECT_EQ(SearchWarning({"05"}, 602, 601, 599),
              "From 602 is after To 601, so no drawing lies in the range.");
    // An empty table with To 0 draws no warning.
    EXPECT_EQ(SearchWarning({"05"}, 1, 0, 0), "");
    EXPECT_EQ(SearchWarning({"05"}, 0, 10, 120),
              "From 0 is below the first drawing; the search starts at drawing 1.");
}

TEST(SearchEntriesTest, ARangeThatIsNoWholeNumberStopsBeforeAnythingIsRead) {
    // An engine on a never-opened table turns any read into a different error, so getting
    // EConvertError proves the range is converted before the table is touched.
    tbl::TTable closed; // any read would raise the closed-dataset error instead
    tbl::TEngine engine(&closed);
    TLotteryInfo info = shelltest::Definition(gtPick567Lotto, 6, 0, 49, 10);
    try {
        DrawingSearch(engine, info, {"05"}, 1, false, QStringLiteral("1"), QStringLiteral("ten"));
        FAIL() << "no error";
    } catch (const kit::EConvertError& error) {
        EXPECT_EQ(error.Message(), "'ten' is not a valid integer value");
    }
}

namespace {

void Type(QLineEdit* edit, const QString& text) {
    for (const QChar c : text) {
        // Key code 0 with text only is enough for QLineEdit to insert the character. sendEvent
        // delivers it at once, so the form reacts as if to typing, and no release is sent.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

} // namespace

TEST(SearchFormTest, BoxesInFiveRowsOfSevenAndTheDialogsControls) {
    TSearchForm form(2);
    EXPECT_EQ(form.windowTitle(), "Search Drawings");
    for (int k = 1; k <= SearchBoxCount; ++k) {
        ASSERT_NE(form.SearchEdits[k], nullptr);
        EXPECT_EQ(form.SearchEdits[k]->objectName(), QStringLiteral("s%1").arg(k));
    }
    form.show();
    // Geometry is read only after the shown form has processed its layout events.
    QApplication::processEvents();
    // Rows hold seven boxes: 1 and 7 share a row, 8 starts the next row under 1, and 29 starts the
    // fifth row.
    EXPECT_EQ(form.SearchEdits[1]->y(), form.SearchEdits[7]->y());
    EXPECT_LT(form.SearchEdits[1]->y(), form.SearchEdits[8]->y());
    EXPECT_EQ(form.SearchEdits[8]->x(), form.SearchEdits[1]->x());
    EXPECT_EQ(form.SearchEdits[29]->x(), form.SearchEdits[1]->x());
    EXPECT_EQ(form.SpinEdit1->minimum(), 1);
    EXPECT_EQ(form.SpinEdit1->maximum(), 22);
    EXPECT_EQ(form.SpinEdit1->value(), 3);
    // The bonus box starts hidden until a game with a bonus asks for it.
    EXPECT_FALSE(form.IncludeBonus->isVisible());
    EXPECT_EQ(form.focusWidget(), form.SearchEdits[1]);
}

TEST(SearchFormTest, TheFocusMovesOnWhenABoxReachesTheFieldWidth) {
    struct Row {
        int Width;
        const char* Typed;
        const char* Shown;
        bool MovesOn;
    };
    const Row rows[] = {
        {2, "5", "5", false},   {2, "05", "05", true},   {1, "3", "3", true},
        {3, "ac", "AC", false}, {3, "10c", "10C", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Typed);
        TSearchForm form(row.Width);
        form.show();
        QApplication::processEvents();
        Type(form.SearchEdits[1], QString::fromLatin1(row.Typed));
        EXPECT_EQ(form.SearchEdits[1]->text(), QLatin1String(row.Shown));
        EXPECT_EQ(form.focusWidget(), row.MovesOn ? form.SearchEdits[2] : form.SearchEdits[1]);
    }
    TSearchForm last(2);
    last.show();
    // Box 35 is the last box, so filling it passes focus to the minimum spin box instead.
    last.SearchEdits[35]->setFocus();
    Type(last.SearchEdits[35], QStringLiteral("49"));
    EXPECT_EQ(last.focusWidget(), last.SpinEdit1);
}

TEST(SearchFormTest, LeavingABoxFillsTheZeroOnlyInATwoWideGame) {
    for (const int width : {1, 2, 3}) {
        TSearchForm form(width);
        form.SearchEdits[1]->setText(QStringLiteral("7"));
        // Exit is called directly; a one-digit entry becomes 07 only in a two-wide game.
        form.SearchEditExit(1);
        EXPECT_EQ(form.SearchEdits[1]->text(), width == 2 ? "07" : "7") << width;
    }
}

namespace {

kit::TRecordedReport SearchReport(const QStringList& lines, int numbersDrawn) {
    kit::TReportSystem report;
    report.OnPrintHeader = [](kit::TBaseReport& page) {
        PrintSearchListHeader(page, QStringLiteral("Florida Lotto"),
                              QStringLiteral("Search Numbers: 05 12 "),
                              QStringLiteral("Drawings: 1 to 500"));
    };
    // The lambda captures lines by reference, which is valid because Generate runs before this
    // function returns.
    report.OnPrint = [&](kit::TBaseReport& page) { PrintSearchList(page, lines, numbersDrawn); };
    return report.Generate();
}

QStringList Lines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("01/%1/1999  05 12 ").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
    return lines;
}

int CountOnPage(const kit::TRecordedReport& report, int page, const QString& text) {
    int count = 0;
    for (const kit::TReportRun& run : report.RunsOnPage(page))
        count += run.Text == text ? 1 : 0;
    return count;
}

} // namespace

TEST(SearchListReportTest, HeaderOnEveryPageAndNoEmptyPageAfterAFullOne) {
    const kit::TRecordedReport empty = SearchReport({}, 20);
    EXPECT_EQ(empty.PageCount, 1);
    const QStringList header = empty.PageLines(1);
    // Even an empty list makes one page with the full header.
    ASSERT_GE(header.size(), 3);
    EXPECT_TRUE(header[0].contains("Sortilan"));
    EXPECT_TRUE(header.contains("Search Numbers: 05 12"));
    EXPECT_TRUE(header.contains("Florida Lotto Search List (Drawings: 1 to 500)"));

    // One column for a 20-number game: as many lines as the first page takes.
    const kit::TRecordedReport probe = SearchReport(Lines(200), 20);
    ASSERT_GT(probe.PageCount, 1);
    int perPage = 0;
    for (const kit::TReportRun& run : probe.RunsOnPage(1))
        perPage += run.Text.startsWith("01/") ? 1 : 0;
    // Exactly one page's worth must not leave an empty trailing page, and one more line spills to
    // page 2, which repeats the header and its page number.
    EXPECT_EQ(SearchReport(Lines(perPage), 20).PageCount, 1);
    const kit::TRecordedReport twoPages = SearchReport(Lines(perPage + 1), 20);
    EXPECT_EQ(twoPages.PageCount, 2);
    EXPECT_TRUE(twoPages.PageLines(2).contains("Florida Lotto Search List (Drawings: 1 to 500)"));
    EXPECT_EQ(CountOnPage(twoPages, 2, "Page 2"), 1);
}

TEST(SearchListReportTest, ColumnsFollowTheNumbersDrawn) {
    // The column count depends on the numbers drawn: 4 gives 3 columns, 6 gives 2, and 9 gives 1.
    // Each column's lines share one left edge, so distinct X values count the columns.
    for (const auto& [numbersDrawn, columns] : {std::pair{4, 3}, {6, 2}, {9, 1}}) {
        SCOPED_TRACE(numbersDrawn);
        const kit::TRecordedReport report = SearchReport(Lines(400), numbersDrawn);
        std::set<double> lefts;
        for (const kit::TReportRun& run : report.RunsOnPage(1))
            if (run.Text.startsWith("01/"))
                lefts.insert(run.X);
        EXPECT_EQ(int(lefts.size()), columns);
    }
}

TEST(SearchListReportTest, ALongNumbersLabelStaysOnThePaper) {
    QStringList entries;
    // Thirty-five entries of "10C" make the widest label the dialog can produce.
    for (int i = 1; i <= 35; ++i)
        entries.append(QStringLiteral("10C"));
    kit::TReportSystem report;
    report.OnPrintHeader = [&](kit::TBaseReport& page) {
        PrintSearchListHeader(page, QStringLiteral("Quinto"), SearchNumbersLabel(entries),
                              QStringLiteral("Drawings: 1 to 5"));
    };
    report.OnPrint = [](kit::TBaseReport&) {};
    const kit::TRecordedReport recorded = report.Generate();
    for (const kit::TReportRun& run : recorded.Runs)
        EXPECT_LE(run.X + run.Width, recorded.PaperWidth - 0.5 + 1e-6) << run.Text.toStdString();
}
