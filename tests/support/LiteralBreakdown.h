// The category breakdown written as a walk over the table would apply it, with the literal
// look-back (every position of a drawing against every position of each of the hot-cutoff
// drawings before it): the reference the sliding CategoryBreakdown is tested and timed
// against. `newestFirst` must hold the window and the whole look-back.
#ifndef SORTILAN_TESTS_SUPPORT_LITERALBREAKDOWN_H
#define SORTILAN_TESTS_SUPPORT_LITERALBREAKDOWN_H

#include "stats/CategoryBreakdown.h"

#include <algorithm>
#include <vector>

namespace testsupport {

using stats::TBreakdownRow;
using stats::TDrawing;

inline std::vector<TBreakdownRow> LiteralBreakdown(const std::vector<TDrawing>& newestFirst,
                                                   int window, int hot) {
    const int total = int(newestFirst.size());
    const auto at = [&](int i) -> const TDrawing& { return newestFirst[total - 1 - i]; };
    const int start = total - window;
    int frequency[100] = {};
    int highest = 0;
    for (int i = start; i < total; ++i)
        for (int v : at(i).Values)
            highest = std::max(highest, ++frequency[v]);
    std::vector<TBreakdownRow> rows;
    for (int i = start; i < total; ++i) {
        const TDrawing& d = at(i);
        const std::size_t n = d.Values.size();
        TBreakdownRow row;
        row.Date = d.Date;
        for (int v : d.Values) {
            const int range = v <= 10 ? 0 : v >= 91 ? 9 : (v - 1) / 10;
            ++row.Ranges[range];
            row.Sum += v;
            (v % 2 == 1 ? row.Odd : row.Even)++;
        }
        std::vector<int> hotCount(n, 0), priorCount(n, 0);
        for (int k = 1; k <= hot; ++k) {
            const TDrawing& earlier = at(i - k);
            for (std::size_t p = 0; p < n; ++p)
                for (int q : earlier.Values)
                    if (d.Values[p] == q) {
                        ++hotCount[p];
                        if (k == 1)
                            ++priorCount[p];
                    }
        }
        for (int v : d.Values)
            highest = std::max(highest, ++frequency[v]);
        int hotOrPrior = 0;
        for (std::size_t p = 0; p < n; ++p) {
            if (hotCount[p] > 0)
                ++hotOrPrior;
            else if (frequency[d.Values[p]] - 1 >= 3 * highest / 4)
                ++row.Due;
            if (priorCount[p] > 0)
                ++row.Prior;
        }
        row.Hot = hotOrPrior - row.Prior;
        row.Cold = int(n) - row.Hot - row.Prior - row.Due;
        rows.push_back(row);
    }
    return rows;
}

} // namespace testsupport

#endif
