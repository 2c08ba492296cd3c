/*
 * Checks that the ticket list model shows each stored row as a numbered line, follows appends,
 * replacements and removals, and refuses malformed rows before views see them. It also checks that
 * its scroll width is the widest line's advance plus an X in the view's font.
 */
#include "play/TicketListModel.h"

#include <QFontMetrics>
#include <QListView>

#include <gtest/gtest.h>

namespace {

using namespace play;

// Each row is five two-digit fields and a bonus field, numbered 1..count.
TTicketStore Powerball(int count) {
    TTicketStore store(TTicketLayout::For(8, 5));
    for (int i = 1; i <= count; ++i)
        store.Append(static_cast<std::uint32_t>(i), "010203040517");
    return store;
}

TEST(TicketListModelTest, MakesLinesWhenShownAndFollowsChanges) {
    TTicketListModel model;
    model.SetStore(Powerball(3));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2)).toString(), QStringLiteral("00003. 01 02 03 04 05  17"));
    // A blank bonus field shows as trailing spaces.
    model.Replace(1, "1011121314  ");
    EXPECT_EQ(model.data(model.index(1)).toString(), QStringLiteral("00002. 10 11 12 13 14    "));
    model.Append(4, "");
    EXPECT_EQ(model.Store().Count(), 4u);
    model.Remove(0);
    // The rows keep their stored numbers after a removal.
    EXPECT_EQ(model.data(model.index(0)).toString().left(7), QStringLiteral("00002. "));
    EXPECT_THROW(model.Append(5, "0x"), EPlayFileError);
    EXPECT_EQ(model.rowCount(), 3); // a refused row never reaches the views
}

TEST(TicketListModelTest, ExtentIsTheLongestLinePlusAnX) {
    TTicketListModel model;
    QListView view;
    SetUpTicketListView(view, model);
    EXPECT_EQ(model.ScrollWidth(), 0);
    model.SetStore(Powerball(2));
    const QFontMetrics metrics(view.font());
    const int narrow = metrics.horizontalAdvance(QStringLiteral("00002. 01 02 03 04 05  17X"));
    EXPECT_EQ(model.ScrollWidth(), narrow);
    // Six digits in the ticket number make this line wider than the others.
    model.Append(100000, "010203040517"); // six digits: a wider line
    EXPECT_EQ(model.ScrollWidth(),
              metrics.horizontalAdvance(QStringLiteral("100000. 01 02 03 04 05  17X")));
    // The size hint of every row shares this one width.
    EXPECT_EQ(model.data(model.index(0), Qt::SizeHintRole).toSize().width(), model.ScrollWidth());
    // Index 2 now holds ticket 100000.
    model.Remove(2); // the widest line goes: the extent narrows again
    EXPECT_EQ(model.ScrollWidth(), narrow);
    model.Clear();
    EXPECT_EQ(model.ScrollWidth(), 0);
}

} // namespace
