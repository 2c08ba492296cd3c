/*
 * The repeating pairs and triples chart without a window: how often each pair (triple) of
 * values was drawn together in the analysed drawings, how many pairs (triples) share each
 * count, the occurrence lines, and the pairs (triples) of one count.
 *
 * Counting follows the chart's rules: each drawing's values are sorted and every two (three)
 * positions form a group, so a value drawn twice in one drawing (a repeated digit, or one
 * number drawn as a regular and a bonus number) counts its groups twice and forms an equal
 * group. Equal groups count towards the highest count but are never listed, and neither are
 * groups with a value outside the lottery's LowestNumber..HighestNumber.
 *
 * The counters are one flat array of 32-bit counters over the values that occur (and those
 * the lottery draws), indexed by the sorted group (a <= b <= c), with the offset of each
 * (a, b) so that counting steps through c. 100 values at most, so the array never exceeds
 * 172k slots whatever the number of drawings (80 Keno numbers take 88,560), and no count
 * wraps. Drawings can be counted one at a time as they are read.
 */
#ifndef SORTILAN_STATS_PAIRCHART_H
#define SORTILAN_STATS_PAIRCHART_H

#include "stats/ChartData.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace stats {

enum class TPairKind { Pairs, Triples };

// A pair (the third value unused) or a triple of numbers, ascending.
using TNumberGroup = std::array<std::uint8_t, 3>;

class TPairCounts {
public:
    TPairCounts() = default;
    // Empty counters of `kind`: the values low..high have their slots from the start, any
    // other value gets them when it first occurs.
    TPairCounts(TPairKind kind, int low, int high);
    // The counters of the drawings' values.
    TPairCounts(TPairKind kind, const std::vector<TDrawing>& drawings);

    // Counts the groups of one drawing's values (any order, each 0..99; a value outside
    // throws EChartError naming the drawing and the field, before anything is counted).
    void Add(const TDrawing& drawing);

    TPairKind Kind() const { return kind_; }
    // The counter of a group of values in any order; 0 for values that never occurred.
    std::uint32_t Count(int a, int b, int c = 0) const;
    // The largest counter, equal groups included.
    std::uint32_t HighestCount() const;
    // Entry c: how many groups of distinct numbers in low..high were drawn exactly c times,
    // for c from 0 to the highest count (entries 0 and 1 stay 0). One pass over the counters.
    std::vector<std::uint32_t> SetCounts(int low, int high) const;
    // The groups of distinct numbers in low..high drawn exactly `count` (2 or more) times,
    // ascending by the first number, then the second, then the third.
    std::vector<TNumberGroup> GroupsWithCount(std::uint32_t count, int low, int high) const;

private:
    // Lays the counters out for the values marked present, keeping every count so far.
    void Layout(const std::array<bool, kNumberSlots>& present);
    std::size_t Slot(int ra, int rb, int rc) const;
    // Calls visit(group, counter) for every group of distinct numbers in low..high, ascending.
    template <typename Visit> void ForEachListedGroup(int low, int high, Visit&& visit) const;

    TPairKind kind_ = TPairKind::Pairs;
    std::vector<std::uint8_t> values_;              // the values with slots, ascending
    std::array<std::int16_t, kNumberSlots> rank_{}; // value -> index in values_, -1 if none
    std::vector<std::uint32_t> offsets_; // first slot of (a, b) (triples) or of a (pairs)
    std::vector<std::uint32_t> counters_;
};

// One line of the occurrence list, with the count it stands for.
struct TOccurrenceLine {
    std::uint32_t Count = 0;
    std::uint32_t Sets = 0;
    QString Text;
};

// The occurrence lines from the highest count down to 2: pairs only the counts with sets,
// triples every count.
std::vector<TOccurrenceLine> OccurrenceLines(TPairKind kind,
                                             const std::vector<std::uint32_t>& setCounts);
// "   " + the count (two digits at least) + 14 blanks + "(" + the sets (three digits at
// least, never cut) + ")".
QString OccurrenceLineText(std::uint32_t count, std::uint32_t sets);
// The count as the occurrence line shows it: two digits at least.
QString OccurrenceCountText(std::uint32_t count);
// A pair line: ten blanks and "01 - 02"; a triple line: eight blanks and "01 - 02 - 03".
QString GroupLine(TPairKind kind, const TNumberGroup& group);

// The drawing positions counted: all of them with the bonus numbers, else the regular ones.
int PairPositionCount(const TChartLottery& lottery, bool includeBonus);
// "Include Bonus #" is offered when the lottery has bonus numbers and is no Tri-State game.
bool PairBonusOffered(const TChartLottery& lottery);

// The whole chart of one computation.
struct TPairChart {
    TPairCounts Counts;
    std::vector<TOccurrenceLine> Lines;
};
// The chart of counters made by the caller (the window counts while it reads the table).
TPairChart PairChartOf(TPairCounts counts, const TChartLottery& lottery);
TPairChart ComputePairChart(TPairKind kind, const std::vector<TDrawing>& drawings,
                            const TChartLottery& lottery);

} // namespace stats

#endif
