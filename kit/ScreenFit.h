// Every window fits its screen: no window opens larger than the screen's available area, and
// none asks for a minimum size beyond it.
//
// The bound is one for the whole program: KeepWindowsOnScreen, called once by the application
// object, fits every top-level window when it is shown. A form that sizes itself after it is
// shown (to the width of its grid, say) resizes through ResizeWithinScreen. The bound cannot
// shrink a control below its own minimum size: a form whose data view asks for the width of all
// its columns (a chart grid at a large font) bounds that minimum by ScreenRoom, and the view
// scrolls where the screen is too narrow.
#ifndef SORTILAN_KIT_SCREENFIT_H
#define SORTILAN_KIT_SCREENFIT_H

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace kit {

// The room a usual title bar takes when the window's frame is not known yet: X11 window
// managers report a window's frame only once the window is mapped. Qt's dialogs assume the
// same 40 px when they place themselves.
inline constexpr int kTitleBarAllowance = 40;

// The frame the desktop draws around `window`: as the platform reports it (for the window, or
// for any window already shown), with room for a title bar when none is known. Frameless
// windows (splash screens, pop-ups) have none.
QMargins WindowFrame(const QWidget& window);

// Where the window's client area may lie: the available area of its screen (the screen less
// the desktop's panels) less the window's frame. Empty when there is no screen.
QRect ScreenRoom(const QWidget& window);

// Bounds the window's minimum size and size by ScreenRoom and moves a window the program
// placed back into it. A maximised window keeps the size the desktop gives it.
void FitToScreen(QWidget& window);

// For a form that sizes itself while it is shown: resizes the window to `size` as far as
// ScreenRoom allows, and moves it where it would reach beyond the room.
void ResizeWithinScreen(QWidget& window, const QSize& size);

// Fits every top-level window (main windows and dialogs) as it is shown, from now on.
void KeepWindowsOnScreen();

} // namespace kit

#endif
