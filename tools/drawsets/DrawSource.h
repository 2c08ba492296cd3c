// The real drawing histories the build turns into ready-made drawing file sets: the game each
// source file belongs to, and the reading and checking of its rows.
#ifndef SORTILAN_TOOLS_DRAWSOURCE_H
#define SORTILAN_TOOLS_DRAWSOURCE_H

#include "shell/LotteryInfo.h"

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace drawsets {

// One ready-made set: the source file it is made from and the lottery it holds.
struct TDrawSet {
    QString SourceFile;       // "FL649.csv"
    shell::TLotteryInfo Info; // the definition written to the set's .INF
};

// The sets the build makes, in a fixed order.
const std::vector<TDrawSet>& DrawSets();

// The set whose source file is `sourceFile` (compared without regard to case); nullptr when
// there is none.
const TDrawSet* DrawSetForSource(const QString& sourceFile);

// One drawing of a source file: its date and numbers, regular numbers first, bonus last.
struct TSourceDrawing {
    std::int32_t Julian = 0;
    std::vector<int> Numbers;
};

// A source row that does not fit its game. The message names the file and line.
class ESourceError : public std::runtime_error {
public:
    explicit ESourceError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Reads a source file ("date,n1,..,nK[,b1]" with a header line, dates as YYYY-MM-DD) and
// checks every row against the definition: the count of numbers, each regular number within
// LowestNumber..HighestNumber, each bonus number within 1..HighestBonus, a real date. The
// first row that does not fit raises ESourceError; nothing is returned then.
std::vector<TSourceDrawing> ReadDrawSource(const QString& path, const shell::TLotteryInfo& info);

} // namespace drawsets

#endif
