/*
 * Checks that the window pictures and the 17 toolbar glyphs are painted at their sizes and that no
 * two glyphs are nearly alike. It also checks that each toolbar icon's disabled state is a faint
 * grey copy of its normal state. Colours samples every fourth pixel across and down, so it gives a
 * lower bound on the colours used; a picture painted in one flat colour yields 1.
 */
#include "kit/Pictures.h"

#include <QIcon>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// How many different colours a picture uses: a picture that failed to paint has one.
size_t Colours(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    std::set<QRgb> colours;
    // A 24 by 24 glyph gives 36 samples, and a 640 by 400 picture gives 16000.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST(PicturesTest, WindowPicturesHaveTheirSizesAndArePainted) {
    const std::tuple<QPixmap, int, int> pictures[] = {{kit::MainPicture(), 640, 400},
                                                      {kit::SplashPicture(), 420, 260},
                                                      {kit::AboutPicture(), 380, 260}};
    for (const auto& [picture, width, height] : pictures) {
        EXPECT_EQ(picture.size(), QSize(width, height));
        EXPECT_GT(Colours(picture), 20u);
    }
}

TEST(PicturesTest, EveryToolbarButtonHasItsOwnPicture) {
    std::vector<QImage> pictures;
    for (int button = 1; button <= 17; ++button) {
        const QPixmap glyph = kit::ToolbarGlyph(button);
        EXPECT_EQ(glyph.size(), QSize(24, 24)) << button;
        EXPECT_GT(Colours(glyph), 2u) << button;
        // Without a size a glyph is 24 pixels square; the second argument sets both sides.
        EXPECT_EQ(kit::ToolbarGlyph(button, 36).size(), QSize(36, 36)) << button;
        pictures.push_back(glyph.toImage());
    }
    // No two alike: pictures differ in a good part of their pixels, not in a mark alone.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            int differing = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x)
                    differing += pictures[a].pixel(x, y) != pictures[b].pixel(x, y) ? 1 : 0;
            // More than 72 of the 576 pixels must differ for every pair.
            EXPECT_GT(differing, 24 * 24 / 8) << "buttons " << a + 1 << " and " << b + 1;
        }
    // Numbers outside 1 to 17 give a null pixmap.
    EXPECT_TRUE(kit::ToolbarGlyph(0).isNull());
    EXPECT_TRUE(kit::ToolbarGlyph(18).isNull());
}

// A disabled button's picture is grey and faint: no colour, every pixel at most half as opaque
// as the picture's, and lighter than the picture's darkest ink.
TEST(PicturesTest, DisabledToolbarPicturesAreGreyAndFaint) {
    for (int button = 1; button <= 17; ++button) {
        SCOPED_TRACE(button);
        for (const int size : {24, 36}) {
            const QIcon icon = kit::ToolbarIcon(button, size);
            // Both states are converted to ARGB32 so pixels compare by value, and the normal state
            // must be the glyph itself.
            const QImage normal = icon.pixmap(size, size, QIcon::Normal)
                                      .toImage()
                                      .convertToFormat(QImage::Format_ARGB32);
            const QImage disabled = icon.pixmap(size, size, QIcon::Disabled)
                                        .toImage()
                                        .convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(
                normal,
                kit::ToolbarGlyph(button, size).toImage().convertToFormat(QImage::Format_ARGB32));
            ASSERT_EQ(disabled.size(), QSize(size, size));
            int coloured = 0;
            int tooOpaque = 0;
            int darkest = 255;
            int darkestDisabled = 255;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QRgb n = normal.pixel(x, y);
                    const QRgb d = disabled.pixel(x, y);
                    coloured += qRed(d) != qGreen(d) || qGreen(d) != qBlue(d) ? 1 : 0;
                    // One unit of slack allows for rounding: a fully opaque pixel, alpha 255,
                    // allows a disabled alpha of at most 128.
                    tooOpaque += qAlpha(d) > qAlpha(n) / 2 + 1 ? 1 : 0;
                    // The darkest ink is taken only from pixels more than half opaque.
                    if (qAlpha(n) > 128)
                        darkest = std::min(darkest, qGray(n));
                    if (qAlpha(d) > 16) // the faintest edge pixels keep no useful shade
                        darkestDisabled = std::min(darkestDisabled, qGray(d));
                }
            EXPECT_EQ(coloured, 0);
            EXPECT_EQ(tooOpaque, 0);
            EXPECT_GE(darkestDisabled, 96);
            // The darkest disabled shade must be at least 96 and lighter than the darkest normal
            // shade.
            EXPECT_LT(darkest, darkestDisabled);
        }
    }
}

} // namespace
