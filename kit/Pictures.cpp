#include "kit/Pictures.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace kit {

namespace {

const QColor kNight(16, 42, 84);
const QColor kSky(46, 110, 170);
const QColor kGold(244, 196, 48);

const std::array<QColor, 6> kBallColours = {QColor(220, 50, 47),   QColor(38, 139, 210),
                                            QColor(133, 153, 0),   QColor(203, 75, 22),
                                            QColor(108, 113, 196), QColor(42, 161, 152)};

void PaintBackground(QPainter& painter, const QRect& area) {
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, kNight);
    gradient.setColorAt(1, kSky);
    painter.fillRect(area, gradient);
}

// A shaded lottery ball with its number.
void PaintBall(QPainter& painter, QPointF centre, qreal radius, const QColor& colour, int number) {
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    shade.setColorAt(0, colour.lighter(170));
    shade.setColorAt(0.6, colour);
    shade.setColorAt(1, colour.darker(160));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius * 0.55, radius * 0.55);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(6, int(radius * 0.6)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.drawText(box, Qt::AlignCenter,
                     QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
}

void PaintBallRow(QPainter& painter, QPointF start, qreal radius,
                  const std::array<int, 6>& numbers) {
    for (size_t i = 0; i < numbers.size(); ++i)
        PaintBall(painter, start + QPointF(i * radius * 2.3, 0), radius, kBallColours[i],
                  numbers[i]);
}

void PaintTitle(QPainter& painter, const QRectF& box, int pixelSize, const QString& text,
                const QColor& colour) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}

QPixmap NewPixmap(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QString Version() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.1") : version;
}

} // namespace

QPixmap MainPicture() {
    QPixmap pixmap = NewPixmap(640, 400);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBackground(painter, pixmap.rect());
    // A faint grid of drawing history behind the title.
    painter.setPen(QColor(255, 255, 255, 28));
    for (int x = 0; x < 640; x += 32)
        painter.drawLine(x, 0, x, 400);
    for (int y = 0; y < 400; y += 32)
        painter.drawLine(0, y, 640, y);
    PaintTitle(painter, QRectF(0, 70, 640, 90), 72, QStringLiteral("Sortilan"), kGold);
    PaintTitle(painter, QRectF(0, 160, 640, 40), 22, QStringLiteral("Lottery analysis"), Qt::white);
    PaintBallRow(painter, QPointF(160, 280), 26, {7, 14, 21, 33, 38, 45});
    return pixmap;
}

QPixmap SplashPicture() {
    QPixmap pixmap = NewPixmap(420, 260);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBackground(painter, pixmap.rect());
    painter.setPen(QPen(kGold, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(pixmap.rect().adjusted(2, 2, -2, -2));
    PaintTitle(painter, QRectF(0, 30, 420, 70), 56, QStringLiteral("Sortilan"), kGold);
    PaintTitle(painter, QRectF(0, 100, 420, 30), 18, QStringLiteral("Lottery analysis"), Qt::white);
    PaintBallRow(painter, QPointF(95, 185), 20, {3, 11, 19, 27, 36, 42});
    return pixmap;
}

QPixmap AboutPicture() {
    QPixmap pixmap = NewPixmap(380, 260);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBackground(painter, pixmap.rect());
    PaintBall(painter, QPointF(190, 60), 34, kBallColours[0], 7);
    PaintTitle(painter, QRectF(0, 100, 380, 50), 40, QStringLiteral("Sortilan"), kGold);
    PaintTitle(painter, QRectF(0, 150, 380, 24), 16, QStringLiteral("Version %1").arg(Version()),
               Qt::white);
    PaintTitle(painter, QRectF(0, 180, 380, 24), 13, QStringLiteral("Lottery analysis program"),
               Qt::white);
    PaintTitle(painter, QRectF(0, 210, 380, 24), 11,
               QStringLiteral("Free software under the GNU GPL, version 3 or later"), Qt::white);
    return pixmap;
}

namespace {

// The toolbar pictures, each drawn on a 24 by 24 grid: a recognisable object per command, with
// outlines so they read on light and dark toolbars alike.
const QColor kOutline(60, 60, 60);
const QColor kPaper(250, 250, 245);
const QColor kFolder(232, 178, 58);
const QColor kBlue(52, 101, 164);
const QColor kGreen(78, 154, 6);
const QColor kRed(204, 0, 0);

void Sheet(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void Lines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal step) {
    p.setPen(QPen(QColor(140, 140, 140), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

void Ball(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    shade.setColorAt(0, colour.lighter(170));
    shade.setColorAt(1, colour.darker(140));
    p.setPen(QPen(colour.darker(180), 1));
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius);
}

void Bars(QPainter& p, const std::vector<qreal>& heights, const QColor& colour) {
    p.setPen(QPen(kOutline, 1.5));
    p.drawLine(QPointF(3, 3), QPointF(3, 21));
    p.drawLine(QPointF(3, 21), QPointF(21, 21));
    const qreal width = 16.0 / heights.size();
    for (size_t i = 0; i < heights.size(); ++i) {
        p.setPen(QPen(colour.darker(150), 1));
        p.setBrush(colour);
        p.drawRect(QRectF(5 + i * width, 21 - heights[i], width - 1.5, heights[i]));
    }
}

void PaintToolbarGlyph(QPainter& p, int button) {
    switch (button) {
    case 1: { // Open Drawing File: an open folder
        p.setPen(QPen(kFolder.darker(160), 1));
        p.setBrush(kFolder.darker(115));
        p.drawPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7}, {20, 7}, {20, 19}, {2, 19}}));
        p.setBrush(kFolder);
        p.drawPolygon(QPolygonF({{5, 10}, {23, 10}, {20, 19}, {2, 19}}));
        break;
    }
    case 2: { // Edit Drawings: a list of drawings and a pencil
        Sheet(p, QRectF(3, 2, 14, 19));
        Lines(p, 5, 15, 6, 5, 3);
        p.setPen(QPen(QColor(120, 70, 20), 1));
        p.setBrush(QColor(245, 194, 17));
        p.drawPolygon(QPolygonF({{20, 6}, {23, 9}, {13, 19}, {10, 16}}));
        p.setBrush(kOutline);
        p.drawPolygon(QPolygonF({{10, 16}, {13, 19}, {9, 20}}));
        break;
    }
    case 3: { // Search Drawings: a magnifying glass
        p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 14), QPointF(21, 21));
        p.setPen(QPen(kOutline, 2));
        p.setBrush(QColor(190, 220, 250));
        p.drawEllipse(QPointF(10, 10), 7, 7);
        break;
    }
    case 4: { // Exit: a door with an arrow going out
        p.setPen(QPen(QColor(90, 60, 30), 1));
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(3, 2, 11, 20));
        p.setBrush(kOutline);
        p.drawEllipse(QPointF(12, 12), 1, 1);
        p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(13, 12), QPointF(22, 12));
        p.drawPolyline(QPolygonF({{18, 8}, {22, 12}, {18, 16}}));
        break;
    }
    case 5: // Number Statistics Chart / Frequency Graph: a bar chart
        Bars(p, {9, 15, 6, 12}, kBlue);
        break;
    case 6: // Repeating Pairs: two balls drawn together
        Ball(p, QPointF(8, 12), 6, kRed);
        Ball(p, QPointF(16, 12), 6, kBlue);
        break;
    case 7: // Repeating Triples: three balls drawn together
        Ball(p, QPointF(7, 16), 5.5, kRed);
        Ball(p, QPointF(17, 16), 5.5, kBlue);
        Ball(p, QPointF(12, 7), 5.5, kGreen);
        break;
    case 8: { // Skip and Hit: bars with the jump between two hits
        Bars(p, {7, 0.5, 0.5, 7}, kGreen);
        p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath jump(QPointF(7, 12));
        jump.cubicTo(QPointF(9, 2), QPointF(16, 2), QPointF(18, 11));
        p.drawPath(jump);
        p.drawPolyline(QPolygonF({{15, 9}, {18, 11}, {20, 8}}));
        break;
    }
    case 9: { // Hit Sequence: hits joined in their order
        p.setPen(QPen(kOutline, 1.5));
        p.drawLine(QPointF(3, 3), QPointF(3, 21));
        p.drawLine(QPointF(3, 21), QPointF(21, 21));
        const QPolygonF points({{5, 17}, {9, 9}, {13, 14}, {17, 5}, {21, 10}});
        p.setPen(QPen(kBlue, 2));
        p.drawPolyline(points);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        for (const QPointF& point : points)
            p.drawEllipse(point, 2, 2);
        break;
    }
    case 10: { // Drawing Summary: a table of drawings with its heading row
        Sheet(p, QRectF(2, 3, 20, 18));
        p.fillRect(QRectF(2.5, 3.5, 19, 4), QColor(114, 159, 207));
        p.setPen(QPen(QColor(140, 140, 140), 1));
        for (qreal y : {11.5, 15.5})
            p.drawLine(QPointF(2, y), QPointF(22, y));
        for (qreal x : {8.5, 15.5})
            p.drawLine(QPointF(x, 3), QPointF(x, 21));
        break;
    }
    case 11: { // Edit Winnings: a gold coin
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.setBrush(QColor(245, 200, 40));
        p.drawEllipse(QPointF(12, 12), 10, 10);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(QColor(120, 80, 0));
        p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("$"));
        break;
    }
    case 12: { // Favorite Numbers: a star
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 == 0 ? 10.5 : 4.5;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(12 + radius * std::cos(angle), 12.5 + radius * std::sin(angle));
        }
        p.setPen(QPen(QColor(170, 120, 0), 1));
        p.setBrush(QColor(252, 210, 50));
        p.drawPolygon(star);
        break;
    }
    case 13: { // Random Numbers: two dice
        const auto die = [&p](const QRectF& r, std::initializer_list<QPointF> pips) {
            p.setPen(QPen(kOutline, 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(r, 2, 2);
            p.setPen(Qt::NoPen);
            p.setBrush(kOutline);
            for (const QPointF& pip : pips)
                p.drawEllipse(r.topLeft() + pip, 1.3, 1.3);
        };
        die(QRectF(2, 2, 11, 11), {{3, 3}, {5.5, 5.5}, {8, 8}});
        die(QRectF(11, 11, 11, 11), {{3, 3}, {8, 3}, {3, 8}, {8, 8}});
        break;
    }
    case 14: { // Smart Numbers: a light bulb
        p.setPen(QPen(QColor(170, 130, 0), 1));
        p.setBrush(QColor(255, 230, 90));
        p.drawEllipse(QPointF(12, 9), 7, 7);
        p.drawRect(QRectF(9, 15, 6, 3));
        p.setBrush(QColor(150, 150, 150));
        p.setPen(QPen(kOutline, 1));
        p.drawRect(QRectF(9, 18, 6, 4));
        break;
    }
    case 15: { // Check Tickets: a ticket with a check mark
        p.setPen(QPen(kOutline, 1));
        p.setBrush(QColor(255, 245, 200));
        p.drawRect(QRectF(2, 5, 20, 14));
        p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{6, 12}, {10, 16}, {18, 7}}));
        break;
    }
    case 16: { // Tutorial: an open book
        p.setPen(QPen(kOutline, 1));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF({{12, 6}, {2, 4}, {2, 19}, {12, 21}}));
        p.drawPolygon(QPolygonF({{12, 6}, {22, 4}, {22, 19}, {12, 21}}));
        Lines(p, 4, 10, 9, 3, 3);
        Lines(p, 14, 20, 9, 3, 3);
        break;
    }
    case 17: { // Help Topics: a question mark
        p.setPen(QPen(kBlue.darker(140), 1));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(15);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default:
        break;
    }
}

} // namespace

QPixmap DisabledGlyph(const QPixmap& glyph) {
    // Every colour goes to a light grey of the same lightness order, and the picture fades
    // to half its opacity: on a button face it reads as out of reach, whatever its colours.
    QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 96 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(image);
}

QIcon ToolbarIcon(int speedButton, int size) {
    const QPixmap glyph = ToolbarGlyph(speedButton, size);
    QIcon icon(glyph);
    icon.addPixmap(DisabledGlyph(glyph), QIcon::Disabled);
    return icon;
}

QPixmap ToolbarGlyph(int speedButton, int size) {
    if (speedButton < 1 || speedButton > 17 || size <= 0)
        return {};
    QPixmap pixmap = NewPixmap(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    PaintToolbarGlyph(painter, speedButton);
    return pixmap;
}

} // namespace kit
