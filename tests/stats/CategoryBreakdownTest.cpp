/*
 * Checks CategoryBreakdown, which turns a newest-first list of drawings into one row per drawing
 * of the window, oldest first. Each row holds counts per tens range, counts of hot, prior, due and
 * cold values, the sum, and the odd and even counts. Random histories of several game shapes are
 * compared, seed by seed, with testsupport::LiteralBreakdown. Hand-worked histories are compared
 * with rows written out in full. Single tests pin the range boundaries, the error for a value
 * beyond 99, and the shrinking of window and look-back when the history is short.
 */
#include "stats/CategoryBreakdown.h"
#include "tests/support/LiteralBreakdown.h"

#include <gtest/gtest.h>

#include <random>

using namespace stats;

namespace {

// Shape of one random history: how many drawings, how many values each and the inclusive value
// range, plus the window and hot cutoff passed to CategoryBreakdown.
struct RandomCase {
    const char* Name;
    int Drawings;
    int Positions;
    int Lowest;
    int Highest;
    bool Repeats; // digit games draw with replacement
    int Window;
    int Hot;
};

// Lets gtest print a failing parameter by its Name rather than as raw bytes.
void PrintTo(const RandomCase& c, std::ostream* os) {
    *os << c.Name;
}

// Builds a reproducible newest-first history. The Mersenne Twister is seeded on each call, and
// Date counts down from Drawings, so with 40 drawings the first element is dated "40" and the last
// "1".
std::vector<TDrawing> RandomDrawings(const RandomCase& c, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<TDrawing> drawings;
    for (int i = 0; i < c.Drawings; ++i) {
        TDrawing drawing;
        drawing.Date = QString::number(c.Drawings - i);
        // The pool is rebuilt for each drawing, so values removed while drawing without
        // replacement leave only that one drawing.
        std::vector<int> pool;
        for (int v = c.Lowest; v <= c.Highest; ++v)
            pool.push_back(v);
        for (int p = 0; p < c.Positions; ++p) {
            // The distribution is remade for each position because the pool shrinks by one after
            // each pick when Repeats is false. The cases keep Positions within the range size, so
            // the pool never runs empty (Keno draws 20 of 80).
            std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
            const int at = pick(random);
            drawing.Values.push_back(pool[at]);
            if (!c.Repeats)
                pool.erase(pool.begin() + at);
        }
        drawings.push_back(std::move(drawing));
    }
    return drawings;
}

class CategoryBreakdownDifferential : public ::testing::TestWithParam<RandomCase> {};

TEST_P(CategoryBreakdownDifferential, SlidingCountsAgreeWithTheLiteralLookBack) {
    const RandomCase& c = GetParam();
    // Twenty seeds per case; the trace names the seed of any failing history so it can be
    // regenerated.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<TDrawing> drawings = RandomDrawings(c, seed);
        const std::vector<TBreakdownRow> rows = CategoryBreakdown(drawings, c.Window, c.Hot);
        // Every case has at least Window + Hot drawings (Lotto649HotNearTheLimit: 2 + 58 = 60;
        // Pick3WindowOfOne: 1 + 14 = 15), so the full window is always expected.
        ASSERT_EQ(rows.size(), std::size_t(c.Window));
        const std::vector<TBreakdownRow> expected =
            testsupport::LiteralBreakdown(drawings, c.Window, c.Hot);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            // Rows are compared whole through TBreakdownRow's equality, and the first mismatch
            // ends the case.
            ASSERT_EQ(rows[i], expected[i]);
        }
    }
}

// Positions, range and look-back of the bonus modes of a 5 + 1 game are just other value
// sets here: all six positions (regular and bonus), the five regular ones, the bonus alone.
INSTANTIATE_TEST_SUITE_P(
    DrawingSets, CategoryBreakdownDifferential,
    ::testing::Values(RandomCase{"Lotto649HotZero", 40, 6, 1, 49, false, 30, 0},
                      RandomCase{"Lotto649HotOne", 40, 6, 1, 49, false, 30, 1},
                      RandomCase{"Lotto649HotTen", 60, 6, 1, 49, false, 50, 10},
                      RandomCase{"Lotto649HotNearTheLimit", 60, 6, 1, 49, false, 2, 58},
                      RandomCase{"Pick3Repeats", 80, 3, 0, 9, true, 50, 10},
                      RandomCase{"Pick4RepeatsHotOne", 80, 4, 0, 9, true, 70, 1},
                      RandomCase{"Pick3WindowOfOne", 15, 3, 0, 9, true, 1, 14},
                      RandomCase{"Keno20Of80", 40, 20, 1, 80, false, 30, 10},
                      RandomCase{"FivePlusOneRegularOnly", 50, 5, 1, 52, false, 40, 10},
                      RandomCase{"FivePlusOneRegularAndBonus", 50, 6, 1, 52, true, 40, 10},
                      RandomCase{"FivePlusOneBonusOnly", 50, 1, 1, 45, false, 40, 10},
                      RandomCase{"WholeRange0To99", 50, 10, 0, 99, false, 45, 5}),
    [](const ::testing::TestParamInfo<RandomCase>& info) { return info.param.Name; });

// Shorthand for a drawing made from a Latin-1 date and its values, which keeps each hand case
// short.
TDrawing Draw(const char* date, std::vector<int> values) {
    return {QString::fromLatin1(date), std::move(values)};
}

// One row written out: ranges 0-10 .. 91-99, then hot, prior, due, cold, sum, odd, even.
TBreakdownRow Row(const char* date, std::array<int, kRangeCount> ranges, int hot, int prior,
                  int due, int cold, int sum, int odd, int even) {
    // Ranges not written out are zero, because std::array aggregate initialisation fills the rest.
    // For example, {2, 4} means two values in 0-10, four in 11-20 and none above.
    return {QString::fromLatin1(date), ranges, hot, prior, due, cold, sum, odd, even};
}

// One hand-worked history. NewestFirst is the input order, and Expected lists the rows oldest
// first, as CategoryBreakdown returns them.
struct HandCase {
    const char* Name;
    std::vector<TDrawing> NewestFirst;
    int Window;
    int Hot;
    std::vector<TBreakdownRow> Expected;
};

void PrintTo(const HandCase& c, std::ostream* os) {
    *os << c.Name;
}

class CategoryBreakdownByHand : public ::testing::TestWithParam<HandCase> {};

TEST_P(CategoryBreakdownByHand, GivesTheWorkedOutRows) {
    const HandCase& c = GetParam();
    const std::vector<TBreakdownRow> rows = CategoryBreakdown(c.NewestFirst, c.Window, c.Hot);
    // The sizes are asserted first so that indexing Expected stays in bounds; EXPECT_EQ then
    // reports every wrong row, not just the first.
    ASSERT_EQ(rows.size(), c.Expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], c.Expected[i]);
    }
}

// Sums and odd and even counts can be checked directly. In Lotto649 the 01/03 row holds 1, 7, 13,
// 14, 15 and 16, which gives 2 values in 0-10, 4 in 11-20, a sum of 66, four odd and two even.
INSTANTIATE_TEST_SUITE_P(
    WorkedOut, CategoryBreakdownByHand,
    ::testing::Values(
        // Window 01/03 and 01/04, looking back two drawings. At 01/03: 7 was in the drawing
        // just before (prior), 1 two before (hot); 13 reaches the due floor of the raised
        // frequencies (3 - 1 >= 3 * 3 / 4). At 01/04 both 1 and 13 repeat 01/03.
        HandCase{"Lotto649",
                 {Draw("01/04/2024", {1, 13, 20, 30, 40, 49}),
                  Draw("01/03/2024", {1, 7, 13, 14, 15, 16}),
                  Draw("01/02/2024", {7, 8, 9, 10, 11, 12}),
                  Draw("01/01/2024", {1, 2, 3, 4, 5, 6})},
                 2,
                 2,
                 {Row("01/03/2024", {2, 4}, 1, 1, 1, 3, 66, 4, 2),
                  Row("01/04/2024", {1, 2, 1, 1, 1}, 0, 2, 0, 4, 153, 3, 3)}},
        // Each repeated digit counts by itself: both 2s of 01/02 are due, the three 2s of 01/03
        // all prior.
        HandCase{"Pick3RepeatedDigits",
                 {Draw("01/04/2024", {0, 9, 5}), Draw("01/03/2024", {2, 2, 2}),
                  Draw("01/02/2024", {5, 2, 2}), Draw("01/01/2024", {5, 5, 1})},
                 3,
                 1,
                 {Row("01/02/2024", {3}, 0, 1, 2, 0, 9, 1, 2),
                  Row("01/03/2024", {3}, 0, 3, 0, 0, 6, 0, 3),
                  Row("01/04/2024", {3}, 0, 0, 0, 3, 14, 2, 1)}},
        // The 4s of 01/06 are in the drawing just before and three before: prior, once each.
        HandCase{"PriorWinsOverHot",
                 {Draw("01/06/2024", {4, 4, 5}), Draw("01/05/2024", {9, 4, 0}),
                  Draw("01/04/2024", {5, 9, 9}), Draw("01/03/2024", {4, 4, 4}),
                  Draw("01/02/2024", {5, 5, 1}), Draw("01/01/2024", {9, 3, 3})},
                 3,
                 3,
                 {Row("01/04/2024", {3}, 3, 0, 0, 0, 23, 3, 0),
                  Row("01/05/2024", {3}, 1, 1, 0, 1, 13, 1, 2),
                  Row("01/06/2024", {3}, 1, 2, 0, 0, 13, 1, 2)}},
        // The bonus ball of a 5 + 1 game alone: 7 two drawings back is hot, then prior; 40 is
        // cold against the raised frequency of 7.
        HandCase{"BonusOnly",
                 {Draw("01/05/2024", {40}), Draw("01/04/2024", {7}), Draw("01/03/2024", {7}),
                  Draw("01/02/2024", {3}), Draw("01/01/2024", {7})},
                 3,
                 2,
                 {Row("01/03/2024", {1}, 1, 0, 0, 0, 7, 1, 0),
                  Row("01/04/2024", {1}, 0, 1, 0, 0, 7, 1, 0),
                  Row("01/05/2024", {0, 0, 0, 1}, 0, 0, 0, 1, 40, 0, 1)}},
        // A window of one: its own numbers make the frequency 2 each, all due.
        HandCase{"WindowOfOne",
                 {Draw("01/03/2024", {10, 11, 91}), Draw("01/02/2024", {11, 50, 60}),
                  Draw("01/01/2024", {1, 2, 3})},
                 1,
                 1,
                 {Row("01/03/2024", {1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 1, 2, 0, 112, 2, 1)}},
        // Hot cutoff 0: nothing is hot or prior, even a repeat of the drawing before.
        HandCase{"HotCutoffZero",
                 {Draw("01/02/2024", {1, 2, 3}), Draw("01/01/2024", {1, 2, 3})},
                 2,
                 0,
                 {Row("01/01/2024", {3}, 0, 0, 3, 0, 6, 2, 1),
                  Row("01/02/2024", {3}, 0, 0, 3, 0, 6, 2, 1)}}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return info.param.Name; });

// 0 and 10 share the first range, 11 starts the second, and 91 to 99 share the last. So the first
// range holds eleven values and the last holds nine.
TEST(CategoryBreakdown, RangesSplitAtTheTens) {
    const int values[] = {0, 10, 11, 20, 21, 50, 51, 90, 91, 99};
    const int ranges[] = {0, 0, 1, 1, 2, 4, 5, 8, 9, 9};
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(RangeOfValue(values[i]), ranges[i]) << values[i];
}

// 100 fits none of the ten ranges. The error must name both the drawing's date and the value, and
// FAIL() ends the test if no exception comes.
TEST(CategoryBreakdown, AValueOutsideTheCountersIsRefusedWithItsDrawing) {
    const std::vector<TDrawing> drawings = {Draw("01/02/2024", {1, 100}),
                                            Draw("01/01/2024", {1, 2})};
    try {
        CategoryBreakdown(drawings, 1, 1);
        FAIL() << "no error";
    } catch (const EChartError& error) {
        EXPECT_TRUE(error.Message().contains("01/02/2024")) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains("100"));
    }
}

// Two drawings with window 5 and hot cutoff 10 give just two rows. The older row has nothing
// behind it, so it is neither hot nor prior. The newer row repeats 1 from the drawing before it,
// which is one prior. An empty history yields no rows.
TEST(CategoryBreakdown, FewerDrawingsThanAskedShrinkTheWindowAndTheLookBack) {
    const std::vector<TDrawing> drawings = {Draw("01/02/2024", {1, 2}), Draw("01/01/2024", {1, 3})};
    const std::vector<TBreakdownRow> rows = CategoryBreakdown(drawings, 5, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Date, "01/01/2024");
    EXPECT_EQ(rows[0].Hot + rows[0].Prior, 0);
    EXPECT_EQ(rows[1].Prior, 1);
    EXPECT_TRUE(CategoryBreakdown({}, 3, 2).empty());
}

} // namespace
