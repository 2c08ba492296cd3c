/*
 * Holds the values of the open drawing set and the rules for its three files: naming the stem from
 * a lottery definition, laying out the number fields, opening a set into a table, creating a set
 * and deleting one. Names are matched to files on disk without regard to case through
 * kit::FindFileNoCase. Creation builds every file in a scratch folder inside the target folder and
 * only then moves them in, setting aside older files of the same names so that a failure can put
 * them back. Deletion checks all three files and the folder before it removes any, and failures
 * reach callers as ESetError carrying the user's message.
 */
#include "shell/DrawingFiles.h"

#include "kit/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace shell {

// Shared program-wide; ApplyDrawingTotals in the drawings editor writes the two counts.
TLotteryInfo LotteryInfo;
QString CurrentDrawingFile;
QString DataDirectory;
std::int32_t TotalDrawings = 0;
std::int32_t DrawingCutoffCount = 0;

namespace {

QString Number(int value) {
    return QString::number(value);
}

// Maps the country code of a definition to the letters that start its stem; a code with no case
// here gives an empty prefix, and DrawingFileStem then gives no stem.
QString CountryPrefix(int country) {
    switch (country) {
    case 0:
        return QStringLiteral("AU");
    case 1:
        return QStringLiteral("CN");
    case 2:
        return QStringLiteral("GE");
    case 3:
        return QStringLiteral("IR");
    case 4:
        return QStringLiteral("NZ");
    case 5:
        return QStringLiteral("SP");
    case 7:
        return QStringLiteral("UK");
    default:
        return QString();
    }
}

// Joins without doubling the separator: "data/" and "data" both give "data/X.DBF" for "X.DBF"; an
// empty folder leaves the bare name.
QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The engine takes names as std::string, so folder and file names are handed to it as UTF-8.
std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

const QString kCreateFailed = QStringLiteral("Could not create the Lotto file.");

} // namespace

std::string NumberFieldName(int position) {
    // Appended rather than "P" + std::to_string(position), which makes GCC 12 warn falsely
    // (-Wrestrict) in optimized builds.
    std::string name = "P";
    name += std::to_string(position);
    return name;
}

QString DrawingFileStem(const TLotteryInfo& info) {
    // Outside the United States the stem is prefix, regular count and highest number: prefix "AU"
    // with 6 regular numbers up to 45 gives "AU645". Country 1 with three numbers drawn has the
    // fixed stem "CN3" instead.
    const int n = info.NumbersDrawn;
    const int rc = RegularCount(info);
    const QString h = Number(info.HighestNumber);
    if (info.Country != UnitedStatesCountry) {
        if (info.Country == 1 && n == 3)
            return QStringLiteral("CN3");
        const QString prefix = CountryPrefix(info.Country);
        return prefix.isEmpty() ? QString() : prefix + Number(rc) + h;
    }
    // Most United States stems start with the state's code; value gives an empty string for a
    // state it lacks, and those stems then start with nothing.
    const QString state = StateCodes().value(info.State);
    switch (info.GameType) {
    case gtBigGame:
        return QStringLiteral("BG550");
    case gtDailyMillions:
        return QStringLiteral("DM621");
    case gtCaliforniaDecco:
        return QStringLiteral("CAD");
    case gtKeno:
        return state + QStringLiteral("KENO");
    case gtKeystone:
        return QStringLiteral("PA633");
    case gtPick34Daily:
        if (n == 3 || n == 4)
            return state + Number(n);
        return QString();
    case gtPick34Midday:
        if (n == 3 || n == 4)
            return state + QStringLiteral("MD") + Number(n);
        return QString();
    // Lotto stems join state, regular count and highest number: state "FL", 6 regular numbers,
    // highest 49 gives "FL649".
    case gtPick567Lotto:
        if (rc == 5 || rc == 6 || rc == 7)
            return state + Number(rc) + h;
        return QString();
    case gtPowerball:
        return QStringLiteral("PB545");
    case gtQuinto:
        if (state == QLatin1String("DE"))
            return QStringLiteral("DEQ");
        if (state == QLatin1String("WA"))
            return QStringLiteral("WAD");
        return QString();
    // Chosen by the shape of the game: six or five regular numbers name the lotto games, otherwise
    // three or four numbers drawn name the digit games.
    case gtTriState:
        if (rc == 6)
            return QStringLiteral("TS642");
        if (rc == 5)
            return QStringLiteral("TS531");
        if (n == 3)
            return QStringLiteral("TS3");
        if (n == 4)
            return QStringLiteral("TS4");
        return QString();
    case gtTriWest:
        return QStringLiteral("TW633");
    case gtNYLuckyDay:
        return QStringLiteral("NYL");
    default:
        return QString();
    }
}

// Drops exactly four characters whatever they are, so "FL649.DBF" gives "FL649"; SetFileName
// builds the other set files from this.
QString StemOfTableFile(const QString& tableFile) {
    return tableFile.left(tableFile.size() - 4);
}

// Traced for stem "FL3" with three numbers: fields 1 to 3 are within the first four and the game
// draws four or fewer, so each starts 1 wide; with a highest number of 36 the last check widens
// them to 2. For "FL649" fields 1 to 4 get 2, field 5 gets 2 and field 6 keeps the default 2.
int DrawingFieldWidth(const QString& stem, const TLotteryInfo& info, int field) {
    const bool quinto = stem == QLatin1String("DEQ") || stem == QLatin1String("WAD");
    int width = 2;
    if (field <= 4) {
        if (info.NumbersDrawn <= 4 && stem != QLatin1String("NYL"))
            width = stem == QLatin1String("CAD") ? 3 : 1;
        else
            width = quinto ? 3 : 2;
    } else if (field == 5) {
        width = quinto ? 3 : 2;
    }
    // Cards take three characters; a single digit holds only numbers up to 9.
    if (IsCardGame(info))
        return std::max(width, 3);
    // Fields past the regular count are bonus fields; only a bonus with its own column is measured
    // against HighestBonus.
    const bool bonusField = field > RegularCount(info);
    const int highest = bonusField && HasBonusColumn(info) ? info.HighestBonus : info.HighestNumber;
    if (width == 1 && highest > 9)
        return 2;
    return width;
}

std::vector<tbl::TFieldDef> DrawingTableFields(const QString& stem, const TLotteryInfo& info) {
    std::vector<tbl::TFieldDef> fields;
    // DRAWDATE comes first as an 8-character date field; numbers are character fields, so a number
    // keeps the text it is saved with, such as "07".
    fields.push_back({DateFieldName, 'D', 8, 0});
    for (int i = 1; i <= info.NumbersDrawn; ++i)
        fields.push_back({NumberFieldName(i), 'C', DrawingFieldWidth(stem, info, i), 0});
    return fields;
}

// Only these three stems get a kicker table; its name does not follow the stem rule, so it is
// listed here with its digit count.
std::optional<TKickerTable> KickerTableFor(const QString& stem) {
    if (stem == QLatin1String("NJ646"))
        return TKickerTable{QStringLiteral("NJK.DBF"), 5};
    if (stem == QLatin1String("OH647"))
        return TKickerTable{QStringLiteral("OHK.DBF"), 6};
    if (stem == QLatin1String("VA644"))
        return TKickerTable{QStringLiteral("VAK.DBF"), 6};
    return std::nullopt;
}

std::vector<tbl::TFieldDef> KickerTableFields(const TKickerTable& kicker) {
    std::vector<tbl::TFieldDef> fields;
    fields.push_back({DateFieldName, 'D', 8, 0});
    for (int i = 1; i <= kicker.Digits; ++i)
        fields.push_back({NumberFieldName(i), 'C', 1, 0});
    return fields;
}

// Table gives the name back unchanged; the other two replace the last four characters: "FL649.DBF"
// gives "FL649.NSX" and "FL649.INF".
QString SetFileName(const QString& tableFile, TSetFile file) {
    switch (file) {
    case TSetFile::Index:
        return StemOfTableFile(tableFile) + QStringLiteral(".NSX");
    case TSetFile::Definition:
        return StemOfTableFile(tableFile) + QStringLiteral(".INF");
    case TSetFile::Table:
        break;
    }
    return tableFile;
}

std::optional<TSetFile> FirstMissingSetFile(const QString& folder, const QString& tableFile,
                                            bool checkTable) {
    // Checks in Table, Index, Definition order and reports the first gap; an empty table name
    // makes the first checked file count as missing, since no set can be named from it.
    for (TSetFile file : {TSetFile::Table, TSetFile::Index, TSetFile::Definition}) {
        if (file == TSetFile::Table && !checkTable)
            continue;
        const QString name = SetFileName(tableFile, file);
        if (tableFile.isEmpty() || kit::FindFileNoCase(folder, name).isEmpty())
            return file;
    }
    return std::nullopt;
}

QString MissingFileMessage(const QString& fileName) {
    return QStringLiteral("Could not find the file ") + fileName +
           QStringLiteral(". Choose NEW DRAWING FILE in the FILE menu to create a file.");
}

QString MissingFileShortMessage(const QString& fileName) {
    return QStringLiteral("Could not find the file ") + fileName + QLatin1Char('.');
}

// Rejects a folder part in either separator style, a name that is only ".dbf" or shorter, and any
// control character below 0x20.
bool IsBareTableFileName(const QString& name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (name.size() <= 4 || !name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar ch) { return ch.unicode() < 0x20; });
}

TOpenedSet OpenDrawingSet(tbl::TTable& table, tbl::TEngine& engine, const QString& folder,
                          const QString& tableFile) {
    // The definition is looked up in any case; when none is found, the joined path is still handed
    // to ReadLotteryInfoFile so the read has a path to try.
    const QString definitionName = SetFileName(tableFile, TSetFile::Definition);
    const QString definitionPath = kit::FindFileNoCase(folder, definitionName);
    TOpenedSet opened;
    opened.Info = ReadLotteryInfoFile(definitionPath.isEmpty() ? JoinPath(folder, definitionName)
                                                               : definitionPath);
    table.Close();
    // Without a trailing "/": the engine joins folder and file with one, and its messages
    // name the file by that path.
    table.DatabaseName = Utf8(QDir::cleanPath(folder));
    table.TableName = Utf8(tableFile);
    table.Exclusive = false;
    try {
        table.Open();
        // A table lacking one of the number fields the definition names is refused here, before
        // anything reads fields by those names.
        for (int i = 1; i <= opened.Info.NumbersDrawn; ++i) {
            if (table.FieldIndex(NumberFieldName(i)) < 0)
                throw ELotteryInfoError(QStringLiteral("The drawing file %1 has no field P%2 for "
                                                       "the %3 numbers of its lottery definition.")
                                            .arg(tableFile)
                                            .arg(i)
                                            .arg(opened.Info.NumbersDrawn));
        }
        // Date order first, so the count and GoBottom below walk the records by date and the
        // bottom record is the latest drawing.
        engine.SetOrder(1);
        table.EditRecord();
        opened.Count = CountDrawings(table);
        engine.GoBottom();
        opened.LastDrawingDate = QString::fromStdString(engine.FieldDateText(DateFieldName));
    } catch (...) {
        table.Close();
        throw;
    }
    return opened;
}

std::int32_t CountDrawings(tbl::TTable& table) {
    return static_cast<std::int32_t>(table.VisibleRecords().size());
}

namespace {

// Creates one table with its date index in `folder`.
void CreateIndexedTable(const QString& folder, const QString& tableFile,
                        const std::vector<tbl::TFieldDef>& fields) {
    // Creation runs in three engine steps: CreateNew with the field count, one CreateField per
    // definition, CreateExec to write the file; any false return stops with the generic message.
    tbl::TTable table;
    tbl::TEngine engine(&table);
    if (!engine.CreateNew(Utf8(JoinPath(folder, tableFile)), NsxDriver,
                          static_cast<int>(fields.size())))
        throw ESetError(kCreateFailed);
    for (const tbl::TFieldDef& field : fields) {
        if (!engine.CreateField(field.Name, std::string(1, field.Type), field.Width,
                                field.Decimals))
            throw ESetError(kCreateFailed);
    }
    if (!engine.CreateExec())
        throw ESetError(kCreateFailed);
    table.DatabaseName = Utf8(folder);
    table.TableName = Utf8(tableFile);
    // Opened exclusively only to add the date index tag, then closed before the result is checked,
    // so a failed tag still leaves the table closed.
    table.Exclusive = true;
    table.Open();
    const bool tagged = engine.IndexTag("", DateTagName, DateFieldName, 0, false, "");
    table.Close();
    if (!tagged)
        throw ESetError(kCreateFailed);
}

// Uses the C library rename on the names in the local 8-bit file encoding; true only when it
// returns 0.
bool RenameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Moves every file of `from` into `to`, replacing files of the same name in any case, all or
// none: the files replaced are first set aside in `aside`, and a failure part-way takes back
// the files moved so far and puts the set-aside ones back where they were.
void MoveInto(const QString& from, const QString& to, const QString& aside) {
    // Only files are listed, so the "replaced" folder that CreateDrawingSet makes inside the
    // scratch folder is never moved along.
    const QStringList names = QDir(from).entryList(QDir::Files);
    std::vector<std::pair<QString, QString>> setAside; // (where it was, where it waits)
    std::vector<QString> moved;
    const auto undo = [&] {
        for (const QString& target : moved)
            QFile::remove(target);
        for (const auto& [original, waiting] : setAside)
            RenameFile(waiting, original);
    };
    // First pass: every file that would be replaced is set aside before any new file moves, so the
    // second pass never meets a file in its way.
    for (const QString& name : names) {
        const QString existing = kit::FindFileNoCase(to, name);
        if (existing.isEmpty() || !QFileInfo(existing).isFile())
            continue;
        // Set-aside files are named by their index in `aside`, "0", "1", and so on, so two of them
        // cannot clash.
        const QString waiting = JoinPath(aside, QString::number(setAside.size()));
        if (!RenameFile(existing, waiting)) {
            undo();
            throw ESetError(kCreateFailed);
        }
        setAside.emplace_back(existing, waiting);
    }
    // Second pass: each new file goes in under its own name; a failure removes those already moved
    // and renames the set-aside files back to their old paths.
    for (const QString& name : names) {
        const QString target = JoinPath(to, name);
        if (!RenameFile(JoinPath(from, name), target)) {
            undo();
            throw ESetError(kCreateFailed);
        }
        moved.push_back(target);
    }
}

} // namespace

void CreateDrawingSet(const QString& folder, const QString& stem, const TLotteryInfo& info) {
    // An empty stem means no naming rule applies, so nothing is created.
    if (stem.isEmpty())
        throw ESetError(kCreateFailed);
    if (!QDir().mkpath(folder))
        throw ESetError(kCreateFailed);
    // The scratch folder sits inside `folder`, next to the files it will replace; QTemporaryDir
    // removes it and everything in it when this function returns, the files set aside by a
    // successful move included.
    QTemporaryDir scratch(JoinPath(folder, QStringLiteral(".create-XXXXXX")));
    if (!scratch.isValid())
        throw ESetError(kCreateFailed);
    try {
        CreateIndexedTable(scratch.path(), stem + QStringLiteral(".DBF"),
                           DrawingTableFields(stem, info));
        if (std::optional<TKickerTable> kicker = KickerTableFor(stem))
            CreateIndexedTable(scratch.path(), kicker->TableFile, KickerTableFields(*kicker));
        WriteLotteryInfoFile(JoinPath(scratch.path(), stem + QStringLiteral(".INF")), info);
    } catch (const tbl::EEngineError& error) {
        throw ESetError(kCreateFailed + QLatin1Char(' ') + QString::fromUtf8(error.what()));
    } catch (const ELotteryInfoError& error) {
        throw ESetError(error.Message());
    }
    // Made after the new files are written, so it holds only the older files MoveInto sets aside.
    const QString aside = JoinPath(scratch.path(), QStringLiteral("replaced"));
    if (!QDir().mkpath(aside))
        throw ESetError(kCreateFailed);
    MoveInto(scratch.path(), folder, aside);
}

TSetPaths FindSetFiles(const QString& tablePath) {
    // The folder is the table's absolute folder, so a relative path works too; each of the three
    // names is matched without regard to case.
    const QFileInfo table(tablePath);
    const QString folder = table.absolutePath();
    TSetPaths paths;
    paths.Table = kit::FindFileNoCase(folder, table.fileName());
    paths.Index = kit::FindFileNoCase(folder, SetFileName(table.fileName(), TSetFile::Index));
    paths.Definition =
        kit::FindFileNoCase(folder, SetFileName(table.fileName(), TSetFile::Definition));
    return paths;
}

QString DeleteDrawingSetRefusal(const QString& tablePath) {
    const QFileInfo table(QDir::cleanPath(tablePath));
    const TSetPaths paths = FindSetFiles(table.filePath());
    // Checked in the order the files are deleted: a missing file is named in the refusal, while a
    // path that exists but is not a plain file refuses without a name.
    const std::pair<const QString*, TSetFile> order[] = {
        {&paths.Table, TSetFile::Table},
        {&paths.Definition, TSetFile::Definition},
        {&paths.Index, TSetFile::Index},
    };
    for (const auto& [path, file] : order) {
        if (path->isEmpty())
            return MissingFileShortMessage(SetFileName(table.fileName(), file)) + QLatin1Char(' ') +
                   DeleteFailedMessage();
        if (!QFileInfo(*path).isFile())
            return DeleteFailedMessage();
    }
    // Removing a file needs write access to its folder, so an unwritable folder refuses before
    // anything is deleted.
    if (!QFileInfo(table.absolutePath()).isWritable())
        return DeleteFailedMessage();
    return QString();
}

void DeleteDrawingSet(const QString& tablePath) {
    // Everything is checked before the first removal; a removal that still fails stops there, and
    // the files removed before it stay removed.
    if (const QString refusal = DeleteDrawingSetRefusal(tablePath); !refusal.isEmpty())
        throw ESetError(refusal);
    const TSetPaths paths = FindSetFiles(QDir::cleanPath(tablePath));
    const QString* order[] = {&paths.Table, &paths.Definition, &paths.Index};
    for (const QString* entry : order) {
        if (!QFile::remove(*entry))
            throw ESetError(DeleteFailedMessage());
    }
}

QString DeletedMessage(const QString& tableFile) {
    return tableFile + QStringLiteral(" has been deleted.");
}

QString DeleteFailedMessage() {
    return QStringLiteral("The file could not be deleted.");
}

QString TotalDrawingsPanel(std::int32_t count) {
    return QStringLiteral("Total Drawings: ") + QString::number(count);
}

QString DrawingCutoffPanel(std::int32_t cutoff) {
    return QStringLiteral("Drawing Cutoff: ") + QString::number(cutoff);
}

QString LastDrawingPanel(const QString& date) {
    return QStringLiteral("Last Drawing: ") + date;
}

QString LastDrawPanel(const QString& date) {
    return QStringLiteral("Last Draw: ") + date;
}

} // namespace shell
