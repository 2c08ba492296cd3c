// Data-aware controls over the table engine: a binder that shows fields of a table's current
// record in edit boxes and copies the boxes back into the record on request, a read-only
// table model for a grid that lists the table's records in its current order, and the cursor
// that keeps such a grid's current row and the table's current record together.
#ifndef SORTILAN_SHELL_DATABINDING_H
#define SORTILAN_SHELL_DATABINDING_H

#include <QAbstractTableModel>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/TblEngine.h"

class QLineEdit;
class QTableView;

namespace shell {

// Binds edit boxes to fields of one table (the data source of a form). Whenever the table
// moves to another record, or its record, state or data change, every bound box shows its
// field of the current record; TTable::UpdateFromControls copies the boxes into the record.
class TDataBinder : public QObject {
    Q_OBJECT
public:
    explicit TDataBinder(QObject* parent = nullptr);
    ~TDataBinder() override;

    void SetDataSet(tbl::TTable* table);
    tbl::TTable* DataSet() const { return table_; }

    // Binds the box to the named field (replacing an earlier binding of that box) and shows
    // the field at once.
    void Bind(QLineEdit* edit, const QString& fieldName);
    // The field a box is bound to; empty when it is not bound.
    QString DataField(const QLineEdit* edit) const;

    // Every bound box shows its field of the current record (empty without one).
    void Refresh();
    // While held, the boxes keep their text whatever the table tells; used while a form
    // moves the boxes' text into the record.
    void SetHolding(bool hold) { holding_ = hold; }

signals:
    // The boxes were reloaded from the table.
    void Refreshed();

private:
    struct Binding {
        QLineEdit* Edit;
        QString Field;
    };
    void Attach();
    void Detach();
    void OnTableEvent(tbl::TDataEvent event);
    void WriteToRecord(tbl::TTable& table);

    tbl::TTable* table_ = nullptr;
    int observerId_ = 0;
    int binderId_ = 0;
    bool writing_ = false;
    bool holding_ = false;
    std::vector<Binding> bindings_;
};

// The records of a table as rows, its fields as columns, in the table's current order;
// read-only. It follows the table: written, deleted or packed records, opening and closing
// reset it, and a move to another record is told by CurrentRowChanged.
class TTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTableModel(QObject* parent = nullptr);
    ~TTableModel() override;

    void SetDataSet(tbl::TTable* table);
    tbl::TTable* DataSet() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The record shown in a row; 0 for a row out of range.
    std::uint32_t RecordAt(int row) const;
    // The row of a record; -1 when the grid does not list it.
    int RowOf(std::uint32_t recno) const;
    // The row of the table's current record; -1 when there is none.
    int CurrentRow() const;

    // Reads the table's records again.
    void Reload();

    // While suspended the model lists nothing and ignores the table, so that a form can
    // rewrite the table (many records, a close and a reopen) without the grid rereading it
    // at each step; the last Resume reads the table once. Calls nest.
    void Suspend();
    void Resume();
    bool Suspended() const { return suspended_ > 0; }
    // Tells the model that the next write the table reports is the post of its current record
    // (a new one or a changed one), which then stands at the row `position` gives (0-based, in
    // the current order). The model moves or inserts that one row instead of reading every
    // record again; any other change, or a position out of range, reloads.
    void ExpectPostOfCurrent(std::function<int()> position);
    // Forgets an expected post that did not happen (the post failed).
    void CancelExpectedPost() { expectedPost_ = nullptr; }

    // While set, a record being appended and not yet posted shows as a last row (with the
    // fields it holds so far) and is the current row, so the user sees what is being added.
    void SetShowsPendingRecord(bool shows);
    // The rows of stored records, without the pending one.
    int StoredRows() const { return static_cast<int>(records_.size()); }
    // True while the model inserts, removes, moves or resets rows: a view's current row that
    // shifts meanwhile moves with the rows, not by the user's choice.
    bool Restructuring() const { return restructuring_ > 0; }

signals:
    void CurrentRowChanged(int row);

private:
    // A read of the table that failed (a damaged table or index): the rows stay as far as
    // they were read, and the error reaches the user as a message once the event at hand is
    // over, since it cannot be thrown through the view that asked.
    void ReportReadError(const std::exception& error) const;

    void OnTableEvent(tbl::TDataEvent event);
    void PlaceCurrent(int position);
    bool WantsPendingRow() const;
    void SyncPendingRow();
    void IndexRows(int from, int to);

    tbl::TTable* table_ = nullptr;
    int observerId_ = 0;
    std::vector<std::uint32_t> records_;
    std::vector<int> rows_; // by record number: the row that lists it, or -1
    int suspended_ = 0;
    std::function<int()> expectedPost_;
    bool showsPending_ = false;
    bool pendingShown_ = false;
    int restructuring_ = 0;
    mutable bool errorShown_ = false; // one message per failure, not one per cell
};

// Keeps a grid on its table's current record and the record on the grid's current row, however
// either moves. A move of the table (the program's Next, Save, Delete, ...) selects the record's
// row and scrolls to it; a move of the grid's current row by the user (arrow keys, Page Up/Down,
// Home/End, a click) is handed to `moveTo`, which moves the table to that row's record or
// refuses (the user keeps an unsaved change), and a refused move puts the grid back on the
// record's row. Rows that shift while the model changes are no move of the user's. Home and End
// go to the first and the last record. Made once the grid has its model; it lives as long as
// the grid.
class TGridCursor : public QObject {
    Q_OBJECT
public:
    TGridCursor(QTableView& grid, TTableModel& model, std::function<bool(int row)> moveTo);

    // Selects the row of the table's current record and scrolls to it; without one (a record
    // the grid does not list) the grid has no current row.
    void ShowCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GridMoved(int row);

    QTableView& grid_;
    TTableModel& model_;
    std::function<bool(int row)> moveTo_;
};

} // namespace shell

#endif
