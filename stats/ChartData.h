/*
 * What every chart shares that involves no window and no table: the lottery values a chart
 * reads, the bonus option and the positions it selects, the drawings of the analysis window
 * as plain data, the choice of the chart's path and the small rules of the chart and graph
 * windows.
 */
#ifndef SORTILAN_STATS_CHARTDATA_H
#define SORTILAN_STATS_CHARTDATA_H

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace stats {

// The values of the open lottery's definition that the charts read.
struct TChartLottery {
    int GameType = 7;
    QString Description;
    int NumbersDrawn = 6;
    int LowestNumber = 1;
    int HighestNumber = 49;
    int BonusNumbers = 0;
    int HighestBonus = 0;

    int RegularCount() const { return NumbersDrawn - BonusNumbers; }
};

// The shared values a chart reads when it opens.
struct TChartSettings {
    TChartLottery Lottery;
    QString CurrentDrawingFile;
    int TotalDrawings = 0;
    int DrawingCutoffCount = 0;
    int HotCutoffCount = 10;
    // The drawings the summary lists: the smaller of the drawing cutoff and the drawings
    // after the hot-cutoff look-back, worked out by the main window before the chart opens.
    int AnalysisWindow = 0;
};

// Which drawing positions a chart analyses: the bonus option dialog's choice.
enum TBonusMode { bmRegularOnly = 0, bmRegularAndBonus = 1, bmBonusOnly = 2 };

// Positions first..last (1-based, fields P1..P22) and the highest number listed.
struct TBonusRange {
    int First = 1;
    int Last = 0;
    int Top = 0;
    QString UseBonusCaption;

    int PositionCount() const { return Last >= First ? Last - First + 1 : 0; }
};

TBonusRange BonusRange(TBonusMode mode, const TChartLottery& lottery);
// Every caption BonusRange gives, one per mode.
QStringList UseBonusCaptions();

// The texts of the bonus option controls of the chart windows.
inline constexpr const char* kBonusBtnCaption = "&Bonus #";
inline constexpr const char* kBonusLabelCaption =
    "Click on the Bonus # Button to include or exclude Bonus numbers";
inline constexpr const char* kUseBonusLabelCaption = "Use Bonus: ";

// The statistics window shows its bonus controls when the lottery has bonus numbers and the
// drawing file is not the Tri-State 5 + 1 file, whose bonus ball the chart does not separate.
// File names match without regard to case, as everywhere in the program.
bool StatsBonusControlsShown(const TChartLottery& lottery, const QString& drawingFile);
// The skip-and-hit, summary and hit-sequence windows: not the Tri-State 6-number game.
bool ChartBonusControlsShown(const TChartLottery& lottery);

// The computation a chart runs, chosen by the width of the P1 field.
enum class TChartPath { Numbers, ColorGroups, Cards, None };
TChartPath ChooseChartPath(int p1Width, int gameType);

// Rows a number graph shows at once.
int GraphRowsShown(const TChartLottery& lottery, TBonusMode mode);

// One drawing of the analysis window: its date text and the values of the analysed
// positions, in position order.
struct TDrawing {
    QString Date;
    std::vector<int> Values;
};

// A computation stopped with a message for the user (bad position value, nothing to divide
// by, a table error on the way).
class EChartError : public std::runtime_error {
public:
    explicit EChartError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// Position values index tables of 100 counters.
inline constexpr int kNumberSlots = 100;

// The value of a position text (the field text cut to three characters). A text that is
// not a whole number throws the conversion message; a value outside 0..99 throws a message
// naming the drawing and the field.
int PositionValue(const QString& fieldText, const QString& drawingDate, int position);

// The number as two characters with a leading zero: 7 gives "07", 12 stays "12".
QString NumberText(int n);

// One field of a chart-table record: integer (type code 1) or text (1024) or date (1056).
struct TChartValue {
    std::string Field;
    int Code = 1;
    std::int64_t Integer = 0;
    QString Text;
};
using TChartRecord = std::vector<TChartValue>;

// One field of a chart table's layout.
struct TChartField {
    const char* Name;
    const char* Type;
    int Width;
};

// One drawing of the analysis window with its position texts (each field's text cut to
// three characters) kept as they are: the card path reads cards from them.
struct TDrawingTexts {
    QString Date;
    std::vector<std::string> Texts;
};

} // namespace stats

#endif
