#include "stats/PairChart.h"

#include <algorithm>

namespace stats {

namespace {

// A drawing has at most 22 positions (fields P1..P22).
constexpr int kMaxPositions = 22;

} // namespace

TPairCounts::TPairCounts(TPairKind kind, const std::vector<TDrawing>& drawings) : kind_(kind) {
    // The values that occur, checked before anything is counted.
    std::array<bool, kNumberSlots> seen{};
    for (const TDrawing& drawing : drawings) {
        if (drawing.Values.size() > std::size_t(kMaxPositions))
            throw EChartError(QStringLiteral("The drawing of %1 has more than %2 numbers.")
                                  .arg(drawing.Date.trimmed())
                                  .arg(kMaxPositions));
        for (std::size_t i = 0; i < drawing.Values.size(); ++i) {
            const int value = drawing.Values[i];
            if (value < 0 || value >= kNumberSlots) {
                // Throws the message naming the drawing and the field.
                PositionValue(QString::number(value), drawing.Date, int(i) + 1);
            }
            seen[std::size_t(value)] = true;
        }
    }
    rank_.fill(-1);
    for (int value = 0; value < kNumberSlots; ++value)
        if (seen[std::size_t(value)]) {
            rank_[std::size_t(value)] = std::int16_t(values_.size());
            values_.push_back(std::uint8_t(value));
        }

    // Slots: (a, a..m-1) for pairs; (a, b, b..m-1) for every a <= b for triples.
    const std::size_t m = values_.size();
    std::uint32_t next = 0;
    if (kind_ == TPairKind::Pairs) {
        offsets_.resize(m);
        for (std::size_t a = 0; a < m; ++a) {
            offsets_[a] = next;
            next += std::uint32_t(m - a);
        }
    } else {
        offsets_.assign(m * m, 0);
        for (std::size_t a = 0; a < m; ++a)
            for (std::size_t b = a; b < m; ++b) {
                offsets_[a * m + b] = next;
                next += std::uint32_t(m - b);
            }
    }
    counters_.assign(next, 0);

    std::array<std::uint32_t, kMaxPositions> ranks{};
    for (const TDrawing& drawing : drawings) {
        const std::size_t n = drawing.Values.size();
        for (std::size_t i = 0; i < n; ++i)
            ranks[i] = std::uint32_t(rank_[std::size_t(drawing.Values[i])]);
        std::sort(ranks.begin(), ranks.begin() + std::ptrdiff_t(n));
        std::uint32_t* counters = counters_.data();
        if (kind_ == TPairKind::Pairs) {
            for (std::size_t a = 0; a + 1 < n; ++a) {
                // offsets_[ra] >= ra, so the row start never lies before the array.
                std::uint32_t* row = counters + (offsets_[ranks[a]] - ranks[a]);
                for (std::size_t b = a + 1; b < n; ++b)
                    ++row[ranks[b]];
            }
        } else {
            for (std::size_t a = 0; a + 2 < n; ++a)
                for (std::size_t b = a + 1; b + 1 < n; ++b) {
                    std::uint32_t* row = counters + (offsets_[ranks[a] * m + ranks[b]] - ranks[b]);
                    for (std::size_t c = b + 1; c < n; ++c)
                        ++row[ranks[c]];
                }
        }
    }
    if (!counters_.empty())
        highest_ = *std::max_element(counters_.begin(), counters_.end());
}

std::size_t TPairCounts::Slot(int ra, int rb, int rc) const {
    const std::size_t m = values_.size();
    if (kind_ == TPairKind::Pairs)
        return offsets_[std::size_t(ra)] + std::size_t(rb - ra);
    return offsets_[std::size_t(ra) * m + std::size_t(rb)] + std::size_t(rc - rb);
}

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
    const auto last = std::upper_bound(values_.begin(), values_.end(), std::min(high, 99));
    const std::size_t lo = std::size_t(first - values_.begin());
    const std::size_t hi = std::size_t(last - values_.begin());
    const std::size_t m = values_.size();
    TNumberGroup group{};
    if (kind_ == TPairKind::Pairs) {
        for (std::size_t a = lo; a < hi; ++a) {
            group[0] = values_[a];
            const std::uint32_t* row = counters_.data() + (offsets_[a] - a);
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
    std::vector<std::uint32_t> sets(std::size_t(highest_) + 1, 0);
    ForEachListedGroup(low, high, [&sets](const TNumberGroup&, std::uint32_t count) {
        if (count >= 2)
            ++sets[count];
    });
    return sets;
}

std::vector<TNumberGroup> TPairCounts::GroupsWithCount(std::uint32_t count, int low,
                                                       int high) const {
    std::vector<TNumberGroup> groups;
    if (count < 2)
        return groups;
    ForEachListedGroup(low, high, [&groups, count](const TNumberGroup& group, std::uint32_t n) {
        if (n == count)
            groups.push_back(group);
    });
    return groups;
}

QString OccurrenceCountText(std::uint32_t count) {
    return QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

QString OccurrenceLineText(std::uint32_t count, std::uint32_t sets) {
    return QStringLiteral("   ") + OccurrenceCountText(count) + QString(14, QLatin1Char(' ')) +
           QStringLiteral("(%1)").arg(sets, 3, 10, QLatin1Char('0'));
}

std::vector<TOccurrenceLine> OccurrenceLines(TPairKind kind,
                                             const std::vector<std::uint32_t>& setCounts) {
    std::vector<TOccurrenceLine> lines;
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
    return lottery.BonusNumbers > 0 && lottery.GameType != 10;
}

TPairChart ComputePairChart(TPairKind kind, const std::vector<TDrawing>& drawings,
                            const TChartLottery& lottery) {
    TPairChart chart;
    chart.Counts = TPairCounts(kind, drawings);
    chart.Lines =
        OccurrenceLines(kind, chart.Counts.SetCounts(lottery.LowestNumber, lottery.HighestNumber));
    return chart;
}

} // namespace stats
