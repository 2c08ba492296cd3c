/*
 * Links the chart computations to the table engine. It rebuilds and fills the temporary chart
 * table, reads the newest drawings of the drawing table as values or position texts, reads a chart
 * table back as graph data, and turns computation errors into a message. Every loader goes through
 * WalkRecentDrawings, which finds the position fields once and steps back from the last record.
 * ReadDrawingValues converts each text, trying a quick parse before the full conversion.
 * RecreateChartTable must succeed before WriteChartRecord can append to the table.
 */
#include "stats/ChartFrame.h"

#include "kit/Conversions.h"
#include "kit/Dialogs.h"
#include "kit/ProgramFolder.h"
#include "shell/DrawingFiles.h"

#include <QApplication>
#include <QDir>

#include <limits>
#include <optional>

namespace stats {

QString ChartTablePath() {
    return kit::ProgramFolder() + QLatin1String(kChartTableName);
}

bool RecreateChartTable(tbl::TEngine& engine, tbl::TTable& table,
                        const std::vector<TChartField>& layout) {
    // Closed first so the table does not hold the file while the engine rebuilds it; on any
    // failure it stays closed.
    table.Close();
    bool made = false;
    try {
        // Fields are declared in layout order between CreateNew and CreateExec, and the table
        // opens only when CreateExec reports success.
        if (engine.CreateNew(ChartTablePath().toStdString(), 3, int(layout.size()))) {
            for (const TChartField& field : layout)
                engine.CreateField(field.Name, field.Type, field.Width, 0);
            made = engine.CreateExec();
        }
        if (made) {
            // Without its trailing "/", so the engine's messages show single separators.
            table.DatabaseName = QDir::cleanPath(kit::ProgramFolder()).toStdString();
            table.TableName = kChartTableName;
            table.Open();
        }
    } catch (const tbl::EEngineError&) {
        table.Close();
        made = false;
    }
    if (!made)
        kit::ShowMessage(QStringLiteral("Could not create the temporary graph file."));
    return made;
}

void WriteChartRecord(tbl::TEngine& engine, tbl::TTable& table, const TChartRecord& record) {
    // Integer codes fill the integer member; every other code, dates included, takes the text
    // member. The record is posted only after all of its fields are set.
    table.AppendBlankRecord();
    for (const TChartValue& value : record) {
        if (value.Code == tbl::TEngine::rfInteger)
            engine.ReplaceField(value.Field, value.Code, value.Integer);
        else
            engine.ReplaceField(value.Field, value.Code, value.Text.toStdString());
    }
    table.PostEdit();
}

namespace {

// The value of a position text when it is a plain number (blanks, an optional sign, at most
// three characters in all); -1 when it needs the full conversion and its messages.
int QuickPositionValue(const std::string& text) {
    // Looks at three characters at most, as PositionValue does. Example: " 7 " gives 7 and "12"
    // gives 12, while "100" and "12a" give -1 and go to the full conversion, which throws the
    // range message for "100".
    const std::size_t length = std::min<std::size_t>(text.size(), 3);
    std::size_t i = 0;
    while (i < length && text[i] == ' ')
        ++i;
    int value = 0;
    bool digits = false;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        digits = true;
        ++i;
    }
    while (i < length && text[i] == ' ')
        ++i;
    return digits && i == length && value < kNumberSlots ? value : -1;
}

} // namespace

namespace {

// Walks the `count` most recent drawings, the newest first, and hands each one's date text
// and the fields of positions first..last to `take(date, fields, table)`.
template <typename Take>
void WalkRecentDrawings(tbl::TEngine& drawings, int count, int first, int last, Take take) {
    // A count of zero or less reads no record and leaves the table where it is.
    if (count <= 0)
        return;
    tbl::TTable& table = *drawings.Table();
    std::vector<int> fields;
    for (int p = first; p <= last; ++p) {
        // The field's position in the record; a missing field raises its table error.
        table.FieldNamed(shell::NumberFieldName(p));
        fields.push_back(table.FieldIndex(shell::NumberFieldName(p)));
    }
    // Starts at the last record, which holds the newest drawing; an empty table yields nothing.
    drawings.GoBottom();
    if (drawings.Eof() || drawings.RecNo() == 0)
        return;
    for (int k = 0; k < count; ++k) {
        // The first drawing is the last record, and each later one is one record back. A step that
        // does not move exactly one record ends the walk, so a short table yields fewer than count
        // drawings.
        if (k > 0 && drawings.Skip(-1) != -1)
            break;
        const std::string date = drawings.FieldDateText("DRAWDATE");
        // The date is read as Latin-1 text cut to ten characters.
        take(QString::fromLatin1(date.data(), qsizetype(std::min<std::size_t>(date.size(), 10))),
             fields, table);
    }
}

// Reads the values of the first `valueFields` of `fields` (positions first, first + 1, ...)
// into `drawing`, overwriting what it held.
void ReadDrawingValues(const QString& date, const std::vector<int>& fields, std::size_t valueFields,
                       tbl::TTable& table, int first, TDrawing& drawing) {
    drawing.Date = date;
    drawing.Values.clear();
    for (std::size_t i = 0; i < valueFields; ++i) {
        const std::string text = table.Fields(fields[i]).TextValue();
        // A plain number skips the QString conversion. Anything else goes through PositionValue,
        // which throws with the drawing's date and the position number first + i.
        const int quick = QuickPositionValue(text);
        drawing.Values.push_back(
            quick >= 0 ? quick
                       : PositionValue(QString::fromStdString(text), drawing.Date, first + int(i)));
    }
}

} // namespace

void ForEachRecentDrawing(tbl::TEngine& drawings, int count, int first, int last,
                          const std::function<void(const TDrawing&)>& visit) {
    // One drawing object for the whole walk: its date and values are overwritten each step.
    TDrawing drawing;
    // visit gets a reference that holds only for that call and is overwritten by the next drawing.
    // A visitor that keeps a drawing must copy it, as LoadRecentDrawings does.
    drawing.Values.reserve(std::size_t(std::max(0, last - first + 1)));
    WalkRecentDrawings(
        drawings, count, first, last,
        [&](const QString& date, const std::vector<int>& fields, tbl::TTable& table) {
            ReadDrawingValues(date, fields, fields.size(), table, first, drawing);
            visit(drawing);
        });
}

std::vector<TDrawing> LoadRecentDrawings(tbl::TEngine& drawings, int count, int first, int last) {
    std::vector<TDrawing> result;
    ForEachRecentDrawing(drawings, count, first, last,
                         [&result](const TDrawing& drawing) { result.push_back(drawing); });
    return result;
}

std::vector<TDrawingTexts> LoadRecentDrawingTexts(tbl::TEngine& drawings, int count, int first,
                                                  int last) {
    std::vector<TDrawingTexts> result;
    WalkRecentDrawings(
        drawings, count, first, last,
        [&](const QString& date, const std::vector<int>& fields, tbl::TTable& table) {
            TDrawingTexts drawing;
            drawing.Date = date;
            drawing.Texts.reserve(fields.size());
            for (int field : fields)
                drawing.Texts.push_back(table.Fields(field).TextValue().substr(0, 3));
            result.push_back(std::move(drawing));
        });
    return result;
}

TRecentDrawings LoadRecentDrawingsWithTexts(tbl::TEngine& drawings, int count, int first, int last,
                                            int textLast) {
    TRecentDrawings result;
    result.Values.reserve(std::max(count, 0));
    result.Texts.reserve(std::max(count, 0));
    // Example: first 1, last 5 and textLast 6 walk P1..P6, turn P1..P5 into values and keep P6 as
    // text. A textLast at or below last leaves every Texts list empty.
    const std::size_t valueFields = std::size_t(std::max(0, last - first + 1));
    WalkRecentDrawings(
        drawings, count, first, std::max(last, textLast),
        [&](const QString& date, const std::vector<int>& fields, tbl::TTable& table) {
            TDrawing drawing;
            ReadDrawingValues(date, fields, valueFields, table, first, drawing);
            result.Values.push_back(std::move(drawing));
            TDrawingTexts texts;
            texts.Date = date;
            for (std::size_t i = valueFields; i < fields.size(); ++i)
                texts.Texts.push_back(table.Fields(fields[i]).TextValue().substr(0, 3));
            result.Texts.push_back(std::move(texts));
        });
    return result;
}

kit::TGraphData ReadChartTable(tbl::TTable& table, const std::string& labelField) {
    kit::TGraphData data;
    // An inactive table gives empty data instead of an error.
    if (!table.Active())
        return data;
    std::vector<int> numeric;
    for (int i = 0; i < table.FieldCount(); ++i)
        if (table.FieldDef(i).Type == 'N') {
            numeric.push_back(i);
            data.Columns.append(QString::fromStdString(table.FieldDef(i).Name));
        }
    const int label = table.FieldIndex(labelField);
    // One pass in the table's order, each record read once; the table then returns to the
    // record it was on.
    const tbl::TBookmark bookmark = table.TakeBookmark();
    for (table.FirstRecord(); !table.Eof() && table.RecNo() != 0; table.NextRecord()) {
        // Without the label field (an index below 0), rows are labelled 1, 2, 3 in reading order.
        data.RowLabels.append(label >= 0 ? QString::fromStdString(table.Fields(label).TextValue())
                                         : QString::number(data.RowLabels.size() + 1));
        std::vector<double> row;
        row.reserve(numeric.size());
        // A blank field (a number's other categories) stays blank for the graph.
        for (int field : numeric) {
            const QString text = QString::fromStdString(table.Fields(field).TextValue()).trimmed();
            row.push_back(text.isEmpty() ? std::numeric_limits<double>::quiet_NaN()
                                         : text.toDouble());
        }
        data.Values.push_back(std::move(row));
    }
    table.ReturnToBookmark(bookmark);
    table.ReleaseBookmark(bookmark);
    return data;
}

// Fills blank row labels when the other labels are consecutive numbers. Each label n at row k
// implies a first number of n - k, and all of them must agree. Example: "", "2", "", "4" agree on
// 1 and become "1", "2", "3", "4". A label that is not a number, or that breaks the sequence,
// leaves every label unchanged, and so do all-blank labels and a negative first number.
void LabelBlankNumbers(kit::TGraphData& data) {
    std::optional<int> first; // the number of the first row
    for (int k = 0; k < data.RowLabels.size(); ++k) {
        const QString label = data.RowLabels[k].trimmed();
        if (label.isEmpty())
            continue;
        bool number = false;
        const int n = label.toInt(&number);
        if (!number || (first && *first != n - k))
            return;
        first = n - k;
    }
    if (!first || *first < 0)
        return;
    for (int k = 0; k < data.RowLabels.size(); ++k)
        if (data.RowLabels[k].trimmed().isEmpty())
            data.RowLabels[k] = QString::number(*first + k);
}

// Runs the computation and returns the message of a chart, conversion or engine error, or an empty
// string when it finishes. Any other exception passes through to the caller.
QString ChartComputationFailure(const std::function<void()>& compute) {
    try {
        compute();
    } catch (const EChartError& error) {
        return error.Message();
    } catch (const kit::EConvertError& error) {
        return error.Message();
    } catch (const tbl::EEngineError& error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

} // namespace stats
