#include "kit/Pictures.h"

#include <QCoreApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <array>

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

QPixmap ToolbarGlyph(int speedButton) {
    if (speedButton < 1 || speedButton > 17)
        return {};
    // Each button gets a ball of its group's colour with a short mark naming its command.
    struct Glyph {
        QColor colour;
        const char* mark;
    };
    static const std::array<Glyph, 17> glyphs = {{
        {QColor(38, 139, 210), "O"},  // 1 open drawing file
        {QColor(38, 139, 210), "D"},  // 2 edit drawings
        {QColor(38, 139, 210), "?"},  // 3 search drawings
        {QColor(120, 120, 120), "X"}, // 4 exit
        {QColor(220, 50, 47), "N"},   // 5 number statistics
        {QColor(220, 50, 47), "2"},   // 6 repeating pairs
        {QColor(220, 50, 47), "3"},   // 7 repeating triples
        {QColor(220, 50, 47), "K"},   // 8 skip and hit
        {QColor(220, 50, 47), "H"},   // 9 hit sequence
        {QColor(220, 50, 47), "S"},   // 10 drawing summary
        {QColor(38, 139, 210), "$"},  // 11 edit winnings
        {QColor(133, 153, 0), "F"},   // 12 favourite numbers
        {QColor(133, 153, 0), "R"},   // 13 random numbers
        {QColor(133, 153, 0), "M"},   // 14 smart numbers
        {QColor(133, 153, 0), "C"},   // 15 check tickets
        {QColor(108, 113, 196), "T"}, // 16 tutorial
        {QColor(108, 113, 196), "H"}, // 17 help topics
    }};
    const Glyph& glyph = glyphs[speedButton - 1];
    QPixmap pixmap = NewPixmap(20, 20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(7, 7), 13);
    shade.setColorAt(0, glyph.colour.lighter(160));
    shade.setColorAt(1, glyph.colour.darker(130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QRectF(1, 1, 18, 18));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QString::fromLatin1(glyph.mark));
    return pixmap;
}

} // namespace kit
