/*
 * Turns the drawings of the three chart variants into item indices, so the charts count them the
 * same way. Each variant has a builder for its labels and table texts in grid order and a
 * converter for its drawings, and the converters' index formulas match the order the builders
 * append in. LoadItemWindow picks the variant by path, reads the recent drawings through the
 * frame's loaders, converts them and records how many leading slots are regular.
 */
#include "stats/ChartItems.h"

#include "stats/ChartFrame.h"

#include <algorithm>

namespace stats {

int ColorGroupOfPosition(int position) {
    // Two positions per group: 1 and 2 give 0, 3 and 4 give 1, 5 and 6 give 2; 0 or 7 give -1.
    return position >= 1 && position <= kColorGroupPositions ? (position - 1) / 2 : -1;
}

QChar ColorGroupLetter(int group) {
    // The letter is asked for by the group's first position, group * 2 + 1: group 1 asks for
    // position 3.
    return QLatin1Char(shell::ColorGroup(group * 2 + 1));
}

int ColorGroupItem(int number, int group) {
    // Number outer, group inner, as ColorGroupItems appends: 2 in group 1 gives 1 * 3 + 1 = 4.
    return (number - 1) * kColorGroups + group;
}

int CardItem(const shell::TCard& card) {
    // Rank outer, suit inner, both counted from 1: rank 2 in suit 1 gives 1 * 4 + 0 = 4, right
    // after the four aces.
    return (card.Rank - 1) * kSuits + (card.Suit - 1);
}

std::optional<shell::TCard> ReadCard(const QString& positionText) {
    QString text = positionText;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // Only the first blank is removed.
    if (blank >= 0)
        text.remove(blank, 1);
    // With the blank gone the shared reading gives the same card: suit last, rank before it,
    // and nothing for a rank or suit it does not know.
    return shell::CardFromValue(text);
}

TChartItems NumberItems(int lowest, int highest) {
    TChartItems items;
    items.Variant = TChartPath::Numbers;
    items.Lowest = lowest;
    for (int n = lowest; n <= highest; ++n) {
        // Labels take NumberText's padded form (07), table texts the plain number (7); highest
        // below lowest gives no items and a Count of 0.
        items.Labels.append(NumberText(n));
        items.NumberTexts.append(QString::number(n));
    }
    items.Count = int(items.Labels.size());
    return items;
}

TChartItems ColorGroupItems() {
    TChartItems items;
    items.Variant = TChartPath::ColorGroups;
    items.Count = kColorGroupItems;
    for (int n = 1; n <= kColorGroupHighest; ++n)
        for (int group = 0; group < kColorGroups; ++group) {
            items.Labels.append(NumberText(n) + ColorGroupLetter(group));
            items.NumberTexts.append(QString::number(n) + ColorGroupLetter(group));
        }
    return items;
}

TChartItems CardItems() {
    TChartItems items;
    items.Variant = TChartPath::Cards;
    items.Count = kCardItems;
    for (int rank = 1; rank <= kRanks; ++rank)
        for (int suit = 1; suit <= kSuits; ++suit) {
            items.Labels.append(shell::CardCode(rank, suit));
            items.NumberTexts.append(shell::CardValue(rank, suit).trimmed());
        }
    return items;
}

std::vector<TItemDrawing> NumberItemDrawings(const std::vector<TDrawing>& drawings, int lowest,
                                             int highest) {
    std::vector<TItemDrawing> result;
    result.reserve(drawings.size());
    for (const TDrawing& drawing : drawings) {
        TItemDrawing items{drawing.Date, {}};
        items.Items.reserve(drawing.Values.size());
        for (int value : drawing.Values)
            items.Items.push_back(value >= lowest && value <= highest ? value - lowest : -1);
        result.push_back(std::move(items));
    }
    return result;
}

std::vector<TItemDrawing> ColorGroupItemDrawings(const std::vector<TDrawing>& drawings) {
    std::vector<TItemDrawing> result;
    result.reserve(drawings.size());
    for (const TDrawing& drawing : drawings) {
        TItemDrawing items{drawing.Date, {}};
        for (std::size_t i = 0; i < drawing.Values.size(); ++i) {
            const int position = int(i) + 1;
            const int group = ColorGroupOfPosition(position);
            // Positions after the sixth become -1 unchecked.
            if (group < 0) {
                items.Items.push_back(-1);
                continue;
            }
            const int value = drawing.Values[i];
            // One bad value stops the whole read; a blank date reads "(no date)" in the message.
            if (value < 1 || value > kColorGroupHighest)
                throw EChartError(
                    QStringLiteral("The drawing of %1 holds %2 in field P%3; colour-group "
                                   "numbers must lie between 1 and 21.")
                        .arg(drawing.Date.trimmed().isEmpty() ? QStringLiteral("(no date)")
                                                              : drawing.Date.trimmed())
                        .arg(value)
                        .arg(position));
            items.Items.push_back(ColorGroupItem(value, group));
        }
        result.push_back(std::move(items));
    }
    return result;
}

std::vector<TItemDrawing> CardItemDrawings(const std::vector<TDrawingTexts>& drawings) {
    std::vector<TItemDrawing> result;
    result.reserve(drawings.size());
    for (const TDrawingTexts& drawing : drawings) {
        TItemDrawing items{drawing.Date, {}};
        items.Items.reserve(drawing.Texts.size());
        for (const std::string& text : drawing.Texts) {
            const std::optional<shell::TCard> card = ReadCard(QString::fromStdString(text));
            // An unreadable card becomes -1 in its slot and the read goes on.
            items.Items.push_back(card ? CardItem(*card) : -1);
        }
        result.push_back(std::move(items));
    }
    return result;
}

TItemWindow LoadItemWindow(tbl::TEngine& drawings, TChartPath path, const TChartLottery& lottery,
                           const TBonusRange& range, int count) {
    TItemWindow window;
    switch (path) {
    case TChartPath::Numbers:
        // The top row is capped below kNumberSlots, and the same bounds go to the item list and to
        // the conversion, so every index fits a row.
        window.Items = NumberItems(lottery.LowestNumber, std::min(range.Top, kNumberSlots - 1));
        window.Drawings =
            NumberItemDrawings(LoadRecentDrawings(drawings, count, range.First, range.Last),
                               lottery.LowestNumber, std::min(range.Top, kNumberSlots - 1));
        // Counts the range's positions up to the lottery's regular count: First 1, Last 7 with 6
        // regular gives 6; a range starting after the regular positions gives 0 through std::max.
        window.RegularSlots =
            std::max(0, std::min(range.Last, lottery.RegularCount()) - range.First + 1);
        break;
    case TChartPath::ColorGroups:
        window.Items = ColorGroupItems();
        window.Drawings =
            ColorGroupItemDrawings(LoadRecentDrawings(drawings, count, 1, kColorGroupPositions));
        window.RegularSlots = kColorGroupPositions;
        break;
    case TChartPath::Cards: {
        window.Items = CardItems();
        // The card path reads texts, so its fields raise no conversion error.
        const int last = std::min(lottery.NumbersDrawn, kCardPositions);
        window.Drawings = CardItemDrawings(LoadRecentDrawingTexts(drawings, count, 1, last));
        window.RegularSlots = last;
        break;
    }
    // None leaves a window with no items and no drawings.
    case TChartPath::None:
        break;
    }
    return window;
}

} // namespace stats
