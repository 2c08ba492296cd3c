/*
 * Lays out and paints a report's pages from a compact store. TReportFace measures text in inches
 * from kerned glyph advances taken at a fixed 1200 dpi, with a Latin-1 glyph table built once so
 * that most text needs no font lookup. TReportFaces makes each face once and hands it out by
 * index. TReportPages keeps each text piece in a deque, packs its characters into blocks of 2^20
 * bytes, and records each page as the index of its first piece. TReportPagePainter gathers a
 * page's glyphs into one glyph run per face, and PrintPages drives it page after page on a
 * printer.
 */
#include "kit/ReportPages.h"

#include <QGraphicsScene>

#include "kit/Report.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kit {

namespace {

// Text is measured at 1200 dots per inch, fine enough that the layout does not depend on the
// device the report ends up on.
constexpr double kMeasureDpi = 1200.0;

// A 1x1 image whose resolution is kMeasureDpi serves as the device for font metrics, so they come
// back in pixels at 1200 dpi (1200 / 0.0254 rounds to 47244 dots per meter). It is made on the
// first call and reused after that.
const QImage& MeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont MakeFont(const QString& family, double points, bool bold) {
    QFont font(ResolveReportFont(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Qt's PDF engine compresses each page through two 16 MB buffers that it frees when the page
// is written. glibc hands memory that large back to the system at every free, and the next
// page maps and faults it in again: on a 4,000-page printout that took more time than drawing
// the pages. While pages are printed the buffers stay in the heap and are reused from page to
// page; afterwards glibc's first thresholds are set again and what is free goes back.
class TPageBuffersInTheHeap {
public:
    // For the life of the object, blocks up to 32 MB come from the heap rather than from their own
    // mapping, and the heap gives memory back only once 64 MB is free at its top.
    TPageBuffersInTheHeap() {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    }
    ~TPageBuffersInTheHeap() {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        malloc_trim(0);
#endif
    }
    TPageBuffersInTheHeap(const TPageBuffersInTheHeap&) = delete;
    TPageBuffersInTheHeap& operator=(const TPageBuffersInTheHeap&) = delete;
};

bool IsLatin1(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
}

} // namespace

TReportFace::TReportFace(const QString& family, double points, bool bold)
    : family_(family), points_(points), bold_(bold), font_(MakeFont(family, points, bold)),
      metrics_(font_, &MeasureDevice()), raw_(QRawFont::fromFont(font_)) {
    // The metrics are in pixels at 1200 dpi, so dividing by kMeasureDpi gives inches.
    lineHeight_ = metrics_.lineSpacing() / kMeasureDpi;
    ascent_ = metrics_.ascent() / kMeasureDpi;
    underlineBelow_ = metrics_.underlinePos() / kMeasureDpi;
    underlineThickness_ = metrics_.lineWidth() / kMeasureDpi;
    // Without a raw font the glyph table stays all zero, and every text goes to Qt's own layout.
    if (!raw_.isValid())
        return;
    // The size is in pixels at the measuring resolution: a 12-point face gets 12 * 1200 / 72 = 200
    // pixels, which matches the metrics.
    raw_.setPixelSize(points * kMeasureDpi / 72.0);
    QChar latin1[256];
    for (int c = 0; c < 256; ++c)
        latin1[c] = QChar(char16_t(c));
    int count = 256;
    // Glyph 0 marks a character the font lacks. If the font cannot map all 256 characters, the
    // whole table is zeroed, so all Latin-1 text falls back to Qt's layout.
    if (!raw_.glyphIndexesForChars(latin1, 256, latin1Glyphs_, &count) || count != 256)
        std::fill(std::begin(latin1Glyphs_), std::end(latin1Glyphs_), 0u);
    blankGlyph_ = latin1Glyphs_[' '];
}

bool TReportFace::MapGlyphs(QAnyStringView text, std::vector<quint32>& glyphs) const {
    glyphs.clear();
    if (!raw_.isValid())
        return false;
    // Latin-1 views read the table, and UTF-16 views go to MapWide. Any other form, such as UTF-8,
    // is converted to a QString first.
    return text.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            return MapLatin1(view, glyphs);
        } else if constexpr (std::is_same_v<View, QStringView>) {
            return MapWide(view, glyphs);
        } else {
            const QString wide = view.toString();
            return MapWide(wide, glyphs);
        }
    });
}

// Stops at the first character without a glyph. The glyphs pushed so far are then a partial list,
// which the callers do not use once false is returned.
bool TReportFace::MapLatin1(QLatin1StringView text, std::vector<quint32>& glyphs) const {
    for (const char c : text) {
        const quint32 glyph = latin1Glyphs_[static_cast<unsigned char>(c)];
        if (glyph == 0)
            return false;
        glyphs.push_back(glyph);
    }
    return true;
}

bool TReportFace::MapWide(QStringView text, std::vector<quint32>& glyphs) const {
    // Text wholly in Latin-1 uses the table and skips the font's lookup.
    if (IsLatin1(text)) {
        for (const QChar c : text) {
            const quint32 glyph = latin1Glyphs_[c.unicode()];
            if (glyph == 0)
                return false;
            glyphs.push_back(glyph);
        }
        return true;
    }
    // The font reports in count how many glyphs it wrote, which can differ from the number of code
    // units, so the vector is cut to that count.
    glyphs.resize(std::size_t(text.size()));
    int count = int(text.size());
    if (!raw_.glyphIndexesForChars(text.data(), int(text.size()), glyphs.data(), &count))
        return false;
    glyphs.resize(std::size_t(count));
    return std::find(glyphs.begin(), glyphs.end(), 0u) == glyphs.end();
}

void TReportFace::Advances(const std::vector<quint32>& glyphs) const {
    advanceScratch_.resize(glyphs.size());
    raw_.advancesForGlyphIndexes(glyphs.data(), advanceScratch_.data(), int(glyphs.size()),
                                 QRawFont::KernedAdvances);
}

// Sums the kerned advances. When a character is lacking, Qt's metrics measure the text at the same
// 1200 dpi, so the measure matches the fallback drawing.
double TReportFace::Width(QStringView text) const {
    if (text.isEmpty())
        return 0;
    if (!MapGlyphs(text, glyphScratch_))
        return metrics_.horizontalAdvance(text.toString()) / kMeasureDpi;
    Advances(glyphScratch_);
    double width = 0;
    for (const QPointF& advance : advanceScratch_)
        width += advance.x();
    return width / kMeasureDpi;
}

// Example: for "a b", the glyphs of a and b come back with lefts of 0 and (advance of a + advance
// of the blank) / 1200 inches, because a left-out blank still moves the next glyph along.
bool TReportFace::Layout(QAnyStringView text, std::vector<quint32>& glyphs,
                         std::vector<double>& lefts) const {
    glyphs.clear();
    lefts.clear();
    if (!MapGlyphs(text, glyphScratch_))
        return false;
    Advances(glyphScratch_);
    double left = 0;
    for (std::size_t i = 0; i < glyphScratch_.size(); ++i) {
        // A blank draws nothing; leaving it out keeps the page smaller.
        if (glyphScratch_[i] != blankGlyph_) {
            glyphs.push_back(glyphScratch_[i]);
            lefts.push_back(left / kMeasureDpi);
        }
        left += advanceScratch_[i].x();
    }
    return true;
}

// Resizes a copy of the measuring font; 10 points at 600 dpi gives 10 * 600 / 72 ≈ 83.3 pixels. An
// invalid font is returned unchanged.
QRawFont TReportFace::RawFontAt(double dpi) const {
    QRawFont raw = raw_;
    if (raw.isValid())
        raw.setPixelSize(points_ * dpi / 72.0);
    return raw;
}

QFont TReportFace::Font(bool underline) const {
    QFont font = font_;
    font.setUnderline(underline);
    return font;
}

// A linear search on exact size, boldness and family. The cap keeps every index within the 12 bits
// of TReportPiece::Face.
int TReportFaces::Find(const QString& family, double points, bool bold) {
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        const TReportFace& face = *faces_[i];
        if (face.Points() == points && face.Bold() == bold && face.Family() == family)
            return int(i);
    }
    if (faces_.size() >= std::size_t(kMost))
        return kMost - 1;
    faces_.push_back(std::make_unique<TReportFace>(family, points, bold));
    return int(faces_.size()) - 1;
}

TReportPages::TReportPages(double paperWidth, double paperHeight,
                           std::shared_ptr<TReportFaces> faces)
    : paperWidth_(paperWidth), paperHeight_(paperHeight), faces_(std::move(faces)) {}

// A page is the index of its first piece, so an empty page starts where the next one does.
void TReportPages::BeginPage() {
    pageStarts_.push_back(pieces_.size());
}

void TReportPages::Add(double x, double y, double width, QStringView text, int face,
                       bool underline) {
    if (pageStarts_.empty())
        BeginPage();
    // Cut to what the 18-bit TextLength can hold.
    text = text.left(TReportPiece::kLongestText);
    const bool wide = !IsLatin1(text);
    // Example: "Total" takes 5 bytes, and a 3-character text holding a euro sign takes 6.
    const std::size_t bytes = std::size_t(text.size()) * (wide ? sizeof(char16_t) : 1);
    // UTF-16 text starts at an even offset, so Text can read it as char16_t.
    if (wide)
        textUsed_ += textUsed_ % alignof(char16_t);
    // A text that does not fit opens a new block, and the old block's tail stays unused. A text
    // takes at most 2 * kLongestText bytes, just under one block. The first Add finds textUsed_ at
    // kTextBlock and so makes the first block.
    if (textUsed_ + bytes > kTextBlock) {
        textBlocks_.push_back(std::make_unique<char[]>(kTextBlock));
        textUsed_ = 0;
    }
    char* at = textBlocks_.back().get() + textUsed_;
    if (wide) {
        std::memcpy(at, text.data(), bytes);
    } else {
        for (const QChar c : text)
            *at++ = static_cast<char>(c.unicode());
    }
    TReportPiece piece;
    piece.X = float(x);
    piece.Y = float(y);
    piece.Width = float(width);
    // The block index sits above the 20 offset bits and the offset below them: the third block at
    // offset 100 gives (2 << 20) | 100.
    piece.TextStart = std::uint32_t(((textBlocks_.size() - 1) << kTextBlockBits) | textUsed_);
    piece.TextLength = std::uint32_t(text.size());
    piece.Face = std::uint32_t(face);
    piece.Wide = wide ? 1 : 0;
    piece.Underline = underline ? 1 : 0;
    pieces_.push_back(piece);
    textUsed_ += bytes;
}

// A page outside 1..PageCount gives pieces_.size(), which makes an empty range together with
// EndPiece.
std::size_t TReportPages::FirstPiece(int page) const {
    if (page < 1 || page > PageCount())
        return pieces_.size();
    return pageStarts_[std::size_t(page - 1)];
}

std::size_t TReportPages::EndPiece(int page) const {
    if (page < 1 || page >= PageCount())
        return pieces_.size();
    return pageStarts_[std::size_t(page)];
}

// Undoes Add's packing. The view points into a block that is never moved, so it stays valid as
// long as the pages do.
QAnyStringView TReportPages::Text(const TReportPiece& piece) const {
    const char* at =
        textBlocks_[piece.TextStart >> kTextBlockBits].get() + (piece.TextStart & (kTextBlock - 1));
    if (piece.Wide)
        return QStringView(reinterpret_cast<const char16_t*>(at), qsizetype(piece.TextLength));
    return QLatin1StringView(at, qsizetype(piece.TextLength));
}

// The page is the one PageCount() names now, which is the last page begun.
void TReportPages::AddPicture(const QRectF& inches, std::shared_ptr<QGraphicsScene> scene) {
    if (pageStarts_.empty())
        BeginPage();
    pictures_.push_back({PageCount(), inches, std::move(scene)});
}

std::size_t TReportPages::Bytes() const {
    return pieces_.size() * sizeof(TReportPiece) + pageStarts_.capacity() * sizeof(std::size_t) +
           textBlocks_.size() * kTextBlock;
}

TReportPagePainter::TReportPagePainter(const TReportPages& pages, double dpi)
    : pages_(pages), dpi_(dpi) {}

// Works in three passes: pieces first, gathering glyphs per face and drawing at once any text a
// face lacks; then one glyph run per face; then the page's pictures.
void TReportPagePainter::Paint(QPainter& painter, int page) {
    const std::size_t faces = std::size_t(pages_.Faces().Count());
    if (raws_.size() < faces) {
        raws_.resize(faces);
        made_.resize(faces, false);
        glyphs_.resize(faces);
        positions_.resize(faces);
    }
    for (std::size_t f = 0; f < faces; ++f) {
        glyphs_[f].clear();
        positions_[f].clear();
    }
    const std::size_t end = pages_.EndPiece(page);
    for (std::size_t index = pages_.FirstPiece(page); index < end; ++index) {
        const TReportPiece& piece = pages_.Piece(index);
        const TReportFace& face = pages_.Faces()[int(piece.Face)];
        if (!made_[piece.Face]) {
            raws_[piece.Face] = face.RawFontAt(dpi_);
            made_[piece.Face] = true;
        }
        // Pieces are placed in inches, which dpi_ turns into device pixels. The baseline lies
        // Ascent below the top of the line.
        const double x = piece.X * dpi_;
        const double baseline = (piece.Y + face.Ascent()) * dpi_;
        const QAnyStringView text = pages_.Text(piece);
        if (face.Layout(text, layoutGlyphs_, layoutLefts_)) {
            for (std::size_t i = 0; i < layoutGlyphs_.size(); ++i) {
                glyphs_[piece.Face].push_back(layoutGlyphs_[i]);
                positions_[piece.Face].emplace_back(x + layoutLefts_[i] * dpi_, baseline);
            }
        } else {
            // Qt finds a font for what this one lacks. The font's points are the device's, so
            // the drawing is scaled from the device's resolution to the one painted at.
            painter.save();
            painter.translate(x, baseline);
            // Example: a 96 dpi screen shown at 200% gives a dpi_ of 192 and a scale of 2. Where
            // dpi_ is the device's own resolution, the scale is 1.
            const double scale = dpi_ / painter.device()->logicalDpiY();
            painter.scale(scale, scale);
            painter.setFont(face.Font(false));
            painter.drawText(QPointF(0, 0), text.toString());
            painter.restore();
        }
        if (piece.Underline) {
            // The underline is at least one device pixel thick, and it spans the piece's Width
            // rather than its drawn glyphs.
            const double thickness = std::max(face.UnderlineThickness() * dpi_, 1.0);
            painter.fillRect(
                QRectF(x, baseline + face.UnderlineBelow() * dpi_, piece.Width * dpi_, thickness),
                Qt::black);
        }
    }
    // The positions are absolute, so each face's run is drawn at the origin.
    for (std::size_t f = 0; f < faces; ++f) {
        if (glyphs_[f].empty())
            continue;
        QGlyphRun run;
        run.setRawFont(raws_[f]);
        run.setGlyphIndexes(QList<quint32>(glyphs_[f].begin(), glyphs_[f].end()));
        run.setPositions(QList<QPointF>(positions_[f].begin(), positions_[f].end()));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    // Each scene's whole rect is fitted into the picture's place, converted to pixels.
    for (const TReportPagePicture& picture : pages_.Pictures())
        if (picture.Page == page && picture.Scene) {
            const QRectF& r = picture.Rect;
            picture.Scene->render(
                &painter, QRectF(r.x() * dpi_, r.y() * dpi_, r.width() * dpi_, r.height() * dpi_),
                picture.Scene->sceneRect());
        }
}

bool PrintPages(const TReportPages& pages, QPrinter& printer,
                const std::function<bool(int page)>& onPage) {
    const TPageBuffersInTheHeap heap;
    // A full page puts the origin at the paper's corner, as Paint expects, rather than at the
    // printable area.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Painting at the printer's resolution lets one painter's raw fonts serve every page.
    TReportPagePainter pagePainter(pages, printer.resolution());
    for (int page = 1; page <= pages.PageCount(); ++page) {
        if (onPage && !onPage(page)) {
            printer.abort();
            painter.end();
            return false;
        }
        // The first page is the one painter.begin opened; each later page needs newPage first.
        if (page > 1 && !printer.newPage()) {
            painter.end();
            return false;
        }
        pagePainter.Paint(painter, page);
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

} // namespace kit
