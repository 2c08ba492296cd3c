/*
 * The category breakdown: for each drawing of an analysis window, how many of its numbers
 * were hot, prior, due and cold at that drawing, judged against the drawings before it, and
 * from the same reading its counts per range of ten, its sum and its odd and even numbers.
 *
 * It works on drawings in memory (LoadRecentDrawings reads them from the drawing table) and
 * knows nothing of bonus modes: the caller passes the values of the positions it analyses,
 * the drawing summary those of its bonus mode, the smart numbers the regular positions only.
 *
 * At drawing D, for each of D's numbers:
 * - prior: it occurs in the drawing just before D (only when the hot cutoff is 1 or more);
 * - hot: it occurs in one of the `hotCutoff` drawings before D, but not in the one just before;
 * - due: neither, and its frequency minus one reaches three quarters (integer division) of
 *   the highest frequency, where the frequency table holds the whole window once plus every
 *   drawing of the window handled so far, D included;
 * - cold: the rest.
 * Each position is judged by itself, so a number drawn twice in D counts twice. Numbers are
 * the same when their values are equal.
 *
 * Cost: each drawing costs only its own positions. The counts of the `hotCutoff` drawings
 * before D and of the drawing just before D slide along with D, so the hot cutoff does not
 * change the running time.
 */
#ifndef SORTILAN_STATS_CATEGORYBREAKDOWN_H
#define SORTILAN_STATS_CATEGORYBREAKDOWN_H

#include "stats/ChartData.h"

#include <array>
#include <vector>

namespace stats {

// The ranges of ten: values up to 10 (0 included), 11 to 20, ..., 81 to 90, 91 and above.
inline constexpr int kRangeCount = 10;
// The range a value falls in, 0 to 9.
int RangeOfValue(int value);

// What the breakdown gives for one drawing of the window.
struct TBreakdownRow {
    QString Date;
    std::array<int, kRangeCount> Ranges{};
    int Hot = 0;
    int Prior = 0;
    int Due = 0;
    int Cold = 0;
    int Sum = 0;
    int Odd = 0;
    int Even = 0;

    bool operator==(const TBreakdownRow&) const = default;
};

// The breakdown of the `window` most recent drawings of `newestFirst`, oldest first.
// `newestFirst` holds the analysed position values of the most recent drawings, the newest
// first (as LoadRecentDrawings gives them): the window's drawings followed by the
// `hotCutoff` drawings before them, which are read for the look-back but not listed. Every
// drawing has the same number of positions. When fewer drawings are given, the window
// shrinks to those given and a look-back stops at the oldest drawing given. Throws
// EChartError for a value outside 0..99.
std::vector<TBreakdownRow> CategoryBreakdown(const std::vector<TDrawing>& newestFirst, int window,
                                             int hotCutoff);

} // namespace stats

#endif
