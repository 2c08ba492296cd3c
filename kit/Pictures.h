#pragma once

// The program's own pictures, drawn in code: the main window's background picture, the splash
// and about pictures (their windows are sized to them), and the toolbar glyphs.

#include <QPixmap>

namespace kit {

QPixmap MainPicture();   // 640 x 400
QPixmap SplashPicture(); // 420 x 260
QPixmap AboutPicture();  // 380 x 260
// A 20 x 20 glyph for the toolbar button numbered 1..17; a null pixmap for other numbers.
QPixmap ToolbarGlyph(int speedButton);

} // namespace kit
