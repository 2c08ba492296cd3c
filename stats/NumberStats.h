/*
 * The number statistics chart as plain functions: the classification of the numbers into
 * hot, prior, due and cold, the four lists and the average the window shows, the records of
 * its chart table and its printed report.
 */
#ifndef SORTILAN_STATS_NUMBERSTATS_H
#define SORTILAN_STATS_NUMBERSTATS_H

#include "stats/ChartData.h"
#include "stats/ChartItems.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace kit {
class TBaseReport;
}

namespace stats {

enum TNumberCategory { ncHot, ncPrior, ncCold, ncDue };

struct TCategoryEntry {
    int Number = 0;
    TNumberCategory Category = ncHot;
    int Count = 0;
};

// What ClassifyNumbers is given: the numbers listed (Lowest..Top), the hot cutoff and the
// drawing cutoff.
struct TClassifyInput {
    int Lowest = 1;
    int Top = 49;
    int HotCutoff = 10;
    int DrawingCutoff = 50;
};

struct TClassification {
    std::array<int, kNumberSlots> HotFrequency{};
    std::array<int, kNumberSlots> WindowFrequency{};
    std::array<int, kNumberSlots> SkipCount{};
    std::array<QString, kNumberSlots> LastHitDate;
    std::vector<int> PriorDraw; // values of the newest drawing at the analysed positions
    int HighestHot = 0;
    int HighestSkip = 0;
    int HighestWindow = 0;
    int WindowDrawings = 0;                  // drawings the window pass counted
    std::vector<TCategoryEntry> HotEntries;  // hot and prior, highest hot count first
    std::vector<TCategoryEntry> ColdEntries; // cold (never in the window), then by skip

    bool InLatestDrawing(int n) const;
};

// Classifies the numbers over `newestFirst`, the most recent drawings, the newest first.
// Only the first DrawingCutoff of them are used; fewer drawings than the cutoff simply make
// a shorter window. Values must lie in 0..99 (PositionValue guarantees it).
TClassification ClassifyNumbers(const std::vector<TDrawing>& newestFirst,
                                const TClassifyInput& input);

// Everything the statistics computation needs besides the drawings.
struct TStatsInput {
    TChartLottery Lottery;
    TBonusMode BonusMode = bmRegularOnly;
    int P1Width = 2;
    int HotCutoff = 10;
    int DrawingCutoff = 50;
};

// The window's lists, its average and the chart-table records.
struct TStatsResult {
    QStringList FrequencyList;
    QStringList HitIndexList;
    QStringList HotList;
    QStringList ColdList;
    QString AverageCaption = QStringLiteral("Average # Draws:");
    QString UseBonusCaption;
    std::vector<TChartRecord> Records; // one per listed number, in number order
};

// The drawings a statistics computation reads: this many of the most recent ones.
int StatsDrawingsNeeded(int drawingCutoff, int totalDrawings);

// The number path of the chart. Throws EChartError when there is nothing to divide by.
TStatsResult ComputeNumberStatistics(const std::vector<TDrawing>& newestFirst,
                                     const TStatsInput& input);

// The chart table of this chart. Its count fields are three digits wide, wider when
// `highestPossibleCount` (drawings times positions) needs more, so that no count is cut.
std::vector<TChartField> StatsChartLayout(int highestPossibleCount = 0);

// What the report prints: the window's lists and the values of its legend.
struct TStatsReportData {
    QString Description;
    QStringList FrequencyList;
    QStringList HitIndexList;
    QStringList HotList;
    QStringList ColdList;
    QString AverageCaption;
    int Rows = 0;
    int DrawingCutoff = 0;
    int HotCutoff = 0;
};

// Rows the report prints for a lottery in a bonus mode (digit games list ten digits).
int StatsReportRows(const TChartLottery& lottery, TBonusMode mode, int p1Width);

void StatsPrintHeader(kit::TBaseReport& report, const QString& description);
void StatsPrintBody(kit::TBaseReport& report, const TStatsReportData& data);

// The classification rule over the items of a colour-group or card chart (ChartItems.h):
// the rule of ClassifyNumbers with one table per group or suit, the highest hot, skip and
// window counts taken over all of them together, and an item in the latest drawing when
// one of that drawing's positions names it.
struct TItemEntry {
    int Item = 0;
    TNumberCategory Category = ncHot;
    int Count = 0;
};

struct TItemClassification {
    std::vector<int> HotFrequency;
    std::vector<int> WindowFrequency;
    std::vector<int> SkipCount;
    std::vector<QString> LastHitDate;
    std::vector<bool> InLatestDrawing;
    int HighestHot = 0;
    int HighestSkip = 0;
    int HighestWindow = 0;
    int WindowDrawings = 0;
    std::vector<TItemEntry> HotEntries;  // hot and prior, highest hot count first
    std::vector<TItemEntry> ColdEntries; // cold (never in the window), then by skip
};

// `listOrder` is the order of the items within one hot count and within one skip count;
// the items never drawn in the window are listed in item (grid) order.
TItemClassification ClassifyItems(const std::vector<TItemDrawing>& newestFirst, int itemCount,
                                  int hotCutoff, int drawingCutoff,
                                  const std::vector<int>& listOrder);

// The colour-group rule of Daily Millions on its own: `newestFirst` holds the values of
// positions 1..6 of the most recent drawings, the newest first. The 63 entries (n, group)
// are items ColorGroupItem(n, group); each group is classified from its own two positions,
// so a 7 drawn in group W leaves 07R alone. Lists run by count, then number, then R, W, B.
// A value outside 1..21 throws EChartError naming the drawing and the field.
TItemClassification ClassifyColorGroups(const std::vector<TDrawing>& newestFirst, int hotCutoff,
                                        int drawingCutoff);

// The statistics chart of Daily Millions (`TStatsForm.DailyMillions`): lists, average and
// records of the 63 entries. Ignores the bonus option; leaves UseBonusCaption empty.
TStatsResult ComputeColorGroupStatistics(const std::vector<TDrawing>& newestFirst, int hotCutoff,
                                         int drawingCutoff);

// The statistics chart of a card game (`TStatsForm.Cards` with `HotCards` and `ColdCards`):
// `newestFirst` holds the position texts of fields P1..P6 at most. Hot and skip lists run by
// suit, then rank; the frequency lists and the never-drawn cards by rank, then suit.
TStatsResult ComputeCardStatistics(const std::vector<TDrawingTexts>& newestFirst, int numbersDrawn,
                                   int hotCutoff, int drawingCutoff);

} // namespace stats

#endif
