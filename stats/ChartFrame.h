/*
 * The frame of every chart computation: the busy cursor, the chart table "TEMP.DBT" in the
 * program folder, reading the most recent drawings from the main window's drawing table,
 * and what a chart window is given when it opens.
 */
#ifndef SORTILAN_STATS_CHARTFRAME_H
#define SORTILAN_STATS_CHARTFRAME_H

#include "engine/TblEngine.h"
#include "kit/BusyCursor.h"
#include "kit/GraphWindow.h"
#include "stats/ChartData.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace stats {

// The hour-glass cursor while a computation runs, restored on every way out.
using kit::TBusyCursor;

// What a chart window reads when it opens: the main window's drawing table (index order on
// the drawing date), the shared values, and the bonus option dialog.
struct TChartSource {
    tbl::TEngine* DrawingEngine = nullptr;
    TChartSettings Settings;
    std::function<TBonusMode()> BonusMode = [] { return bmRegularOnly; };
    // Shows the bonus option dialog modally; the choice is read back through BonusMode.
    std::function<void(QWidget*)> ShowBonusOptions = [](QWidget*) {};
    // What the pairs and triples window counts: triples when TriplesMode is set, else pairs
    // (its Help topic follows PairsMode); the main window sets exactly one of them.
    std::uint8_t PairsMode = 1;
    std::uint8_t TriplesMode = 0;
};

// The chart table's file name and its path in the program folder.
inline constexpr char kChartTableName[] = "TEMP.DBT";
QString ChartTablePath();

// Recreates the chart table with `layout` (no index) and opens it in `table`, bound to
// `engine`. When the table cannot be made the user is told "Could not create the temporary
// graph file." and false is returned: the computation goes on without records.
bool RecreateChartTable(tbl::TEngine& engine, tbl::TTable& table,
                        const std::vector<TChartField>& layout);

// Appends one record; fields not named stay blank.
void WriteChartRecord(tbl::TEngine& engine, tbl::TTable& table, const TChartRecord& record);

// Reads positions first..last of the `count` most recent drawings, the newest first, from
// the last record backwards; the walk stops at the first record. Throws the conversion
// error for a field that is no whole number and EChartError for a value outside 0..99.
std::vector<TDrawing> LoadRecentDrawings(tbl::TEngine& drawings, int count, int first, int last);
// The same walk without keeping the drawings: `visit` sees each drawing in turn, newest first
// (the object is reused, so a visitor keeps what it needs).
void ForEachRecentDrawing(tbl::TEngine& drawings, int count, int first, int last,
                          const std::function<void(const TDrawing&)>& visit);

// The same walk, keeping the position texts as they stand (cut to three characters); nothing
// is converted.
std::vector<TDrawingTexts> LoadRecentDrawingTexts(tbl::TEngine& drawings, int count, int first,
                                                  int last);

// The chart table's numeric columns per record for a graph window, labelled by `labelField`;
// a blank field reads as NaN, no value.
kit::TGraphData ReadChartTable(tbl::TTable& table, const std::string& labelField);

// The records of the number statistics chart run through consecutive numbers, one each, and a
// number without a category has a blank record: labels each blank row with its number, found
// from the labelled rows, so that the graph names every number's slot. Rows that do not run
// through consecutive numbers (colour groups, cards) keep their labels.
void LabelBlankNumbers(kit::TGraphData& data);

// One walk for a caller that needs both: positions first..last of the `count` most recent
// drawings as values (as LoadRecentDrawings) and positions last + 1..textLast as texts cut to
// three characters (as LoadRecentDrawingTexts), both the newest first.
struct TRecentDrawings {
    std::vector<TDrawing> Values;
    std::vector<TDrawingTexts> Texts;
};
TRecentDrawings LoadRecentDrawingsWithTexts(tbl::TEngine& drawings, int count, int first, int last,
                                            int textLast);

// Runs a chart's computation; the message of the chart, conversion or table error that
// stopped it, or an empty text when it ran through.
QString ChartComputationFailure(const std::function<void()>& compute);

} // namespace stats

#endif
