// What the smart numbers window computes, as plain functions:
//
// - the analysis of the open drawing file: what share of the regular numbers of each recent
//   drawing was hot, prior, cold and due at that drawing (the category breakdown averaged over
//   the analysis window), which numbers are hot, prior, cold and due now (the number
//   classification; for Daily Millions per colour group), and for games with a separate bonus
//   ball the bonus value drawn most often;
// - the recommended count of each category for a ticket or a wheel;
// - own smart tickets drawn from the category lists, and the sorted copy of a ticket list.
//
// The drawings are read from the table once, the newest first; every result starts empty, so
// nothing of an earlier analysis is ever shown.
#ifndef SORTILAN_PLAY_SMARTNUMBERS_H
#define SORTILAN_PLAY_SMARTNUMBERS_H

#include "engine/TblEngine.h"
#include "play/core/TicketFile.h"
#include "shell/LotteryInfo.h"
#include "stats/ChartData.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

namespace play {

// The categories in the window's order: hot, prior, cold, due.
enum TSmartCategory { scHot = 0, scPrior = 1, scCold = 2, scDue = 3 };
inline constexpr int kSmartCategories = 4;
// Daily Millions colour groups R, W, B.
inline constexpr int kSmartGroups = 3;

// "Hot", "Prior", "Cold", "Due".
QString SmartCategoryName(int category);

// The shared values the analysis reads besides the lottery.
struct TSmartSettings {
    int TotalDrawings = 0;
    int DrawingCutoff = 0;
    int HotCutoff = 10;
    int P1Width = 2; // width of the drawing table's P1 field: 1 for the digit games
};

struct TSmartAnalysis {
    int AnalysisWindow = 0;
    int DrawingsAnalysed = 0; // drawings the breakdown judged
    std::array<double, kSmartCategories> Fractions{};
    // The category lists, strongest first; entries are number texts ("07", "00").
    std::array<QStringList, kSmartCategories> Numbers;
    // Daily Millions: per category and group the entries with their group letter ("07R").
    std::array<std::array<QStringList, kSmartGroups>, kSmartCategories> ColorGroupNumbers;
    QString Bonus = QStringLiteral("0");

    // What a category can give a ticket: its list, or for Daily Millions its three group
    // lists together.
    int Available(int category, bool dailyMillions) const;
};

// The drawings the analysis reads: the analysis window with the hot look-back before it, and
// the drawing cutoff's window, whichever reaches further back.
int SmartDrawingsNeeded(const TSmartSettings& settings, int analysisWindow);

// The analysis over drawings in memory, the newest first: `regular` holds positions
// 1..RegularCount of each drawing, `bonusTexts` the texts of its bonus positions (may be
// empty when the game has no bonus column). `result` is reset first and then filled step by
// step (fractions, lists, bonus), so an error part-way leaves what was computed before it.
// Throws stats::EChartError for a regular value outside the game's range.
void AnalyseSmartDrawings(const std::vector<stats::TDrawing>& regular,
                          const std::vector<stats::TDrawingTexts>& bonusTexts,
                          const shell::TLotteryInfo& info, const TSmartSettings& settings,
                          TSmartAnalysis& result);

// The same, reading the drawings from the table first (one walk from the last record). A
// regular field that is not a number throws kit::EConvertError, a value outside 0..99
// stats::EChartError naming the drawing and field; a table failure its engine error.
void AnalyseSmartTable(tbl::TEngine& drawings, const shell::TLotteryInfo& info,
                       const TSmartSettings& settings, TSmartAnalysis& result);

// The bonus value drawn most often in the `drawingCutoff` most recent drawings (the lowest of
// equals): two digits, or for the Tri-State card bonus "10", "0J", "0Q", "0K", "0A". A blank or
// unreadable bonus field is skipped. "0" when the game has no bonus range.
QString SmartBonusPick(const std::vector<stats::TDrawingTexts>& bonusTexts, int drawingCutoff,
                       const shell::TLotteryInfo& info);

// The recommended breakdown: the label text of a fraction ("( 5.0%):" without the brackets
// and colon: " 5.0") and the count F x playCount, halves to even.
QString SmartPercentText(double fraction);
int SmartRoundedCount(double fraction, int playCount);
// The eight-step sum adjustment: one step up for due, hot, prior, cold while the sum is below
// `playCount` and the count below its available count, then one step down for hot, prior,
// cold, due while the sum is above and the count above 0.
void AdjustSmartCounts(std::array<int, kSmartCategories>& counts, int playCount,
                       const std::array<int, kSmartCategories>& available);

// The numbers per own smart ticket: RegularCount, 10 for Keno.
int SmartPlayCount(const shell::TLotteryInfo& info);

// What own smart tickets are made of.
struct TSmartTicketRequest {
    std::array<int, kSmartCategories> Counts{};
    QString Bonus; // the bonus edit's text, used when the game has a bonus column
    int Tickets = 1;
};

// Why own tickets with these counts cannot be drawn (a category too short for its count, for
// the Lucky Day month and day bounds, or for the colour groups its slots fall in); empty when
// they can.
QString SmartTicketsRefusal(const TSmartAnalysis& analysis, const shell::TLotteryInfo& info,
                            const TSmartTicketRequest& request);

// Own smart tickets: each drawn from the category lists in the requested counts, appended to
// `drawn` (numbers in the order drawn) and `sorted` (ascending; Daily Millions per group), both
// of the layout PlayLayout(info, SmartPlayCount(info)). Uses RandomBelow from its current seed.
// Throws EDrawError when refused or when a draw does not finish within its bound, and
// EPlayFileError when the bonus text is no ticket field.
void MakeSmartTickets(const TSmartAnalysis& analysis, const shell::TLotteryInfo& info,
                      const TSmartTicketRequest& request, TTicketStore& drawn,
                      TTicketStore& sorted);

// A copy of `tickets` with the numbers of every row in ascending order, each group of
// `groupSize` fields on its own (the whole row when 0); empty fields go last, the bonus stays.
TTicketStore SortedTicketRows(const TTicketStore& tickets, int groupSize = 0);

} // namespace play

#endif
