// The layout rule every window of the program keeps, as a check that any GUI test can run on
// any window: every caption shows whole (labels, buttons, check boxes, group titles, tabs, the
// text of edit boxes), every grid shows all its columns whole without a horizontal scroll bar,
// mnemonics are unique within the window and within each menu, and a window that shows data
// can be resized with its data view following. Above all the window fits the screen: neither
// its size nor its minimum size is beyond the screen's available area, and every control lies
// within the window and the window on the screen; only a grid whose columns could not all show
// even in a window as wide as the screen allows may scroll sideways (the whole-grid rule yields
// to the screen). Header only, so that every test folder can include it
// ("tests/support/LayoutCheck.h").
//
//     const QStringList failures = layoutcheck::CheckLayout(window, /*dataWindow=*/true);
//     EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
//
// A window is checked as it opens: CheckLayout shows it (offscreen in tests) at the size it
// chose itself. Run the check at the default font and, with a ScopedFontScale, at 1.5 times it;
// windows must be created after the font is set.
//
// The screen is the test screen of TestScreen.h (1280x800), which the test program's main sets
// up; the check refuses to judge a window on any other. Of its height the check leaves
// kDesktopAllowance to the desktop: the offscreen platform draws neither a panel nor a title
// bar, and on a real 1280x800 desktop these take about that much. So a window's client area
// has 1280x760 (AvailableArea). With SORTILAN_LAYOUT_SHOTS naming a folder, every window checked
// is saved there as a picture, for a person to look at.
#ifndef SORTILAN_TESTS_SUPPORT_LAYOUTCHECK_H
#define SORTILAN_TESTS_SUPPORT_LAYOUTCHECK_H

#include "tests/support/TestScreen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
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
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QStyleOptionTab>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

#include <functional>

namespace layoutcheck {

inline constexpr int kDesktopAllowance = 40;

// The room for a window's client area on a screen of `screen`'s size.
inline QSize AvailableArea(const QSize& screen) {
    return {screen.width(), screen.height() - kDesktopAllowance};
}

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
            // A word longer than a line is not broken: it runs past the edge.
            const int room = label->contentsRect().width() - 2 * std::max(0, label->margin());
            const int widest =
                label->fontMetrics()
                    .boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, label->text())
                    .width();
            if (widest > room)
                failures << QStringLiteral("%1: wrapped text '%2' has a line of %3 px, the "
                                           "label %4")
                                .arg(Describe(label), label->text())
                                .arg(widest)
                                .arg(room);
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
    if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        for (int tab = 0; tab < bar->count(); ++tab) {
            if (!bar->isTabVisible(tab))
                continue;
            const QRect shown = bar->tabRect(tab);
            const QString text = PlainCaption(bar->tabText(tab));
            if (!bar->rect().contains(shown)) {
                failures << QStringLiteral("%1: tab '%2' lies beyond the tab bar")
                                .arg(Describe(bar), text);
                continue;
            }
            // The tab's width with its text whole, as the tab bar measures a tab.
            QStyleOptionTab option;
            option.initFrom(bar);
            option.shape = bar->shape();
            option.text = bar->tabText(tab);
            const QSize textSize = bar->fontMetrics().size(Qt::TextShowMnemonic, option.text);
            const QSize contents(textSize.width() + bar->style()->pixelMetric(
                                                        QStyle::PM_TabBarTabHSpace, &option, bar),
                                 textSize.height() + bar->style()->pixelMetric(
                                                         QStyle::PM_TabBarTabVSpace, &option, bar));
            const int needed = bar->style()
                                   ->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, bar)
                                   .width();
            if (shown.width() < needed)
                failures << QStringLiteral("%1: tab '%2' needs %3 px, has %4")
                                .arg(Describe(bar), text)
                                .arg(needed)
                                .arg(shown.width());
        }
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

// `room` is how much wider the window could be on the screen: a grid may scroll sideways only
// when its columns need more than that, and then only in a window that takes the room it has.
inline void CheckView(QAbstractItemView* view, int room, QStringList& failures) {
    if (view->model() == nullptr)
        return;
    auto* table = qobject_cast<QTableView*>(view);
    if (table == nullptr) {
        if (view->horizontalScrollBar()->isVisible())
            failures << QStringLiteral("%1: shows a horizontal scroll bar").arg(Describe(view));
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
    const int missing = total - table->viewport()->width();
    const bool scrolls = missing > 0 || view->horizontalScrollBar()->isVisible();
    if (!scrolls)
        return;
    // A few pixels of the room are the window's own frame, which offscreen is thin.
    constexpr int kFrameSlack = 16;
    if (room <= kFrameSlack)
        return; // the window takes the screen's width: its grid may scroll
    if (missing <= room)
        failures << QStringLiteral("%1: columns need %2 px, the grid shows %3 (the screen has "
                                   "room for the rest)")
                        .arg(Describe(view))
                        .arg(total)
                        .arg(table->viewport()->width());
    else
        failures << QStringLiteral("%1: scrolls sideways in a window %2 px narrower than the "
                                   "screen allows")
                        .arg(Describe(view))
                        .arg(room);
}

inline QString SizeText(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

inline bool Fits(const QSize& size, const QSize& area) {
    return size.width() <= area.width() && size.height() <= area.height();
}

// The window within the screen and the available area, its controls within the window.
inline void CheckScreen(QWidget& window, const QSize& screenSize, const QList<QWidget*>& widgets,
                        QStringList& failures) {
    const QString title = window.windowTitle();
    const QScreen* screen = window.screen();
    if (screen == nullptr || screen->size() != screenSize) {
        failures << QStringLiteral("the test screen is %1, not %2: make a "
                                   "layoutcheck::TestScreen before the application")
                        .arg(screen ? SizeText(screen->size()) : QStringLiteral("missing"),
                             SizeText(screenSize));
        return;
    }
    const QSize area = AvailableArea(screenSize);
    if (!Fits(window.minimumSize(), area))
        failures << QStringLiteral("window '%1' cannot be made smaller than %2, beyond the %3 a "
                                   "%4 screen has")
                        .arg(title, SizeText(window.minimumSize()), SizeText(area),
                             SizeText(screenSize));
    // A maximised window takes what the desktop gives it, which is within the available area.
    if (!window.isMaximized() && !Fits(window.size(), area))
        failures << QStringLiteral("window '%1' opens at %2, beyond the %3 a %4 screen has")
                        .arg(title, SizeText(window.size()), SizeText(area), SizeText(screenSize));
    if (!screen->geometry().contains(window.geometry()))
        failures << QStringLiteral("window '%1' lies off the screen at %2,%3")
                        .arg(title)
                        .arg(window.geometry().x())
                        .arg(window.geometry().y());
    for (QWidget* widget : widgets) {
        // What a scroll area scrolls may lie beyond its viewport.
        bool scrolled = false;
        for (QWidget* p = widget->parentWidget(); p && p != &window; p = p->parentWidget())
            scrolled = scrolled || qobject_cast<QAbstractScrollArea*>(p) != nullptr;
        const QRect place(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!scrolled && !window.rect().contains(place))
            failures << QStringLiteral("%1 lies outside its window at %2,%3 (%4 of %5)")
                            .arg(Describe(widget))
                            .arg(place.x())
                            .arg(place.y())
                            .arg(SizeText(place.size()), SizeText(window.size()));
    }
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
        const bool data =
            qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QTextEdit*>(widget) ||
            qobject_cast<QGraphicsView*>(widget) || widget->inherits("kit::TReportPageView");
        if (!data || qobject_cast<QHeaderView*>(widget))
            continue;
        if (best == nullptr || widget->width() * widget->height() > best->width() * best->height())
            best = widget;
    }
    return best;
}

// With SORTILAN_LAYOUT_SHOTS naming a folder, each checked window is also saved there as a
// picture of the whole test screen with the window where it opened, for a person to look at
// ("<title> <font size>.png"; the line marks the height a window has).
inline void SaveScreenShot(QWidget& window, const QSize& screenSize) {
    const QString folder = qEnvironmentVariable("SORTILAN_LAYOUT_SHOTS");
    if (folder.isEmpty())
        return;
    QPixmap screen(screenSize);
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    painter.drawPixmap(window.geometry().topLeft(), window.grab());
    painter.setPen(Qt::red);
    const int bottom = AvailableArea(screenSize).height();
    painter.drawLine(0, bottom, screenSize.width(), bottom);
    painter.end();
    QString name = QStringLiteral("%1 %2pt").arg(window.windowTitle(),
                                                 QString::number(window.font().pointSizeF()));
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 .()-]")), QStringLiteral("_"));
    for (int n = 1; QFile::exists(QStringLiteral("%1/%2.png").arg(folder, name)); ++n)
        name = name.section(QLatin1Char('#'), 0, 0) + QStringLiteral("#%1").arg(n);
    screen.save(QStringLiteral("%1/%2.png").arg(folder, name));
}

} // namespace detail

// Checks the window as it opens on a screen of `screen`'s size; returns one readable line per
// fault, empty when it passes.
inline QStringList CheckLayout(QWidget& window, bool dataWindow, const QSize& screen = kScreen) {
    QStringList failures;
    const QString title = window.windowTitle();
    if (!window.isVisible())
        window.show();
    QApplication::processEvents();
    const QList<QWidget*> widgets = detail::OwnWidgets(window);
    detail::CheckScreen(window, screen, widgets, failures);
    detail::SaveScreenShot(window, screen);
    const int room = AvailableArea(screen).width() - window.width();

    QList<QPair<QString, QString>> captions;
    for (QWidget* widget : widgets) {
        if (detail::InsideComplexWidget(widget, window))
            continue;
        detail::CheckCaption(widget, failures);
        if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            detail::CheckView(view, room, failures);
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
            const QSize opened = window.size();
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
            // Back as it opened, for the checks that follow on the same window.
            window.resize(opened);
            QApplication::processEvents();
        }
    }
    return failures;
}

} // namespace layoutcheck

#endif
