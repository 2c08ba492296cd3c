/*
 * Counts how often each pair or triple of drawn values occurs, keeping the counters in one flat
 * array keyed by value rank, and turns those counts into the chart's occurrence lines and group
 * lines. A TPairCounts is either laid out for a range up front or built empty; Add then feeds it
 * one drawing at a time. Add re-lays the array through Layout whenever a value without a slot
 * appears, and that move keeps every count already made. SetCounts and GroupsWithCount read only
 * groups of distinct listed numbers through ForEachListedGroup. The free functions format those
 * results and pick the positions and bonus option for a lottery.
 */
#include "stats/PairChart.h"

#include <algorithm>

namespace stats {

namespace {

// A drawing has at most 22 positions (fields P1..P22).
constexpr int kMaxPositions = 22;

} // namespace

// The range is clamped to the slot range, so a low above high or a negative low only marks fewer
// values; TPairCounts(kind, 0, -1) marks none.
TPairCounts::TPairCounts(TPairKind kind, int low, int high) : kind_(kind) {
    std::array<bool, kNumberSlots> present{};
    for (int value = std::max(low, 0); value <= std::min(high, kNumberSlots - 1); ++value)
        present[std::size_t(value)] = true;
    Layout(present);
}

// Starts with no slots at all, so each value gets its slot the first time a drawing holds it.
TPairCounts::TPairCounts(TPairKind kind, const std::vector<TDrawing>& drawings)
    : TPairCounts(kind, 0, -1) {
    for (const TDrawing& drawing : drawings)
        Add(drawing);
}

// Ranks follow ascending value order, so a group sorted by value is also sorted by rank. Example
// of the pair layout for 3 values: offsets 0, 3, 5 and 6 counters, so the group (rank 1, rank 2)
// sits at slot 3 + 1 = 4.
void TPairCounts::Layout(const std::array<bool, kNumberSlots>& present) {
    std::vector<std::uint8_t> values;
    std::array<std::int16_t, kNumberSlots> rank;
    rank.fill(-1);
    for (int value = 0; value < kNumberSlots; ++value)
        if (present[std::size_t(value)]) {
            rank[std::size_t(value)] = std::int16_t(values.size());
            values.push_back(std::uint8_t(value));
        }

    // Slots: (a, a..m-1) for pairs; (a, b, b..m-1) for every a <= b for triples.
    const std::size_t m = values.size();
    std::vector<std::uint32_t> offsets;
    std::uint32_t next = 0;
    if (kind_ == TPairKind::Pairs) {
        offsets.resize(m);
        for (std::size_t a = 0; a < m; ++a) {
            offsets[a] = next;
            next += std::uint32_t(m - a);
        }
    } else {
        // Triples use an m-by-m offset table in which only the cells with b >= a are filled. For m
        // = 3 this gives 10 counters, one for each sorted (a, b, c).
        offsets.assign(m * m, 0);
        for (std::size_t a = 0; a < m; ++a)
            for (std::size_t b = a; b < m; ++b) {
                offsets[a * m + b] = next;
                next += std::uint32_t(m - b);
            }
    }
    std::vector<std::uint32_t> counters(next, 0);

    // The counts so far move to their new slots.
    const std::size_t old = values_.size();
    // Slot still reads the old values_ and offsets_ here, which is why the members are replaced
    // only after every count has moved.
    const auto carry = [&](std::size_t a, std::size_t b, std::size_t c) {
        const std::uint32_t count = counters_[Slot(int(a), int(b), int(c))];
        if (count == 0)
            return;
        // The new present set contains all the old values, and ranks keep value order, so ra <= rb
        // <= rc still holds and the new slot formula stays valid.
        const std::size_t ra = std::size_t(rank[values_[a]]);
        const std::size_t rb = std::size_t(rank[values_[b]]);
        const std::size_t rc = std::size_t(rank[values_[c]]);
        counters[kind_ == TPairKind::Pairs ? offsets[ra] + (rb - ra)
                                           : offsets[ra * m + rb] + (rc - rb)] = count;
    };
    for (std::size_t a = 0; a < old; ++a)
        for (std::size_t b = a; b < old; ++b) {
            // For pairs the third index is passed equal to b only because Slot ignores it.
            if (kind_ == TPairKind::Pairs)
                carry(a, b, b);
            else
                for (std::size_t c = b; c < old; ++c)
                    carry(a, b, c);
        }

    values_ = std::move(values);
    rank_ = rank;
    offsets_ = std::move(offsets);
    counters_ = std::move(counters);
}

void TPairCounts::Add(const TDrawing& drawing) {
    const std::size_t n = drawing.Values.size();
    // Checked before anything is counted, because the ranks buffer below holds at most
    // kMaxPositions entries.
    if (n > std::size_t(kMaxPositions))
        throw EChartError(QStringLiteral("The drawing of %1 has more than %2 numbers.")
                              .arg(drawing.Date.trimmed())
                              .arg(kMaxPositions));
    // Every value is checked in this first pass, before Layout or any counting, so a drawing that
    // throws leaves the counters as they were.
    bool unseen = false;
    for (std::size_t i = 0; i < n; ++i) {
        const int value = drawing.Values[i];
        if (value < 0 || value >= kNumberSlots) {
            // Throws the message naming the drawing and the field.
            PositionValue(QString::number(value), drawing.Date, int(i) + 1);
        }
        unseen = unseen || rank_[std::size_t(value)] < 0;
    }
    // The new layout adds the drawing's values to the present ones; only values_ is kept, so slots
    // come from earlier layouts and from this drawing.
    if (unseen) {
        std::array<bool, kNumberSlots> present{};
        for (std::uint8_t value : values_)
            present[value] = true;
        for (int value : drawing.Values)
            present[std::size_t(value)] = true;
        Layout(present);
    }

    std::array<std::uint32_t, kMaxPositions> ranks{};
    for (std::size_t i = 0; i < n; ++i)
        ranks[i] = std::uint32_t(rank_[std::size_t(drawing.Values[i])]);
    // Sorting the ranks puts each group in the a <= b <= c order that the slots use. A value drawn
    // twice gives equal ranks and so lands in the equal group's slot.
    std::sort(ranks.begin(), ranks.begin() + std::ptrdiff_t(n));
    std::uint32_t* counters = counters_.data();
    const std::size_t m = values_.size();
    if (kind_ == TPairKind::Pairs) {
        for (std::size_t a = 0; a + 1 < n; ++a) {
            // offsets_[ra] >= ra, so the row start never lies before the array.
            std::uint32_t* row = counters + (offsets_[ranks[a]] - ranks[a]);
            for (std::size_t b = a + 1; b < n; ++b)
                ++row[ranks[b]];
        }
        return;
    }
    for (std::size_t a = 0; a + 2 < n; ++a)
        for (std::size_t b = a + 1; b + 1 < n; ++b) {
            // The row is shifted back by ranks[b] so that row[rc] equals Slot(ra, rb, rc) without
            // a subtraction inside the loop.
            std::uint32_t* row = counters + (offsets_[ranks[a] * m + ranks[b]] - ranks[b]);
            for (std::size_t c = b + 1; c < n; ++c)
                ++row[ranks[c]];
        }
}

std::uint32_t TPairCounts::HighestCount() const {
    // Gives 0 when no value has a slot yet.
    return counters_.empty() ? 0 : *std::max_element(counters_.begin(), counters_.end());
}

std::size_t TPairCounts::Slot(int ra, int rb, int rc) const {
    const std::size_t m = values_.size();
    if (kind_ == TPairKind::Pairs)
        return offsets_[std::size_t(ra)] + std::size_t(rb - ra);
    return offsets_[std::size_t(ra) * m + std::size_t(rb)] + std::size_t(rc - rb);
}

// Takes values, not ranks. With pairs the third argument is never checked or mapped, and Slot
// ignores it.
std::uint32_t TPairCounts::Count(int a, int b, int c) const {
    const std::size_t size = kind_ == TPairKind::Pairs ? 2 : 3;
    std::array<int, 3> ranks = {a, b, c};
    for (std::size_t i = 0; i < size; ++i) {
        if (ranks[i] < 0 || ranks[i] >= kNumberSlots || rank_[std::size_t(ranks[i])] < 0)
            return 0;
        ranks[i] = rank_[std::size_t(ranks[i])];
    }
    std::sort(ranks.begin(), ranks.begin() + std::ptrdiff_t(size));
    return counters_[Slot(ranks[0], ranks[1], ranks[2])];
}

template <typename Visit>
void TPairCounts::ForEachListedGroup(int low, int high, Visit&& visit) const {
    // The ranks of the listed numbers form one run, the values being ascending.
    const auto first = std::lower_bound(values_.begin(), values_.end(), std::max(low, 0));
    // The upper bound is clamped to 99 and the lower one to 0, so an out-of-range lottery limit
    // still yields a valid run of ranks.
    const auto last = std::upper_bound(values_.begin(), values_.end(), std::min(high, 99));
    const std::size_t lo = std::size_t(first - values_.begin());
    const std::size_t hi = std::size_t(last - values_.begin());
    const std::size_t m = values_.size();
    TNumberGroup group{};
    if (kind_ == TPairKind::Pairs) {
        for (std::size_t a = lo; a < hi; ++a) {
            group[0] = values_[a];
            const std::uint32_t* row = counters_.data() + (offsets_[a] - a);
            // b starts at a + 1 (and c at b + 1), so equal groups are skipped even though their
            // counters exist.
            for (std::size_t b = a + 1; b < hi; ++b) {
                group[1] = values_[b];
                visit(group, row[b]);
            }
        }
        return;
    }
    for (std::size_t a = lo; a < hi; ++a) {
        group[0] = values_[a];
        for (std::size_t b = a + 1; b < hi; ++b) {
            group[1] = values_[b];
            const std::uint32_t* row = counters_.data() + (offsets_[a * m + b] - b);
            for (std::size_t c = b + 1; c < hi; ++c) {
                group[2] = values_[c];
                visit(group, row[c]);
            }
        }
    }
}

std::vector<std::uint32_t> TPairCounts::SetCounts(int low, int high) const {
    // The size is the highest count plus one, so every visited counter indexes in range. For
    // example, a highest count of 5 gives entries 0..5.
    std::vector<std::uint32_t> sets(std::size_t(HighestCount()) + 1, 0);
    ForEachListedGroup(low, high, [&sets](const TNumberGroup&, std::uint32_t count) {
        if (count >= 2)
            ++sets[count];
    });
    return sets;
}

std::vector<TNumberGroup> TPairCounts::GroupsWithCount(std::uint32_t count, int low,
                                                       int high) const {
    std::vector<TNumberGroup> groups;
    // Counts below 2 are never listed, matching the zero entries 0 and 1 of SetCounts.
    if (count < 2)
        return groups;
    ForEachListedGroup(low, high, [&groups, count](const TNumberGroup& group, std::uint32_t n) {
        if (n == count)
            groups.push_back(group);
    });
    return groups;
}

QString OccurrenceCountText(std::uint32_t count) {
    // Example: 7 gives "07" and 123 gives "123", since the width is a minimum.
    return QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

QString OccurrenceLineText(std::uint32_t count, std::uint32_t sets) {
    return QStringLiteral("   ") + OccurrenceCountText(count) + QString(14, QLatin1Char(' ')) +
           QStringLiteral("(%1)").arg(sets, 3, 10, QLatin1Char('0'));
}

std::vector<TOccurrenceLine> OccurrenceLines(TPairKind kind,
                                             const std::vector<std::uint32_t>& setCounts) {
    std::vector<TOccurrenceLine> lines;
    // The loop walks c from the last index down to 2. A vector of size 6 yields counts 5, 4, 3 and
    // 2; a size of 2 or less yields no lines.
    for (std::size_t c = setCounts.size(); c-- > 2;) {
        const std::uint32_t sets = setCounts[c];
        if (kind == TPairKind::Pairs && sets == 0)
            continue;
        lines.push_back({std::uint32_t(c), sets, OccurrenceLineText(std::uint32_t(c), sets)});
    }
    return lines;
}

QString GroupLine(TPairKind kind, const TNumberGroup& group) {
    if (kind == TPairKind::Pairs)
        return QString(10, QLatin1Char(' ')) + NumberText(group[0]) + QStringLiteral(" - ") +
               NumberText(group[1]);
    return QString(8, QLatin1Char(' ')) + NumberText(group[0]) + QStringLiteral(" - ") +
           NumberText(group[1]) + QStringLiteral(" - ") + NumberText(group[2]);
}

int PairPositionCount(const TChartLottery& lottery, bool includeBonus) {
    return includeBonus ? lottery.NumbersDrawn : lottery.RegularCount();
}

bool PairBonusOffered(const TChartLottery& lottery) {
    // Bonus is offered only for lotteries with bonus numbers whose GameType is not 10.
    return lottery.BonusNumbers > 0 && lottery.GameType != 10;
}

TPairChart PairChartOf(TPairCounts counts, const TChartLottery& lottery) {
    TPairChart chart;
    chart.Counts = std::move(counts);
    // Set counts are restricted to the lottery's own LowestNumber..HighestNumber, so slots made
    // for bonus values or stray values never produce lines.
    chart.Lines = OccurrenceLines(
        chart.Counts.Kind(), chart.Counts.SetCounts(lottery.LowestNumber, lottery.HighestNumber));
    return chart;
}

TPairChart ComputePairChart(TPairKind kind, const std::vector<TDrawing>& drawings,
                            const TChartLottery& lottery) {
    return PairChartOf(TPairCounts(kind, drawings), lottery);
}

} // namespace stats
