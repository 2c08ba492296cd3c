/*
 * Maps a lottery definition and the bonus option to the positions, row counts, captions and chart
 * path the charts use. It also turns position field texts into checked values and numbers into
 * display text. The functions are independent and keep no state.
 */
#include "stats/ChartData.h"

#include "kit/Conversions.h"

namespace stats {

// Example: 7 drawn with 1 bonus gives positions 1..6 for regular only, 1..7 for both, and 7..7 for
// bonus only, whose top is the highest bonus number instead of the highest number.
TBonusRange BonusRange(TBonusMode mode, const TChartLottery& lottery) {
    TBonusRange range;
    switch (mode) {
    case bmRegularOnly:
        range.First = 1;
        range.Last = lottery.RegularCount();
        range.Top = lottery.HighestNumber;
        range.UseBonusCaption = "Use Bonus: No";
        break;
    case bmRegularAndBonus:
        range.First = 1;
        range.Last = lottery.NumbersDrawn;
        range.Top = lottery.HighestNumber;
        range.UseBonusCaption = "Use Bonus: Yes";
        break;
    case bmBonusOnly:
        range.First = lottery.RegularCount() + 1;
        range.Last = lottery.NumbersDrawn;
        range.Top = lottery.HighestBonus;
        range.UseBonusCaption = "Use Bonus: Yes (No regular numbers)";
        break;
    }
    return range;
}

QStringList UseBonusCaptions() {
    QStringList captions;
    // A default lottery is enough because the captions do not depend on it. The list follows the
    // mode values 0, 1, 2, so a mode indexes its own caption.
    for (const TBonusMode mode : {bmRegularOnly, bmRegularAndBonus, bmBonusOnly})
        captions.append(BonusRange(mode, {}).UseBonusCaption);
    return captions;
}

bool StatsBonusControlsShown(const TChartLottery& lottery, const QString& drawingFile) {
    return lottery.BonusNumbers > 0 &&
           drawingFile.compare(QStringLiteral("TS531.DBF"), Qt::CaseInsensitive) != 0;
}

bool ChartBonusControlsShown(const TChartLottery& lottery) {
    return lottery.BonusNumbers > 0 && !(lottery.GameType == 10 && lottery.NumbersDrawn == 6);
}

TChartPath ChooseChartPath(int p1Width, int gameType) {
    // A field narrower than 3 takes the number path, or the color-group path for game type 1. A
    // width of exactly 3 takes the card path, and a wider field takes none.
    if (p1Width < 3)
        return gameType == 1 ? TChartPath::ColorGroups : TChartPath::Numbers;
    if (p1Width == 3)
        return TChartPath::Cards;
    return TChartPath::None;
}

int GraphRowsShown(const TChartLottery& lottery, TBonusMode mode) {
    if (mode == bmBonusOnly)
        return lottery.HighestBonus;
    if (lottery.GameType == 1)
        return 63;
    // One row more when the numbers do not start at 1: a lowest of 0 and a highest of 39 give 40
    // rows.
    return lottery.LowestNumber == 1 ? lottery.HighestNumber : lottery.HighestNumber + 1;
}

int PositionValue(const QString& fieldText, const QString& drawingDate, int position) {
    // Only the first three characters are converted. A text that is not a whole number throws from
    // the conversion before the range is checked.
    const int value = kit::TextToInteger(fieldText.left(3));
    if (value < 0 || value >= kNumberSlots)
        throw EChartError(QStringLiteral("The drawing of %1 holds %2 in field P%3; drawing "
                                         "numbers must lie between 0 and 99.")
                              .arg(drawingDate.trimmed().isEmpty() ? QStringLiteral("(no date)")
                                                                   : drawingDate.trimmed())
                              .arg(value)
                              .arg(position));
    return value;
}

QString NumberText(int n) {
    // Only 0 to 9 get the zero; negative numbers and numbers from 10 up print as they are.
    return n >= 0 && n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
}

} // namespace stats
