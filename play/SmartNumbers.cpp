/*
 * Computes the smart numbers analysis and draws own smart tickets from it. AnalyseSmartTable reads
 * the newest drawings the settings need and passes them to AnalyseSmartDrawings. That function
 * averages the category breakdown into per-category fractions, then fills either the
 * per-colour-group lists (Daily Millions) or the plain category lists and the bonus pick.
 * SmartRoundedCount and AdjustSmartCounts turn the fractions into counts that sum to the play
 * count. MakeSmartTickets asks SmartTicketsRefusal first, builds one pool per category (or per
 * category and group) from the lists, draws each ticket slot by slot with RandomBelow, and ends
 * with the sorted copy made by SortedTicketRows.
 */
#include "play/SmartNumbers.h"

#include "kit/Conversions.h"
#include "play/Favorite.h"
#include "play/PlayFrame.h"
#include "play/RandomSource.h"
#include "play/RandomTickets.h"
#include "stats/CategoryBreakdown.h"
#include "stats/ChartFrame.h"
#include "stats/ChartItems.h"
#include "stats/NumberStats.h"

#include <algorithm>

namespace play {

namespace {

const char* const kCategoryNames[kSmartCategories] = {"Hot", "Prior", "Cold", "Due"};
// Indexed by colour group, which is the item modulo kSmartGroups. An item packs (number - 1) *
// kSmartGroups + group, so item 20 is number 7 of group 2 and is listed as number 7's text
// followed by 'B'.
const char kGroupLetters[kSmartGroups] = {'R', 'W', 'B'};

// Draws of one number give up after this many random values: only a request whose draw can
// never succeed comes near it, and those are refused before drawing.
constexpr int kDrawAttempts = 1000000;

// The Daily Millions slots (1-based) in the order a ticket fills them, and each slot's group.
constexpr int kGroupSlotOrder[6] = {1, 3, 5, 2, 4, 6};
// Slots 1 and 2 belong to group 0 (R), slots 3 and 4 to group 1 (W), and slots 5 and 6 to group 2
// (B). The fill order 1, 3, 5, 2, 4, 6 therefore gives the first three numbers drawn one slot in
// each group.
int GroupOfSlot(int slot) {
    return (slot - 1) / 2;
}

bool DailyMillions(const shell::TLotteryInfo& info) {
    return info.GameType == shell::gtDailyMillions;
}

// The value of a bonus field text, or -1 when it is blank or no number of 0..99.
int BonusFieldValue(const std::string& text) {
    // Spaces are skipped wherever they stand. A third digit is refused because value is already
    // above 9: "123" gives -1, while "05" and " 7" give 5 and 7.
    int value = 0;
    bool digits = false;
    for (const char c : text) {
        if (c == ' ')
            continue;
        if (c < '0' || c > '9' || (digits && value > 9))
            return -1;
        value = value * 10 + (c - '0');
        digits = true;
    }
    return digits ? value : -1;
}

// The Tri-State card bonus 1..5 of a field text ("10", "J ", ...); -1 for any other text.
int TriStateBonusValue(const std::string& text) {
    static const char* const kTexts[] = {"10", "J", "Q", "K", "A"};
    // Only trailing spaces are removed, so "J " gives 2 but " J" gives -1.
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    for (int v = 0; v < 5; ++v)
        if (trimmed == kTexts[v])
            return v + 1;
    return -1;
}

void FillNumberLists(const std::vector<stats::TDrawing>& regular, const shell::TLotteryInfo& info,
                     const TSmartSettings& settings, TSmartAnalysis& result) {
    // In the digit games 0 is a playable number, so the classification starts at 0; in every other
    // game it starts at 1.
    const int lowest = settings.P1Width == 1 ? 0 : 1;
    const stats::TClassification classes = stats::ClassifyNumbers(
        regular, {lowest, info.HighestNumber, settings.HotCutoff, settings.DrawingCutoff});
    for (const stats::TCategoryEntry& entry : classes.HotEntries) {
        const QString text = stats::NumberText(entry.Number);
        // A number of the latest drawing is prior once for every position that holds it.
        const auto times =
            std::count(classes.PriorDraw.begin(), classes.PriorDraw.end(), entry.Number);
        if (times == 0)
            result.Numbers[scHot].append(text);
        for (int i = 0; i < times; ++i)
            result.Numbers[scPrior].append(text);
    }
    // A cold entry goes to the due list when it is classed as due, and to the cold list otherwise.
    for (const stats::TCategoryEntry& entry : classes.ColdEntries)
        result.Numbers[entry.Category == stats::ncDue ? scDue : scCold].append(
            stats::NumberText(entry.Number));
}

void FillColorGroupLists(const std::vector<stats::TDrawing>& regular,
                         const TSmartSettings& settings, TSmartAnalysis& result) {
    const stats::TItemClassification classes =
        stats::ClassifyColorGroups(regular, settings.HotCutoff, settings.DrawingCutoff);
    const auto entry = [](int item) {
        return stats::NumberText(item / kSmartGroups + 1) +
               QLatin1Char(kGroupLetters[item % kSmartGroups]);
    };
    // The drawings come newest first, so front() is the latest drawing; with no drawings no number
    // counts as prior.
    const std::vector<int> latest = regular.empty() ? std::vector<int>() : regular.front().Values;
    for (const stats::TItemEntry& hot : classes.HotEntries) {
        const int group = hot.Item % kSmartGroups;
        const int number = hot.Item / kSmartGroups + 1;
        int times = 0;
        // Group g covers positions 2g and 2g+1 of the latest drawing, the 0-based form of slots
        // 2g+1 and 2g+2. A drawing shorter than that is read only as far as it goes.
        for (int p = group * 2; p < group * 2 + 2 && p < int(latest.size()); ++p)
            times += latest[std::size_t(p)] == number ? 1 : 0;
        if (times == 0)
            result.ColorGroupNumbers[scHot][std::size_t(group)].append(entry(hot.Item));
        for (int i = 0; i < times; ++i)
            result.ColorGroupNumbers[scPrior][std::size_t(group)].append(entry(hot.Item));
    }
    for (const stats::TItemEntry& cold : classes.ColdEntries)
        result
            .ColorGroupNumbers[cold.Category == stats::ncDue ? scDue : scCold]
                              [std::size_t(cold.Item % kSmartGroups)]
            .append(entry(cold.Item));
}

// The values of a category list (Daily Millions: of one group list, its letter removed).
std::vector<int> ListValues(const QStringList& list, bool withGroupLetter) {
    std::vector<int> values;
    values.reserve(std::size_t(list.size()));
    for (const QString& text : list)
        values.push_back(kit::TextToInteger(withGroupLetter ? text.chopped(1) : text));
    return values;
}

// One category's draw pool: its values and which of them this ticket has taken.
struct TPool {
    std::vector<int> Values;
    // Flags mark list entries, not values. A value listed twice, such as a prior digit held by two
    // positions, can therefore fill two slots of one ticket.
    std::vector<char> Taken;
    void Refill() { std::fill(Taken.begin(), Taken.end(), 0); }
    std::uint32_t Size() const { return std::uint32_t(Values.size()); }
};

TPool MakePool(const QStringList& list, bool withGroupLetter) {
    TPool pool;
    pool.Values = ListValues(list, withGroupLetter);
    pool.Taken.assign(pool.Values.size(), 0);
    return pool;
}

[[noreturn]] void DrawGaveUp(int category) {
    throw EDrawError(QStringLiteral("No free %1 number could be drawn for the ticket.")
                         .arg(SmartCategoryName(category)));
}

// One number drawn from a category's pool for `slot` (all games but Daily Millions): a random
// index 0..m, where 0 and a taken entry fail the attempt. On a Lucky Day ticket slot 1 (the
// month) draws again while the entry is above 12, slot 2 (the day) while it is above 31.
int DrawFromPool(TPool& pool, int slot, bool luckyDay, int category) {
    // Index 0 stands for "no entry" and always fails the attempt; index i picks entry i - 1.
    const std::uint32_t choices = pool.Size() + 1;
    const int bound = slot == 1 ? 12 : 31;
    for (int attempts = 0; attempts < kDrawAttempts; ++attempts) {
        std::uint32_t i = RandomBelow(choices);
        // The redraws share the attempt counter, so on a Lucky Day ticket they count toward
        // kDrawAttempts. An entry within the bound that is already taken still falls to the check
        // below and starts a fresh attempt.
        if (luckyDay && slot <= 2)
            while (i != 0 && pool.Values[i - 1] > bound && ++attempts < kDrawAttempts)
                i = RandomBelow(choices);
        if (i == 0 || pool.Taken[i - 1])
            continue;
        pool.Taken[i - 1] = 1;
        return pool.Values[i - 1];
    }
    DrawGaveUp(category);
}

// One number of a Daily Millions category for `slot`: the R, W and B pools each draw an index
// in turn until one is taken; only the group of the slot can take its entry.
int DrawFromGroups(std::array<TPool, kSmartGroups>& groups, int slot, int category) {
    // Each round calls RandomBelow once per group, in R, W, B order, even though only the slot's
    // group can succeed. The random sequence a ticket uses therefore depends on this order.
    for (int attempts = 0; attempts < kDrawAttempts; ++attempts) {
        for (int g = 0; g < kSmartGroups; ++g) {
            TPool& pool = groups[std::size_t(g)];
            const std::uint32_t i = RandomBelow(pool.Size() + 1);
            if (i != 0 && !pool.Taken[i - 1] && GroupOfSlot(slot) == g) {
                pool.Taken[i - 1] = 1;
                return pool.Values[i - 1];
            }
        }
    }
    DrawGaveUp(category);
}

} // namespace

QString SmartCategoryName(int category) {
    // There is no range check: category must be 0..3.
    return QString::fromLatin1(kCategoryNames[category]);
}

// For Daily Millions the three group lists are summed: 4 R, 2 W and 3 B hot entries make 9
// available hot numbers.
int TSmartAnalysis::Available(int category, bool dailyMillions) const {
    const std::size_t c = std::size_t(category);
    if (!dailyMillions)
        return int(Numbers[c].size());
    int sum = 0;
    for (const QStringList& list : ColorGroupNumbers[c])
        sum += int(list.size());
    return sum;
}

int SmartDrawingsNeeded(const TSmartSettings& settings, int analysisWindow) {
    // A window of 0 or less needs no look-back, and a negative hot cutoff counts as 0. With window
    // 20, hot cutoff 10, drawing cutoff 25 and 100 drawings, the result is max(30, 25) = 30. With
    // only 28 drawings it is clamped to 28.
    const int lookBack = analysisWindow > 0 ? analysisWindow + std::max(settings.HotCutoff, 0) : 0;
    return std::clamp(std::max(lookBack, settings.DrawingCutoff), 0,
                      std::max(settings.TotalDrawings, 0));
}

QString SmartBonusPick(const std::vector<stats::TDrawingTexts>& bonusTexts, int drawingCutoff,
                       const shell::TLotteryInfo& info) {
    const bool cards = info.GameType == shell::gtTriState;
    // Capping top at the last index of counts keeps the pick loop inside the array.
    const int top = std::min<int>(cards ? 5 : info.HighestBonus, stats::kNumberSlots - 1);
    std::array<int, stats::kNumberSlots> counts{};
    int highest = 0;
    // bonusTexts is newest first, so the first `drawings` entries are the most recent.
    const std::size_t drawings =
        std::min(bonusTexts.size(), std::size_t(std::max(drawingCutoff, 0)));
    for (std::size_t d = 0; d < drawings; ++d)
        for (const std::string& text : bonusTexts[d].Texts) {
            const int value = cards ? TriStateBonusValue(text) : BonusFieldValue(text);
            // highest tracks the largest count so far, including the count of value 0, which is
            // counted but never picked.
            if (value >= 0)
                highest = std::max(highest, ++counts[std::size_t(value)]);
        }
    // Walking upward from 1 returns the lowest value that reaches the highest count. When no value
    // 1..top reaches it, for example when top is below 1, the text "0" is returned.
    for (int v = 1; v <= top; ++v)
        if (counts[std::size_t(v)] == highest)
            return cards ? TriStateBonusCode(v) : stats::NumberText(v);
    return QStringLiteral("0");
}

void AnalyseSmartDrawings(const std::vector<stats::TDrawing>& regular,
                          const std::vector<stats::TDrawingTexts>& bonusTexts,
                          const shell::TLotteryInfo& info, const TSmartSettings& settings,
                          TSmartAnalysis& result) {
    result = TSmartAnalysis{};
    // Only drawings with a full hot cutoff of older drawings behind them are judged. With cutoff
    // 50, 55 drawings and hot cutoff 10, the window is 45. Fewer drawings than the hot cutoff give
    // a negative window.
    result.AnalysisWindow =
        std::min(settings.DrawingCutoff, settings.TotalDrawings - settings.HotCutoff);
    const int regularCount = shell::RegularCount(info);
    const bool cardGame =
        info.GameType == shell::gtCaliforniaDecco || info.GameType == shell::gtQuinto;

    // The fractions: each drawing of the window judged against those before it. A window of
    // 0 or less judges nothing and leaves every fraction 0.
    if (!cardGame && result.AnalysisWindow > 0 && regularCount > 0) {
        const std::vector<stats::TBreakdownRow> rows =
            stats::CategoryBreakdown(regular, result.AnalysisWindow, settings.HotCutoff);
        std::array<long long, kSmartCategories> totals{};
        for (const stats::TBreakdownRow& row : rows) {
            totals[scHot] += row.Hot;
            totals[scPrior] += row.Prior;
            totals[scCold] += row.Cold;
            totals[scDue] += row.Due;
        }
        result.DrawingsAnalysed = int(rows.size());
        // Each fraction is the average count per judged drawing divided by the regular count. With
        // 3 rows totalling 6 hot numbers and 5 regular numbers, it is 6 / 3 / 5 = 0.4.
        if (!rows.empty())
            for (int c = 0; c < kSmartCategories; ++c)
                result.Fractions[std::size_t(c)] =
                    double(totals[std::size_t(c)]) / double(rows.size()) / double(regularCount);
    }

    // A P1 field of width 3 or more keeps the fractions but makes no lists and leaves Bonus at
    // "0".
    if (settings.P1Width >= 3)
        return;
    // Daily Millions gets only the group lists; its bonus pick is never made, so Bonus stays "0".
    if (DailyMillions(info)) {
        FillColorGroupLists(regular, settings, result);
        return;
    }
    FillNumberLists(regular, info, settings, result);
    if (shell::HasBonusColumn(info))
        result.Bonus = SmartBonusPick(bonusTexts, settings.DrawingCutoff, info);
}

void AnalyseSmartTable(tbl::TEngine& drawings, const shell::TLotteryInfo& info,
                       const TSmartSettings& settings, TSmartAnalysis& result) {
    result = TSmartAnalysis{};
    // The window is computed here as well, because it decides how many drawings to read before
    // AnalyseSmartDrawings computes it again.
    const int analysisWindow =
        std::min(settings.DrawingCutoff, settings.TotalDrawings - settings.HotCutoff);
    result.AnalysisWindow = analysisWindow;
    const bool cardGame =
        info.GameType == shell::gtCaliforniaDecco || info.GameType == shell::gtQuinto;
    if (cardGame)
        return; // neither the fractions nor the lists are made for the card games
    const int regularCount = shell::RegularCount(info);
    // The Daily Millions bonus column is not read, so the last field read is NumbersDrawn only
    // when bonus texts are wanted and regularCount otherwise.
    const bool bonus = shell::HasBonusColumn(info) && !DailyMillions(info);
    const stats::TRecentDrawings read = stats::LoadRecentDrawingsWithTexts(
        drawings, SmartDrawingsNeeded(settings, analysisWindow), 1, regularCount,
        bonus ? info.NumbersDrawn : regularCount);
    AnalyseSmartDrawings(read.Values, read.Texts, info, settings, result);
}

QString SmartPercentText(double fraction) {
    // One decimal in a width of 4: 0.05 gives " 5.0".
    return kit::RealToFixedText(fraction * 100.0, 1, 4);
}

int SmartRoundedCount(double fraction, int playCount) {
    // With fraction 0.41 and 6 numbers, 2.46 is rounded to 2.
    return int(kit::RoundToNearest(fraction * double(playCount)));
}

void AdjustSmartCounts(std::array<int, kSmartCategories>& counts, int playCount,
                       const std::array<int, kSmartCategories>& available) {
    // Each pass moves a category by at most one step, so after it the sum can still differ from
    // playCount. The up pass never overshoots, so at most one of the two passes changes anything.
    // Counts {2, 1, 1, 0} for 6 numbers give sum 4: due rises to 1, hot rises to 3, and the result
    // is {3, 1, 1, 1}.
    int sum = 0;
    for (const int count : counts)
        sum += count;
    for (const int c : {scDue, scHot, scPrior, scCold}) {
        if (sum < playCount && counts[std::size_t(c)] < available[std::size_t(c)]) {
            ++counts[std::size_t(c)];
            ++sum;
        }
    }
    for (const int c : {scHot, scPrior, scCold, scDue}) {
        if (sum > playCount && counts[std::size_t(c)] > 0) {
            --counts[std::size_t(c)];
            --sum;
        }
    }
}

int SmartPlayCount(const shell::TLotteryInfo& info) {
    // A Keno ticket plays 10 numbers; every other game plays its regular count.
    return info.GameType == shell::gtKeno ? 10 : shell::RegularCount(info);
}

QString SmartTicketsRefusal(const TSmartAnalysis& analysis, const shell::TLotteryInfo& info,
                            const TSmartTicketRequest& request) {
    // The checks run in order and the first failing one is returned as the refusal.
    const bool dm = DailyMillions(info);
    const int playCount = SmartPlayCount(info);
    int sum = 0;
    for (int c = 0; c < kSmartCategories; ++c) {
        const int count = request.Counts[std::size_t(c)];
        const QString name = SmartCategoryName(c);
        if (count < 0)
            return QStringLiteral("The number of %1 numbers cannot be negative.").arg(name);
        if (count > analysis.Available(c, dm))
            return QStringLiteral("Only %1 %2 numbers are available.")
                .arg(analysis.Available(c, dm))
                .arg(name);
        sum += count;
    }
    if (sum != playCount)
        return QStringLiteral("You must select only %1 numbers.").arg(playCount);
    // Six is the number of entries in kGroupSlotOrder, which the group tally below indexes once
    // per slot.
    if (dm && playCount > 6)
        return QStringLiteral("A Daily Millions ticket holds six numbers.");

    // The category of each slot (0-based) in the order the slots are filled.
    std::vector<int> slotCategory;
    // The slots are filled hot first, then prior, cold and due, as MakeSmartTickets draws them.
    // Counts {2, 1, 0, 3} give the categories 0, 0, 1, 3, 3, 3.
    for (int c = 0; c < kSmartCategories; ++c)
        slotCategory.insert(slotCategory.end(), std::size_t(request.Counts[std::size_t(c)]), c);

    if (dm) {
        std::array<std::array<int, kSmartGroups>, kSmartCategories> need{};
        for (std::size_t i = 0; i < slotCategory.size(); ++i)
            ++need[std::size_t(slotCategory[i])][std::size_t(GroupOfSlot(kGroupSlotOrder[i]))];
        for (int c = 0; c < kSmartCategories; ++c)
            for (int g = 0; g < kSmartGroups; ++g) {
                const int have =
                    int(analysis.ColorGroupNumbers[std::size_t(c)][std::size_t(g)].size());
                if (need[std::size_t(c)][std::size_t(g)] > have)
                    return QStringLiteral("The ticket needs %1 %2 numbers of group %3, but only "
                                          "%4 are available.")
                        .arg(need[std::size_t(c)][std::size_t(g)])
                        .arg(SmartCategoryName(c))
                        .arg(QLatin1Char(kGroupLetters[g]))
                        .arg(have);
            }
    }

    if (info.GameType == shell::gtNYLuckyDay && !slotCategory.empty()) {
        // The first number is a month (12 or less), the second a day (31 or less).
        const auto atMost = [&analysis](int category, int bound) {
            int n = 0;
            for (const int v : ListValues(analysis.Numbers[std::size_t(category)], false))
                n += v <= bound ? 1 : 0;
            return n;
        };
        const int month = slotCategory[0];
        if (atMost(month, 12) < 1)
            return QStringLiteral("No %1 number of 12 or less is available for the month.")
                .arg(SmartCategoryName(month));
        if (slotCategory.size() > 1) {
            const int day = slotCategory[1];
            // When the month and the day come from one category, the month's own entry (12 or
            // less) is also counted among the entries of 31 or less, so two such entries are
            // needed.
            if (atMost(day, 31) < (day == month ? 2 : 1))
                return QStringLiteral("No %1 number of 31 or less is available for the day.")
                    .arg(SmartCategoryName(day));
        }
    }
    return QString();
}

void MakeSmartTickets(const TSmartAnalysis& analysis, const shell::TLotteryInfo& info,
                      const TSmartTicketRequest& request, TTicketStore& drawn,
                      TTicketStore& sorted) {
    const QString refusal = SmartTicketsRefusal(analysis, info, request);
    if (!refusal.isEmpty())
        throw EDrawError(refusal);
    const bool dm = DailyMillions(info);
    const bool luckyDay = info.GameType == shell::gtNYLuckyDay;
    const int k = SmartPlayCount(info);
    const TTicketLayout layout = PlayLayout(info, k);
    drawn = TTicketStore(layout);
    const std::string bonus =
        layout.Bonus ? FavoriteBonusField(request.Bonus).toStdString() : std::string();

    std::array<TPool, kSmartCategories> pools;
    std::array<std::array<TPool, kSmartGroups>, kSmartCategories> groupPools;
    // Only the plain pools or only the group pools are built; the unused set stays empty.
    for (std::size_t c = 0; c < kSmartCategories; ++c) {
        if (!dm)
            pools[c] = MakePool(analysis.Numbers[c], false);
        else
            for (std::size_t g = 0; g < kSmartGroups; ++g)
                groupPools[c][g] = MakePool(analysis.ColorGroupNumbers[c][g], true);
    }

    // Slots 1..k (index 0 unused); they keep their values from ticket to ticket.
    std::vector<int> slotValues(std::size_t(k) + 1, 0);
    // One row buffer is reused for every ticket. Every slot field and the bonus field are
    // rewritten for each ticket, so nothing of the previous ticket survives.
    std::string row(std::size_t(layout.RowBytes()), ' ');
    drawn.Reserve(std::size_t(std::max(request.Tickets, 0)));
    // Tickets are numbered from 1; a request of 0 or fewer tickets leaves `drawn` empty.
    for (int ticket = 1; ticket <= request.Tickets; ++ticket) {
        int next = 1;
        for (int c = 0; c < kSmartCategories; ++c) {
            const int count = request.Counts[std::size_t(c)];
            if (!dm) {
                // Pools are refilled per ticket, so a number cannot repeat within a category on
                // one ticket but may appear again on later tickets.
                pools[std::size_t(c)].Refill();
                for (int n = 0; n < count; ++n, ++next)
                    slotValues[std::size_t(next)] =
                        DrawFromPool(pools[std::size_t(c)], next, luckyDay, c);
            } else {
                for (TPool& pool : groupPools[std::size_t(c)])
                    pool.Refill();
                for (int n = 0; n < count; ++n) {
                    slotValues[std::size_t(next)] =
                        DrawFromGroups(groupPools[std::size_t(c)], next, c);
                    // The slot sequence runs 1, 3, 5, 2, 4, 6 and then stays at 6. next carries
                    // over between categories, and the refusal has already capped the play count
                    // at six.
                    next = next == 5 ? 2 : next == 6 ? 6 : next + 2;
                }
            }
        }
        for (int s = 1; s <= k; ++s)
            row.replace(std::size_t(s - 1) * 2, 2, NumberField(slotValues[std::size_t(s)]));
        // The bonus text is cut or padded to two characters: "7" becomes "7 ".
        if (layout.Bonus)
            row.replace(std::size_t(k) * 2, 2,
                        bonus.substr(0, 2).append(2 - std::min<std::size_t>(2, bonus.size()), ' '));
        drawn.Append(std::uint32_t(ticket), row);
    }
    // Daily Millions sorts each group's two fields on their own; every other game sorts the whole
    // row.
    sorted = SortedTicketRows(drawn, dm ? 2 : 0);
}

TTicketStore SortedTicketRows(const TTicketStore& tickets, int groupSize) {
    const TTicketLayout& layout = tickets.Layout();
    const std::size_t width = std::size_t(layout.FieldWidth);
    const int group = groupSize > 0 ? groupSize : std::max(layout.K, 1);
    // The same tickets with the fields of each group moved into order: the numbers and the
    // counts stay, so the store is copied whole and its rows reordered in place.
    TTicketStore sorted = tickets;
    sorted.ReorderFields([&](char* row) {
        // A field as a key that orders numbers ascending (digits compare as text) and empty
        // fields after every number: its characters below, 1 on top for an empty field.
        std::uint32_t keys[kMaxTicketNumbers];
        for (int start = 0; start < layout.K; start += group) {
            const int end = std::min(layout.K, start + group);
            int count = 0;
            for (int j = start; j < end; ++j) {
                const char* field = row + std::size_t(j) * width;
                std::uint32_t key = 0;
                bool blank = true;
                for (std::size_t c = 0; c < width; ++c) {
                    // Packing the characters high byte first makes the key order the same as text
                    // order: "07" is 0x3037 and sorts below "10", which is 0x3130.
                    key = (key << 8) | static_cast<unsigned char>(field[c]);
                    blank = blank && field[c] == ' ';
                }
                // For width 2, bit 24 lies above both packed characters, so a blank field sorts
                // after every number. Only the low `width` bytes are written back, so the flag is
                // dropped and the field stays spaces.
                if (blank)
                    key |= std::uint32_t{1} << 24;
                // A short insertion sort: a group holds a handful of fields.
                int at = count++;
                // Strict comparison keeps equal fields in their original order.
                while (at > 0 && keys[at - 1] > key) {
                    keys[at] = keys[at - 1];
                    --at;
                }
                keys[at] = key;
            }
            // The sorted keys are written back into the same group's fields, in place.
            for (int j = start; j < end; ++j) {
                const std::uint32_t key = keys[j - start];
                char* field = row + std::size_t(j) * width;
                for (std::size_t c = 0; c < width; ++c)
                    field[c] = static_cast<char>((key >> (8 * (width - 1 - c))) & 0xFF);
            }
        }
    });
    return sorted;
}

} // namespace play
