/*
 * Presents a ticket store as a one-column Qt list model: each row displays one ticket line, and
 * every row's size hint is the width of the widest line and the height of the font. Recalc
 * remeasures after changes to the row count, the store or the font, and reports a changed width
 * through ScrollWidthChanged. SetUpTicketListView gives a view a fixed-pitch font, hands that font
 * to the model, and only then attaches the model.
 */
#include "play/TicketListModel.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QListView>
#include <QSize>

namespace play {

TTicketListModel::TTicketListModel(QObject* parent) : QAbstractListModel(parent) {
    Recalc();
}

void TTicketListModel::SetStore(TTicketStore store) {
    beginResetModel();
    store_ = std::move(store);
    endResetModel();
    // Recalc runs after the reset, so the width it reports matches the new store.
    Recalc();
}

void TTicketListModel::Append(std::uint32_t number, std::string_view row) {
    // A row that does not fit is refused before the views hear of a new row.
    const QString problem = TicketRowProblem(store_.Layout(), row);
    if (!problem.isEmpty())
        throw EPlayFileError(problem);
    const int at = static_cast<int>(store_.Count());
    beginInsertRows({}, at, at);
    store_.Append(number, row);
    endInsertRows();
    Recalc();
}

void TTicketListModel::Replace(std::size_t i, std::string_view row) {
    // Replace does not call Recalc, so the recorded width and height are left unchanged.
    store_.Replace(i, row);
    const QModelIndex changed = index(static_cast<int>(i));
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void TTicketListModel::Remove(std::size_t i) {
    beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
    store_.Remove(i);
    endRemoveRows();
    Recalc();
}

void TTicketListModel::Clear() {
    // Clearing keeps the layout of the current store.
    SetStore(TTicketStore(store_.Layout()));
}

void TTicketListModel::SetFont(const QFont& font) {
    font_ = font;
    Recalc();
}

int TTicketListModel::ScrollWidth() const {
    return scrollWidth_;
}

void TTicketListModel::Recalc() {
    const QFontMetrics metrics(font_);
    lineHeight_ = metrics.height();
    const int width =
        store_.Empty() ? 0
                       : metrics.horizontalAdvance(store_.Line(store_.LongestLineIndex()) + u'X');
    // Width changes are reported only when the width actually differs.
    if (width != scrollWidth_) {
        scrollWidth_ = width;
        emit ScrollWidthChanged(width);
        // Views with uniform rows take the size of the first row; tell them it changed.
        if (!store_.Empty())
            emit dataChanged(index(0), index(0), {Qt::SizeHintRole});
    }
}

QModelIndex TTicketListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 ||
        static_cast<std::size_t>(row) >= store_.Count())
        return {};
    return createIndex(row, column);
}

int TTicketListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(store_.Count());
}

QVariant TTicketListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return store_.Line(static_cast<std::size_t>(index.row()));
    if (role == Qt::SizeHintRole)
        return QSize(scrollWidth_, lineHeight_);
    return {};
}

void SetUpTicketListView(QListView& view, TTicketListModel& model) {
    view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view.setUniformItemSizes(true);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The model measures with the view's font before the view is attached, so its first size hints
    // already use that font.
    model.SetFont(view.font());
    view.setModel(&model);
}

} // namespace play
