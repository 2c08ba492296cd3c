// The compact pages a report is printed and previewed from: they hold what the recording
// holds, their fonts measure text as Qt lays it out, and a page paints its text where the
// layout put it.
#include "kit/ReportPages.h"
#include "kit/Report.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fonts, styles and texts of every kind a report prints: Latin-1, beyond Latin-1, a character
// no font of the report has, an underlined title and an empty text (which prints nothing).
kit::TReportSystem MixedReport() {
    kit::TReportSystem system;
    system.OnPrintHeader = [](kit::TBaseReport& report) {
        kit::PrintProgramHeaderLine(report);
        report.NextLine();
        report.SetUnderlineStyle(true);
        report.PrintCentredAt(report.PaperWidth() / 2, "Zürich Lotto AV To");
        report.SetUnderlineStyle(false);
        report.NextLine();
        report.SetBoldStyle(false);
        report.SetMarginTop(1.5);
        report.SectionTopAtCursor();
        report.CursorHome();
    };
    system.OnPrint = [](kit::TBaseReport& report) {
        for (int i = 0; i < 150; ++i) {
            if (report.LinesLeftInSection() <= 0)
                report.StartNewPage();
            report.SelectFont(i % 2 ? "Courier New" : "Times New Roman", 10 + i % 3);
            report.Print(QStringLiteral("%1.").arg(i, 4, 10, QChar('0')));
            report.Print("");
            report.PrintLine(i % 5 == 0 ? QString::fromUtf8(" Prize €5 Ω \u2603") : " 01 02 03");
        }
    };
    return system;
}

} // namespace

TEST(ReportPages, HoldWhatTheRecordingHolds) {
    const kit::TReportSystem system = MixedReport();
    const kit::TRecordedReport recorded = system.Generate();
    const kit::TReportPages pages = system.GeneratePages(8.5, 11.0);
    ASSERT_GT(recorded.PageCount, 1);
    ASSERT_EQ(pages.PageCount(), recorded.PageCount);
    std::size_t run = 0;
    for (int page = 1; page <= pages.PageCount(); ++page) {
        for (std::size_t i = pages.FirstPiece(page); i < pages.EndPiece(page); ++i, ++run) {
            ASSERT_LT(run, recorded.Runs.size());
            const kit::TReportRun& expected = recorded.Runs[run];
            const kit::TReportPiece& piece = pages.Piece(i);
            SCOPED_TRACE(expected.Text.toStdString());
            EXPECT_EQ(expected.Page, page);
            EXPECT_EQ(pages.Text(piece).toString(), expected.Text);
            EXPECT_NEAR(piece.X, expected.X, 1e-5);
            EXPECT_NEAR(piece.Y, expected.Y, 1e-5);
            EXPECT_NEAR(piece.Width, expected.Width, 1e-5);
            EXPECT_EQ(bool(piece.Underline), expected.Underline);
            const kit::TReportFace& face = pages.Faces()[int(piece.Face)];
            EXPECT_EQ(face.Family(), expected.Font);
            EXPECT_EQ(face.Points(), expected.Size);
            EXPECT_EQ(face.Bold(), expected.Bold);
        }
    }
    EXPECT_EQ(run, recorded.Runs.size());
    // Four fonts for the 150 lines: each made once.
    EXPECT_EQ(pages.Faces().Count(), 1 + 3 * 2);
}

// The widths the layout uses are those of Qt's own text layout (its kerning included), also
// for text the font lacks a character of, which Qt prints with another font.
TEST(ReportPages, FontsMeasureTextAsQtLaysItOut) {
    const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(1200 / 0.0254));
        image.setDotsPerMeterY(qRound(1200 / 0.0254));
        return image;
    }();
    for (const bool bold : {false, true}) {
        const kit::TReportFace face("Times New Roman", 12, bold);
        QFont font(kit::ResolveReportFont("Times New Roman"));
        font.setPointSizeF(12);
        font.setBold(bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF metrics(font, &device);
        for (const QString& text :
             {QString("AV To Wa 1111"), QString("Florida Lotto Skip and Hit Chart"),
              QString("0001.  01 02 03 04 05 06 "), QString::fromUtf8("Zürich €5 Ω"),
              QString::fromUtf8("snow \u2603 man"), QString()}) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_NEAR(face.Width(text), metrics.horizontalAdvance(text) / 1200.0, 1e-4);
        }
        EXPECT_NEAR(face.LineHeight(), metrics.lineSpacing() / 1200.0, 1e-9);
    }
}

// Painted at 100 dots per inch, each text inks only the box the layout gave it, and an
// underline runs under the whole text.
TEST(ReportPages, PagesPaintTextWhereTheLayoutPutIt) {
    kit::TReportSystem system;
    system.OnPrint = [](kit::TBaseReport& report) {
        report.SelectFont("Times New Roman", 24);
        report.SetMarginTop(1.0);
        report.CursorHome();
        report.PrintLeftAt(1.0, "WAVE 0123");
        report.NextLine();
        report.NextLine();
        report.SetUnderlineStyle(true);
        report.PrintLeftAt(2.0, "Title");
        report.NextLine();
        report.NextLine();
        report.SetUnderlineStyle(false);
        report.PrintLeftAt(1.0, QString::fromUtf8("snow \u2603"));
    };
    const kit::TReportPages pages = system.GeneratePages(8.5, 11.0);
    ASSERT_EQ(pages.EndPiece(1) - pages.FirstPiece(1), 3u);
    constexpr double dpi = 100;
    QImage image(int(8.5 * dpi), int(11 * dpi), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        kit::TReportPagePainter(pages, dpi).Paint(painter, 1);
    }
    const kit::TReportFace& face = pages.Faces()[0];
    for (std::size_t i = 0; i < 3; ++i) {
        const kit::TReportPiece& piece = pages.Piece(i);
        SCOPED_TRACE(pages.Text(piece).toString().toStdString());
        const int top = int(piece.Y * dpi), bottom = int((piece.Y + face.LineHeight()) * dpi);
        int least = image.width(), most = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    least = std::min(least, x);
                    most = std::max(most, x);
                }
        ASSERT_GE(most, 0) << "nothing painted";
        EXPECT_GE(least, std::floor(piece.X * dpi) - 2);
        EXPECT_LE(most, std::ceil((piece.X + piece.Width) * dpi) + 2);
        EXPECT_LE(least, piece.X * dpi + 0.1 * piece.Width * dpi);
        EXPECT_GE(most, (piece.X + 0.9 * piece.Width) * dpi);
        if (piece.Underline) {
            // The underline: one row inked from the start of the text to its end.
            bool whole = false;
            for (int y = int((piece.Y + face.Ascent()) * dpi); y < bottom && !whole; ++y) {
                whole = true;
                for (int x = int(std::ceil(piece.X * dpi)); x < int((piece.X + piece.Width) * dpi);
                     ++x)
                    whole = whole && qGray(image.pixel(x, y)) < 128;
            }
            EXPECT_TRUE(whole);
        }
    }
}

// A picture drawn on a page (a printed graph) is kept with that page and painted there, on
// every route the pages take.
TEST(ReportPages, KeepAndPaintThePicturesOfTheirPages) {
    auto scene = std::make_shared<QGraphicsScene>(0, 0, 100, 100);
    scene->addRect(0, 0, 100, 100, QPen(Qt::NoPen), QBrush(Qt::black));
    kit::TReportSystem system;
    system.OnPrint = [&](kit::TBaseReport& report) {
        report.PrintLine("first page");
        report.StartNewPage();
        report.DrawPicture(QRectF(1, 1, 2, 2), scene);
    };
    const kit::TReportPages pages = system.GeneratePages(8.5, 11.0);
    ASSERT_EQ(pages.PageCount(), 2);
    ASSERT_EQ(pages.Pictures().size(), 1u);
    EXPECT_EQ(pages.Pictures()[0].Page, 2);

    constexpr double kDpi = 20;
    kit::TReportPagePainter painter(pages, kDpi);
    const auto paint = [&](int page) {
        QImage image(int(8.5 * kDpi), int(11 * kDpi), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter on(&image);
        painter.Paint(on, page);
        return image;
    };
    // The middle of the picture's place: 2 inches from the corner.
    EXPECT_EQ(paint(1).pixelColor(int(2 * kDpi), int(2 * kDpi)), QColor(Qt::white));
    EXPECT_EQ(paint(2).pixelColor(int(2 * kDpi), int(2 * kDpi)), QColor(Qt::black));
}
