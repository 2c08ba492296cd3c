#pragma once

// The pages of a generated report in a compact form, and their painting. A report's text
// pieces come in page order; each is kept in 20 bytes (its position, its width, an index into
// the report's table of fonts, where its text lies) and its text once, one byte a character
// where the text allows, in blocks that are filled and never moved. The 4,303 pages of the
// largest wheel take about 40 MB, rather than a picture per page. Pages are painted from it one
// at a time, on a printer, a PDF file or the preview, with every font made once.
//
// Text is measured and drawn from the same glyph advances (with the font's kerning), so a
// piece ends on the page exactly where the layout measured it. A piece holding a character
// its font lacks is measured and drawn by Qt's own text layout, which finds a font that has it.

#include <QAnyStringView>
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QGraphicsScene;
class QPainter;
class QPrinter;

namespace kit {

// One font of a report (family, size, bold), made once and used for every piece in it.
class TReportFace {
public:
    TReportFace(const QString& family, double points, bool bold);

    const QString& Family() const { return family_; } // as the report asked for it
    double Points() const { return points_; }
    bool Bold() const { return bold_; }

    // Inches: the line's height, its baseline below the line's top, the underline below the
    // baseline and its thickness, and the advance of a text.
    double LineHeight() const { return lineHeight_; }
    double Ascent() const { return ascent_; }
    double UnderlineBelow() const { return underlineBelow_; }
    double UnderlineThickness() const { return underlineThickness_; }
    double Width(QStringView text) const;

    // The glyphs of `text` and the left edge of each from the text's start (inches), blanks
    // left out; false when the font lacks one of its characters.
    bool Layout(QAnyStringView text, std::vector<quint32>& glyphs,
                std::vector<double>& lefts) const;
    // The font at a device resolution, for drawing glyphs; and as Qt's font.
    QRawFont RawFontAt(double dpi) const;
    QFont Font(bool underline) const;

private:
    bool MapGlyphs(QAnyStringView text, std::vector<quint32>& glyphs) const;
    bool MapLatin1(QLatin1StringView text, std::vector<quint32>& glyphs) const;
    bool MapWide(QStringView text, std::vector<quint32>& glyphs) const;
    // The kerned advances of the glyphs in advanceScratch_, in pixels at the measuring resolution.
    void Advances(const std::vector<quint32>& glyphs) const;

    QString family_;
    double points_;
    bool bold_;
    QFont font_;
    QFontMetricsF metrics_; // at the measuring resolution
    QRawFont raw_;          // at the measuring resolution
    double lineHeight_ = 0;
    double ascent_ = 0;
    double underlineBelow_ = 0;
    double underlineThickness_ = 0;
    quint32 latin1Glyphs_[256] = {};
    quint32 blankGlyph_ = 0;
    mutable std::vector<quint32> glyphScratch_;
    mutable std::vector<QPointF> advanceScratch_;
};

// The fonts of one report, each made once; pieces name them by index.
class TReportFaces {
public:
    static constexpr int kMost = 4096;
    // The index of the font, made when first asked for; past kMost fonts the last is reused.
    int Find(const QString& family, double points, bool bold);
    const TReportFace& operator[](int index) const { return *faces_[std::size_t(index)]; }
    int Count() const { return int(faces_.size()); }

private:
    std::vector<std::unique_ptr<TReportFace>> faces_;
};

// A text piece of a page: inches from the paper's top-left corner, the top of its line.
struct TReportPiece {
    static constexpr int kLongestText = (1 << 18) - 1; // characters; a longer text is cut
    float X = 0;
    float Y = 0;
    float Width = 0;
    std::uint32_t TextStart = 0; // byte offset in the text blocks
    std::uint32_t TextLength : 18 = 0;
    std::uint32_t Face : 12 = 0; // index in the report's faces
    std::uint32_t Wide : 1 = 0;  // the text is kept in UTF-16, else in Latin-1
    std::uint32_t Underline : 1 = 0;
};

// A picture of a page (a drawn graph): its place in inches and the scene drawn there.
struct TReportPagePicture {
    int Page = 0;
    QRectF Rect;
    std::shared_ptr<QGraphicsScene> Scene;
};

class TReportPages {
public:
    TReportPages(double paperWidth, double paperHeight, std::shared_ptr<TReportFaces> faces);

    double PaperWidth() const { return paperWidth_; }
    double PaperHeight() const { return paperHeight_; }
    int PageCount() const { return int(pageStarts_.size()); }
    const TReportFaces& Faces() const { return *faces_; }

    // Pages are added in order; pieces go on the last page begun.
    void BeginPage();
    void Add(double x, double y, double width, QStringView text, int face, bool underline);
    // A picture on the last page begun, drawn over its text.
    void AddPicture(const QRectF& inches, std::shared_ptr<QGraphicsScene> scene);
    const std::vector<TReportPagePicture>& Pictures() const { return pictures_; }

    // The pieces of a page (from 1): indexes first to last, one past.
    std::size_t FirstPiece(int page) const;
    std::size_t EndPiece(int page) const;
    const TReportPiece& Piece(std::size_t index) const { return pieces_[index]; }
    QAnyStringView Text(const TReportPiece& piece) const;
    // Memory the pages hold, in bytes.
    std::size_t Bytes() const;

private:
    static constexpr std::size_t kTextBlockBits = 20;
    static constexpr std::size_t kTextBlock = std::size_t(1) << kTextBlockBits;

    double paperWidth_, paperHeight_;
    std::shared_ptr<TReportFaces> faces_;
    std::deque<TReportPiece> pieces_;
    std::vector<std::size_t> pageStarts_;
    std::vector<TReportPagePicture> pictures_;
    std::vector<std::unique_ptr<char[]>> textBlocks_;
    std::size_t textUsed_ = kTextBlock; // bytes used in the last block
};

// Paints the pages of a report at a device resolution. It keeps each font's glyphs at that
// resolution, so painting the next page makes none anew.
class TReportPagePainter {
public:
    TReportPagePainter(const TReportPages& pages, double dpi);
    // Paints a page with the painter's origin at the paper's top-left corner.
    void Paint(QPainter& painter, int page);

private:
    const TReportPages& pages_;
    double dpi_;
    std::vector<QRawFont> raws_; // per face, made when first drawn
    std::vector<bool> made_;
    // Per face, the glyphs of the page being painted and their positions.
    std::vector<std::vector<quint32>> glyphs_;
    std::vector<std::vector<QPointF>> positions_;
    std::vector<quint32> layoutGlyphs_;
    std::vector<double> layoutLefts_;
};

// Prints the pages on a printer whose painting has not begun, page after page. `onPage` runs
// before each page; when it returns false the printing stops there (the printer is aborted)
// and the result is false, as it is when the printer fails.
bool PrintPages(const TReportPages& pages, QPrinter& printer,
                const std::function<bool(int page)>& onPage = {});

} // namespace kit
