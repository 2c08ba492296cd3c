/*
 * Checks the number statistics computed from a list of drawings, newest first. It covers the split
 * of numbers into hot and cold by two cutoffs, the text of each list line, the hit index and
 * average captions, and the per-number chart records. It also covers the helper rules that decide
 * which bonus controls and how many rows a chart shows. Small hand-made sets carry worked numbers
 * in comments, while seeded random sets check properties that hold for every number. Each test
 * builds a TStatsInput, calls ComputeNumberStatistics once and compares the result's lists line by
 * line.
 */
#include "stats/NumberStats.h"
#include "kit/Conversions.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <numeric>
#include <random>

using namespace stats;

namespace {

TDrawing Draw(const QString& date, std::vector<int> values) {
    return {date, std::move(values)};
}

// LowestNumber keeps its default; the expected lists cover 01 to 49.
TChartLottery Lotto649() {
    TChartLottery lottery;
    lottery.GameType = 7;
    lottery.Description = QStringLiteral("Test 6/49");
    lottery.NumbersDrawn = 6;
    lottery.HighestNumber = 49;
    return lottery;
}

// Digits 0..9 make ten numbers. The game type is a parameter so that type 5 and type 10 can be run
// through the same expectations.
TChartLottery Pick3(int gameType) {
    TChartLottery lottery;
    lottery.GameType = gameType;
    lottery.Description = QStringLiteral("Pick 3");
    lottery.NumbersDrawn = 3;
    lottery.LowestNumber = 0;
    lottery.HighestNumber = 9;
    return lottery;
}

// Six positions, the last a bonus with its own range up to 45, so regular numbers run to 52 and
// bonus numbers to 45.
TChartLottery FivePlusOne() {
    TChartLottery lottery;
    lottery.GameType = 0;
    lottery.Description = QStringLiteral("Big Test");
    lottery.NumbersDrawn = 6;
    lottery.BonusNumbers = 1;
    lottery.HighestNumber = 52;
    lottery.HighestBonus = 45;
    return lottery;
}

// Newest first. The fifth drawing lies outside a window of four.
std::vector<TDrawing> LottoDrawings() {
    return {Draw("01/05/2024", {1, 2, 3, 4, 5, 6}), Draw("01/04/2024", {1, 7, 8, 9, 10, 11}),
            Draw("01/03/2024", {12, 13, 14, 15, 16, 17}),
            Draw("01/02/2024", {1, 12, 18, 19, 20, 21}),
            Draw("01/01/2024", {22, 23, 24, 25, 26, 27})};
}

// `hot` is the number of newest drawings that can make a number hot, and `window` is the number of
// drawings analysed at all.
TStatsInput LottoInput(int hot, int window) {
    TStatsInput input;
    input.Lottery = Lotto649();
    input.HotCutoff = hot;
    input.DrawingCutoff = window;
    return input;
}

// The record field -> value pairs of a chart record, for comparison.
std::map<std::string, QString> Fields(const TChartRecord& record) {
    std::map<std::string, QString> fields;
    // Code 1 marks an integer value. Any other code, such as the 1024 of the NUMBER field, is
    // compared by its text.
    for (const TChartValue& value : record)
        fields[value.Field] = value.Code == 1 ? QString::number(value.Integer) : value.Text;
    return fields;
}

using FieldMap = std::map<std::string, QString>;

} // namespace

TEST(ClassifyNumbers, LottoWindowsAndCategories) {
    // The counts below match a hot span of the two newest drawings and a window of the four
    // newest, over 1..49. Number 1 is in both of the two newest drawings and 12 in neither.
    const TClassification c = ClassifyNumbers(LottoDrawings(), {1, 49, 2, 4});
    EXPECT_EQ(c.HotFrequency[1], 2);
    EXPECT_EQ(c.HotFrequency[12], 0);
    EXPECT_EQ(c.HighestHot, 2);
    EXPECT_EQ(c.WindowFrequency[1], 3);
    EXPECT_EQ(c.WindowFrequency[12], 2);
    EXPECT_EQ(c.WindowFrequency[22], 0); // fifth drawing is outside the window
    EXPECT_EQ(c.HighestWindow, 3);
    // SkipCount is the number of drawings since the last hit. 12 was last drawn in the third
    // drawing, so two newer drawings missed it; 18 was last drawn in the fourth, so three did.
    EXPECT_EQ(c.SkipCount[12], 2);
    EXPECT_EQ(c.SkipCount[18], 3);
    EXPECT_EQ(c.SkipCount[1], 0);
    EXPECT_EQ(c.HighestSkip, 3);
    EXPECT_EQ(c.LastHitDate[1], "01/05/2024");
    EXPECT_EQ(c.LastHitDate[12], "01/03/2024");
    EXPECT_EQ(c.LastHitDate[22], "");
    EXPECT_EQ(c.WindowDrawings, 4);
}

TEST(NumberStatistics, LottoListsAverageAndRecords) {
    const TStatsResult r = ComputeNumberStatistics(LottoDrawings(), LottoInput(2, 4));

    // Hot lines come out by count, then by number, with '*' marking numbers in the newest drawing.
    // 01 comes first because it is in both newest drawings, then 02..06, then 07..11 from the
    // second drawing only.
    QStringList hot = {" *01 (2)"};
    for (int n = 2; n <= 6; ++n)
        hot << QStringLiteral(" *0%1 (1)").arg(n);
    for (int n = 7; n <= 11; ++n)
        hot << QStringLiteral("  %1 (1)").arg(NumberText(n));
    EXPECT_EQ(r.HotList, hot);

    // Cold lines come out by skip count, highest first. 22..49 never appear in the four-drawing
    // window and show 04, 18..21 were last drawn three drawings back, and 12..17 two back. The '#'
    // on 12 goes with its DUE record below, since 12 is drawn twice in the window.
    QStringList cold;
    for (int n = 22; n <= 49; ++n)
        cold << QStringLiteral("  %1 (04)").arg(n);
    for (int n = 18; n <= 21; ++n)
        cold << QStringLiteral("  %1 (03)").arg(n);
    cold << " #12 (02)";
    for (int n = 13; n <= 17; ++n)
        cold << QStringLiteral("  %1 (02)").arg(n);
    EXPECT_EQ(r.ColdList, cold);

    ASSERT_EQ(r.FrequencyList.size(), 49);
    ASSERT_EQ(r.HitIndexList.size(), 49);
    // The frequency list orders by window count, then by number. It shows the count in two digits
    // and appends the last hit date only for numbers that were drawn.
    EXPECT_EQ(r.FrequencyList[0], "*01 (03) 01/05/2024");
    EXPECT_EQ(r.FrequencyList[1], " 12 (02) 01/03/2024");
    EXPECT_EQ(r.FrequencyList[2], "*02 (01) 01/05/2024");
    EXPECT_EQ(r.FrequencyList[7], " 07 (01) 01/04/2024");
    EXPECT_EQ(r.FrequencyList[21], " 22 (00)");
    EXPECT_EQ(r.FrequencyList[48], " 49 (00)");
    // 3 hits x 49 numbers / (6 positions x 4 drawings) = 6.125
    EXPECT_EQ(r.HitIndexList[0], " 01 (6.1)");
    // 2 x 49 / 24 = 4.08 shows as 4.0, and 1 x 49 / 24 = 2.04 as 2.0.
    EXPECT_EQ(r.HitIndexList[1], " 12 (4.0)");
    EXPECT_EQ(r.HitIndexList[2], " 02 (2.0)");
    EXPECT_EQ(r.HitIndexList[48], " 49 (0.0)");
    // 24 hits over 49 numbers
    EXPECT_EQ(r.AverageCaption, "Average # Draws: 0.5");
    EXPECT_EQ(r.UseBonusCaption, "Use Bonus: No");

    ASSERT_EQ(r.Records.size(), 49u);
    // Each record holds one category field carrying the number's window count, then NUMBER: 01 is
    // PRIOR with 3, 07 HOT with 1, 12 DUE with 2, 18 COLD with 1 and 22 COLD with 0.
    EXPECT_EQ(Fields(r.Records[0]), (FieldMap{{"PRIOR", "3"}, {"NUMBER", "1"}}));
    EXPECT_EQ(Fields(r.Records[6]), (FieldMap{{"HOT", "1"}, {"NUMBER", "7"}}));
    EXPECT_EQ(Fields(r.Records[11]), (FieldMap{{"DUE", "2"}, {"NUMBER", "12"}}));
    EXPECT_EQ(Fields(r.Records[17]), (FieldMap{{"COLD", "1"}, {"NUMBER", "18"}}));
    EXPECT_EQ(Fields(r.Records[21]), (FieldMap{{"COLD", "0"}, {"NUMBER", "22"}}));
    // The number field comes last, after the category field.
    EXPECT_EQ(r.Records[0].back().Field, "NUMBER");
    EXPECT_EQ(r.Records[0].back().Code, 1024);
}

TEST(NumberStatistics, HotCutoffAtOrAboveDrawingCutoffLeavesColdEmpty) {
    const TStatsResult r = ComputeNumberStatistics(LottoDrawings(), LottoInput(4, 4));
    EXPECT_TRUE(r.ColdList.isEmpty());
    // Only the three newest drawings (Dc - 1) make numbers hot: 1 twice, 12 once.
    EXPECT_EQ(r.HotList[0], " *01 (2)");
    EXPECT_TRUE(r.HotList.contains("  12 (1)"));
    EXPECT_FALSE(r.HotList.contains("  18 (1)"));
    EXPECT_EQ(r.HotList.size(), 1 + 5 + 5 + 6); // 1; 2..6; 7..11; 12..17
}

TEST(NumberStatistics, ZeroHotCutoffGivesLatestNumbersNoCategory) {
    // With no hot drawings the hot list is empty, and the newest drawing's numbers 1..6 get no
    // category record. The other numbers still fill the cold list with their skip counts: 07 one
    // drawing back, 12 two and 18 three.
    const TStatsResult r = ComputeNumberStatistics(LottoDrawings(), LottoInput(0, 4));
    EXPECT_TRUE(r.HotList.isEmpty());
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(r.Records[n - 1].empty()) << n;
    EXPECT_TRUE(r.ColdList.contains("  07 (01)"));
    EXPECT_TRUE(r.ColdList.contains(" #12 (02)"));
    EXPECT_TRUE(r.ColdList.contains("  18 (03)"));
}

TEST(NumberStatistics, EveryNumberHasOneLineAndOneCategory) {
    // A fixed seed keeps the 120 drawings the same on every run. Each drawing takes six distinct
    // numbers from a shuffled 1..49.
    std::mt19937 random(7);
    std::vector<TDrawing> drawings;
    for (int i = 0; i < 120; ++i) {
        std::vector<int> pool(49);
        std::iota(pool.begin(), pool.end(), 1);
        std::shuffle(pool.begin(), pool.end(), random);
        drawings.push_back(Draw(QStringLiteral("01/01/2000"), {pool.begin(), pool.begin() + 6}));
    }
    const TStatsResult r = ComputeNumberStatistics(drawings, LottoInput(10, 50));
    EXPECT_EQ(r.FrequencyList.size(), 49);
    EXPECT_EQ(r.HitIndexList.size(), 49);
    EXPECT_EQ(r.HotList.size() + r.ColdList.size(), 49);
    QSet<QString> listed;
    for (const QString& line : r.HotList + r.ColdList)
        listed.insert(line.mid(2, 2));
    EXPECT_EQ(listed.size(), 49);
    // 300 hits over 49 numbers
    EXPECT_EQ(r.AverageCaption, "Average # Draws: 6.1");
}

TEST(NumberStatistics, CutoffAboveTheDrawingsAnalysesTheDrawingsThereAre) {
    // The window clamps to the five drawings there are. 28, never drawn, shows the skip of the
    // whole window, 05.
    const TStatsResult r = ComputeNumberStatistics(LottoDrawings(), LottoInput(2, 500));
    // Five drawings: 30 hits; 1 three times, so its index is 3 x 49 / (6 x 5) = 4.9.
    EXPECT_EQ(r.HitIndexList[0], " 01 (4.9)");
    EXPECT_EQ(r.AverageCaption, "Average # Draws: 0.6");
    EXPECT_TRUE(r.ColdList.contains("  28 (05)"));
}

TEST(NumberStatistics, BothCutoffsAboveTheDrawingsFollowTheClampedWindow) {
    // Five drawings, hot cutoff 10 and drawing cutoff 20: both clamp to the five drawings, so
    // the hot cutoff reaches the whole window, as with cutoffs 5 and 5: no cold list, and the
    // hot window is the four newest drawings (one less than the window).
    const TStatsResult clamped = ComputeNumberStatistics(LottoDrawings(), LottoInput(10, 20));
    const TStatsResult equal = ComputeNumberStatistics(LottoDrawings(), LottoInput(5, 5));
    EXPECT_TRUE(clamped.ColdList.isEmpty());
    EXPECT_EQ(clamped.HotList, equal.HotList);
    EXPECT_FALSE(clamped.HotList.contains("  22 (1)"));
    // The hot cutoff below the drawings, the drawing cutoff above: the cold list stays.
    EXPECT_FALSE(ComputeNumberStatistics(LottoDrawings(), LottoInput(2, 20)).ColdList.isEmpty());
}

TEST(NumberStatistics, PickThreeCountsRepeatedDigitsAndListsTen) {
    // Digits may repeat within a drawing, and each copy counts: 1 is drawn twice in the newest
    // drawing, so it is hot with 2.
    const std::vector<TDrawing> drawings = {Draw("03/03/2024", {1, 1, 2}),
                                            Draw("03/02/2024", {3, 3, 3}),
                                            Draw("03/01/2024", {0, 1, 9})};
    // Pick 3 of game type 5, and the Tri-State Pick 3 (type 10) recognised by its width.
    for (int gameType : {5, 10}) {
        SCOPED_TRACE(gameType);
        TStatsInput input;
        input.Lottery = Pick3(gameType);
        input.P1Width = 1;
        input.HotCutoff = 1;
        input.DrawingCutoff = 3;
        const TStatsResult r = ComputeNumberStatistics(drawings, input);
        EXPECT_EQ(r.HotList, (QStringList{" *01 (2)", " *02 (1)"}));
        // Cold skips: 4..8 are never drawn and show the whole window of 03. 0 and 9 were last
        // drawn in the oldest drawing and show 02. 3 was drawn in the middle drawing and shows 01.
        EXPECT_EQ(r.ColdList, (QStringList{"  04 (03)", "  05 (03)", "  06 (03)", "  07 (03)",
                                           "  08 (03)", "  00 (02)", "  09 (02)", " #03 (01)"}));
        // Ties in count keep number order: 01 comes before 03, and 00, 02, 09 follow at one hit
        // each.
        EXPECT_EQ(r.FrequencyList,
                  (QStringList{"*01 (03) 03/03/2024", " 03 (03) 03/02/2024", " 00 (01) 03/01/2024",
                               "*02 (01) 03/03/2024", " 09 (01) 03/01/2024", " 04 (00)", " 05 (00)",
                               " 06 (00)", " 07 (00)", " 08 (00)"}));
        // Ten numbers from 0 to 9, over 3 positions x 3 drawings. Number 1 gives 3 x 10 / 9 = 3.3
        // and 0 gives 1 x 10 / 9 = 1.1; 9 hits over 10 numbers make the average 0.9.
        EXPECT_EQ(r.HitIndexList[0], " 01 (3.3)");
        EXPECT_EQ(r.HitIndexList[2], " 00 (1.1)");
        EXPECT_EQ(r.AverageCaption, "Average # Draws: 0.9");
        EXPECT_EQ(r.Records.size(), 10u);
        // Records start from the lowest number, 0 here.
        EXPECT_EQ(Fields(r.Records[0]), (FieldMap{{"COLD", "1"}, {"NUMBER", "0"}}));
        EXPECT_EQ(StatsReportRows(input.Lottery, bmRegularOnly, 1), 10);
    }
}

// One bonus mode with its expected caption, line count, first hot and hit index lines, average
// caption and report rows.
struct BonusCase {
    TBonusMode Mode;
    const char* Caption;
    int Lines;
    const char* FirstHot;
    const char* FirstHitIndex;
    const char* Average;
    int ReportRows;
};

// Names the case in test listings (the default would print the raw bytes).
void PrintTo(const BonusCase& c, std::ostream* os) {
    *os << "mode " << c.Mode;
}

class FivePlusOneModes : public ::testing::TestWithParam<BonusCase> {};

TEST_P(FivePlusOneModes, ListsFollowTheBonusMode) {
    const BonusCase& c = GetParam();
    // BonusRange gives the 1-based first and last positions the mode counts. Each drawing keeps
    // only that slice of its six numbers, so bonus only leaves the single last value.
    const TBonusRange range = BonusRange(c.Mode, FivePlusOne());
    const std::vector<std::vector<int>> full = {
        {5, 10, 15, 20, 25, 7}, {5, 11, 16, 21, 26, 45}, {1, 2, 3, 4, 6, 7}};
    std::vector<TDrawing> drawings;
    const char* dates[] = {"02/03/2024", "02/02/2024", "02/01/2024"};
    for (int i = 0; i < 3; ++i)
        drawings.push_back(
            Draw(dates[i], {full[i].begin() + range.First - 1, full[i].begin() + range.Last}));
    TStatsInput input;
    input.Lottery = FivePlusOne();
    input.BonusMode = c.Mode;
    input.HotCutoff = 1;
    input.DrawingCutoff = 2;
    const TStatsResult r = ComputeNumberStatistics(drawings, input);
    EXPECT_EQ(r.UseBonusCaption, c.Caption);
    EXPECT_EQ(r.FrequencyList.size(), c.Lines);
    // QStringList::value gives an empty string instead of failing when a list is empty.
    EXPECT_EQ(r.HotList.value(0), c.FirstHot);
    EXPECT_EQ(r.HitIndexList.value(0), c.FirstHitIndex);
    EXPECT_EQ(r.AverageCaption, c.Average);
    EXPECT_EQ(StatsReportRows(input.Lottery, c.Mode, 2), c.ReportRows);
}

std::string ModeName(const ::testing::TestParamInfo<BonusCase>& info) {
    // Indexes by the mode's value, so it relies on the three modes being 0, 1 and 2 in this order.
    static const char* const names[] = {"RegularOnly", "RegularAndBonus", "BonusOnly"};
    return names[info.param.Mode];
}

// Regular only: 5 drawn twice, 2 x 52 / (5 x 2) = 10.4; 10 hits / 52 numbers.
// Regular and bonus: 2 x 52 / (6 x 2) = 8.67; 12 hits / 52.
// Bonus only: one position; 7 x 45 / (1 x 2) = 22.5; 2 hits / 45 numbers.
INSTANTIATE_TEST_SUITE_P(
    Modes, FivePlusOneModes,
    ::testing::Values(BonusCase{bmRegularOnly, "Use Bonus: No", 52, " *05 (1)", " 05 (10.)",
                                "Average # Draws: 0.2", 52},
                      BonusCase{bmRegularAndBonus, "Use Bonus: Yes", 52, " *05 (1)", " 05 (8.6)",
                                "Average # Draws: 0.2", 52},
                      BonusCase{bmBonusOnly, "Use Bonus: Yes (No regular numbers)", 45, " *07 (1)",
                                " 07 (22.)", "Average # Draws: 0.0", 45}),
    ModeName);

TEST(NumberStatistics, BonusOnlyCategories) {
    TStatsInput input;
    input.Lottery = FivePlusOne();
    input.BonusMode = bmBonusOnly;
    input.HotCutoff = 1;
    input.DrawingCutoff = 2;
    // Bonus only, over 1..45: 7 is in the newest drawing and is hot. 01, never drawn, shows the
    // whole window of 02, and 45, drawn one drawing back, comes last with 01 and the '#' mark.
    const TStatsResult r = ComputeNumberStatistics(
        {Draw("02/03/2024", {7}), Draw("02/02/2024", {45}), Draw("02/01/2024", {7})}, input);
    EXPECT_EQ(r.HotList, QStringList{" *07 (1)"});
    EXPECT_EQ(r.ColdList.size(), 44);
    EXPECT_EQ(r.ColdList.first(), "  01 (02)");
    EXPECT_EQ(r.ColdList.last(), " #45 (01)");
    EXPECT_EQ(r.Records.size(), 45u);
}

TEST(NumberStatistics, CountsOfAThousandOrMoreStayWhole) {
    std::vector<TDrawing> drawings;
    for (int i = 0; i < 1200; ++i)
        drawings.push_back(Draw("05/05/2020", {1, 2 + i % 40, 43, 44, 45, 46}));
    const TStatsResult r = ComputeNumberStatistics(drawings, LottoInput(10, 1200));
    EXPECT_EQ(r.FrequencyList[0], "*01 (1200) 05/05/2020");
    // 7200 hits over 49 numbers = 146.9
    EXPECT_EQ(r.AverageCaption, "Average # Draws: 146.9");
}

TEST(NumberStatistics, NothingToDivideByIsRefused) {
    // Each input leaves a divisor at zero. A single position that is the bonus leaves no regular
    // positions, and bonus only without bonus numbers leaves no bonus positions. A highest number
    // of 0 leaves no numbers, and the empty list leaves no drawings.
    TStatsInput noRegular = LottoInput(2, 4);
    noRegular.Lottery.NumbersDrawn = 1;
    noRegular.Lottery.BonusNumbers = 1;
    EXPECT_THROW(ComputeNumberStatistics({Draw("01/01/2024", {})}, noRegular), EChartError);

    TStatsInput noBonus = LottoInput(2, 4);
    noBonus.BonusMode = bmBonusOnly;
    EXPECT_THROW(ComputeNumberStatistics(LottoDrawings(), noBonus), EChartError);

    TStatsInput highestZero = LottoInput(2, 4);
    highestZero.Lottery.HighestNumber = 0;
    EXPECT_THROW(ComputeNumberStatistics(LottoDrawings(), highestZero), EChartError);

    EXPECT_THROW(ComputeNumberStatistics({}, LottoInput(2, 4)), EChartError);
}

TEST(PositionValue, ReadsNumbersAndRefusesOthers) {
    // Spaces around the digits are accepted, and any two-digit value passes.
    EXPECT_EQ(PositionValue(" 7", "01/01/2024", 1), 7);
    EXPECT_EQ(PositionValue("07 ", "01/01/2024", 1), 7);
    EXPECT_EQ(PositionValue("99", "01/01/2024", 1), 99);
    try {
        // Three digits are refused with EChartError, whose message names the drawing date and the
        // position as P3.
        PositionValue("123", "01/02/2020", 3);
        FAIL() << "no error";
    } catch (const EChartError& error) {
        EXPECT_TRUE(error.Message().contains("01/02/2020"));
        EXPECT_TRUE(error.Message().contains("P3"));
    }
    EXPECT_THROW(PositionValue("-1", "01/02/2020", 1), EChartError);
    try {
        // Text that is not a number fails in the conversion itself, raising kit::EConvertError
        // rather than EChartError.
        PositionValue("ab", "01/02/2020", 1);
        FAIL() << "no error";
    } catch (const kit::EConvertError& error) {
        EXPECT_EQ(error.Message(), "'ab' is not a valid integer value");
    }
}

TEST(ChartRules, BonusControlsAndRowsShown) {
    TChartLottery lottery = FivePlusOne();
    // The controls show for BG552 with a bonus. They are hidden for TS531 in either letter case
    // and hidden once BonusNumbers is 0.
    EXPECT_TRUE(StatsBonusControlsShown(lottery, "BG552.DBF"));
    EXPECT_FALSE(StatsBonusControlsShown(lottery, "TS531.DBF"));
    EXPECT_FALSE(StatsBonusControlsShown(lottery, "ts531.dbf"));
    lottery.BonusNumbers = 0;
    EXPECT_FALSE(StatsBonusControlsShown(lottery, "BG552.DBF"));

    TChartLottery triState = FivePlusOne();
    triState.GameType = 10;
    EXPECT_FALSE(ChartBonusControlsShown(triState));
    EXPECT_TRUE(ChartBonusControlsShown(FivePlusOne()));

    // Bonus only shows the 45 bonus rows, regular only the 52 regular numbers, and Pick 3 its 10
    // digits.
    EXPECT_EQ(GraphRowsShown(FivePlusOne(), bmBonusOnly), 45);
    EXPECT_EQ(GraphRowsShown(FivePlusOne(), bmRegularOnly), 52);
    EXPECT_EQ(GraphRowsShown(Pick3(5), bmRegularOnly), 10);
    TChartLottery millions = Lotto649();
    millions.GameType = 1;
    EXPECT_EQ(GraphRowsShown(millions, bmRegularOnly), 63);

    EXPECT_EQ(ChooseChartPath(1, 5), TChartPath::Numbers);
    EXPECT_EQ(ChooseChartPath(2, 1), TChartPath::ColorGroups);
    EXPECT_EQ(ChooseChartPath(3, 9), TChartPath::Cards);
    EXPECT_EQ(ChooseChartPath(4, 7), TChartPath::None);
}

TEST(StatsChartLayout, CountFieldsHoldTheHighestPossibleCount) {
    // A highest count of 50 x 6 = 300 fits in three digits, so every field is three wide. NUMBER
    // is of character type and the count fields are numeric.
    const std::vector<TChartField> usual = StatsChartLayout(50 * 6);
    ASSERT_EQ(usual.size(), 5u);
    const char* names[] = {"NUMBER", "HOT", "PRIOR", "COLD", "DUE"};
    for (std::size_t i = 0; i < usual.size(); ++i) {
        EXPECT_STREQ(usual[i].Name, names[i]);
        EXPECT_EQ(usual[i].Width, 3);
    }
    EXPECT_STREQ(usual[0].Type, "C");
    EXPECT_STREQ(usual[1].Type, "N");
    // 11,000 Keno drawings of 20 numbers: a count may reach 220,000.
    EXPECT_EQ(StatsChartLayout(11000 * 20)[1].Width, 6);
    EXPECT_EQ(StatsChartLayout(11000 * 20)[0].Width, 3);
}
