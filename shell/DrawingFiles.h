// Drawing file sets: the three files of a lottery (table, date index, definition) in the data
// directory, the rule that names them, the table layout, and creating, opening and deleting
// a set. The values that say which set is open are shared with the rest of the program.
#ifndef SORTILAN_SHELL_DRAWINGFILES_H
#define SORTILAN_SHELL_DRAWINGFILES_H

#include "engine/TblEngine.h"
#include "shell/LotteryInfo.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// The values of the open set, read by every window of the program.
extern TLotteryInfo LotteryInfo;        // definition of the open set
extern QString CurrentDrawingFile;      // table file of the open set ("FL649.DBF"); empty: none
extern QString DataDirectory;           // the data directory, with a trailing "/"
extern std::int32_t TotalDrawings;      // records in the open drawing table
extern std::int32_t DrawingCutoffCount; // how many of the latest drawings the analyses use

// The most drawings the analyses use by default when a set is opened.
constexpr std::int32_t DefaultDrawingCutoff = 50;

// The index tag of every drawing table and of the kicker tables.
inline constexpr char DateTagName[] = "DATETAG";
inline constexpr char DateFieldName[] = "DRAWDATE";
// The name of number field `position` (1-based) of a drawing table: "P1" .. "P22".
std::string NumberFieldName(int position);
// The engine's driver code for tables with NSX indexes.
constexpr int NsxDriver = 3;

// The stem of a lottery's files ("FL649"); empty when no rule names them.
QString DrawingFileStem(const TLotteryInfo& info);

// The stem of a table file name: the name without its last four characters (".DBF").
QString StemOfTableFile(const QString& tableFile);

// The width of number field `field` (1-based) of a new drawing table. Digit games get 1,
// numbers 2 and cards 3; a field is never made too narrow for the numbers or cards it holds.
int DrawingFieldWidth(const QString& stem, const TLotteryInfo& info, int field);

// The fields of a new drawing table: DRAWDATE, then P1 .. PN.
std::vector<tbl::TFieldDef> DrawingTableFields(const QString& stem, const TLotteryInfo& info);

// The extra table some lotteries get at creation ("NJK.DBF" for "NJ646"): name and number of
// one-digit fields; nullopt for the other stems.
struct TKickerTable {
    QString TableFile;
    int Digits;
};
std::optional<TKickerTable> KickerTableFor(const QString& stem);
std::vector<tbl::TFieldDef> KickerTableFields(const TKickerTable& kicker);

// The files of a set, in the order they are checked.
enum class TSetFile { Table, Index, Definition };
QString SetFileName(const QString& tableFile, TSetFile file); // "FL649.DBF", "FL649.NSX", ...

// The first file of the set missing from `folder` (names matched without regard to case),
// checking the table only when `checkTable`; nullopt when all are there.
std::optional<TSetFile> FirstMissingSetFile(const QString& folder, const QString& tableFile,
                                            bool checkTable = true);

// The messages for a missing file: the long form of the open dialog and the short form of
// the start-up open.
QString MissingFileMessage(const QString& fileName);
QString MissingFileShortMessage(const QString& fileName);

// True for a name the start-up open accepts: a bare file name (no folder part) with a stem,
// ending in ".dbf" in any case.
bool IsBareTableFileName(const QString& name);

// What a freshly opened set shows in the status panels.
struct TOpenedSet {
    TLotteryInfo Info;
    std::int32_t Count = 0;
    QString LastDrawingDate; // mm/dd/yyyy of the latest drawing; empty when none
};

// The drawings a user can see in an open table: deleted records are not counted, whether or
// not they have been packed away yet.
std::int32_t CountDrawings(tbl::TTable& table);

// Opens the set of `tableFile` in `folder` into `table` (shared, date order, edit state),
// after reading and checking its definition: a damaged definition raises ELotteryInfoError
// before the table is touched. An engine error raises tbl::EEngineError with the table
// closed.
TOpenedSet OpenDrawingSet(tbl::TTable& table, tbl::TEngine& engine, const QString& folder,
                          const QString& tableFile);

// Creates the set of `stem` in `folder`: the table with its date index, the kicker table the
// stem calls for, and the definition file. Everything is made in a scratch folder first and
// moved into place only when whole, replacing the files of an older set of that stem, all or
// none: a failure part-way takes back what was moved and leaves the older set as it was. A
// failure raises ESetError with the message for the user and leaves nothing behind.
class ESetError : public std::runtime_error {
public:
    explicit ESetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};
void CreateDrawingSet(const QString& folder, const QString& stem, const TLotteryInfo& info);

// The files of the set a table file belongs to, found in the table's folder without regard to
// case; empty entries for the files that are missing.
struct TSetPaths {
    QString Table;
    QString Index;
    QString Definition;
};
TSetPaths FindSetFiles(const QString& tablePath);

// Why the set of `tablePath` cannot be deleted (a file missing or not a file, the folder not
// writable); empty when it can.
QString DeleteDrawingSetRefusal(const QString& tablePath);
// Deletes the three files of a set: table, definition, index, in this order. All three are
// checked first (present, folder writable); a missing or undeletable file raises ESetError
// and deletes nothing. A failure midway raises ESetError too.
void DeleteDrawingSet(const QString& tablePath);

// The messages of the delete command.
QString DeletedMessage(const QString& tableFile);
QString DeleteFailedMessage();

// The status-panel texts.
QString TotalDrawingsPanel(std::int32_t count);
QString DrawingCutoffPanel(std::int32_t cutoff);
QString LastDrawingPanel(const QString& date); // "Last Drawing: ..."
QString LastDrawPanel(const QString& date);    // "Last Draw: ..." (start-up open)

} // namespace shell

#endif
