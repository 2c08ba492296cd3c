/*
 * Builds one drawing file set from a source file. It looks up the lottery by the source's file
 * name, reads and checks the drawings, writes the table with its date index and the lottery info
 * file into a scratch subfolder, then renames each file into the data folder. WriteTable defines
 * the table through the engine, adds one record per drawing and builds the index only after all
 * records are posted. The scratch folder is removed both on success and on any exception, and the
 * exception is rethrown.
 */
#include "tools/drawsets/DrawSetWriter.h"

#include "engine/TblEngine.h"
#include "shell/DrawingFiles.h"
#include "xbase/XbDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace drawsets {

namespace {

// The number as the drawing table holds it: right-aligned with leading zeros to the width.
std::string NumberText(int value, int width) {
    // For example, 7 at width 2 becomes "07"; a value already wider than the width is not cut.
    return QString::number(value).rightJustified(width, '0').toStdString();
}

// Field i + 1 is taken as the column of the i-th number, so the field list must hold one field per
// drawn number after the date field at index 0.
void WriteTable(const QString& tablePath, const QString& stem, const shell::TLotteryInfo& info,
                const std::vector<TSourceDrawing>& drawings) {
    const std::vector<tbl::TFieldDef> fields = shell::DrawingTableFields(stem, info);
    tbl::TTable table;
    tbl::TEngine engine(&table);
    // CreateNew starts a definition for the given field count, CreateField adds each field and
    // CreateExec writes the file; a failure in either step throws.
    if (!engine.CreateNew(tablePath.toStdString(), shell::NsxDriver,
                          static_cast<int>(fields.size()))) {
        throw std::runtime_error("the table " + tablePath.toStdString() + " cannot be created");
    }
    for (const tbl::TFieldDef& field : fields) {
        engine.CreateField(field.Name, std::string(1, field.Type), field.Width, field.Decimals);
    }
    if (!engine.CreateExec()) {
        throw std::runtime_error("the table " + tablePath.toStdString() + " cannot be created");
    }

    // The table is opened by folder and file name separately, and exclusively, after the engine
    // created it by full path.
    const QFileInfo where(tablePath);
    table.DatabaseName = where.absolutePath().toStdString();
    table.TableName = where.fileName().toStdString();
    table.Exclusive = true;
    table.Open();
    // The drawings go in first and the date index is built over them in one pass.
    for (const TSourceDrawing& drawing : drawings) {
        table.AppendBlankRecord();
        // The date field receives MM/DD/YYYY text from JulianToText.
        table.FieldNamed(shell::DateFieldName).SetTextValue(xb::JulianToText(drawing.Julian));
        for (std::size_t i = 0; i < drawing.Numbers.size(); ++i) {
            const tbl::TFieldDef& field = fields[i + 1];
            table.Fields(static_cast<int>(i + 1))
                .SetTextValue(NumberText(drawing.Numbers[i], field.Width));
        }
        table.PostEdit();
    }
    if (!engine.IndexTag("", shell::DateTagName, shell::DateFieldName, 0, false, "")) {
        throw std::runtime_error("the index of " + tablePath.toStdString() + " cannot be created");
    }
    // The table is closed only on success; a throw above leaves cleanup to MakeDrawSet's scratch
    // removal.
    table.Close();
}

} // namespace

QString MakeDrawSet(const QString& sourcePath, const QString& dataFolder) {
    // The lottery is found by file name alone, ignoring case; the folder part of the path plays no
    // role.
    const TDrawSet* set = DrawSetForSource(QFileInfo(sourcePath).fileName());
    if (set == nullptr) {
        throw ESourceError(QFileInfo(sourcePath).fileName() + ": no lottery is known for it");
    }
    // ReadDrawSource throws ESourceError on the first bad row, before any folder is created or
    // touched.
    const std::vector<TSourceDrawing> drawings = ReadDrawSource(sourcePath, set->Info);
    const QString stem = shell::DrawingFileStem(set->Info);

    QDir data(dataFolder);
    if (!data.mkpath(".")) {
        throw std::runtime_error("the folder " + dataFolder.toStdString() + " cannot be created");
    }
    const QString scratchName = ".making-" + stem;
    // A scratch folder left over from an earlier run is deleted before it is made anew.
    QDir scratch(data.filePath(scratchName));
    scratch.removeRecursively();
    if (!data.mkpath(scratchName)) {
        throw std::runtime_error("the folder " + scratch.path().toStdString() +
                                 " cannot be created");
    }
    try {
        WriteTable(scratch.filePath(stem + ".DBF"), stem, set->Info, drawings);
        shell::WriteLotteryInfoFile(scratch.filePath(stem + ".INF"), set->Info);
        // The .NSX file is not written here by name; it is expected beside the .DBF as the index
        // file the engine made in WriteTable.
        for (const char* extension : {".DBF", ".NSX", ".INF"}) {
            const QString name = stem + extension;
            // Any old file of the same name is removed first, because QFile::rename does not
            // overwrite an existing target.
            QFile::remove(data.filePath(name));
            if (!QFile::rename(scratch.filePath(name), data.filePath(name))) {
                throw std::runtime_error("the file " + name.toStdString() +
                                         " cannot be moved into " + dataFolder.toStdString());
            }
        }
    } catch (...) {
        // Files already renamed into the data folder stay there; only the scratch folder is
        // cleared before the exception goes on.
        scratch.removeRecursively();
        throw;
    }
    scratch.removeRecursively();
    return stem;
}

} // namespace drawsets
