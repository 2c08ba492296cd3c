#pragma once

// The program's own pictures, drawn in code: the main window's background picture, the splash
// and about pictures (their windows are sized to them), and the toolbar glyphs.

#include <QIcon>
#include <QPixmap>

namespace kit {

QPixmap MainPicture();   // 640 x 400
QPixmap SplashPicture(); // 420 x 260
QPixmap AboutPicture();  // 380 x 260
// The picture of the toolbar button numbered 1..17, `size` pixels square: an object that names
// its command (a folder to open, a magnifying glass to search, a bar chart for the frequency
// graph, ...), no two alike; a null pixmap for other numbers.
QPixmap ToolbarGlyph(int speedButton, int size = 24);
// The same picture as a disabled button shows it: grey and faint.
QPixmap DisabledGlyph(const QPixmap& glyph);
// The toolbar button's icon: its picture, and DisabledGlyph of it while the button is disabled.
QIcon ToolbarIcon(int speedButton, int size = 24);

} // namespace kit
