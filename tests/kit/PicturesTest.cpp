#include "kit/Pictures.h"

#include <QImage>
#include <gtest/gtest.h>
#include <set>

namespace {

// How many different colours a picture uses: a picture that failed to paint has one.
size_t Colours(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    std::set<QRgb> colours;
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

TEST(PicturesTest, EveryToolbarButtonHasAGlyph) {
    for (int button = 1; button <= 17; ++button) {
        const QPixmap glyph = kit::ToolbarGlyph(button);
        EXPECT_EQ(glyph.size(), QSize(20, 20)) << button;
        EXPECT_GT(Colours(glyph), 2u) << button;
    }
    EXPECT_TRUE(kit::ToolbarGlyph(0).isNull());
    EXPECT_TRUE(kit::ToolbarGlyph(18).isNull());
}

} // namespace
