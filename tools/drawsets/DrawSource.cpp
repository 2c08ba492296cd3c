/*
 * Holds the fixed list of drawing sets the build makes, each a source file name paired with a
 * lottery definition, and reads a source CSV into drawings checked against that definition. The
 * list is built on the first call to DrawSets and shared after that; DrawSetForSource searches it.
 * ReadDrawSource parses the file line by line, requires a header line first, skips empty lines and
 * throws ESourceError naming the file and line at the first row that does not fit.
 */
#include "tools/drawsets/DrawSource.h"

#include "shell/GameDefaults.h"
#include "xbase/XbDate.h"

#include <QFile>
#include <QFileInfo>

namespace drawsets {

namespace {

// State list indexes of the two states whose lotteries have sets here.
constexpr int StateFL = 10;
constexpr int StateNY = 33;

// All seven draw-day flags set, for games drawn every day.
constexpr std::array<bool, 7> EveryDay{true, true, true, true, true, true, true};

// A null row leaves every commission field at its default.
void FillCommission(shell::TLotteryInfo& info, const shell::TCommissionRow* row) {
    if (row == nullptr) {
        return;
    }
    info.CommissionName = row->Name;
    info.CommissionAddress = row->Address;
    info.CommissionCity = row->City;
    info.CommissionState = row->State;
    info.CommissionZipCode = row->ZipCode;
    info.CommissionPhone = row->Phone;
}

// The starting definition shared by all sets: United States, the given state, numbers from 1, and
// the default bet-slip layout.
shell::TLotteryInfo BaseInfo(int gameType, int state, const char* description) {
    shell::TLotteryInfo info;
    info.GameType = static_cast<std::int16_t>(gameType);
    info.Country = shell::UnitedStatesCountry;
    info.State = static_cast<std::int16_t>(state);
    info.Description = description;
    info.LowestNumber = 1;
    // The bet-slip values the definition dialog starts with.
    info.TicketsPerSlip = 5;
    info.RowsPerTicket = 10;
    info.ColumnsPerTicket = 5;
    info.HorizontalTickets = true;
    return info;
}

std::vector<TDrawSet> MakeDrawSets() {
    std::vector<TDrawSet> sets;

    // Florida Lotto in its 6 of 49 years, drawn on Saturdays.
    shell::TLotteryInfo fl = BaseInfo(shell::gtPick567Lotto, StateFL, "Florida Lotto");
    fl.NumbersDrawn = 6;
    fl.HighestNumber = 49;
    // Only index 6 of DrawDays is set here; the other days keep their default.
    fl.DrawDays[6] = true;
    FillCommission(fl, shell::CommissionTable(StateFL));
    sets.push_back({"FL649.csv", fl});

    // Powerball's first matrix: 5 of 45 and a Powerball of 1..45, Wednesday and Saturday.
    const shell::TGameTypeDefault& pbDefault = shell::GameTypeDefaults(shell::gtPowerball);
    // Powerball copies its counts, ranges, days and commission from the game-type defaults instead
    // of literals, and its state is 0.
    shell::TLotteryInfo pb = BaseInfo(shell::gtPowerball, 0, pbDefault.Description);
    pb.NumbersDrawn = static_cast<std::int16_t>(pbDefault.NumbersDrawn);
    pb.BonusNumbers = static_cast<std::int16_t>(pbDefault.BonusNumbers);
    pb.HighestNumber = static_cast<std::int16_t>(pbDefault.HighestNumber);
    pb.HighestBonus = static_cast<std::int16_t>(pbDefault.HighestBonus);
    pb.DrawDays = pbDefault.Days;
    pb.BonusCounts = pbDefault.Matches;
    pb.AllowDuplicates = pbDefault.AllowDuplicates;
    FillCommission(pb, pbDefault.Commission);
    sets.push_back({"PB545.csv", pb});

    // New York Numbers, the evening Pick 3: three digits 0..9, daily.
    shell::TLotteryInfo ny3 = BaseInfo(shell::gtPick34Daily, StateNY, "New York Pick-3");
    ny3.NumbersDrawn = 3;
    // Overrides the 1 from BaseInfo so the digits run 0..9.
    ny3.LowestNumber = 0;
    ny3.HighestNumber = 9;
    ny3.DrawDays = EveryDay;
    FillCommission(ny3, shell::CommissionTable(StateNY));
    sets.push_back({"NY_NUMBERS_EVE.csv", ny3});

    // New York Take 5: 5 of 39, drawn daily since 2000.
    shell::TLotteryInfo ny5 = BaseInfo(shell::gtPick567Lotto, StateNY, "New York Take 5");
    ny5.NumbersDrawn = 5;
    ny5.HighestNumber = 39;
    ny5.DrawDays = EveryDay;
    FillCommission(ny5, shell::CommissionTable(StateNY));
    sets.push_back({"NY_TAKE5_EVE.csv", ny5});

    return sets;
}

// Accepts one to three ASCII digits only: "07" gives 7, while "", "1234", "-3" and " 5" are
// refused. The check against '9' refuses other scripts' digits, which QChar::isDigit accepts.
bool ParseNumber(const QString& text, int& value) {
    if (text.isEmpty() || text.size() > 3) {
        return false;
    }
    for (QChar c : text) {
        if (!c.isDigit() || c.unicode() > '9') {
            return false;
        }
    }
    value = text.toInt();
    return true;
}

bool ParseIsoDate(const QString& text, std::int32_t& julian) {
    // Exactly YYYY-MM-DD, every other place a digit: toInt alone would take " 201" as a
    // year or "+4" as a month.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (int i = 0; i < 10; ++i) {
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    int year = 0;
    int month = 0;
    int day = 0;
    bool okYear = false;
    bool okMonth = false;
    bool okDay = false;
    year = text.left(4).toInt(&okYear);
    month = text.mid(5, 2).toInt(&okMonth);
    day = text.mid(8, 2).toInt(&okDay);
    // IsValidDate refuses dates such as 2001-02-30 or year 0000 that pass the digit checks.
    if (!okYear || !okMonth || !okDay || !xb::IsValidDate(year, month, day)) {
        return false;
    }
    julian = xb::JulianDay(year, month, day);
    return true;
}

} // namespace

// A function-local static, so the list is built once on first use, with initialization that C++
// makes thread-safe, and the returned reference stays valid for the rest of the program.
const std::vector<TDrawSet>& DrawSets() {
    static const std::vector<TDrawSet> sets = MakeDrawSets();
    return sets;
}

// Linear search returning the first match; the pointer points into the static list and stays valid
// for the rest of the program.
const TDrawSet* DrawSetForSource(const QString& sourceFile) {
    for (const TDrawSet& set : DrawSets()) {
        if (set.SourceFile.compare(sourceFile, Qt::CaseInsensitive) == 0) {
            return &set;
        }
    }
    return nullptr;
}

std::vector<TSourceDrawing> ReadDrawSource(const QString& path, const shell::TLotteryInfo& info) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ESourceError(QString("%1: cannot be read: %2").arg(name, file.errorString()));
    }
    // drawn counts regular and bonus numbers together; positions from regular onward are the bonus
    // numbers.
    const int drawn = info.NumbersDrawn;
    const int regular = shell::RegularCount(info);
    std::vector<TSourceDrawing> drawings;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // readLine keeps the line ending, so both '\n' and '\r' are stripped and CRLF files read
        // the same as LF files.
        QString line = QString::fromUtf8(file.readLine());
        ++lineNumber;
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        // fail always throws, so each call ends the reading of the file.
        auto fail = [&](const QString& what) {
            throw ESourceError(QString("%1, line %2: %3").arg(name).arg(lineNumber).arg(what));
        };
        // Only the first five characters of the header are checked; its other cells may be
        // anything.
        if (lineNumber == 1) {
            if (!line.startsWith("date,")) {
                fail("the header line \"date,n1,...\" is missing");
            }
            continue;
        }
        // Empty lines after the header are skipped but still counted, so later error messages give
        // the true line number.
        if (line.isEmpty()) {
            continue;
        }
        const QStringList cells = line.split(',');
        // For example, Florida Lotto draws 6, so a row must split into 7 cells, the date and six
        // numbers; a trailing comma adds an empty cell and fails here.
        if (cells.size() != drawn + 1) {
            fail(QString("%1 numbers where the game draws %2").arg(cells.size() - 1).arg(drawn));
        }
        TSourceDrawing drawing;
        if (!ParseIsoDate(cells[0], drawing.Julian)) {
            fail(QString("\"%1\" is not a date (YYYY-MM-DD)").arg(cells[0]));
        }
        for (int i = 0; i < drawn; ++i) {
            int value = 0;
            if (!ParseNumber(cells[i + 1], value)) {
                fail(QString("\"%1\" is not a number").arg(cells[i + 1]));
            }
            // Bonus positions range from 1 to HighestBonus; regular ones use the definition's
            // bounds, so New York Pick-3 takes 0..9.
            const bool bonus = i >= regular;
            const int low = bonus ? 1 : info.LowestNumber;
            const int high = bonus ? info.HighestBonus : info.HighestNumber;
            if (value < low || value > high) {
                fail(QString("%1 %2 is outside %3..%4")
                         .arg(bonus ? "bonus number" : "number")
                         .arg(value)
                         .arg(low)
                         .arg(high));
            }
            drawing.Numbers.push_back(value);
        }
        drawings.push_back(std::move(drawing));
    }
    // lineNumber counts every line read, so 0 means the file had no lines at all; a file holding
    // only the header returns an empty vector.
    if (lineNumber == 0) {
        throw ESourceError(QString("%1: the file is empty").arg(name));
    }
    return drawings;
}

} // namespace drawsets
