// The drawings of a daily Keno game (20 numbers of 1..80) for the chart benchmarks: shuffled
// with a fixed seed, one a day from 01/01/1995 on, so that every run counts the same numbers.
#ifndef SORTILAN_BENCH_KENODRAWINGS_H
#define SORTILAN_BENCH_KENODRAWINGS_H

#include "engine/TblEngine.h"
#include "stats/ChartData.h"

#include <QDate>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline constexpr int kKenoNumbersDrawn = 20;
inline constexpr int kKenoHighest = 80;

// Appends `count` drawings to the open table through `engine` (fields DRAWDATE, P1..P20).
inline void AppendKenoDrawings(tbl::TTable& table, tbl::TEngine& engine, int count) {
    std::mt19937 random(2026);
    std::vector<int> pool(kKenoHighest);
    std::iota(pool.begin(), pool.end(), 1);
    QDate date(1995, 1, 1);
    for (int i = 0; i < count; ++i, date = date.addDays(1)) {
        std::shuffle(pool.begin(), pool.end(), random);
        table.AppendBlankRecord();
        engine.ReplaceField("DRAWDATE", tbl::TEngine::rfDateText,
                            date.toString("MM/dd/yyyy").toStdString());
        for (int p = 0; p < kKenoNumbersDrawn; ++p)
            engine.ReplaceField("P" + std::to_string(p + 1), tbl::TEngine::rfText,
                                stats::NumberText(pool[std::size_t(p)]).toStdString());
        table.PostEdit();
    }
}

} // namespace bench

#endif
