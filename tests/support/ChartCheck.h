// What a graph's chart shows, read from its own items, and the check that a user can read it:
// every text (title, axis labels, legend) whole, inside the chart and clear of every other
// text; every category of a category axis shown by a label of its own; no text beside the
// plot where no axis stands (a stray axis). Header only, for the kit and stats suites.
//
//     const QStringList problems = chartcheck::Problems(*graph.Chart());
//     EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
//
// The chart must have been laid out (shown, or its layout activated).
#ifndef SORTILAN_TESTS_SUPPORT_CHARTCHECK_H
#define SORTILAN_TESTS_SUPPORT_CHARTCHECK_H

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace chartcheck {

// The hints of the graph window's view buttons, one per view, in toolbar order.
inline const char* const kViewHints[] = {"Display Bar Graph",
                                         "Display StockBar Graph",
                                         "Display Line Graph",
                                         "Display Stacked Graph",
                                         "Display Percent Stacked Graph",
                                         "Display Horiz Bar Graph",
                                         "Display GANTT",
                                         "Display Pie Graph"};

struct Text {
    QString Value;
    QRectF Rect; // in the chart's coordinates
    bool Legend = false;
};

namespace detail {

inline void Collect(const QChart& chart, const QGraphicsItem* item, std::vector<Text>& texts) {
    for (const QGraphicsItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (auto* text = dynamic_cast<const QGraphicsTextItem*>(child)) {
            if (!text->toPlainText().isEmpty())
                texts.push_back(
                    {text->toPlainText(), text->mapRectToItem(&chart, text->boundingRect())});
        } else if (auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(child)) {
            if (!simple->text().isEmpty())
                texts.push_back(
                    {simple->text(), simple->mapRectToItem(&chart, simple->boundingRect()), true});
        }
        Collect(chart, child, texts);
    }
}

inline QString Describe(const Text& text) {
    return QStringLiteral("'%1' at %2,%3 %4x%5")
        .arg(text.Value)
        .arg(text.Rect.x(), 0, 'f', 0)
        .arg(text.Rect.y(), 0, 'f', 0)
        .arg(text.Rect.width(), 0, 'f', 0)
        .arg(text.Rect.height(), 0, 'f', 0);
}

} // namespace detail

// Every visible text of the chart; the legend's are its plain text items.
inline std::vector<Text> Texts(const QChart& chart) {
    std::vector<Text> texts;
    detail::Collect(chart, &chart, texts);
    return texts;
}

// The legend's texts in reading order: line by line, left to right.
inline QStringList LegendTexts(const QChart& chart) {
    std::vector<Text> legend;
    for (const Text& text : Texts(chart))
        if (text.Legend)
            legend.push_back(text);
    std::sort(legend.begin(), legend.end(), [](const Text& a, const Text& b) {
        if (std::abs(a.Rect.top() - b.Rect.top()) > 1)
            return a.Rect.top() < b.Rect.top();
        return a.Rect.left() < b.Rect.left();
    });
    QStringList values;
    for (const Text& text : legend)
        values.append(text.Value);
    return values;
}

inline QStringList Problems(const QChart& chart) {
    QStringList problems;
    const std::vector<Text> texts = Texts(chart);
    const QRectF bounds = chart.rect().adjusted(-0.5, -0.5, 0.5, 0.5);
    const QRectF plot = chart.plotArea();
    bool axisAt[4] = {}; // left, right, top, bottom
    for (const QAbstractAxis* axis : chart.axes()) {
        const Qt::Alignment side = axis->alignment();
        axisAt[0] |= side == Qt::AlignLeft;
        axisAt[1] |= side == Qt::AlignRight;
        axisAt[2] |= side == Qt::AlignTop;
        axisAt[3] |= side == Qt::AlignBottom;
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Text& text = texts[i];
        if (text.Value.contains(QStringLiteral("...")) || text.Value.contains(QChar(0x2026)))
            problems << QStringLiteral("cut text %1").arg(detail::Describe(text));
        if (!bounds.contains(text.Rect))
            problems << QStringLiteral("text outside the chart %1").arg(detail::Describe(text));
        // Texts beside the plot belong to an axis on that side; below it, also the legend.
        if (!text.Legend && text.Value != chart.title()) {
            const QPointF centre = text.Rect.center();
            const bool above = centre.y()<plot.top() - 2, below = centre.y()> plot.bottom() + 2;
            const bool left = centre.x()<plot.left(), right = centre.x()> plot.right();
            const bool axis = above   ? axisAt[2]
                              : below ? axisAt[3]
                              : left  ? axisAt[0]
                              : right ? axisAt[1]
                                      : true;
            if (!axis)
                problems
                    << QStringLiteral("text where no axis stands %1").arg(detail::Describe(text));
        }
        const QRectF inner = text.Rect.adjusted(1, 1, -1, -1);
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (inner.intersects(texts[j].Rect.adjusted(1, 1, -1, -1)))
                problems << QStringLiteral("texts overlap: %1 and %2")
                                .arg(detail::Describe(text), detail::Describe(texts[j]));
    }
    // Each category has a whole label of its own on its axis' side of the plot.
    for (QAbstractAxis* axis : chart.axes()) {
        auto* categories = qobject_cast<QBarCategoryAxis*>(axis);
        if (!categories)
            continue;
        const bool bottom = axis->alignment() == Qt::AlignBottom;
        for (const QString& category : categories->categories()) {
            const bool shown = std::any_of(texts.begin(), texts.end(), [&](const Text& text) {
                return !text.Legend && text.Value == category &&
                       (bottom ? text.Rect.center().y() > plot.bottom()
                               : text.Rect.center().x() < plot.left());
            });
            if (!shown)
                problems << QStringLiteral("category '%1' has no whole label").arg(category);
        }
    }
    return problems;
}

} // namespace chartcheck

#endif
