/*
 * The items a chart counts, one layer for its three variants: the numbers of a number game,
 * the 63 colour-group entries of Daily Millions (numbers 1..21 in the groups R, W, B) and
 * the 52 cards of a card game. An item is an index into the variant's grid order:
 *   numbers       Lowest..Highest, row r holding Lowest + r;
 *   colour groups 01R, 01W, 01B, 02R, ... 21B: index (n - 1) * 3 + group;
 *   cards         0AC, 0AD, 0AH, 0AS, 02C, ... 0KS: index (rank - 1) * 4 + suit.
 * A drawing becomes the item of each analysed position (-1 when the position names none), so
 * the charts count items without knowing which variant they are in. Reading the drawings
 * checks every value before anything is counted: a bad field stops the chart with its message.
 */
#ifndef SORTILAN_STATS_CHARTITEMS_H
#define SORTILAN_STATS_CHARTITEMS_H

#include "engine/TblEngine.h"
#include "shell/LotteryInfo.h"
#include "stats/ChartData.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace stats {

// Colour groups: three groups of two positions each (R = P1, P2; W = P3, P4; B = P5, P6),
// each drawing from 1..21 on its own.
inline constexpr int kColorGroups = 3;
inline constexpr int kColorGroupPositions = 6;
inline constexpr int kColorGroupHighest = 21;
inline constexpr int kColorGroupItems = kColorGroups * kColorGroupHighest; // 63
// Cards: 13 ranks (ace 1 .. king 13) in the suits C, D, H, S; the card path reads at most
// the fields P1..P6.
inline constexpr int kSuits = 4;
inline constexpr int kRanks = 13;
inline constexpr int kCardItems = kSuits * kRanks; // 52
inline constexpr int kCardPositions = 6;

// The group of a position 1..6 (0 R, 1 W, 2 B); -1 for any other position.
int ColorGroupOfPosition(int position);
// The group letter of a group 0..2.
QChar ColorGroupLetter(int group);
int ColorGroupItem(int number, int group);
int CardItem(const shell::TCard& card);

// The card a position text names: the first blank is removed, the last character is the suit
// letter and the rest the rank text ("A", "2" .. "10", "J", "Q", "K"). A text with an unknown
// suit or an unknown rank names no card.
std::optional<shell::TCard> ReadCard(const QString& positionText);

// The items of one variant: how many there are, their grid labels (07, 07R, 0AC) and their
// chart-table texts (7, 7R, AC, 10H), both in grid order.
struct TChartItems {
    TChartPath Variant = TChartPath::Numbers;
    int Lowest = 1; // numbers: the number of the first row
    int Count = 0;
    QStringList Labels;
    QStringList NumberTexts;
};
TChartItems NumberItems(int lowest, int highest);
TChartItems ColorGroupItems();
TChartItems CardItems();

// One drawing as the items of its analysed positions, in position order; -1 where a
// position names no item (an unknown card, a value with no row).
struct TItemDrawing {
    QString Date;
    std::vector<int> Items;
};

// Number games: the value of each position as its row (value - lowest); values outside
// lowest..highest are read and left out.
std::vector<TItemDrawing> NumberItemDrawings(const std::vector<TDrawing>& drawings, int lowest,
                                             int highest);
// Daily Millions: positions 1..6 as colour-group entries. A value outside 1..21 throws
// EChartError naming the drawing and the field.
std::vector<TItemDrawing> ColorGroupItemDrawings(const std::vector<TDrawing>& drawings);
// Card games: each position text as its card.
std::vector<TItemDrawing> CardItemDrawings(const std::vector<TDrawingTexts>& drawings);

// The variant of a chart with its items and its drawings, read once from the drawing table.
struct TItemWindow {
    TChartItems Items;
    std::vector<TItemDrawing> Drawings; // the newest first
    int RegularSlots = 0;               // slots of Items before the first bonus position
};

// Reads the `count` most recent drawings of the variant `path` (never None): the number
// variant over the positions and rows of `range`, the colour groups over positions 1..6 and
// the cards over positions 1..min(NumbersDrawn, 6).
TItemWindow LoadItemWindow(tbl::TEngine& drawings, TChartPath path, const TChartLottery& lottery,
                           const TBonusRange& range, int count);

} // namespace stats

#endif
