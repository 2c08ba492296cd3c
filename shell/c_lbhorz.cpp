#include "shell/c_lbhorz.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace shell {

namespace {

// The characters of a line whose width may be taken from its shape.
bool IsShapeChar(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'/' || c == u' ';
}

QChar ShapeOf(QChar c) {
    return c >= u'0' && c <= u'9' ? QChar(u'0') : c;
}

// True when every pair of the shape characters measures as the pair of their shapes.
bool DigitsMeasureAlike(const QFontMetrics& metrics) {
    const QString chars = QStringLiteral("0123456789/ ");
    for (const QChar a : chars)
        for (const QChar b : chars) {
            const QString pair = QString(a) + b;
            const QString shape = QString(ShapeOf(a)) + ShapeOf(b);
            if (metrics.horizontalAdvance(pair) != metrics.horizontalAdvance(shape))
                return false;
        }
    return true;
}

// Every line of the list is one line of text high and as wide as the list's extent, so a long
// list lays out without measuring each line, and no line is cut short.
class TExtentDelegate : public QStyledItemDelegate {
public:
    explicit TExtentDelegate(TListBoxHorz* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const int height = option.fontMetrics.height() + 2;
        return QSize(std::max(list_->ScrollWidth(), 1), height);
    }

private:
    TListBoxHorz* list_;
};

} // namespace

TListBoxHorz::TListBoxHorz(QWidget* parent) : QListWidget(parent), metrics_(font()) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setUniformItemSizes(true);
    setItemDelegate(new TExtentDelegate(this));
    About = 0.99;
    FontChanged();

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

TListBoxHorz::~TListBoxHorz() {
    // The base class clears the lines after this part of the list is gone.
    disconnect(model(), nullptr, this, nullptr);
}

int TListBoxHorz::ScrollWidth() const {
    Settle();
    return scrollWidth_;
}

void TListBoxHorz::SetScrollWidth(int width) {
    unmeasured_.clear();
    remeasure_ = false;
    ApplyScrollWidth(std::max(0, width));
}

int TListBoxHorz::ItemWidth(const QString& text) const {
    if (digitsAlike_ && std::all_of(text.begin(), text.end(), IsShapeChar)) {
        QString shape = text;
        for (QChar& c : shape)
            c = ShapeOf(c);
        const auto known = shapeWidths_.constFind(shape);
        if (known != shapeWidths_.constEnd())
            return *known;
        const int width = metrics_.horizontalAdvance(shape + QLatin1Char('X'));
        shapeWidths_.insert(shape, width);
        return width;
    }
    return metrics_.horizontalAdvance(text + QLatin1Char('X'));
}

void TListBoxHorz::FontChanged() {
    metrics_ = QFontMetrics(font());
    digitsAlike_ = DigitsMeasureAlike(metrics_);
    shapeWidths_.clear();
}

int TListBoxHorz::ItemWidthOfText(const char* text) const {
    return ItemWidth(QString::fromUtf8(text));
}

void TListBoxHorz::WidenScrollWidth(const QString& text) {
    unmeasured_.append(text);
}

void TListBoxHorz::RecalcScrollWidth() {
    unmeasured_.clear();
    remeasure_ = true;
}

void TListBoxHorz::Settle() const {
    if (remeasure_) {
        remeasure_ = false;
        unmeasured_.clear();
        int widest = 0;
        for (int row = 0; row < count(); ++row)
            widest = std::max(widest, ItemWidth(item(row)->text()));
        ApplyScrollWidth(widest);
    }
    if (!unmeasured_.isEmpty()) {
        const QStringList lines = std::move(unmeasured_);
        unmeasured_.clear();
        int widest = scrollWidth_;
        for (const QString& line : lines)
            widest = std::max(widest, ItemWidth(line));
        ApplyScrollWidth(widest);
    }
}

void TListBoxHorz::ApplyScrollWidth(int width) const {
    if (width == scrollWidth_)
        return;
    scrollWidth_ = width;
    // The lines take the new width at the next layout, which also sets the scroll range.
    auto* self = const_cast<TListBoxHorz*>(this);
    self->scheduleDelayedItemsLayout();
}

void TListBoxHorz::RowsInserted(const QModelIndex&, int first, int last) {
    if (remeasure_)
        return;
    for (int row = first; row <= last; ++row)
        if (const QListWidgetItem* line = item(row))
            unmeasured_.append(line->text());
}

void TListBoxHorz::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FontChanged();
        RecalcScrollWidth();
        scheduleDelayedItemsLayout();
    }
}

void TListBoxHorz::updateGeometries() {
    Settle();
    QListWidget::updateGeometries();
    // The range the list's layout gives covers its lines; the extent decides it all the same.
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, std::max(0, scrollWidth_ - viewport()->width()));
    bar->setPageStep(viewport()->width());
}

} // namespace shell
