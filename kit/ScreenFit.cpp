#include "kit/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kit {

namespace {

bool Decorated(const QWidget& window) {
    switch (window.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return !window.windowFlags().testFlag(Qt::FramelessWindowHint);
    default:
        return false;
    }
}

QMargins ReportedFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QMargins Widest(const QMargins& a, const QMargins& b) {
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()),
            std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())};
}

// Fits a top-level window each time it is shown by the program.
class TScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && Decorated(*widget))
                FitToScreen(*widget);
        }
        return false;
    }
};

} // namespace

QMargins WindowFrame(const QWidget& window) {
    if (!Decorated(window))
        return {};
    QMargins frame = ReportedFrame(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other->isVisible() && Decorated(*other))
            frame = Widest(frame, ReportedFrame(*other));
    // A title bar makes the top of a frame thicker than its bottom; without one, the frame is
    // not known yet (or the platform draws none) and a usual title bar is allowed for.
    if (frame.top() <= frame.bottom())
        frame.setTop(std::max(frame.top(), kTitleBarAllowance));
    return frame;
}

QRect ScreenRoom(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    return screen->availableGeometry().marginsRemoved(WindowFrame(window));
}

namespace {

// Moves the window so that its client area lies within `room`, where its size allows.
void PlaceWithin(QWidget& window, const QRect& room) {
    const QRect place = window.geometry();
    const QPoint corner(
        std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())),
        std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
    if (corner != place.topLeft())
        window.move(window.pos() + (corner - place.topLeft()));
}

bool Maximised(const QWidget& window) {
    return window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

} // namespace

void FitToScreen(QWidget& window) {
    const QRect room = ScreenRoom(window);
    if (room.isEmpty())
        return;
    const QSize least = window.minimumSize();
    if (least.width() > room.width() || least.height() > room.height())
        window.setMinimumSize(least.boundedTo(room.size()));
    if (Maximised(window))
        return;
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room.size()));
    // The desktop places a window the program did not place, within its available area.
    if (window.testAttribute(Qt::WA_Moved))
        PlaceWithin(window, room);
}

void ResizeWithinScreen(QWidget& window, const QSize& size) {
    const QRect room = ScreenRoom(window);
    if (room.isEmpty() || Maximised(window)) {
        window.resize(size);
        return;
    }
    window.resize(size.boundedTo(room.size()));
    if (window.isVisible() || window.testAttribute(Qt::WA_Moved))
        PlaceWithin(window, room);
}

void KeepWindowsOnScreen() {
    static QPointer<TScreenFitFilter> filter;
    if (filter || qApp == nullptr)
        return;
    filter = new TScreenFitFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace kit
