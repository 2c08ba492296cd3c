/*
 * Computes and prints the number statistics chart: which numbers, colour groups or cards of the
 * newest drawings are hot, prior, cold or due, and how often each hit. ClassifyNumbers and
 * ClassifyItems make the same passes over newest-first drawings: hot counts over the newest few,
 * skip counts beyond them, and window counts oldest first, which also leave each last hit date.
 * ComputeNumberStatistics and ListItemStatistics turn a classification into four text columns, an
 * average caption and chart records. StatsPrintHeader and then StatsPrintBody print those columns
 * page by page.
 */
#include "stats/NumberStats.h"

#include "kit/Conversions.h"
#include "kit/Report.h"
#include "stats/ChartReport.h"

#include <algorithm>
#include <numeric>

namespace stats {

namespace {

// Numbers lo..hi ordered by a count, highest first, lower numbers first within a count;
// numbers whose count is below `least` are left out.
std::vector<int> ByCountDescending(const std::array<int, kNumberSlots>& counts, int lo, int hi,
                                   int least) {
    // lo and hi are clamped to the slot array, so out-of-range bounds shrink the span. stable_sort
    // keeps the ascending scan order among equal counts: counts 2, 4 and 2 for numbers 3, 5 and 7
    // give the order 5, 3, 7.
    std::vector<int> numbers;
    for (int n = std::max(lo, 0); n <= std::min(hi, kNumberSlots - 1); ++n)
        if (counts[n] >= least)
            numbers.push_back(n);
    std::stable_sort(numbers.begin(), numbers.end(),
                     [&counts](int a, int b) { return counts[a] > counts[b]; });
    return numbers;
}

// A count as at least two digits: 7 gives "07", 1234 stays "1234".
QString CountText(int count) {
    return NumberText(count);
}

QString Marker(TNumberCategory category) {
    // Prior gets "*" and due gets "#"; hot and cold get a blank, so every list line has a
    // one-character marker column.
    switch (category) {
    case ncPrior:
        return QStringLiteral("*");
    case ncDue:
        return QStringLiteral("#");
    case ncHot:
    case ncCold:
        break;
    }
    return QStringLiteral(" ");
}

// The category fields of a chart record, in the order they are written.
constexpr struct {
    // The categories also index the four-slot mark arrays of the statistics functions, so each
    // value used here must be 0 to 3.
    const char* Field;
    TNumberCategory Category;
} kRecordOrder[] = {{"HOT", ncHot}, {"COLD", ncCold}, {"PRIOR", ncPrior}, {"DUE", ncDue}};

} // namespace

bool TClassification::InLatestDrawing(int n) const {
    // PriorDraw holds the newest drawing's values and is empty when there were no drawings, so
    // then no number is in it.
    return std::find(PriorDraw.begin(), PriorDraw.end(), n) != PriorDraw.end();
}

TClassification ClassifyNumbers(const std::vector<TDrawing>& newestFirst,
                                const TClassifyInput& input) {
    TClassification result;
    const int available = static_cast<int>(newestFirst.size());
    // Both cutoffs are clamped to the drawings there are before anything uses them, so a
    // cutoff above the table's size means "all drawings" for the hot window and the cold list.
    const int window = std::clamp(input.DrawingCutoff, 0, available);
    const int hotCutoff = std::clamp(input.HotCutoff, 0, available);
    // top is capped at the last slot, so the loops that run up to top stay inside the per-number
    // arrays.
    const int top = std::min(input.Top, kNumberSlots - 1);
    result.WindowDrawings = window;

    // Hot pass: the newest min(Hc, Dc - 1, T) drawings.
    const int hotDrawings = std::max(0, std::min(hotCutoff, window - 1));
    for (int k = 0; k < hotDrawings; ++k)
        for (int v : newestFirst[k].Values)
            result.HighestHot = std::max(result.HighestHot, ++result.HotFrequency[v]);

    if (available > 0)
        result.PriorDraw = newestFirst.front().Values;

    // Hot entries run from 0, not from input.Lowest, up to top, and keep only numbers hit at least
    // once in the hot drawings; a number in the newest drawing is marked prior.
    for (int n : ByCountDescending(result.HotFrequency, 0, top, 1))
        result.HotEntries.push_back(
            {n, result.InLatestDrawing(n) ? ncPrior : ncHot, result.HotFrequency[n]});

    // Skip counts: for a number absent from the hot window, the drawings more recent than
    // its latest hit among the drawings after the first Hc of the window.
    std::array<bool, kNumberSlots> seen{};
    // The scan starts at index hotCutoff and moves back in time, and seen keeps only each number's
    // newest hit there. The index is the count of newer drawings: with Hc 3, a number missing from
    // the three newest drawings and next hit at index 7 has a skip of 7.
    for (int index = hotCutoff; index < window; ++index)
        for (int v : newestFirst[index].Values)
            if (!seen[v]) {
                seen[v] = true;
                // Numbers hit in the hot pass, and numbers outside Lowest..top, get no skip count.
                if (result.HotFrequency[v] == 0 && v >= input.Lowest && v <= top) {
                    result.SkipCount[v] = index;
                    result.HighestSkip = std::max(result.HighestSkip, index);
                }
            }

    // Window pass, oldest first, so each date ends at the number's most recent hit.
    for (int index = window - 1; index >= 0; --index)
        for (int v : newestFirst[index].Values) {
            result.HighestWindow = std::max(result.HighestWindow, ++result.WindowFrequency[v]);
            // Only the first ten characters of the date are kept.
            result.LastHitDate[v] = newestFirst[index].Date.left(10);
        }

    // The cold and due lists are made only when some window drawings lie beyond the hot cutoff.
    if (hotCutoff < window) {
        for (int n = std::max(input.Lowest, 0); n <= top; ++n)
            if (result.WindowFrequency[n] == 0)
                result.ColdEntries.push_back({n, ncCold, window});
        // This is integer three quarters of the highest window count: 9 gives 6, and 1 gives 0,
        // which makes every skipped number due.
        const int dueLevel = (3 * result.HighestWindow) / 4;
        // Skipped numbers follow the never-hit ones, longest skip first.
        for (int n : ByCountDescending(result.SkipCount, input.Lowest, top, 1))
            result.ColdEntries.push_back(
                {n, result.WindowFrequency[n] >= dueLevel ? ncDue : ncCold, result.SkipCount[n]});
    }
    return result;
}

int StatsDrawingsNeeded(int drawingCutoff, int totalDrawings) {
    // Clamps the cutoff to 0..totalDrawings: a cutoff of 50 with 30 drawings gives 30, and a
    // negative cutoff gives 0.
    return std::max(0, std::min(drawingCutoff, totalDrawings));
}

std::vector<TChartField> StatsChartLayout(int highestPossibleCount) {
    // Count fields are as wide as the digits of the highest possible count, but never narrower
    // than 3: 1500 gives 4, and 20 gives 3.
    const int width = std::max(3, int(QString::number(highestPossibleCount).size()));
    return {{"NUMBER", "C", 3},
            {"HOT", "N", width},
            {"PRIOR", "N", width},
            {"COLD", "N", width},
            {"DUE", "N", width}};
}

TStatsResult ComputeNumberStatistics(const std::vector<TDrawing>& newestFirst,
                                     const TStatsInput& input) {
    // The range, the position count and the caption choice all depend on the bonus mode.
    const TBonusRange range = BonusRange(input.BonusMode, input.Lottery);
    TStatsResult result;
    result.UseBonusCaption = range.UseBonusCaption;

    // A first-position width of 1 marks a digit game, listed from 0.
    const int lowest = input.P1Width == 1 ? 0 : 1;
    const int top = std::min(range.Top, kNumberSlots - 1);
    // Digit games list 0..9, one more number than the highest.
    const int numbersListed = lowest == 0 ? top + 1 : top;
    const int positions = range.PositionCount();
    const int window = StatsDrawingsNeeded(input.DrawingCutoff, int(newestFirst.size()));
    // These three checks run in this order, each with its own message, before any counting.
    if (positions <= 0)
        throw EChartError(input.BonusMode == bmBonusOnly
                              ? QStringLiteral("This lottery has no bonus numbers to analyse.")
                              : QStringLiteral("This lottery has no regular numbers to analyse."));
    if (numbersListed <= 0)
        throw EChartError(
            QStringLiteral("The highest number of this lottery is 0; there are no numbers to "
                           "analyse."));
    if (window <= 0)
        throw EChartError(QStringLiteral("There are no drawings to analyse."));

    // The raw cutoffs are passed on; ClassifyNumbers clamps them itself, to the same window
    // computed above.
    const TClassification classes =
        ClassifyNumbers(newestFirst, {lowest, top, input.HotCutoff, input.DrawingCutoff});

    // One flag per number and category, set for every list the number appears in; the flags decide
    // which fields its record gets.
    std::array<std::array<bool, 4>, kNumberSlots> marks{};
    for (const TCategoryEntry& entry : classes.HotEntries) {
        // Hot counts print as plain numbers, while cold counts go through CountText and get at
        // least two digits.
        result.HotList.append(QStringLiteral(" ") + Marker(entry.Category) +
                              NumberText(entry.Number) + QStringLiteral(" (") +
                              QString::number(entry.Count) + QStringLiteral(")"));
        marks[entry.Number][entry.Category] = true;
    }
    for (const TCategoryEntry& entry : classes.ColdEntries) {
        result.ColdList.append(QStringLiteral(" ") + Marker(entry.Category) +
                               NumberText(entry.Number) + QStringLiteral(" (") +
                               CountText(entry.Count) + QStringLiteral(")"));
        marks[entry.Number][entry.Category] = true;
    }

    // The hit index compares a number's hits with the hits expected of it over the positions
    // actually counted.
    const double expectedDivisor = double(positions) * double(window);
    double sum = 0.0;
    // With least set to 0, every number from lowest to top is listed, even one never hit.
    for (int n : ByCountDescending(classes.WindowFrequency, lowest, top, 0)) {
        const int count = classes.WindowFrequency[n];
        const double hitIndex = double(count) * double(numbersListed) / expectedDivisor;
        result.HitIndexList.append(QStringLiteral(" ") + NumberText(n) + QStringLiteral(" (") +
                                   kit::RealToFixedText(hitIndex, 7, 0).left(3) +
                                   QStringLiteral(")"));
        // An asterisk marks a number of the newest drawing; a last-hit date follows only when the
        // number hit in the window.
        QString line = (classes.InLatestDrawing(n) ? QStringLiteral("*") : QStringLiteral(" ")) +
                       NumberText(n) + QStringLiteral(" (") + CountText(count) +
                       QStringLiteral(")");
        if (count > 0)
            line += QStringLiteral(" ") + classes.LastHitDate[n];
        result.FrequencyList.append(line);
        sum += count;
    }
    // The average is the sum of window counts over the numbers listed: 100 hits over 40 numbers
    // give 2.5.
    result.AverageCaption =
        QStringLiteral("Average # Draws: ") + kit::RealToFixedText(sum / numbersListed, 1, 0);

    // One record per number from lowest to top, with a field for each marked category in
    // kRecordOrder order, each carrying the window count. The NUMBER field follows only when there
    // is at least one such field, so an unmarked number adds an empty record and Records keeps one
    // entry per number.
    for (int n = lowest; n <= top; ++n) {
        TChartRecord record;
        for (const auto& field : kRecordOrder)
            if (marks[n][field.Category])
                record.push_back({field.Field, 1, classes.WindowFrequency[n], {}});
        if (!record.empty())
            record.push_back({"NUMBER", 1024, 0, QString::number(n)});
        result.Records.push_back(record);
    }
    return result;
}

int StatsReportRows(const TChartLottery& lottery, TBonusMode mode, int p1Width) {
    // Cards print their 52 lines whatever the highest number says.
    if (ChooseChartPath(p1Width, lottery.GameType) == TChartPath::Cards)
        return kCardItems;
    if (lottery.GameType == 1)
        return 63;
    // Digit games print one row more than the highest number, to include 0.
    if (p1Width == 1)
        return lottery.HighestNumber + 1;
    // Otherwise, bonus-only mode uses the highest bonus number and every other mode the highest
    // regular number.
    return mode == bmBonusOnly ? lottery.HighestBonus : lottery.HighestNumber;
}

void StatsPrintHeader(kit::TBaseReport& report, const QString& description) {
    // The lambda runs inside ChartPrintHeader, so capturing report and description by reference is
    // enough; the body starts 1.7 inches down.
    ChartPrintHeader(
        report,
        [&report, &description] {
            report.NextLine();
            report.SetUnderlineStyle(true);
            report.PrintCentredAt(report.PaperWidth() * 0.5,
                                  description + QStringLiteral(" Number Statistics"));
            report.NextLine();
            report.NextLine();
            // The four heads have their own tab stops, and each AdvanceTab moves to the next stop
            // before a head is printed.
            report.ClearTabStops();
            report.AddTabStop(1.25, kit::TTabJustify::Left, 2.4);
            report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Left, 2.25);
            report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Left, 1.5);
            report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Left, 1.0);
            for (const char* head : {"Frequency", "Hit Index", "Hot", "Cold"}) {
                report.AdvanceTab();
                report.Print(QString::fromLatin1(head));
            }
            report.NextLine();
        },
        1.7);
}

namespace {

void SetBodyStops(kit::TBaseReport& report) {
    // Re-applied after every page break in StatsPrintBody, so each page uses the same stops and
    // Courier New 12.
    report.ClearTabStops();
    report.AddTabStop(0.5, kit::TTabJustify::Left, 3.0);
    report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Left, 2.0);
    report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Left, 1.5);
    report.AddTabStop(kit::kTabAfterPrevious, kit::TTabJustify::Left, 1.0);
    report.SelectFont(QStringLiteral("Courier New"), 12);
}

QString LineOf(const QStringList& list, int i) {
    // Past the end of a list, an empty cell keeps the next column at its stop.
    return i < list.size() ? list[i] : QString();
}

} // namespace

void StatsPrintBody(kit::TBaseReport& report, const TStatsReportData& data) {
    SetBodyStops(report);
    // The longest of the four lists sets the line count, cut to data.Rows: 45 lines with Rows 40
    // print 40.
    const int lines = std::max({data.FrequencyList.size(), data.HitIndexList.size(),
                                data.HotList.size(), data.ColdList.size()});
    const int rows = std::min(data.Rows, lines);
    for (int i = 0; i < rows; ++i) {
        // A new page gets its stops and font back before the row is printed.
        if (report.LinesLeftInSection() <= 0) {
            report.StartNewPage();
            SetBodyStops(report);
        }
        report.PrintTab(LineOf(data.FrequencyList, i));
        report.PrintTab(LineOf(data.HitIndexList, i));
        report.PrintTab(LineOf(data.HotList, i));
        // Cold is the last column, so a missing cold line is left out instead of being printed
        // empty.
        if (i < data.ColdList.size())
            report.PrintTab(data.ColdList[i]);
        report.NextLine();
    }

    // The legend stays on the last body page when at least three lines remain there; otherwise it
    // moves to a new page and the asterisk is described as the prior drawing.
    QString lastDrawing = QStringLiteral("* = Last Drawing");
    if (report.LinesLeftInSection() >= 3) {
        report.NextLine();
    } else {
        report.StartNewPage();
        SetBodyStops(report);
        lastDrawing = QStringLiteral("* = Prior Drawing");
    }
    report.SetBoldStyle(true);
    report.PrintTab(data.AverageCaption);
    report.PrintTab(lastDrawing);
    // An empty cell leaves the hot column blank, so the due legend lines up with the cold column.
    report.PrintTab(QString());
    report.PrintTab(QStringLiteral("# = Due"));
    report.NextLine();
    report.PrintTab(QStringLiteral("Drawing Cutoff: ") + QString::number(data.DrawingCutoff));
    report.PrintTab(QStringLiteral("Hot # Cutoff: ") + QString::number(data.HotCutoff));
    report.SetBoldStyle(false);
}

TItemClassification ClassifyItems(const std::vector<TItemDrawing>& newestFirst, int itemCount,
                                  int hotCutoff, int drawingCutoff,
                                  const std::vector<int>& listOrder) {
    TItemClassification result;
    // A negative itemCount gives empty arrays; inRange then rejects every item, so the drawings
    // add nothing.
    const std::size_t items = std::size_t(std::max(itemCount, 0));
    result.HotFrequency.assign(items, 0);
    result.WindowFrequency.assign(items, 0);
    result.SkipCount.assign(items, 0);
    result.LastHitDate.assign(items, QString());
    result.InLatestDrawing.assign(items, false);
    const int available = static_cast<int>(newestFirst.size());
    const int window = std::clamp(drawingCutoff, 0, available);
    result.WindowDrawings = window;
    // Items outside 0..itemCount-1 are skipped in every pass.
    auto inRange = [items](int item) { return item >= 0 && std::size_t(item) < items; };

    // Hot pass: the newest min(Hc, Dc - 1, T) drawings.
    const int hotDrawings = std::max(0, std::min({hotCutoff, drawingCutoff - 1, available}));
    for (int k = 0; k < hotDrawings; ++k)
        for (int item : newestFirst[k].Items)
            if (inRange(item))
                result.HighestHot = std::max(result.HighestHot, ++result.HotFrequency[item]);
    // The newest drawing is kept as one flag per item.
    if (available > 0)
        for (int item : newestFirst.front().Items)
            if (inRange(item))
                result.InLatestDrawing[item] = true;

    // Items of `listOrder` whose count is at least 1, the highest count first.
    auto byCount = [&listOrder, &inRange](const std::vector<int>& counts) {
        std::vector<int> order;
        for (int item : listOrder)
            if (inRange(item) && counts[item] >= 1)
                order.push_back(item);
        std::stable_sort(order.begin(), order.end(),
                         [&counts](int a, int b) { return counts[a] > counts[b]; });
        return order;
    };
    for (int item : byCount(result.HotFrequency))
        result.HotEntries.push_back(
            {item, result.InLatestDrawing[item] ? ncPrior : ncHot, result.HotFrequency[item]});

    // Skip counts: the drawings more recent than the latest hit beyond the hot drawings.
    std::vector<bool> seen(items, false);
    // A negative hot cutoff starts the skip scan at the newest drawing. As for numbers, an item's
    // skip count is the index of its newest hit past the hot cutoff.
    for (int index = std::max(hotCutoff, 0); index < window; ++index)
        for (int item : newestFirst[index].Items)
            if (inRange(item) && !seen[item]) {
                seen[item] = true;
                if (result.HotFrequency[item] == 0) {
                    result.SkipCount[item] = index;
                    result.HighestSkip = std::max(result.HighestSkip, index);
                }
            }

    // Window pass, oldest first, so each date ends at the item's most recent hit.
    for (int index = window - 1; index >= 0; --index)
        for (int item : newestFirst[index].Items)
            if (inRange(item)) {
                result.HighestWindow =
                    std::max(result.HighestWindow, ++result.WindowFrequency[item]);
                result.LastHitDate[item] = newestFirst[index].Date.left(10);
            }

    // The raw cutoffs decide whether cold and due entries are made.
    if (hotCutoff < drawingCutoff) {
        // Never-hit items are listed in item index order, not in listOrder, each with the whole
        // window as its count.
        for (std::size_t item = 0; item < items; ++item)
            if (result.WindowFrequency[item] == 0)
                result.ColdEntries.push_back({int(item), ncCold, window});
        // The due rule is the same as for numbers: 3 * 8 / 4 = 6 when the highest window count is
        // 8.
        const int dueLevel = (3 * result.HighestWindow) / 4;
        for (int item : byCount(result.SkipCount))
            result.ColdEntries.push_back({item,
                                          result.WindowFrequency[item] >= dueLevel ? ncDue : ncCold,
                                          result.SkipCount[item]});
    }
    return result;
}

namespace {

std::vector<int> GridOrder(int count) {
    // A negative count gives an empty order.
    std::vector<int> order(std::size_t(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// How a colour-group or card chart lists its items.
struct TItemListing {
    // Held by reference, so the items must outlive the listing; both callers pass a local that
    // lasts through the call.
    const TChartItems& Items;
    int Minors;               // groups per number, suits per rank
    int HitIndexNumerator;    // the items listed
    int HitIndexPositions;    // positions per drawing in the expected hits
    const char* CountOpening; // before the count of a frequency and hit index line
};

TStatsResult ListItemStatistics(const TItemClassification& classes, const TItemListing& listing) {
    const QStringList& labels = listing.Items.Labels;
    // An empty window is reported as an error before anything is listed.
    if (classes.WindowDrawings <= 0)
        throw EChartError(QStringLiteral("There are no drawings to analyse."));
    TStatsResult result;
    // Four category flags per item, sized by the item count.
    std::vector<std::array<bool, 4>> marks(std::size_t(listing.Items.Count));
    for (const TItemEntry& entry : classes.HotEntries) {
        result.HotList.append(QStringLiteral(" ") + Marker(entry.Category) + labels[entry.Item] +
                              QStringLiteral(" (") + QString::number(entry.Count) +
                              QStringLiteral(")"));
        marks[entry.Item][entry.Category] = true;
    }
    for (const TItemEntry& entry : classes.ColdEntries) {
        result.ColdList.append(QStringLiteral(" ") + Marker(entry.Category) + labels[entry.Item] +
                               QStringLiteral(" (") + CountText(entry.Count) + QStringLiteral(")"));
        marks[entry.Item][entry.Category] = true;
    }

    // Every item is listed by window count, highest first, with ties in item index order.
    std::vector<int> byWindow = GridOrder(listing.Items.Count);
    std::stable_sort(byWindow.begin(), byWindow.end(), [&classes](int a, int b) {
        return classes.WindowFrequency[a] > classes.WindowFrequency[b];
    });
    // This is the same hit index as for numbers, using the listing's numerator and positions: a
    // numerator of 40, 5 positions and 20 drawings turn 3 hits into 3 * 40 / 100 = 1.2.
    const double expectedDivisor =
        double(listing.HitIndexPositions) * double(classes.WindowDrawings);
    // Colour groups pass " (" and cards pass "(", so card labels sit directly against the bracket.
    const QString opening = QString::fromLatin1(listing.CountOpening);
    double sum = 0.0;
    for (int item : byWindow) {
        const int count = classes.WindowFrequency[item];
        const double hitIndex = double(count) * double(listing.HitIndexNumerator) / expectedDivisor;
        result.HitIndexList.append(QStringLiteral(" ") + labels[item] + opening +
                                   kit::RealToFixedText(hitIndex, 7, 0).left(3) +
                                   QStringLiteral(")"));
        QString line = (classes.InLatestDrawing[item] ? QStringLiteral("*") : QStringLiteral(" ")) +
                       labels[item] + opening + CountText(count) + QStringLiteral(")");
        if (count > 0)
            line += QStringLiteral(" ") + classes.LastHitDate[item];
        result.FrequencyList.append(line);
        sum += count;
    }
    // The average divides the window counts by the numerator, that is, by the items listed.
    result.AverageCaption = QStringLiteral("Average # Draws: ") +
                            kit::RealToFixedText(sum * (1.0 / listing.HitIndexNumerator), 1, 0);

    // Records only for the items with a category: per number (rank), per category, per group
    // (suit).
    const int majors = listing.Items.Count / listing.Minors;
    for (int major = 0; major < majors; ++major)
        for (const auto& field : kRecordOrder)
            for (int minor = 0; minor < listing.Minors; ++minor) {
                const int item = major * listing.Minors + minor;
                if (marks[item][field.Category])
                    result.Records.push_back(
                        {{field.Field, 1, classes.WindowFrequency[item], {}},
                         {"NUMBER", 1024, 0, listing.Items.NumberTexts[item]}});
            }
    return result;
}

} // namespace

TItemClassification ClassifyColorGroups(const std::vector<TDrawing>& newestFirst, int hotCutoff,
                                        int drawingCutoff) {
    // Colour-group items are listed in plain index order.
    return ClassifyItems(ColorGroupItemDrawings(newestFirst), kColorGroupItems, hotCutoff,
                         drawingCutoff, GridOrder(kColorGroupItems));
}

TStatsResult ComputeColorGroupStatistics(const std::vector<TDrawing>& newestFirst, int hotCutoff,
                                         int drawingCutoff) {
    const TChartItems items = ColorGroupItems();
    return ListItemStatistics(ClassifyColorGroups(newestFirst, hotCutoff, drawingCutoff),
                              {items, kColorGroups, kColorGroupItems, kColorGroupPositions, " ("});
}

TStatsResult ComputeCardStatistics(const std::vector<TDrawingTexts>& newestFirst, int numbersDrawn,
                                   int hotCutoff, int drawingCutoff) {
    // Hot cards and skips are listed suit by suit, each suit ace to king.
    std::vector<int> suitOrder;
    // Card items are numbered rank by rank, with suit within rank; visiting suits in the outer
    // loop and ranks in the inner one lists each suit in rank order.
    for (int suit = 0; suit < kSuits; ++suit)
        for (int rank = 0; rank < kRanks; ++rank)
            suitOrder.push_back(rank * kSuits + suit);
    const TChartItems items = CardItems();
    return ListItemStatistics(ClassifyItems(CardItemDrawings(newestFirst), kCardItems, hotCutoff,
                                            drawingCutoff, suitOrder),
                              {items, kSuits, kCardItems, numbersDrawn, "("});
}

} // namespace stats
