/*
 * Computes the category breakdown row by row. Every drawing is checked first. The window is then
 * walked oldest first while a frequency table, the look-back counts and the previous-drawing
 * counts are updated in step, so each row is judged against the drawings before it. Range, sum and
 * parity come from the same pass over a drawing's values.
 */
#include "stats/CategoryBreakdown.h"

#include <algorithm>

namespace stats {

namespace {

using TValueCounts = std::array<int, kNumberSlots>;

// Runs over every drawing given, look-back ones included, so a bad value stops the breakdown
// before any row is built and before any value indexes a counter table.
void CheckValues(const TDrawing& drawing) {
    for (int value : drawing.Values)
        if (value < 0 || value >= kNumberSlots)
            throw EChartError(QStringLiteral("The drawing of %1 holds %2; drawing numbers must "
                                             "lie between 0 and 99.")
                                  .arg(drawing.Date.trimmed())
                                  .arg(value));
}

void Add(TValueCounts& counts, const TDrawing& drawing, int step) {
    for (int value : drawing.Values)
        counts[value] += step;
}

} // namespace

int RangeOfValue(int value) {
    // Example: 0 and 10 give range 0, 11 and 20 give 1, and 91 and 99 give 9. The cap keeps any
    // larger value in range 9.
    return value <= 10 ? 0 : std::min(kRangeCount - 1, (value - 1) / 10);
}

std::vector<TBreakdownRow> CategoryBreakdown(const std::vector<TDrawing>& newestFirst, int window,
                                             int hotCutoff) {
    for (const TDrawing& drawing : newestFirst)
        CheckValues(drawing);
    const int total = int(newestFirst.size());
    // Asking for more drawings than are given makes the window all of them, which leaves nothing
    // for the look-back.
    window = std::clamp(window, 0, total);
    // A negative cutoff counts as 0, so recent and previous stay empty and every number is due or
    // cold.
    hotCutoff = std::max(0, hotCutoff);
    // Drawing i in oldest-first order; the window is start..total - 1.
    const auto at = [&](int i) -> const TDrawing& { return newestFirst[total - 1 - i]; };
    // Example: 12 drawings with a window of 10 give a start of 2, so oldest-first drawings 0 and 1
    // serve only as look-back.
    const int start = total - window;

    // The frequency table starts with the window counted once.
    TValueCounts frequency{};
    int highest = 0;
    const auto raise = [&](const TDrawing& drawing) {
        for (int value : drawing.Values)
            highest = std::max(highest, ++frequency[value]);
    };
    for (int i = start; i < total; ++i)
        raise(at(i));

    // The occurrences of each value in the `hotCutoff` drawings before the one at hand, and
    // in the drawing just before it (which makes a number prior only when it is among them).
    TValueCounts recent{};
    TValueCounts previous{};
    // Stops at the oldest drawing given, so a short look-back counts fewer than hotCutoff
    // drawings.
    for (int k = 1; k <= hotCutoff && start - k >= 0; ++k)
        Add(recent, at(start - k), +1);
    if (hotCutoff >= 1 && start >= 1)
        Add(previous, at(start - 1), +1);

    std::vector<TBreakdownRow> rows;
    rows.reserve(std::size_t(window));
    for (int i = start; i < total; ++i) {
        const TDrawing& drawing = at(i);
        TBreakdownRow row;
        row.Date = drawing.Date;
        for (int value : drawing.Values) {
            ++row.Ranges[RangeOfValue(value)];
            row.Sum += value;
            ++((value & 1) ? row.Odd : row.Even);
        }
        // Raised before the floor is taken, so D's own values count and highest can grow. Example:
        // a highest of 9 gives a floor of 27 / 4 = 6, so a value needs a frequency of 7 or more to
        // be due.
        raise(drawing);
        const int dueFloor = 3 * highest / 4;
        int hotOrPrior = 0;
        for (int value : drawing.Values) {
            // previous holds the newest of the drawings in recent, so a prior number is always
            // also in recent and is split off from the hot ones here.
            if (recent[value] > 0) {
                ++hotOrPrior;
                if (previous[value] > 0)
                    ++row.Prior;
            } else if (frequency[value] - 1 >= dueFloor) {
                ++row.Due;
            }
        }
        row.Hot = hotOrPrior - row.Prior;
        row.Cold = int(drawing.Values.size()) - hotOrPrior - row.Due;
        rows.push_back(std::move(row));

        // Slides both counts past D. recent drops drawing i - hotCutoff and takes D, so it holds
        // the hotCutoff drawings before the next one; previous swaps drawing i - 1 for D.
        if (hotCutoff >= 1) {
            if (i - hotCutoff >= 0)
                Add(recent, at(i - hotCutoff), -1);
            Add(recent, drawing, +1);
            if (i >= 1)
                Add(previous, at(i - 1), -1);
            Add(previous, drawing, +1);
        }
    }
    return rows;
}

} // namespace stats
