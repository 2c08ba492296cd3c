/*
 * Checks the pair and triple counts built from drawings. TPairCounts counts how often each group
 * of two or three values is drawn together, and ComputePairChart turns those counts into lines
 * giving a count and the number of groups that have it. Order within a drawing does not matter.
 * Repeated values and values outside the lottery's range are counted but never listed, and a value
 * the counters cannot hold is refused before counting starts. A seeded random run compares the
 * counters with a plain map of every group.
 */
#include "stats/PairChart.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace stats;

namespace {

std::vector<TDrawing> Drawings(const std::vector<std::vector<int>>& rows) {
    std::vector<TDrawing> drawings;
    for (const std::vector<int>& values : rows)
        drawings.push_back({QStringLiteral("01/01/2024"), values});
    return drawings;
}

TChartLottery Lottery(int low, int high) {
    TChartLottery lottery;
    lottery.LowestNumber = low;
    lottery.HighestNumber = high;
    return lottery;
}

QStringList Texts(const std::vector<TOccurrenceLine>& lines) {
    QStringList texts;
    for (const TOccurrenceLine& line : lines)
        texts.append(line.Text);
    return texts;
}

// GroupLine formats one group as the chart lists it: indented, with the values joined by ' - '.
QStringList GroupTexts(TPairKind kind, const std::vector<TNumberGroup>& groups) {
    QStringList texts;
    for (const TNumberGroup& group : groups)
        texts.append(GroupLine(kind, group));
    return texts;
}

// Three 6/49 drawings, one of them unsorted: 03 and 07 meet three times, 03 and 07 each meet
// 12 and 41 twice; 03-07-12 and 03-07-41 are the triples drawn twice.
const std::vector<std::vector<int>> kLotto = {
    {12, 3, 7, 25, 30, 41}, {3, 7, 12, 44, 45, 46}, {7, 3, 20, 21, 22, 41}};

} // namespace

TEST(PairChartTest, LottoPairsAtSeveralCounts) {
    // For pairs, 03-07 is drawn three times, and 03-12, 03-41, 07-12 and 07-41 twice each. The
    // many pairs drawn once get no line. Each line shows the count in two digits and the number of
    // groups in three.
    const TPairChart chart = ComputePairChart(TPairKind::Pairs, Drawings(kLotto), Lottery(1, 49));
    EXPECT_EQ(chart.Counts.HighestCount(), 3u);
    EXPECT_EQ(Texts(chart.Lines),
              (QStringList{"   03              (001)", "   02              (004)"}));
    EXPECT_EQ(chart.Lines[1].Count, 2u);
    EXPECT_EQ(chart.Lines[1].Sets, 4u);
    EXPECT_EQ(GroupTexts(TPairKind::Pairs, chart.Counts.GroupsWithCount(2, 1, 49)),
              (QStringList{"          03 - 12", "          03 - 41", "          07 - 12",
                           "          07 - 41"}));
    EXPECT_EQ(GroupTexts(TPairKind::Pairs, chart.Counts.GroupsWithCount(3, 1, 49)),
              QStringList{"          03 - 07"});
    // Count takes its values in any order, so 41, 7 finds the 07-41 pair.
    EXPECT_EQ(chart.Counts.Count(41, 7), 2u);
    EXPECT_EQ(chart.Counts.Count(25, 30), 1u);
    EXPECT_EQ(chart.Counts.Count(25, 44), 0u);
}

TEST(PairChartTest, LottoTriples) {
    const TPairChart chart = ComputePairChart(TPairKind::Triples, Drawings(kLotto), Lottery(1, 49));
    EXPECT_EQ(Texts(chart.Lines), QStringList{"   02              (002)"});
    EXPECT_EQ(GroupTexts(TPairKind::Triples, chart.Counts.GroupsWithCount(2, 1, 49)),
              (QStringList{"        03 - 07 - 12", "        03 - 07 - 41"}));
    EXPECT_EQ(chart.Counts.Count(41, 3, 7), 2u);
}

// 01-02-03 in all four drawings, 10 with two of them twice; no group meets exactly three
// times. Triples list the count 3 with no sets, pairs leave it out.
TEST(PairChartTest, TriplesListEveryCountPairsOnlyThoseWithSets) {
    const auto drawings = Drawings({{1, 2, 3, 10, 11, 12},
                                    {3, 2, 1, 20, 21, 22},
                                    {1, 2, 3, 30, 31, 32},
                                    {1, 2, 3, 10, 40, 41}});
    // For triples, 01-02-03 is drawn four times, and 01-02-10, 01-03-10 and 02-03-10 twice each.
    // For pairs, 01-02, 01-03 and 02-03 are drawn four times, and 01-10, 02-10 and 03-10 twice.
    const TPairChart triples = ComputePairChart(TPairKind::Triples, drawings, Lottery(1, 49));
    EXPECT_EQ(Texts(triples.Lines),
              (QStringList{"   04              (001)", "   03              (000)",
                           "   02              (003)"}));
    EXPECT_TRUE(triples.Counts.GroupsWithCount(3, 1, 49).empty());
    EXPECT_EQ(
        GroupTexts(TPairKind::Triples, triples.Counts.GroupsWithCount(2, 1, 49)),
        (QStringList{"        01 - 02 - 10", "        01 - 03 - 10", "        02 - 03 - 10"}));

    const TPairChart pairs = ComputePairChart(TPairKind::Pairs, drawings, Lottery(1, 49));
    EXPECT_EQ(Texts(pairs.Lines),
              (QStringList{"   04              (003)", "   02              (003)"}));
}

// Pick 3 digits 0..9: 7 7 3 counts 03-07 twice and 07-07 once; 5 5 5 twice makes 05-05 the
// highest count (6) and 05-05-05 drawn twice, neither of them listed.
TEST(PairChartTest, RepeatedDigitsCountButAreNeverListed) {
    const auto drawings = Drawings({{7, 7, 3}, {0, 2, 4}, {5, 5, 5}, {5, 5, 5}});
    const TPairChart pairs = ComputePairChart(TPairKind::Pairs, drawings, Lottery(0, 9));
    EXPECT_EQ(pairs.Counts.HighestCount(), 6u);
    EXPECT_EQ(pairs.Counts.Count(5, 5), 6u);
    EXPECT_EQ(pairs.Counts.Count(7, 3), 2u);
    // 03-07 is the only pair listed. Pairs of a repeated digit never get a line, so the highest
    // count of 6 has no line.
    EXPECT_EQ(Texts(pairs.Lines), QStringList{"   02              (001)"});
    EXPECT_EQ(GroupTexts(TPairKind::Pairs, pairs.Counts.GroupsWithCount(2, 0, 9)),
              QStringList{"          03 - 07"});
    EXPECT_EQ(pairs.Counts.Count(0, 4), 1u);

    const TPairChart triples = ComputePairChart(TPairKind::Triples, drawings, Lottery(0, 9));
    EXPECT_EQ(triples.Counts.Count(5, 5, 5), 2u);
    // Triples still print a line for the highest count, even though no group is listed under it.
    EXPECT_EQ(Texts(triples.Lines), QStringList{"   02              (000)"});
    EXPECT_TRUE(triples.Counts.GroupsWithCount(2, 0, 9).empty());
}

// A 5 + 1 game whose first drawing has 05 as a regular and as the bonus number.
TEST(PairChartTest, BonusPositionsAndANumberDrawnTwice) {
    TChartLottery lottery = Lottery(1, 52);
    lottery.NumbersDrawn = 6;
    lottery.BonusNumbers = 1;
    const std::vector<std::vector<int>> rows = {{1, 2, 3, 4, 5, 5}, {1, 2, 10, 11, 12, 5}};
    struct Case {
        bool includeBonus;
        QStringList lines;
    };
    // Without the bonus only five positions count, and 01-02 is the one pair drawn twice. With the
    // bonus, 05 counts twice in the first drawing, so 01-05 and 02-05 reach three (once per copy
    // plus the second drawing). 01-02, 03-05 and 04-05 reach two, and 05-05 is never listed.
    for (const Case& c : {Case{false, {"   02              (001)"}},
                          Case{true, {"   03              (002)", "   02              (003)"}}}) {
        SCOPED_TRACE(c.includeBonus);
        std::vector<std::vector<int>> counted;
        for (const std::vector<int>& row : rows)
            counted.emplace_back(row.begin(),
                                 row.begin() + PairPositionCount(lottery, c.includeBonus));
        const TPairChart chart = ComputePairChart(TPairKind::Pairs, Drawings(counted), lottery);
        EXPECT_EQ(Texts(chart.Lines), c.lines);
    }
    EXPECT_TRUE(PairBonusOffered(lottery));
    lottery.GameType = 10; // Tri-State
    EXPECT_FALSE(PairBonusOffered(lottery));
}

TEST(PairChartTest, BonusValuesAboveTheHighestNumberAreCountedNotListed) {
    // 50 lies above the highest number of 10, so 02-50 is counted twice but only 01-02 is listed.
    const auto drawings = Drawings({{1, 2, 50}, {2, 1, 50}});
    const TPairChart chart = ComputePairChart(TPairKind::Pairs, drawings, Lottery(1, 10));
    EXPECT_EQ(chart.Counts.Count(2, 50), 2u);
    EXPECT_EQ(Texts(chart.Lines), QStringList{"   02              (001)"});
}

// Counts and set counts wider than one-byte counters and three-digit texts would hold.
TEST(PairChartTest, CountsPast255AndSetCountsPast999StayWhole) {
    // Six numbers make 15 pairs, each drawn 300 times, so the count text widens to three digits.
    const std::vector<std::vector<int>> six(300, {1, 2, 3, 4, 5, 6});
    const TPairChart pairs = ComputePairChart(TPairKind::Pairs, Drawings(six), Lottery(1, 49));
    EXPECT_EQ(pairs.Counts.HighestCount(), 300u);
    EXPECT_EQ(Texts(pairs.Lines), QStringList{"   300              (015)"});
    EXPECT_EQ(pairs.Counts.GroupsWithCount(300, 1, 49).size(), 15u);

    std::vector<int> twenty;
    for (int n = 1; n <= 20; ++n)
        twenty.push_back(n * 4);
    // Twenty numbers make 20 x 19 x 18 / 6 = 1140 triples, each drawn twice, so the group count
    // widens to four digits.
    const TPairChart triples =
        ComputePairChart(TPairKind::Triples, Drawings({twenty, twenty}), Lottery(1, 80));
    EXPECT_EQ(Texts(triples.Lines), QStringList{"   02              (1140)"});
    EXPECT_EQ(triples.Counts.GroupsWithCount(2, 1, 80).size(), 1140u);
}

TEST(PairChartTest, NoDrawingsGiveNoLines) {
    for (TPairKind kind : {TPairKind::Pairs, TPairKind::Triples}) {
        const TPairChart chart = ComputePairChart(kind, {}, Lottery(1, 49));
        EXPECT_EQ(chart.Counts.HighestCount(), 0u);
        EXPECT_TRUE(chart.Lines.empty());
        EXPECT_TRUE(chart.Counts.GroupsWithCount(2, 1, 49).empty());
        EXPECT_EQ(chart.Counts.Count(1, 2, 3), 0u);
    }
}

TEST(PairChartTest, ValuesOutsideTheCountersAreRefusedBeforeCounting) {
    // -1 lies below, and 100 and 255 above, what the counters take; the random test below counts
    // 99.
    for (int bad : {-1, 100, 255}) {
        SCOPED_TRACE(bad);
        try {
            // The constructor alone throws. The message names the drawing's date and the position
            // P3 of the bad value.
            TPairCounts(TPairKind::Triples, {{QStringLiteral("03/04/2024"), {1, 2, bad}}});
            FAIL() << "no error";
        } catch (const EChartError& error) {
            EXPECT_TRUE(error.Message().contains("03/04/2024")) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains("P3")) << error.Message().toStdString();
        }
    }
}

// The flat counters against a plain map of every group, on random drawings with repeated
// values and values outside the listed range, the counters laid out again as values occur.
TEST(PairChartTest, FlatCountersAgreeWithAPlainCount) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 30);
    std::vector<std::vector<int>> rows(200);
    for (std::vector<int>& row : rows)
        for (int i = 0; i < 7; ++i)
            row.push_back(value(random));
    rows.push_back({60, 3, 12, 12, 25, 99, 0}); // new values after all the counting
    for (TPairKind kind : {TPairKind::Pairs, TPairKind::Triples}) {
        SCOPED_TRACE(int(kind));
        std::map<std::array<int, 3>, std::uint32_t> plain;
        // Sorting a copy gives each group in ascending order. Pairs keep 0 in the third slot, and
        // Count is then called with that 0 as its third value.
        for (std::vector<int> row : rows) {
            std::sort(row.begin(), row.end());
            for (std::size_t a = 0; a < row.size(); ++a)
                for (std::size_t b = a + 1; b < row.size(); ++b) {
                    if (kind == TPairKind::Pairs)
                        ++plain[{row[a], row[b], 0}];
                    else
                        for (std::size_t c = b + 1; c < row.size(); ++c)
                            ++plain[{row[a], row[b], row[c]}];
                }
        }
        // Slots made as values occur, and slots made first for 10..20 with the others added
        // while the counting goes on.
        TPairCounts seeded(kind, 10, 20);
        for (const TDrawing& drawing : Drawings(rows))
            seeded.Add(drawing);
        // Both the counters built at once and the seeded counters fed one drawing at a time must
        // match the map group by group.
        for (const TPairCounts& counts : {TPairCounts(kind, Drawings(rows)), seeded}) {
            std::uint32_t highest = 0;
            std::vector<std::uint32_t> sets;
            for (const auto& [group, count] : plain) {
                EXPECT_EQ(counts.Count(group[0], group[1], group[2]), count);
                highest = std::max(highest, count);
            }
            EXPECT_EQ(counts.HighestCount(), highest);
            sets.assign(highest + 1, 0);
            // SetCounts(5, 25) is expected to count, for each count from 2 up, the groups of
            // distinct values that lie wholly in 5..25. The vector is indexed from 0 to the
            // highest count.
            for (const auto& [group, count] : plain) {
                const bool distinct =
                    group[0] < group[1] && (kind == TPairKind::Pairs || group[1] < group[2]);
                if (distinct && group[0] >= 5 && group[kind == TPairKind::Pairs ? 1 : 2] <= 25 &&
                    count >= 2)
                    ++sets[count];
            }
            EXPECT_EQ(counts.SetCounts(5, 25), sets);
        }
    }
}
