// The smart numbers analysis and tickets as plain functions: a small history worked out by
// hand, the edge cases of the classification, the recommended counts, own tickets against a
// reference model of the draw, and the refusals of draws that could never finish.
#include "PlayFixture.h"

#include "play/PlayFrame.h"
#include "play/RandomSource.h"
#include "play/RandomTickets.h"
#include "play/SmartNumbers.h"
#include "stats/CategoryBreakdown.h"
#include "tests/support/LiteralBreakdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>

namespace {

using play::TSmartAnalysis;
using play::TSmartSettings;
using shell::TLotteryInfo;

TLotteryInfo Lottery(int gameType, int drawn, int bonus, int low, int high, int highBonus = 0) {
    return playtest::Lottery(gameType, drawn, bonus, low, high, highBonus,
                             QStringLiteral("Smart Test"));
}

std::vector<stats::TDrawing> Drawings(const std::vector<std::vector<int>>& newestFirst) {
    std::vector<stats::TDrawing> drawings;
    for (std::size_t i = 0; i < newestFirst.size(); ++i)
        drawings.push_back({QStringLiteral("D%1").arg(i), newestFirst[i]});
    return drawings;
}

std::vector<stats::TDrawingTexts> Texts(const std::vector<std::string>& newestFirst) {
    std::vector<stats::TDrawingTexts> texts;
    for (const std::string& text : newestFirst)
        texts.push_back({QString(), {text}});
    return texts;
}

QStringList List(std::initializer_list<const char*> entries = {}) {
    QStringList list;
    for (const char* entry : entries)
        list << QString::fromLatin1(entry);
    return list;
}

// A 3-number game of 1..9 with a Powerball of 1..5, the newest drawing first:
//   D0 1 2 3 | 4    D1 1 4 5 | blank    D2 6 7 9 | 2    D3 1 6 9 | 4    D4 3 4 5 | 2    D5 6 7 8 |
//   2
// Hot cutoff 2, drawing cutoff 4, six drawings: the analysis window is min(4, 6 - 2) = 4.
class SmartHistoryTest : public ::testing::Test {
protected:
    const TLotteryInfo info_ = Lottery(8, 4, 1, 1, 9, 5);
    const std::vector<stats::TDrawing> drawings_ =
        Drawings({{1, 2, 3}, {1, 4, 5}, {6, 7, 9}, {1, 6, 9}, {3, 4, 5}, {6, 7, 8}});
    const std::vector<stats::TDrawingTexts> bonus_ = Texts({"4", "  ", "2", "4 ", "2", "2"});
    TSmartSettings settings_{6, 4, 2, 2};
};

TEST_F(SmartHistoryTest, FractionsListsAndBonusWorkedOutByHand) {
    TSmartAnalysis result;
    play::AnalyseSmartDrawings(drawings_, bonus_, info_, settings_, result);
    EXPECT_EQ(result.AnalysisWindow, 4);
    // The window oldest first, each judged against the two drawings before it:
    //   D3 1 6 9: 1 due (its frequency 4 - 1 reaches 3 * 4 / 4), 6 hot (in D5), 9 cold
    //   D2 6 7 9: 6 and 9 prior (in D3), 7 cold
    //   D1 1 4 5: 1 hot (in D3, not D2), 4 and 5 cold
    //   D0 1 2 3: 1 prior, 2 and 3 cold
    // Hot 2, prior 3, cold 6, due 1 over 4 drawings of 3 numbers.
    EXPECT_DOUBLE_EQ(result.Fractions[play::scHot], 2.0 / 12);
    EXPECT_DOUBLE_EQ(result.Fractions[play::scPrior], 3.0 / 12);
    EXPECT_DOUBLE_EQ(result.Fractions[play::scCold], 6.0 / 12);
    EXPECT_DOUBLE_EQ(result.Fractions[play::scDue], 1.0 / 12);
    // Hot window D0, D1: 1 twice, then 2 3 4 5 once; 1 2 3 are in the latest drawing.
    EXPECT_EQ(result.Numbers[play::scPrior], List({"01", "02", "03"}));
    EXPECT_EQ(result.Numbers[play::scHot], List({"04", "05"}));
    // Window D0..D3: 8 never drawn (cold first); skips 6, 7, 9 of 2; the highest frequency is
    // 3 (the 1), so due needs 3 * 3 / 4 = 2: 6 and 9 (twice) are due, 7 (once) is cold.
    EXPECT_EQ(result.Numbers[play::scCold], List({"08", "07"}));
    EXPECT_EQ(result.Numbers[play::scDue], List({"06", "09"}));
    // Bonus over the four newest drawings: 4 twice, 2 once, the blank skipped.
    EXPECT_EQ(result.Bonus, QStringLiteral("04"));
    EXPECT_EQ(result.Available(play::scPrior, false), 3);
}

TEST_F(SmartHistoryTest, SmartFractionsFollowTheLiteralBreakdownOnRandomHistories) {
    std::mt19937 random(20);
    for (int round = 0; round < 30; ++round) {
        const int hot = int(random() % 12);
        const int total = 20 + int(random() % 60);
        std::vector<std::vector<int>> values(std::size_t(total), std::vector<int>(5));
        for (auto& drawing : values)
            for (int& v : drawing)
                v = 1 + int(random() % 30);
        const std::vector<stats::TDrawing> drawings = Drawings(values);
        const TSmartSettings settings{total, 1 + int(random() % 40), hot, 2};
        TSmartAnalysis result;
        play::AnalyseSmartDrawings(drawings, {}, Lottery(7, 5, 0, 1, 30), settings, result);
        const int window = std::min(settings.DrawingCutoff, total - hot);
        ASSERT_EQ(result.AnalysisWindow, window);
        const auto rows = testsupport::LiteralBreakdown(
            std::vector<stats::TDrawing>(drawings.begin(), drawings.begin() + window + hot), window,
            hot);
        double hotSum = 0, priorSum = 0, coldSum = 0, dueSum = 0;
        for (const auto& row : rows) {
            hotSum += row.Hot;
            priorSum += row.Prior;
            coldSum += row.Cold;
            dueSum += row.Due;
        }
        const double divisor = double(window) * 5;
        EXPECT_DOUBLE_EQ(result.Fractions[play::scHot], hotSum / divisor) << round;
        EXPECT_DOUBLE_EQ(result.Fractions[play::scPrior], priorSum / divisor) << round;
        EXPECT_DOUBLE_EQ(result.Fractions[play::scCold], coldSum / divisor) << round;
        EXPECT_DOUBLE_EQ(result.Fractions[play::scDue], dueSum / divisor) << round;
    }
}

TEST_F(SmartHistoryTest, EveryResultIsResetAlsoWhenTheAnalysisStopsPartWay) {
    TSmartAnalysis result;
    play::AnalyseSmartDrawings(drawings_, bonus_, info_, settings_, result);
    result.ColorGroupNumbers[play::scHot][0] << QStringLiteral("07R");
    // A value outside 0..99 stops the breakdown: nothing of the earlier run remains.
    std::vector<stats::TDrawing> bad = drawings_;
    bad[1].Values[1] = 120;
    EXPECT_THROW(play::AnalyseSmartDrawings(bad, bonus_, info_, settings_, result),
                 stats::EChartError);
    for (int c = 0; c < play::kSmartCategories; ++c) {
        EXPECT_EQ(result.Fractions[std::size_t(c)], 0.0);
        EXPECT_TRUE(result.Numbers[std::size_t(c)].isEmpty());
        for (const QStringList& group : result.ColorGroupNumbers[std::size_t(c)])
            EXPECT_TRUE(group.isEmpty());
    }
    EXPECT_EQ(result.Bonus, QStringLiteral("0"));
}

TEST_F(SmartHistoryTest, CutoffEdges) {
    // A hot cutoff at or above the drawing cutoff: no cold and no due numbers.
    TSmartAnalysis result;
    play::AnalyseSmartDrawings(drawings_, bonus_, info_, {6, 4, 4, 2}, result);
    EXPECT_TRUE(result.Numbers[play::scCold].isEmpty());
    EXPECT_TRUE(result.Numbers[play::scDue].isEmpty());
    EXPECT_FALSE(result.Numbers[play::scHot].isEmpty());
    // A drawing cutoff of 1: nothing counted in the hot window; the window is the latest
    // drawing, so the cold numbers are those not in it.
    play::AnalyseSmartDrawings(drawings_, bonus_, info_, {6, 1, 0, 2}, result);
    EXPECT_TRUE(result.Numbers[play::scHot].isEmpty());
    EXPECT_TRUE(result.Numbers[play::scPrior].isEmpty());
    EXPECT_EQ(result.Numbers[play::scCold], List({"04", "05", "06", "07", "08", "09"}));
    // An analysis window of 0 or less divides nothing; the lists are still made.
    play::AnalyseSmartDrawings(drawings_, bonus_, info_, {6, 4, 6, 2}, result);
    EXPECT_EQ(result.AnalysisWindow, 0);
    for (const double fraction : result.Fractions)
        EXPECT_EQ(fraction, 0.0);
    EXPECT_FALSE(result.Numbers[play::scPrior].isEmpty());
    play::AnalyseSmartDrawings(drawings_, bonus_, info_, {3, 4, 6, 2}, result);
    EXPECT_LT(result.AnalysisWindow, 0);
    for (const double fraction : result.Fractions)
        EXPECT_EQ(fraction, 0.0);
}

TEST(SmartAnalysisTest, AGameOfZeroToNinetyNineListsAHundredHotNumbers) {
    std::vector<std::vector<int>> values;
    for (int d = 0; d < 10; ++d) {
        values.emplace_back();
        for (int i = 0; i < 10; ++i)
            values.back().push_back(d * 10 + i);
    }
    values.push_back({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    TSmartAnalysis result;
    play::AnalyseSmartDrawings(Drawings(values), {}, Lottery(7, 10, 0, 0, 99), {11, 11, 10, 2},
                               result);
    EXPECT_EQ(result.Numbers[play::scHot].size() + result.Numbers[play::scPrior].size(), 100);
    EXPECT_EQ(result.Numbers[play::scPrior].front(), QStringLiteral("00"));
}

TEST(SmartAnalysisTest, DigitGameListsZeroAndARepeatedPriorDigitTwice) {
    const TLotteryInfo pick3 = Lottery(5, 3, 0, 0, 9);
    TSmartAnalysis result;
    play::AnalyseSmartDrawings(Drawings({{0, 0, 7}, {3, 0, 5}, {1, 2, 4}}), {}, pick3, {3, 3, 1, 1},
                               result);
    EXPECT_EQ(result.Numbers[play::scPrior], List({"00", "00", "07"}));
    EXPECT_TRUE(result.Numbers[play::scHot].isEmpty());
    // Never drawn in the window (from 0): 6 8 9, then by skip 3 5 (skip 1) and 1 2 4 (skip 2),
    // all due or cold by their frequency of 1 against 3 * 3 / 4 = 2.
    EXPECT_EQ(result.Numbers[play::scCold], List({"06", "08", "09", "01", "02", "04", "03", "05"}));
    EXPECT_TRUE(result.Numbers[play::scDue].isEmpty());
}

TEST(SmartAnalysisTest, DailyMillionsGroupLists) {
    const TLotteryInfo dm = Lottery(1, 6, 0, 1, 21);
    // Groups R (P1, P2), W (P3, P4), B (P5, P6); hot cutoff 1, drawing cutoff 3.
    const auto drawings = Drawings(
        {{7, 3, 7, 9, 1, 2}, {5, 3, 8, 9, 21, 2}, {5, 6, 10, 11, 12, 13}, {1, 1, 1, 1, 1, 1}});
    TSmartAnalysis result;
    play::AnalyseSmartDrawings(drawings, {}, dm, {4, 3, 1, 2}, result);
    for (int c = 0; c < play::kSmartCategories; ++c)
        EXPECT_TRUE(result.Numbers[std::size_t(c)].isEmpty());
    // The hot window is the newest drawing only: all of it prior, each in its own group.
    EXPECT_EQ(result.ColorGroupNumbers[play::scPrior][0], List({"03R", "07R"}));
    EXPECT_EQ(result.ColorGroupNumbers[play::scPrior][1], List({"07W", "09W"}));
    EXPECT_EQ(result.ColorGroupNumbers[play::scPrior][2], List({"01B", "02B"}));
    for (int g = 0; g < play::kSmartGroups; ++g)
        EXPECT_TRUE(result.ColorGroupNumbers[play::scHot][std::size_t(g)].isEmpty());
    // Window D0..D2: the highest window frequency over all groups is 2 (03R, 09W, 02B), so
    // due needs 3 * 2 / 4 = 1. Skips: 05R 08W 21B at 1, 06R 10W 11W 12B 13B at 2.
    // Longest skip first, then by number.
    EXPECT_EQ(result.ColorGroupNumbers[play::scDue][0], List({"06R", "05R"}));
    EXPECT_EQ(result.ColorGroupNumbers[play::scDue][1], List({"10W", "11W", "08W"}));
    EXPECT_EQ(result.ColorGroupNumbers[play::scDue][2], List({"12B", "13B", "21B"}));
    // Never drawn in the window: 1..21 less those drawn, per group; the 01B of D0 counts.
    EXPECT_EQ(result.ColorGroupNumbers[play::scCold][0].size(), 21 - 4);
    EXPECT_EQ(result.ColorGroupNumbers[play::scCold][0].front(), QStringLiteral("01R"));
    EXPECT_EQ(result.ColorGroupNumbers[play::scCold][2].front(), QStringLiteral("03B"));
    EXPECT_EQ(result.Available(play::scPrior, true), 6);

    // A hot cutoff at the drawing cutoff: no group has cold or due numbers.
    play::AnalyseSmartDrawings(drawings, {}, dm, {4, 3, 3, 2}, result);
    for (int g = 0; g < play::kSmartGroups; ++g) {
        EXPECT_TRUE(result.ColorGroupNumbers[play::scCold][std::size_t(g)].isEmpty());
        EXPECT_TRUE(result.ColorGroupNumbers[play::scDue][std::size_t(g)].isEmpty());
    }
    EXPECT_FALSE(result.ColorGroupNumbers[play::scHot][0].isEmpty());
}

TEST(SmartAnalysisTest, BonusPick) {
    const TLotteryInfo powerball = Lottery(8, 6, 1, 1, 59, 39);
    const TLotteryInfo triState = Lottery(10, 6, 1, 1, 39);
    struct TCase {
        const char* name;
        TLotteryInfo info;
        std::vector<std::string> texts;
        int cutoff;
        const char* bonus;
    };
    const TCase cases[] = {
        {"equals: the lower", powerball, {"12", "07", "12", "7 "}, 4, "07"},
        {"cutoff", powerball, {"12", "07", "12", "09", "07", "07"}, 4, "12"},
        {"blank and bad skipped", powerball, {"  ", "x1", "15", "99"}, 4, "15"},
        {"nothing counted", powerball, {"  "}, 4, "01"},
        {"card rank", triState, {"J ", "10", "J ", "Q "}, 4, "0J"},
        {"no bonus range", Lottery(0, 7, 1, 1, 52, 0), {"12"}, 4, "0"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(play::SmartBonusPick(Texts(c.texts), c.cutoff, c.info),
                  QString::fromLatin1(c.bonus))
            << c.name;
}

TEST(SmartCountsTest, RoundingPercentsAndTheSumAdjustment) {
    EXPECT_EQ(play::SmartPercentText(0.05), QStringLiteral(" 5.0"));
    EXPECT_EQ(play::SmartPercentText(0.25), QStringLiteral("25.0"));
    EXPECT_EQ(play::SmartPercentText(1.0), QStringLiteral("100.0"));
    const std::array<int, 4> plenty = {10, 10, 10, 10};

    std::array<int, 4> counts = {play::SmartRoundedCount(0.25, 6), play::SmartRoundedCount(0.2, 6),
                                 play::SmartRoundedCount(0.4, 6), play::SmartRoundedCount(0.15, 6)};
    EXPECT_EQ(counts, (std::array<int, 4>{2, 1, 2, 1}));
    play::AdjustSmartCounts(counts, 6, plenty);
    EXPECT_EQ(counts, (std::array<int, 4>{2, 1, 2, 1}));

    counts.fill(play::SmartRoundedCount(0.25, 6));
    EXPECT_EQ(counts[0], 2); // 1.5 to the even 2
    play::AdjustSmartCounts(counts, 6, plenty);
    EXPECT_EQ(counts, (std::array<int, 4>{1, 1, 2, 2}));

    // Too few: one step up each, due first, only where the list has more.
    counts = {0, 1, 0, 0};
    play::AdjustSmartCounts(counts, 6, {5, 1, 5, 0});
    EXPECT_EQ(counts, (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(play::SmartRoundedCount(0.5, 5), 2); // 2.5 to the even 2
}

// Own tickets: the draw written out literally, slot by slot, for a plain game.
std::vector<std::vector<int>> ReferenceDraw(const TSmartAnalysis& analysis,
                                            const std::array<int, 4>& counts, int tickets) {
    std::vector<std::vector<int>> lines;
    for (int t = 0; t < tickets; ++t) {
        std::vector<int> line;
        for (int c = 0; c < 4; ++c) {
            const QStringList& list = analysis.Numbers[std::size_t(c)];
            const int m = int(list.size());
            std::vector<bool> taken(std::size_t(m) + 1, false);
            for (int n = 0; n < counts[std::size_t(c)]; ++n) {
                for (;;) {
                    const int i = int(play::RandomBelow(std::uint32_t(m + 1)));
                    if (i == 0 || taken[std::size_t(i)])
                        continue;
                    taken[std::size_t(i)] = true;
                    line.push_back(list.at(i - 1).toInt());
                    break;
                }
            }
        }
        lines.push_back(line);
    }
    return lines;
}

TSmartAnalysis PlainLists() {
    TSmartAnalysis analysis;
    analysis.Numbers[play::scHot] = List({"14", "03", "41", "22", "09"});
    analysis.Numbers[play::scPrior] = List({"07", "33", "48"});
    analysis.Numbers[play::scCold] = List({"01", "02", "05", "19", "27", "38", "44"});
    analysis.Numbers[play::scDue] = List({"12", "30"});
    return analysis;
}

std::vector<int> Fields(const play::TTicketStore& store, std::size_t i, int count) {
    std::vector<int> values;
    for (int j = 0; j < count; ++j)
        values.push_back(std::stoi(std::string(store.Field(i, j))));
    return values;
}

TEST(SmartTicketsTest, OwnTicketsFollowTheReferenceDrawAndTakeEachCategoryFromItsList) {
    const TSmartAnalysis analysis = PlainLists();
    const TLotteryInfo lotto = Lottery(8, 6, 1, 1, 49, 26);
    play::TSmartTicketRequest request;
    request.Counts = {2, 1, 1, 1};
    request.Bonus = QStringLiteral("7");
    request.Tickets = 40;
    play::SetRandomSeed(4711);
    play::TTicketStore drawn, sorted;
    play::MakeSmartTickets(analysis, lotto, request, drawn, sorted);
    play::SetRandomSeed(4711);
    const auto reference = ReferenceDraw(analysis, request.Counts, request.Tickets);
    ASSERT_EQ(drawn.Count(), 40u);
    ASSERT_EQ(sorted.Count(), 40u);
    for (std::size_t i = 0; i < drawn.Count(); ++i) {
        const std::vector<int> line = Fields(drawn, i, 5);
        EXPECT_EQ(line, reference[i]) << i;
        std::vector<int> ascending = line;
        std::sort(ascending.begin(), ascending.end());
        EXPECT_EQ(Fields(sorted, i, 5), ascending);
        EXPECT_EQ(drawn.Bonus(i), "07");
        EXPECT_EQ(sorted.Bonus(i), "07");
        // Hot, hot, prior, cold, due: each from its own list, none twice.
        const auto in = [&](int c, int v) {
            return analysis.Numbers[std::size_t(c)].contains(
                QString::fromStdString(play::NumberField(v)));
        };
        EXPECT_TRUE(in(play::scHot, line[0]) && in(play::scHot, line[1]));
        EXPECT_NE(line[0], line[1]);
        EXPECT_TRUE(in(play::scPrior, line[2]));
        EXPECT_TRUE(in(play::scCold, line[3]));
        EXPECT_TRUE(in(play::scDue, line[4]));
    }
    EXPECT_EQ(drawn.Line(0).size(), QStringLiteral("00001. 01 02 03 04 05  07").size());
}

TEST(SmartTicketsTest, LuckyDayMonthAndDayBounds) {
    TSmartAnalysis analysis;
    analysis.Numbers[play::scHot] = List({"40", "31", "13", "12", "45", "02"});
    analysis.Numbers[play::scCold] = List({"35", "36", "37"});
    const TLotteryInfo luckyDay = Lottery(12, 4, 1, 1, 47, 47);
    play::TSmartTicketRequest request;
    request.Counts = {2, 0, 1, 0};
    request.Bonus = QStringLiteral("5");
    request.Tickets = 300;
    play::SetRandomSeed(99);
    play::TTicketStore drawn, sorted;
    play::MakeSmartTickets(analysis, luckyDay, request, drawn, sorted);
    ASSERT_EQ(drawn.Count(), 300u);
    std::set<int> months;
    for (std::size_t i = 0; i < drawn.Count(); ++i) {
        const std::vector<int> line = Fields(drawn, i, 3);
        EXPECT_LE(line[0], 12);
        EXPECT_LE(line[1], 31);
        EXPECT_NE(line[0], line[1]);
        EXPECT_GE(line[2], 35);
        months.insert(line[0]);
    }
    EXPECT_EQ(months, (std::set<int>{2, 12}));

    // No hot number can be a month: refused before anything is drawn.
    analysis.Numbers[play::scHot] = List({"40", "31", "13"});
    EXPECT_EQ(play::SmartTicketsRefusal(analysis, luckyDay, request),
              QStringLiteral("No Hot number of 12 or less is available for the month."));
    // One hot number for both the month and the day: the day has none left.
    analysis.Numbers[play::scHot] = List({"40", "11", "45"});
    EXPECT_EQ(play::SmartTicketsRefusal(analysis, luckyDay, request),
              QStringLiteral("No Hot number of 31 or less is available for the day."));
    EXPECT_THROW(play::MakeSmartTickets(analysis, luckyDay, request, drawn, sorted),
                 play::EDrawError);
}

TEST(SmartTicketsTest, DailyMillionsSlotOrderAndGroupRefusal) {
    TSmartAnalysis analysis;
    analysis.ColorGroupNumbers[play::scHot] = {List({"01R", "02R"}), List({"03W", "04W"}),
                                               List({"05B", "06B"})};
    analysis.ColorGroupNumbers[play::scPrior] = {List({"11R"}), List(), List()};
    analysis.ColorGroupNumbers[play::scCold] = {List(), List({"14W"}), List()};
    analysis.ColorGroupNumbers[play::scDue] = {List(), List(), List({"21B"})};
    const TLotteryInfo dm = Lottery(1, 6, 0, 1, 21);
    play::TSmartTicketRequest request;
    request.Counts = {3, 1, 1, 1};
    request.Tickets = 50;
    play::SetRandomSeed(5);
    play::TTicketStore drawn, sorted;
    play::MakeSmartTickets(analysis, dm, request, drawn, sorted);
    ASSERT_EQ(drawn.Count(), 50u);
    for (std::size_t i = 0; i < drawn.Count(); ++i) {
        // Slots 1 3 5 hot (R W B), 2 prior (R), 4 cold (W), 6 due (B).
        const std::vector<int> line = Fields(drawn, i, 6);
        EXPECT_TRUE(line[0] == 1 || line[0] == 2);
        EXPECT_EQ(line[1], 11);
        EXPECT_TRUE(line[2] == 3 || line[2] == 4);
        EXPECT_EQ(line[3], 14);
        EXPECT_TRUE(line[4] == 5 || line[4] == 6);
        EXPECT_EQ(line[5], 21);
        // Sorted within each group.
        const std::vector<int> order = Fields(sorted, i, 6);
        EXPECT_EQ(order, (std::vector<int>{line[0], 11, line[2], 14, line[4], 21}));
    }
    // Five hot numbers fill the slots 1 3 5 2 4; the prior number would need slot 6 (B).
    request.Counts = {5, 1, 0, 0};
    EXPECT_EQ(play::SmartTicketsRefusal(analysis, dm, request),
              QStringLiteral("The ticket needs 1 Prior numbers of group B, but only 0 are "
                             "available."));
    analysis.ColorGroupNumbers[play::scHot][1] = List({"03W"});
    request.Counts = {5, 1, 0, 0};
    EXPECT_EQ(play::SmartTicketsRefusal(analysis, dm, request),
              QStringLiteral("The ticket needs 2 Hot numbers of group W, but only 1 are "
                             "available."));
}

TEST(SmartTicketsTest, CountsBeyondTheListsAreRefused) {
    const TSmartAnalysis analysis = PlainLists();
    const TLotteryInfo lotto = Lottery(7, 6, 0, 1, 49);
    play::TSmartTicketRequest request;
    request.Counts = {0, 4, 2, 0};
    EXPECT_EQ(play::SmartTicketsRefusal(analysis, lotto, request),
              QStringLiteral("Only 3 Prior numbers are available."));
    request.Counts = {2, -1, 5, 0};
    EXPECT_EQ(play::SmartTicketsRefusal(analysis, lotto, request),
              QStringLiteral("The number of Prior numbers cannot be negative."));
    request.Counts = {5, 0, 0, 0};
    EXPECT_EQ(play::SmartTicketsRefusal(analysis, lotto, request),
              QStringLiteral("You must select only 6 numbers."));
}

TEST(SmartTicketsTest, KenoTicketsHoldTenNumbers) {
    TSmartAnalysis analysis;
    for (int v = 1; v <= 20; ++v)
        analysis.Numbers[play::scCold] << QString::fromStdString(play::NumberField(v));
    play::TSmartTicketRequest request;
    request.Counts = {0, 0, 10, 0};
    request.Tickets = 3;
    play::TTicketStore drawn, sorted;
    play::MakeSmartTickets(analysis, Lottery(3, 20, 0, 1, 80), request, drawn, sorted);
    EXPECT_EQ(drawn.Layout().K, 10);
    EXPECT_FALSE(drawn.Layout().Bonus);
    for (std::size_t i = 0; i < drawn.Count(); ++i) {
        const std::vector<int> line = Fields(drawn, i, 10);
        EXPECT_EQ(std::set<int>(line.begin(), line.end()).size(), 10u);
    }
}

TEST(SmartTicketsTest, SortedRowsHoldOnlyTheirOwnNumbers) {
    play::TTicketStore tickets(play::TTicketLayout::For(8, 5));
    tickets.Append(1, "4103220914"
                      "12");
    tickets.Append(2, "4807      "
                      "12");
    tickets.Append(3, "          "
                      "  ");
    const play::TTicketStore sorted = play::SortedTicketRows(tickets);
    EXPECT_EQ(sorted.Line(0), QStringLiteral("00001. 03 09 14 22 41  12"));
    EXPECT_EQ(sorted.Line(1), QStringLiteral("00002. 07 48           12"));
    EXPECT_EQ(sorted.Line(2), tickets.Line(2));
}

// The sorted view against a plain sort of each row's fields (std::stable_sort over the field
// texts, numbers ascending, empty fields last), for random rows of numbers, blanks and the odd
// half-blank field, whole rows and Daily Millions pairs.
TEST(SmartTicketsTest, SortedRowsMatchAPlainSortOfTheFields) {
    std::mt19937 random(4242);
    struct TShape {
        int gameType, k, group;
    };
    for (const TShape shape : {TShape{7, 6, 0}, TShape{8, 5, 0}, TShape{3, 10, 0}, TShape{1, 6, 2},
                               TShape{5, 3, 0}, TShape{7, 1, 0}}) {
        const play::TTicketLayout layout = play::TTicketLayout::For(shape.gameType, shape.k);
        play::TTicketStore tickets(layout);
        for (int i = 0; i < 3000; ++i) {
            std::string row;
            for (int j = 0; j < layout.K; ++j) {
                const unsigned roll = random() % 10;
                if (roll == 0)
                    row += "  ";
                else
                    row += play::NumberField(int(random() % (roll == 1 ? 10 : 100)));
            }
            if (layout.Bonus)
                row += random() % 3 ? play::NumberField(int(random() % 100)) : "  ";
            tickets.Append(std::uint32_t(i + 1), row);
        }
        const play::TTicketStore sorted = play::SortedTicketRows(tickets, shape.group);
        ASSERT_EQ(sorted.Count(), tickets.Count());
        const int group = shape.group > 0 ? shape.group : layout.K;
        for (std::size_t i = 0; i < tickets.Count(); ++i) {
            std::string expected(tickets.Row(i));
            for (int start = 0; start < layout.K; start += group) {
                std::vector<std::string> fields;
                for (int j = start; j < std::min(layout.K, start + group); ++j)
                    fields.emplace_back(tickets.Field(i, j));
                std::stable_sort(fields.begin(), fields.end(),
                                 [](const std::string& a, const std::string& b) {
                                     const bool emptyA = a == "  ", emptyB = b == "  ";
                                     return emptyA != emptyB ? emptyB : (!emptyA && a < b);
                                 });
                for (std::size_t f = 0; f < fields.size(); ++f)
                    expected.replace((start + f) * 2, 2, fields[f]);
            }
            ASSERT_EQ(sorted.Row(i), expected) << "ticket " << i + 1;
            ASSERT_EQ(sorted.Number(i), tickets.Number(i));
        }
    }
}

} // namespace
