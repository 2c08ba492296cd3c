/*
 * Links a tbl::TTable to Qt widgets in three ways. TDataBinder fills bound line edits from the
 * current record whenever the table reports a change, and registers a binder through which the
 * table pulls the edits' texts back into the record. TTableModel presents the table's visible
 * records as rows, keeping a record-number-to-row index and an optional last row for a record
 * being inserted. When a post's target row is announced in advance, it moves or inserts that row
 * instead of resetting the model. TGridCursor keeps a table view's current row and the table's
 * current record in step in both directions.
 */
#include "shell/DataBinding.h"

#include "kit/Dialogs.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace shell {

TDataBinder::TDataBinder(QObject* parent) : QObject(parent) {}

TDataBinder::~TDataBinder() {
    Detach();
}

void TDataBinder::SetDataSet(tbl::TTable* table) {
    // The old table is unhooked before switching, so its callbacks no longer reach this binder;
    // then the new table is hooked and the edits are filled at once, or blanked for a null table.
    Detach();
    table_ = table;
    Attach();
    Refresh();
}

void TDataBinder::Attach() {
    if (table_ == nullptr)
        return;
    // Both callbacks capture this; the destructor's Detach removes them before the binder goes
    // away.
    observerId_ = table_->AddObserver([this](tbl::TDataEvent event) { OnTableEvent(event); });
    binderId_ = table_->AddBinder([this](tbl::TTable& table) { WriteToRecord(table); });
}

void TDataBinder::Detach() {
    if (table_ == nullptr)
        return;
    table_->RemoveObserver(observerId_);
    table_->RemoveBinder(binderId_);
    // Zero ids mark that nothing is registered.
    observerId_ = binderId_ = 0;
}

void TDataBinder::Bind(QLineEdit* edit, const QString& fieldName) {
    // Binding an edit again only changes its field name, so an edit is never listed, or written,
    // twice.
    auto found = std::find_if(bindings_.begin(), bindings_.end(),
                              [edit](const Binding& b) { return b.Edit == edit; });
    if (found != bindings_.end())
        found->Field = fieldName;
    else
        bindings_.push_back({edit, fieldName});
    Refresh();
}

QString TDataBinder::DataField(const QLineEdit* edit) const {
    for (const Binding& binding : bindings_)
        if (binding.Edit == edit)
            return binding.Field;
    return {};
}

void TDataBinder::Refresh() {
    // A record exists only when the table is open and either positioned on one or inserting one;
    // in browse state with RecNo 0, every edit shows empty.
    const bool hasRecord =
        table_ != nullptr && table_->Active() &&
        (table_->RecNo() != 0 || table_->State() == tbl::TDataSetState::dsInsert);
    for (const Binding& binding : bindings_) {
        // A field the table lacks shows as empty.
        const int field = hasRecord ? table_->FieldIndex(binding.Field.toStdString()) : -1;
        binding.Edit->setText(
            field < 0 ? QString() : QString::fromStdString(table_->Fields(field).TextValue()));
    }
    // Emitted on every refresh, including one that blanked the edits.
    emit Refreshed();
}

void TDataBinder::OnTableEvent(tbl::TDataEvent) {
    // The table tells of the fields it is being given by WriteToRecord; the boxes already
    // show them, and reloading in the middle would overwrite boxes not yet written.
    if (!writing_ && !holding_)
        Refresh();
}

void TDataBinder::WriteToRecord(tbl::TTable& table) {
    // The flag is cleared again on the failure path before rethrowing, so a failed write does not
    // leave the binder ignoring later table events.
    writing_ = true;
    try {
        for (const Binding& binding : bindings_)
            table.FieldNamed(binding.Field.toStdString())
                .SetTextValue(binding.Edit->text().toStdString());
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

TTableModel::TTableModel(QObject* parent) : QAbstractTableModel(parent) {
    // Connected before any view's: Restructuring holds while the views move their rows.
    const auto begin = [this] { ++restructuring_; };
    const auto end = [this] { --restructuring_; };
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(this, &QAbstractItemModel::modelReset, this, end);
    connect(this, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(this, &QAbstractItemModel::rowsInserted, this, end);
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(this, &QAbstractItemModel::rowsRemoved, this, end);
    connect(this, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    connect(this, &QAbstractItemModel::rowsMoved, this, end);
}

TTableModel::~TTableModel() {
    // Removes the observer whose callback captures this model.
    if (table_ != nullptr)
        table_->RemoveObserver(observerId_);
}

void TTableModel::SetDataSet(tbl::TTable* table) {
    if (table_ != nullptr)
        table_->RemoveObserver(observerId_);
    table_ = table;
    if (table_ != nullptr)
        observerId_ = table_->AddObserver([this](tbl::TDataEvent event) { OnTableEvent(event); });
    Reload();
}

void TTableModel::Reload() {
    // A full reset: records are reread and the index is rebuilt.
    beginResetModel();
    records_.clear();
    rows_.clear();
    // A closed or suspended table yields zero rows; a read error also leaves the rows empty and
    // reports the error once.
    if (table_ != nullptr && table_->Active() && suspended_ == 0) {
        try {
            records_ = table_->VisibleRecords();
            // A successful read re-arms the error report, so a later failure is shown again.
            errorShown_ = false;
        } catch (const std::exception& error) {
            ReportReadError(error);
        }
    }
    if (!records_.empty())
        rows_.assign(*std::max_element(records_.begin(), records_.end()) + std::size_t{1}, -1);
    IndexRows(0, StoredRows() - 1);
    // Set inside the reset, so views see the pending row in the new row count without a separate
    // insert.
    pendingShown_ = WantsPendingRow();
    endResetModel();
    emit CurrentRowChanged(CurrentRow());
}

void TTableModel::SetShowsPendingRecord(bool shows) {
    showsPending_ = shows;
    SyncPendingRow();
}

bool TTableModel::WantsPendingRow() const {
    return showsPending_ && table_ != nullptr && table_->Active() &&
           table_->State() == tbl::TDataSetState::dsInsert;
}

void TTableModel::SyncPendingRow() {
    const bool wanted = WantsPendingRow();
    // Only a change in whether the pending row is wanted inserts or removes it, always as the last
    // row.
    if (wanted == pendingShown_)
        return;
    const int row = StoredRows();
    if (wanted) {
        beginInsertRows({}, row, row);
        // The flag changes between begin and end, so rowCount reports the new count when the views
        // are told.
        pendingShown_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        pendingShown_ = false;
        endRemoveRows();
    }
    emit CurrentRowChanged(CurrentRow());
}

void TTableModel::ExpectPostOfCurrent(std::function<int()> position) {
    // Kept until the next deDataChanged, which calls it for the row the posted record should take;
    // opening or closing the table discards it.
    expectedPost_ = std::move(position);
}

void TTableModel::IndexRows(int from, int to) {
    // Reindexes rows from..to, limited to existing rows; the index grows to at least double its
    // size, so new large record numbers do not resize it every time.
    for (int row = std::max(0, from); row <= to && row < int(records_.size()); ++row) {
        const std::uint32_t recno = records_[row];
        if (recno >= rows_.size())
            rows_.resize(std::max<std::size_t>(recno + 1, rows_.size() * 2), -1);
        rows_[recno] = row;
    }
}

void TTableModel::PlaceCurrent(int position) {
    const std::uint32_t recno = table_ != nullptr && table_->Active() ? table_->RecNo() : 0;
    const int old = RowOf(recno);
    const int rows = int(records_.size());
    // A new record may go anywhere up to one past the last row, an existing one only up to the
    // last row: with 4 rows that is 0 to 4 or 0 to 3.
    const int limit = old >= 0 ? rows - 1 : rows;
    if (recno == 0 || position < 0 || position > limit) {
        // A missing record number or an impossible position falls back to a full reload.
        Reload();
        return;
    }
    if (old < 0) {
        beginInsertRows({}, position, position);
        records_.insert(records_.begin() + position, recno);
        // After the insert, every row from position through the old count has shifted down and is
        // reindexed.
        IndexRows(position, rows);
        endInsertRows();
    } else if (old != position) {
        // A changed drawing that sorts elsewhere now.
        beginMoveRows({}, old, old, {}, position > old ? position + 1 : position);
        records_.erase(records_.begin() + old);
        records_.insert(records_.begin() + position, recno);
        // Only the rows between the old and new positions change index.
        IndexRows(std::min(old, position), std::max(old, position));
        endMoveRows();
    } else {
        // The record stayed in place, so only its cells are repainted.
        emit dataChanged(index(position, 0), index(position, columnCount() - 1));
    }
    emit CurrentRowChanged(CurrentRow());
}

void TTableModel::OnTableEvent(tbl::TDataEvent event) {
    if (suspended_ > 0)
        return;
    switch (event) {
    case tbl::TDataEvent::deDataChanged:
        if (expectedPost_) {
            // The callback is cleared before it is called, so it serves one post only, and another
            // data change during PlaceCurrent reloads instead.
            const std::function<int()> position = std::move(expectedPost_);
            expectedPost_ = nullptr;
            PlaceCurrent(position());
            break;
        }
        Reload();
        break;
    case tbl::TDataEvent::deOpened:
    case tbl::TDataEvent::deClosed:
        expectedPost_ = nullptr;
        Reload();
        break;
    case tbl::TDataEvent::deRecordMoved:
        // A cursor move changes no rows, only which one is current.
        emit CurrentRowChanged(CurrentRow());
        break;
    case tbl::TDataEvent::deStateChanged:
        SyncPendingRow();
        break;
    case tbl::TDataEvent::deRecordChanged:
        // Field edits in the record being appended repaint the pending row; stored rows are not
        // affected.
        if (pendingShown_)
            emit dataChanged(index(StoredRows(), 0), index(StoredRows(), columnCount() - 1));
        break;
    }
}

int TTableModel::rowCount(const QModelIndex& parent) const {
    // Flat model: only the root has rows, plus the pending row while it is shown.
    return parent.isValid() ? 0 : StoredRows() + (pendingShown_ ? 1 : 0);
}

int TTableModel::columnCount(const QModelIndex& parent) const {
    // A closed or suspended table has zero columns as well as zero rows.
    if (parent.isValid() || table_ == nullptr || !table_->Active() || suspended_ > 0)
        return 0;
    return table_->FieldCount();
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() ||
        index.column() >= columnCount())
        return {};
    try {
        if (index.row() == StoredRows()) // the record being appended
            return QString::fromStdString(table_->Fields(index.column()).TextValue());
        // Stored rows are read by record number; the pending row above reads the table's current
        // field values instead.
        return QString::fromStdString(
            table_->RecordFieldText(records_[index.row()], index.column()));
    } catch (const std::exception& error) {
        ReportReadError(error);
        return {};
    }
}

void TTableModel::ReportReadError(const std::exception& error) const {
    if (errorShown_)
        return;
    errorShown_ = true;
    const QString message = QString::fromUtf8(error.what());
    // Reported once until a successful Reload re-arms it; the message box is posted to the event
    // loop rather than shown inside the data() or Reload call that met the error.
    QTimer::singleShot(0, [message] { kit::ShowMessage(message); });
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    return QString::fromStdString(table_->FieldDef(section).Name);
}

std::uint32_t TTableModel::RecordAt(int row) const {
    if (row < 0 || row >= StoredRows())
        return 0;
    return records_[row];
}

int TTableModel::RowOf(std::uint32_t recno) const {
    // -1 for a record number that is past the index or was never indexed.
    return recno < rows_.size() ? rows_[recno] : -1;
}

int TTableModel::CurrentRow() const {
    if (table_ == nullptr || !table_->Active())
        return -1;
    if (pendingShown_)
        return StoredRows();
    return RowOf(table_->RecNo());
}

void TTableModel::Suspend() {
    // Suspensions nest: only the first empties the model and only the last Resume reloads; two
    // Suspend calls and one Resume keep it empty.
    if (suspended_++ > 0)
        return;
    beginResetModel();
    records_.clear();
    rows_.clear();
    endResetModel();
}

void TTableModel::Resume() {
    // A Resume without a matching Suspend does nothing.
    if (suspended_ > 0 && --suspended_ == 0)
        Reload();
}

TGridCursor::TGridCursor(QTableView& grid, TTableModel& model, std::function<bool(int row)> moveTo)
    : QObject(&grid), grid_(grid), model_(model), moveTo_(std::move(moveTo)) {
    // The table's current record moves the grid, and the grid's current row moves the table.
    connect(&model_, &TTableModel::CurrentRowChanged, this, &TGridCursor::ShowCurrent);
    connect(grid_.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { GridMoved(current.row()); });
    grid_.installEventFilter(this);
    // The grid only picks a record, it has no cells to edit: Tab goes on to the next control
    // instead of from column to column, so the keyboard can leave the grid.
    grid_.setTabKeyNavigation(false);
}

bool TGridCursor::eventFilter(QObject* watched, QEvent* event) {
    // A grid of whole records: Home and End go to the first and the last record (the columns
    // of a row are no place to go to).
    if (watched == &grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            // The key is resent with Ctrl added, because QTableView moves Ctrl+Home and Ctrl+End
            // to the first and last row.
            QKeyEvent toRecord(QEvent::KeyPress, key->key(), key->modifiers() | Qt::ControlModifier,
                               key->text(), key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(&grid_, &toRecord);
            // The original key is consumed, so the grid never treats it as a column move.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TGridCursor::ShowCurrent() {
    const int row = model_.CurrentRow();
    if (row < 0) {
        // Set through the view, so that the grid taking the focus does not pick a row itself.
        grid_.setCurrentIndex(QModelIndex());
        grid_.clearSelection();
        return;
    }
    // The whole row is selected, then scrolled into view.
    grid_.selectRow(row);
    grid_.scrollTo(model_.index(row, 0), QAbstractItemView::EnsureVisible);
}

void TGridCursor::GridMoved(int row) {
    // The grid following the table (ShowCurrent), or rows shifting under it, is no move.
    if (row < 0 || row == model_.CurrentRow() || model_.Restructuring())
        return;
    // The owner's moveTo_ tries to move the table to the row; the move stands only when it
    // succeeds and the grid's row then matches the model's current row, and otherwise the grid is
    // put back.
    if (moveTo_(row) && grid_.currentIndex().row() == model_.CurrentRow())
        return;
    ShowCurrent();
    // A mouse press tells of the new current row before it selects the row pressed: the grid
    // goes back to the record once the press is over too.
    QTimer::singleShot(0, this, &TGridCursor::ShowCurrent);
}

} // namespace shell
