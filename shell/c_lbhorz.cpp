#include "shell/c_lbhorz.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

namespace shell {

TListBoxHorz::TListBoxHorz(QWidget* parent) : QListWidget(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    // Long result lists lay out in steps instead of measuring every line before showing.
    setLayoutMode(QListView::Batched);
    About = 0.99;

    QAbstractItemModel* lines = model();
    connect(lines, &QAbstractItemModel::rowsInserted, this, &TListBoxHorz::RowsInserted);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, [this] { RecalcScrollWidth(); });
    connect(lines, &QAbstractItemModel::modelReset, this, [this] { SetScrollWidth(0); });
    connect(lines, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // A replaced text may be narrower than the one it replaces.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    RecalcScrollWidth();
            });
}

void TListBoxHorz::SetScrollWidth(int width) {
    scrollWidth_ = std::max(0, width);
    updateGeometries();
}

int TListBoxHorz::ItemWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text + QLatin1Char('X'));
}

int TListBoxHorz::ItemWidthOfText(const char* text) const {
    return ItemWidth(QString::fromUtf8(text));
}

void TListBoxHorz::WidenScrollWidth(const QString& text) {
    const int width = ItemWidth(text);
    if (scrollWidth_ < width)
        SetScrollWidth(width);
}

void TListBoxHorz::RecalcScrollWidth() {
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, ItemWidth(item(row)->text()));
    SetScrollWidth(widest);
}

void TListBoxHorz::RowsInserted(const QModelIndex&, int first, int last) {
    int widest = 0;
    for (int row = first; row <= last; ++row)
        if (const QListWidgetItem* line = item(row))
            widest = std::max(widest, ItemWidth(line->text()));
    if (scrollWidth_ < widest)
        SetScrollWidth(widest);
}

void TListBoxHorz::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        RecalcScrollWidth();
}

void TListBoxHorz::updateGeometries() {
    QListWidget::updateGeometries();
    // The list's own range follows its laid-out lines; the extent decides it instead.
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, std::max(0, scrollWidth_ - viewport()->width()));
    bar->setPageStep(viewport()->width());
}

} // namespace shell
