// The list box keeps its horizontal extent at the widest line plus one "X" through every way
// its lines change.
#include "shell/c_lbhorz.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <gtest/gtest.h>

using shell::TListBoxHorz;

namespace {

const QString kShort = QStringLiteral("01/04/1999  05 ");
const QString kMiddle = QStringLiteral("01/11/1999  05 12 33 41 ");
const QString kLong = QStringLiteral(
    "01/18/1999  01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 ");

int Width(const TListBoxHorz& list, const QString& text) {
    return QFontMetrics(list.font()).horizontalAdvance(text + QLatin1Char('X'));
}

// A shown list narrower than the long line.
struct ShownList {
    TListBoxHorz list;
    ShownList() {
        list.resize(160, 120);
        list.show();
        QApplication::processEvents();
    }
};

} // namespace

TEST(ListBoxHorzTest, MeasuresTheLineWithOneXInItsOwnFont) {
    TListBoxHorz list;
    EXPECT_DOUBLE_EQ(list.About, 0.99);
    EXPECT_EQ(list.ItemWidth(kMiddle), Width(list, kMiddle));
    EXPECT_EQ(list.ItemWidthOfText("05 12 "), Width(list, QStringLiteral("05 12 ")));
    EXPECT_GT(list.ItemWidth(QString()), 0); // the "X" alone
    // Lines of digits share their measure by shape; each still measures as its own text.
    for (const char* line : {"01/04/1999  05 12 ", "11/11/1911  11 11 ", "06/01/2001  AC 10C ",
                             "12/31/2003  7 8 9 ", "1", "   "})
        EXPECT_EQ(list.ItemWidth(QString::fromLatin1(line)), Width(list, QString::fromLatin1(line)))
            << line;
}

TEST(ListBoxHorzTest, EachKindOfChangeKeepsTheExtent) {
    ShownList shown;
    TListBoxHorz& list = shown.list;
    EXPECT_EQ(list.ScrollWidth(), 0);

    list.addItem(kMiddle);
    EXPECT_EQ(list.ScrollWidth(), Width(list, kMiddle));
    list.addItem(kShort); // narrower: unchanged
    EXPECT_EQ(list.ScrollWidth(), Width(list, kMiddle));
    list.insertItem(0, kLong);
    EXPECT_EQ(list.ScrollWidth(), Width(list, kLong));
    list.addItems({kShort, kShort});
    EXPECT_EQ(list.ScrollWidth(), Width(list, kLong));

    delete list.takeItem(0); // the widest goes: narrows to the next widest
    EXPECT_EQ(list.ScrollWidth(), Width(list, kMiddle));
    delete list.takeItem(list.count() - 1); // a narrow one goes: unchanged
    EXPECT_EQ(list.ScrollWidth(), Width(list, kMiddle));

    // A line's text replaced, wider and then narrower.
    list.item(1)->setText(kLong);
    EXPECT_EQ(list.ScrollWidth(), Width(list, kLong));
    list.item(1)->setText(kShort);
    EXPECT_EQ(list.ScrollWidth(), Width(list, kMiddle));

    // A line made empty and then given its text, as a caller filling an item would.
    auto* item = new QListWidgetItem;
    list.addItem(item);
    item->setText(kLong);
    EXPECT_EQ(list.ScrollWidth(), Width(list, kLong));

    list.clear();
    EXPECT_EQ(list.ScrollWidth(), 0);
}

TEST(ListBoxHorzTest, ALargerFontMeasuresEveryLineAgain) {
    ShownList shown;
    TListBoxHorz& list = shown.list;
    list.addItems({kShort, kMiddle});
    const int before = list.ScrollWidth();
    QFont larger = list.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    list.setFont(larger);
    EXPECT_EQ(list.ScrollWidth(), Width(list, kMiddle));
    EXPECT_GT(list.ScrollWidth(), before);
}

TEST(ListBoxHorzTest, TheScrollBarReachesTheEndOfTheWidestLine) {
    ShownList shown;
    TListBoxHorz& list = shown.list;
    QScrollBar* bar = list.horizontalScrollBar();
    list.addItem(kShort);
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);

    list.addItem(kLong);
    QApplication::processEvents();
    const int visible = list.viewport()->width();
    ASSERT_LT(visible, Width(list, kLong));
    EXPECT_TRUE(bar->isVisible());
    // Fully to the right, the visible part ends one "X" past the line's end.
    EXPECT_EQ(bar->maximum() + visible, Width(list, kLong));

    list.clear();
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_FALSE(bar->isVisible());
}
