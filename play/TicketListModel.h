// The ticket lists of the ticket editor, the checker and the play windows: a list model over a
// compact ticket store that makes each ticket line only when a view shows it, so a list of a
// million tickets opens at once. Every change to the tickets goes through the model, which
// tells its views.
//
// The horizontal extent follows the list box rule: the width of the longest line plus one "X"
// in the list's font, reported as every row's size hint (the views use uniform row sizes).
#ifndef SORTILAN_PLAY_TICKETLISTMODEL_H
#define SORTILAN_PLAY_TICKETLISTMODEL_H

#include "play/core/TicketFile.h"

#include <QAbstractListModel>
#include <QFont>

class QListView;

namespace play {

class TTicketListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TTicketListModel(QObject* parent = nullptr);

    const TTicketStore& Store() const { return store_; }
    // Replaces every ticket (a file loaded, a filter applied).
    void SetStore(TTicketStore store);
    void Append(std::uint32_t number, std::string_view row);
    void Replace(std::size_t i, std::string_view row);
    void Remove(std::size_t i);
    void Clear();

    // The font the extent is measured in (the view's font).
    void SetFont(const QFont& font);
    // Width of the longest line plus one "X"; 0 for an empty list.
    int ScrollWidth() const;

    // Views ask for an index per row as they lay out the list: made without asking the model
    // its sizes again.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    // The extent may have changed (lines added, removed or the font changed).
    void ScrollWidthChanged(int width);

private:
    void Recalc();

    TTicketStore store_;
    QFont font_;
    int scrollWidth_ = 0;
    int lineHeight_ = 0;
};

// A list view made for ticket lists: fixed-pitch font, uniform rows, a horizontal scroll bar
// when a line is wider than the view. It shows `model` and follows its font.
void SetUpTicketListView(QListView& view, TTicketListModel& model);

} // namespace play

#endif
