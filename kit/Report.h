#pragma once

// The report printer. A report is generated once into its pages (every text piece with its
// page, position and font, kept compactly: kit/ReportPages.h, and every picture), which are
// then printed on a printer, shown in a preview or written to a PDF file, page by page, under a
// status window with Cancel. Positions and sizes are in inches from the top-left corner of the
// paper. Tests read the recording (Generate); nothing needs a printer.

#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QGraphicsScene;
class QPageSize;
class QPrinter;
class QWidget;

namespace kit {

class TReportFace;
class TReportFaces;
class TReportPages;

enum class TTabJustify { Left, Centre, Right };

// AddTabStop position meaning "directly after the previous stop".
inline constexpr double kTabAfterPrevious = -1.0;

// One piece of text a report printed.
struct TReportRun {
    int Page = 1;
    double X = 0;     // left edge of the text
    double Y = 0;     // top of its line
    double Width = 0; // advance width of the text
    QString Text;
    QString Font; // the family the report asked for
    double Size = 0;
    bool Bold = false;
    bool Underline = false;
};

// A picture a report draws on a page (a graph): a graphics scene, its scene rectangle
// painted into the picture's rectangle.
struct TReportPicture {
    int Page = 1;
    QRectF Rect; // inches from the top-left corner of the paper
    std::shared_ptr<QGraphicsScene> Scene;
};

struct TRecordedReport {
    double PaperWidth = 8.5;
    double PaperHeight = 11.0;
    int PageCount = 0;
    std::vector<TReportRun> Runs;
    std::vector<TReportPicture> Pictures;

    std::vector<TReportRun> RunsOnPage(int page) const;
    // The texts of a page line by line (runs of one line top joined by one blank, left to
    // right); the lines from top to bottom.
    QStringList PageLines(int page) const;
};

// The family a report font prints with: the asked one when installed, else its metric
// twin ("Times New Roman" -> "Liberation Serif", "Courier New" -> "Liberation Mono").
QString ResolveReportFont(const QString& family);

// The drawing surface of a report: margins, cursor, fonts, tab stops and pages.
class TBaseReport {
public:
    TBaseReport(double paperWidth = 8.5, double paperHeight = 11.0);

    double PaperWidth() const { return paperWidth_; }
    double PaperHeight() const { return paperHeight_; }

    // Margins; setting the top margin also moves the section top to it.
    void SetMarginTop(double inches);
    void SetMarginBottom(double inches) { marginBottom_ = inches; }
    void SetMarginLeft(double inches) { marginLeft_ = inches; }
    void SetMarginRight(double inches) { marginRight_ = inches; }
    double MarginTop() const { return marginTop_; }
    double MarginBottom() const { return marginBottom_; }

    double SectionLeftEdge() const { return marginLeft_; }
    double SectionRightEdge() const { return paperWidth_ - marginRight_; }
    double SectionTop() const { return sectionTop_; }
    double SectionBottom() const { return paperHeight_ - marginBottom_; }
    // The section starts at the cursor line, but never above the top margin.
    void SectionTopAtCursor();

    // The cursor: XPos from the left edge of the paper, YPos the top of the current line.
    void CursorHome();
    double XPos() const { return x_; }
    double YPos() const { return y_; }

    void SelectFont(const QString& family, double points);
    void SetBoldStyle(bool on);
    void SetUnderlineStyle(bool on) { underline_ = on; }
    bool BoldStyle() const { return bold_; }
    bool UnderlineStyle() const { return underline_; }
    double LineHeight() const;
    double TextWidth(const QString& text) const;

    // To the start of the next line (left edge, first tab stop).
    void NextLine();
    // Whole lines that still fit between the cursor line and the section bottom.
    int LinesLeftInSection() const;

    void PrintLeftAt(double x, const QString& text);
    void PrintCentredAt(double x, const QString& text);
    void PrintRightAt(double x, const QString& text);
    // At the cursor, which moves past the text.
    void Print(const QString& text);
    // At the cursor, then NextLine.
    void PrintLine(const QString& text);
    // A picture in `inches` on the current page: the scene's rectangle, painted when the page
    // is printed.
    void DrawPicture(const QRectF& inches, std::shared_ptr<QGraphicsScene> scene);

    void ClearTabStops();
    void AddTabStop(double position, TTabJustify justify, double width, double margin = 0,
                    int border = 0, int shade = 0);
    // The text in the next tab stop, justified between its edges; the cursor moves to the
    // stop's right edge.
    void PrintTab(const QString& text);
    // The cursor moves to the left edge of the next tab stop.
    void AdvanceTab();

    int PageNumber() const { return page_; }
    // Ends the page and starts the next, whose header is printed by OnPrintHeader.
    void StartNewPage();
    // Today's date as month/day/year.
    QString TodayText() const;

    std::function<void(TBaseReport&)> OnPrintHeader;
    std::function<void(int page)> OnNewPage; // the status window follows the pages

    // Starts page 1 (its header included).
    void BeginReport();
    const TRecordedReport& Recording() const { return recording_; }

    // Column flow: the section is divided into `columns` columns of equal width, `between`
    // inches apart, the first starting at the cursor line. PrintLine fills the current column
    // and goes on at the top of the next when it is full, and on a new page when the last is
    // full; on each new page the flow starts again in the first column below the header. One
    // column (or fewer) ends the flow.
    void SetColumnLayout(int columns, double between);
    int ColumnCount() const { return columns_; }
    // The most columns, up to `most`, `between` inches apart across the section, that are each
    // at least `widest` inches wide; one when not even two are.
    int ColumnsFitting(int most, double between, double widest) const;
    int CurrentColumn() const { return column_ + 1; } // from 1
    double ColumnWidth() const;
    // Lines that still fit on the page: the rest of the current column and the columns after
    // it (the rest of the section without columns).
    int LinesLeftOnPage() const;

private:
    friend class TReportSystem;
    struct TabStop {
        double Left;
        TTabJustify Justify;
        double Width;
        double Margin;
    };
    void Emit(double x, const QString& text, double width);
    void BeginPage();
    // The font of the pieces printed now, made once per report.
    const TReportFace& Face() const;

    double paperWidth_, paperHeight_;
    double marginTop_ = 0.5, marginBottom_ = 0.5, marginLeft_ = 0.5, marginRight_ = 0.5;
    double sectionTop_ = 0.5;
    double x_ = 0.5, y_ = 0.5;
    QString font_ = QStringLiteral("Times New Roman");
    double size_ = 10;
    bool bold_ = false, underline_ = false;
    std::vector<TabStop> tabs_;
    std::size_t nextTab_ = 0;
    int page_ = 0;
    TRecordedReport recording_;
    std::shared_ptr<TReportFaces> faces_;
    mutable int face_ = -1;         // index of the current font in faces_; -1 until looked up
    TReportPages* pages_ = nullptr; // where the pieces go when set, else recording_

    // The left edge of the current column (the section's without columns).
    double ColumnLeft() const;
    // The next column, or a new page after the last, when the cursor line does not fit.
    void FlowToRoom();
    int columns_ = 1;
    int column_ = 0;
    double columnBetween_ = 0;
    double columnTop_ = 0;
};

// How a report's pages lie on the paper.
enum class TReportOrientation { Portrait, Landscape };

// A report: its window titles, its two events and the ways to print it.
class TReportSystem {
public:
    QString SetupTitle = QStringLiteral("Report Setup");
    QString StatusTitle = QStringLiteral("Report Status");
    QString PreviewTitle = QStringLiteral("Report Preview");
    QString StatusPrintFormat = QStringLiteral("Printing page %p");
    QString StatusGenerateFormat = QStringLiteral("Generating page %p");
    int PreviewZoom = 100;
    // This report's own orientation, used by the preview, the printer and the PDF file.
    TReportOrientation Orientation = TReportOrientation::Portrait;

    std::function<void(TBaseReport&)> OnPrintHeader; // each page
    std::function<void(TBaseReport&)> OnPrint;       // the body, once

    // Runs the report into a recording on paper of the given size.
    TRecordedReport Generate(double paperWidth = 8.5, double paperHeight = 11.0) const;
    // Runs the report into its pages, the compact form they are printed and previewed from;
    // `onNewPage` is called as each page begins (it may throw to stop the report).
    TReportPages GeneratePages(double paperWidth, double paperHeight,
                               const std::function<void(int page)>& onNewPage = {}) const;

    // Writes the report to a PDF file on the report printer's paper, titled with the report's
    // title; the file is replaced only when the whole report was written, and gets the mode
    // the user's umask gives a new file. False with the reason in `error` when it could not be.
    bool PrintToPdf(const QString& path, QString* error = nullptr) const;
    // Prints on a set-up printer (or a printer writing a file).
    bool PrintTo(QPrinter& printer) const;
    // The setup window (printer, preview or PDF file), then the status window while the
    // report is generated and printed (page n of N, with Cancel), or the preview. A cancelled
    // PDF leaves no file, and the file it was to replace as it was.
    void RunReport(QWidget* parent = nullptr) const;
    // The printer route of RunReport: the print dialog, then the report printed under the
    // status window.
    void PrintOnPrinter(QWidget* parent = nullptr) const;

    // Turns the printer's page to this report's orientation.
    void ApplyOrientation(QPrinter& printer) const;

    // Paints a recording on a printer, page by page.
    static bool Render(const TRecordedReport& report, QPrinter& printer,
                       const std::function<void(int)>& onPage = {});

    // The report's title: the PDF's document title and the name the setup window suggests
    // for its file. Empty: the preview title without its " Preview".
    QString Title;
    QString ReportTitle() const;
    // The PDF file the setup window offers: the title as a file name, in the user's documents
    // folder (the home folder where there is none).
    QString SuggestedPdfFile() const;
};

// The printer every report prints on, previews on and takes its paper from: the system's
// default printer with its default paper (which follows the locale) until Print Setup
// chooses others.
QPrinter& ReportPrinter();
// The paper of every report: the report printer's.
QPageSize ReportPageSize();
// A file name made of a title: characters a file name cannot hold become blanks.
QString FileNameOfTitle(const QString& title);
// The Print Setup window: the printer and the paper for later reports; prints nothing.
// Returns whether the user chose OK.
bool ShowPrintSetup(QWidget* parent = nullptr);

// The first line of every printout's page header: top margin 0.5 inch, cursor home, "Times
// New Roman" 12 bold, "Sortilan" centred, "Page n" at the right edge and today's date at the
// left edge. The cursor stays on that line, bold on.
void PrintProgramHeaderLine(TBaseReport& report);

} // namespace kit
