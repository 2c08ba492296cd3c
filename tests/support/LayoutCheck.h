// The layout rule every window of the program keeps, as a check that any GUI test can run on
// any window: every caption shows whole (labels, buttons, check boxes, group titles, the text
// of edit boxes), every grid shows all its columns whole without a horizontal scroll bar,
// mnemonics are unique within the window and within each menu, and a window that shows data
// can be resized with its data view following. Header only, so that every test folder can
// include it ("tests/support/LayoutCheck.h").
//
//     const QStringList failures = layoutcheck::CheckLayout(window, /*dataWindow=*/true);
//     EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
//
// A window is checked as it opens: CheckLayout shows it (offscreen in tests) at the size it
// chose itself. Run the check at the default font and, with a ScopedFontScale, at 1.5 times it;
// windows must be created after the font is set.
#ifndef SORTILAN_TESTS_SUPPORT_LAYOUTCHECK_H
#define SORTILAN_TESTS_SUPPORT_LAYOUTCHECK_H

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

#include <functional>

namespace layoutcheck {

// Sets the application font to `factor` times the default while it lives.
class ScopedFontScale {
public:
    explicit ScopedFontScale(double factor) : saved_(QApplication::font()) {
        QFont scaled = saved_;
        if (scaled.pointSizeF() > 0)
            scaled.setPointSizeF(scaled.pointSizeF() * factor);
        else
            scaled.setPixelSize(qRound(scaled.pixelSize() * factor));
        QApplication::setFont(scaled);
    }
    ~ScopedFontScale() { QApplication::setFont(saved_); }
    ScopedFontScale(const ScopedFontScale&) = delete;
    ScopedFontScale& operator=(const ScopedFontScale&) = delete;

private:
    QFont saved_;
};

namespace detail {

inline QString Describe(const QWidget* widget) {
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QStringLiteral("(unnamed)");
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                       name);
}

// The caption without its mnemonic markers ("&&" stays one "&").
inline QString PlainCaption(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

// The mnemonic letters of a caption, upper-cased; more than one is a fault of its own.
inline QString Mnemonics(const QString& text) {
    QString letters;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        letters += text[i + 1].toUpper();
    }
    return letters;
}

// The widgets of the window itself: visible, and not inside another top-level window.
inline QList<QWidget*> OwnWidgets(QWidget& window) {
    QList<QWidget*> own;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->window() != &window || !child->isVisibleTo(&window))
            continue;
        own.append(child);
    }
    return own;
}

inline bool InsideComplexWidget(const QWidget* widget, const QWidget& window) {
    // Parts of a spin box, combo box, calendar or scroll area draw their own way.
    for (const QWidget* p = widget->parentWidget(); p && p != &window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || p->inherits("QCalendarWidget"))
            return true;
    }
    return false;
}

inline void CheckCaption(QWidget* widget, QStringList& failures) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return;
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                failures << QStringLiteral("%1: wrapped text '%2' needs %3 px of height, has %4")
                                .arg(Describe(label), label->text())
                                .arg(needed)
                                .arg(label->height());
            return;
        }
        if (label->pixmap().isNull() &&
            label->contentsRect().height() < label->fontMetrics().height())
            failures << QStringLiteral("%1: caption '%2' needs %3 px of height, has %4")
                            .arg(Describe(label), label->text())
                            .arg(label->fontMetrics().height())
                            .arg(label->contentsRect().height());
        const QString plain = label->buddy() ? PlainCaption(label->text()) : label->text();
        int needed = 0;
        for (const QString& line : plain.split(QLatin1Char('\n')))
            needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
        const int room = label->contentsRect().width() - 2 * std::max(0, label->margin()) -
                         std::max(0, label->indent());
        if (needed > room)
            failures << QStringLiteral("%1: caption '%2' needs %3 px, has %4")
                            .arg(Describe(label), plain)
                            .arg(needed)
                            .arg(room);
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return;
        const QSize needed = button->sizeHint();
        if (button->width() < needed.width() || button->height() < needed.height())
            failures << QStringLiteral("%1: caption '%2' needs %3x%4 px, has %5x%6")
                            .arg(Describe(button), PlainCaption(button->text()))
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(button->width())
                            .arg(button->height());
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (group->title().isEmpty())
            return;
        const int needed = group->minimumSizeHint().width();
        if (group->width() < needed)
            failures << QStringLiteral("%1: title '%2' needs %3 px, has %4")
                            .arg(Describe(group), PlainCaption(group->title()))
                            .arg(needed)
                            .arg(group->width());
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (InsideComplexWidget(edit, *edit->window()) || edit->text().isEmpty())
            return;
        const QMargins margins = edit->textMargins();
        // The frame and the line edit's own 2 px side margins.
        const int room =
            edit->width() - margins.left() - margins.right() - 4 -
            (edit->hasFrame()
                 ? 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                 : 0);
        if (edit->height() < edit->minimumSizeHint().height())
            failures << QStringLiteral("%1: needs %2 px of height, has %3")
                            .arg(Describe(edit))
                            .arg(edit->minimumSizeHint().height())
                            .arg(edit->height());
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        if (needed > room)
            failures << QStringLiteral("%1: text '%2' needs %3 px, has %4")
                            .arg(Describe(edit), edit->text())
                            .arg(needed)
                            .arg(room);
        return;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        const int needed = spin->minimumSizeHint().width();
        if (spin->width() < needed)
            failures << QStringLiteral("%1: needs %2 px, has %3")
                            .arg(Describe(spin))
                            .arg(needed)
                            .arg(spin->width());
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const int needed = combo->minimumSizeHint().width();
        if (combo->width() < needed)
            failures << QStringLiteral("%1: needs %2 px, has %3")
                            .arg(Describe(combo))
                            .arg(needed)
                            .arg(combo->width());
    }
}

// The width the rows shown (and the first rows of the model) need in a column.
inline int ContentWidth(const QTableView& table, int column) {
    QStyleOptionViewItem option;
    option.initFrom(&table);
    option.font = table.font();
    const QAbstractItemModel& model = *table.model();
    const int rows = std::min(model.rowCount(), 200);
    int first = table.rowAt(0);
    if (first < 0)
        first = 0;
    int widest = 0;
    const auto measure = [&](int row) {
        const QModelIndex index = model.index(row, column);
        widest = std::max(widest, table.itemDelegate()->sizeHint(option, index).width());
    };
    for (int row = 0; row < rows; ++row)
        measure(row);
    for (int row = first; row < std::min(model.rowCount(), first + 100); ++row)
        measure(row);
    return widest + (table.showGrid() ? 1 : 0);
}

// The items of a list or tree show their text whole (the first rows, and the expanded ones).
inline void CheckItems(QAbstractItemView* view, QStringList& failures) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    const QAbstractItemModel& model = *view->model();
    int checked = 0;
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model.rowCount(parent) && checked < 300; ++row, ++checked) {
            const QModelIndex index = model.index(row, 0, parent);
            const QRect shown = view->visualRect(index);
            const int needed = view->itemDelegate()->sizeHint(option, index).width();
            if (shown.isValid() && shown.width() < needed)
                failures << QStringLiteral("%1: item '%2' needs %3 px, has %4")
                                .arg(Describe(view), index.data().toString())
                                .arg(needed)
                                .arg(shown.width());
            auto* tree = qobject_cast<QTreeView*>(view);
            if (tree && tree->isExpanded(index))
                walk(index);
        }
    };
    walk(QModelIndex());
}

inline void CheckView(QAbstractItemView* view, QStringList& failures) {
    if (view->model() == nullptr)
        return;
    if (view->horizontalScrollBar()->isVisible())
        failures << QStringLiteral("%1: shows a horizontal scroll bar").arg(Describe(view));
    auto* table = qobject_cast<QTableView*>(view);
    if (table == nullptr) {
        CheckItems(view, failures);
        return;
    }
    QHeaderView* header = table->horizontalHeader();
    int total = 0;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        const int width = table->columnWidth(column);
        total += width;
        const int needed = std::max(header->isVisible() ? header->sectionSizeHint(column) : 0,
                                    ContentWidth(*table, column));
        if (width < needed)
            failures << QStringLiteral("%1: column %2 '%3' needs %4 px, has %5")
                            .arg(Describe(view))
                            .arg(column)
                            .arg(view->model()->headerData(column, Qt::Horizontal).toString())
                            .arg(needed)
                            .arg(width);
    }
    if (total > table->viewport()->width())
        failures << QStringLiteral("%1: columns need %2 px, the grid shows %3")
                        .arg(Describe(view))
                        .arg(total)
                        .arg(table->viewport()->width());
}

inline void CheckUnique(const QString& where, const QList<QPair<QString, QString>>& captions,
                        QStringList& failures) {
    QMap<QChar, QStringList> byLetter;
    for (const auto& [caption, owner] : captions) {
        const QString letters = Mnemonics(caption);
        if (letters.size() > 1)
            failures << QStringLiteral("%1: '%2' (%3) has more than one mnemonic")
                            .arg(where, caption, owner);
        for (const QChar letter : letters)
            byLetter[letter] << PlainCaption(caption);
    }
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it) {
        if (it.value().size() > 1)
            failures << QStringLiteral("%1: Alt+%2 is taken by %3")
                            .arg(where, it.key(), it.value().join(QStringLiteral(", ")));
    }
}

inline void CheckMenus(const QMenu& menu, QStringList& failures) {
    QList<QPair<QString, QString>> captions;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        captions.append({action->text(), action->objectName()});
        if (action->menu())
            CheckMenus(*action->menu(), failures);
    }
    CheckUnique(QStringLiteral("menu '%1'").arg(PlainCaption(menu.title())), captions, failures);
}

// The view that shows the window's data: the largest item view, text view or chart.
inline QWidget* DataView(const QList<QWidget*>& widgets) {
    QWidget* best = nullptr;
    for (QWidget* widget : widgets) {
        const bool data = qobject_cast<QAbstractItemView*>(widget) ||
                          qobject_cast<QTextEdit*>(widget) || qobject_cast<QGraphicsView*>(widget);
        if (!data || qobject_cast<QHeaderView*>(widget))
            continue;
        if (best == nullptr || widget->width() * widget->height() > best->width() * best->height())
            best = widget;
    }
    return best;
}

} // namespace detail

// Checks the window as it opens; returns one readable line per fault, empty when it passes.
inline QStringList CheckLayout(QWidget& window, bool dataWindow) {
    QStringList failures;
    const QString title = window.windowTitle();
    if (!window.isVisible())
        window.show();
    QApplication::processEvents();
    const QList<QWidget*> widgets = detail::OwnWidgets(window);

    QList<QPair<QString, QString>> captions;
    for (QWidget* widget : widgets) {
        if (detail::InsideComplexWidget(widget, window))
            continue;
        detail::CheckCaption(widget, failures);
        if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            detail::CheckView(view, failures);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            captions.append({button->text(), button->objectName()});
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            captions.append({label->text(), label->objectName()});
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            captions.append({group->title(), group->objectName()});
    }
    detail::CheckUnique(QStringLiteral("window '%1'").arg(title), captions, failures);
    if (auto* main = qobject_cast<QMainWindow*>(&window); main && main->menuWidget()) {
        QList<QPair<QString, QString>> menuCaptions;
        for (QAction* action : main->menuBar()->actions()) {
            menuCaptions.append({action->text(), action->objectName()});
            if (action->menu())
                detail::CheckMenus(*action->menu(), failures);
        }
        detail::CheckUnique(QStringLiteral("menu bar"), menuCaptions, failures);
    }

    if (dataWindow) {
        QWidget* view = detail::DataView(widgets);
        if (view == nullptr) {
            failures << QStringLiteral("window '%1': no data view").arg(title);
        } else {
            const QSize before = view->size();
            const QSize grown(window.width() * 3 / 2, window.height() * 3 / 2);
            if (window.maximumWidth() < grown.width() || window.maximumHeight() < grown.height())
                failures << QStringLiteral("window '%1' cannot be made larger").arg(title);
            window.resize(grown);
            QApplication::processEvents();
            if (view->width() <= before.width() || view->height() <= before.height())
                failures << QStringLiteral("window '%1': %2 stays %3x%4 when the window grows")
                                .arg(title, detail::Describe(view))
                                .arg(view->width())
                                .arg(view->height());
        }
    }
    return failures;
}

} // namespace layoutcheck

#endif
