/*
 * Lays out report text and pictures at inch positions through TBaseReport's cursor, fonts, tab
 * stops and column flow, and sends each piece either into a TRecordedReport (Generate, read back
 * by tests) or into TReportPages (GeneratePages, used for printing and preview). TReportSystem
 * drives a report by making a TBaseReport, wiring its header and page callbacks, calling
 * BeginReport and then running the OnPrint body once. TStatusRun puts that under the status
 * window: Cancel during generation throws out of the body, and Cancel during printing stops at the
 * next page. PDF output goes to a temporary file in the target's folder and is renamed over the
 * target only once it ends with a PDF trailer. ReportPrinter is one process-wide printer whose
 * paper and orientation give the page size for every route, and the two setup dialogs choose the
 * route, printer and paper.
 */
#include "kit/Report.h"

#include "kit/Dialogs.h"
#include "kit/ReportPages.h"
#include "kit/ReportPreview.h"
#include "kit/ReportStatus.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace kit {

QString ResolveReportFont(const QString& family) {
    // Function-static cache keyed by the asked family, so the font database is queried at most
    // once per family for the whole run; the stored value is the resolved family, which may equal
    // the asked one.
    static std::map<QString, QString> resolved;
    const auto found = resolved.find(family);
    if (found != resolved.end())
        return found->second;
    static const QMap<QString, QString> twins = {
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("Courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
    };
    QString result = family;
    // The twin is used only when the asked family is not installed (matched case-insensitively); a
    // family that is missing and has no twin, such as one outside the table, comes back unchanged.
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive) && twins.contains(family))
        result = twins.value(family);
    resolved.emplace(family, result);
    return result;
}

// Keeps the runs in recording order, filtered to one page; Runs itself is not reordered.
std::vector<TReportRun> TRecordedReport::RunsOnPage(int page) const {
    std::vector<TReportRun> runs;
    std::copy_if(Runs.begin(), Runs.end(), std::back_inserter(runs),
                 [page](const TReportRun& run) { return run.Page == page; });
    return runs;
}

QStringList TRecordedReport::PageLines(int page) const {
    std::vector<TReportRun> runs = RunsOnPage(page);
    // Orders by line top, then by left edge; tops within 1e-6 inch count as the same line, so
    // rounding from repeated y_ += LineHeight() cannot split a line, and stable_sort keeps
    // recording order for runs at the same point.
    std::stable_sort(runs.begin(), runs.end(), [](const TReportRun& a, const TReportRun& b) {
        if (std::abs(a.Y - b.Y) > 1e-6)
            return a.Y < b.Y;
        return a.X < b.X;
    });
    QStringList lines;
    double lineTop = -1;
    for (const TReportRun& run : runs) {
        // A run starts a new line when its top differs from the current line's top; otherwise it
        // is appended after one blank. Example: "B" (Y 0.5, X 2), "A" (Y 0.5, X 1), "C" (Y 0.7)
        // give "A B" then "C"; a page without runs gives an empty list.
        if (lines.isEmpty() || std::abs(run.Y - lineTop) > 1e-6) {
            lines.append(run.Text);
            lineTop = run.Y;
        } else {
            lines.last() += QLatin1Char(' ') + run.Text;
        }
    }
    return lines;
}

// The face table is shared so that the TReportPages built in GeneratePages can resolve the face_
// indices this report hands it.
TBaseReport::TBaseReport(double paperWidth, double paperHeight)
    : paperWidth_(paperWidth), paperHeight_(paperHeight), faces_(std::make_shared<TReportFaces>()) {
    recording_.PaperWidth = paperWidth;
    recording_.PaperHeight = paperHeight;
}

// Moving the section top with the margin makes the next CursorHome start on the new margin.
void TBaseReport::SetMarginTop(double inches) {
    marginTop_ = inches;
    sectionTop_ = inches;
}

// Typically called after a header so the body's section begins below it; std::max keeps it from
// rising above the top margin.
void TBaseReport::SectionTopAtCursor() {
    sectionTop_ = std::max(marginTop_, y_);
}

// Goes to the section's left edge, not the current column's; the tab index is reset so the next
// PrintTab uses the first stop.
void TBaseReport::CursorHome() {
    x_ = SectionLeftEdge();
    y_ = sectionTop_;
    nextTab_ = 0;
}

void TBaseReport::SelectFont(const QString& family, double points) {
    font_ = family;
    size_ = points;
    // Invalidates the cached face index; Face() looks it up again on the next width query or emit.
    face_ = -1;
}

void TBaseReport::SetBoldStyle(bool on) {
    // Only a real change in bold invalidates the face; underline is not part of the face and is
    // passed with each piece instead.
    if (bold_ != on)
        face_ = -1;
    bold_ = on;
}

const TReportFace& TBaseReport::Face() const {
    // Lazy lookup by family, size and bold; face_ is mutable so const width and height queries can
    // fill the cache.
    if (face_ < 0)
        face_ = faces_->Find(font_, size_, bold_);
    return (*faces_)[face_];
}

double TBaseReport::LineHeight() const {
    return Face().LineHeight();
}

double TBaseReport::TextWidth(const QString& text) const {
    return Face().Width(text);
}

void TBaseReport::NextLine() {
    y_ += LineHeight();
    // Returns to the current column's left edge, so lines inside a column flow stay in that
    // column.
    x_ = ColumnLeft();
    nextTab_ = 0;
}

int TBaseReport::LinesLeftInSection() const {
    const double room = SectionBottom() - y_;
    // Whole lines between the cursor line and the section bottom; the 1e-9 slack counts an exact
    // fit. Example: bottom 10.5, cursor 10.0, line height 0.25 gives 2; a cursor below the bottom
    // gives a negative count.
    return static_cast<int>(std::floor(room / LineHeight() + 1e-9));
}

// Every print method ends here: the piece goes to pages_ when set, else into the recording, and
// the cursor always moves to its right end, even for empty text that places nothing.
void TBaseReport::Emit(double x, const QString& text, double width) {
    if (page_ == 0) { // printing without BeginReport: page 1, with no header
        recording_.PageCount = page_ = 1;
        if (pages_)
            pages_->BeginPage();
    }
    if (!text.isEmpty()) {
        if (pages_) {
            // Called only for its effect of filling face_, which pages_ stores instead of the
            // font's family, size and bold.
            Face();
            pages_->Add(x, y_, width, text, face_, underline_);
        } else {
            recording_.Runs.push_back(
                TReportRun{page_, x, y_, width, text, font_, size_, bold_, underline_});
        }
    }
    x_ = x + width;
}

// A picture is recorded in both forms: into pages_ when set, and always into the recording; it
// does not move the cursor.
void TBaseReport::DrawPicture(const QRectF& inches, std::shared_ptr<QGraphicsScene> scene) {
    if (page_ == 0) {
        recording_.PageCount = page_ = 1;
        if (pages_)
            pages_->BeginPage();
    }
    if (pages_)
        pages_->AddPicture(inches, scene);
    recording_.Pictures.push_back({page_, inches, std::move(scene)});
}

void TBaseReport::PrintLeftAt(double x, const QString& text) {
    Emit(x, text, TextWidth(text));
}

void TBaseReport::PrintCentredAt(double x, const QString& text) {
    // Centred on x: a text 1.0 inch wide at x 4.25 starts at 3.75.
    const double width = TextWidth(text);
    Emit(x - width / 2, text, width);
}

void TBaseReport::PrintRightAt(double x, const QString& text) {
    // Right-aligned so the text ends at x.
    const double width = TextWidth(text);
    Emit(x - width, text, width);
}

void TBaseReport::Print(const QString& text) {
    Emit(x_, text, TextWidth(text));
}

void TBaseReport::PrintLine(const QString& text) {
    // With columns, the cursor moves to the next column or page before printing when not one whole
    // line fits at it.
    if (columns_ > 1)
        FlowToRoom();
    Print(text);
    NextLine();
}

void TBaseReport::ClearTabStops() {
    tabs_.clear();
    nextTab_ = 0;
}

void TBaseReport::AddTabStop(double position, TTabJustify justify, double width, double margin, int,
                             int) {
    double left = position;
    // A negative position places the stop right after the previous stop's right edge, or at the
    // section's left edge when it is the first. Example: a stop at 1.0 of width 2.0, then
    // kTabAfterPrevious, gives left 3.0.
    if (position < 0)
        left = tabs_.empty() ? SectionLeftEdge() : tabs_.back().Left + tabs_.back().Width;
    tabs_.push_back({left, justify, width, margin});
}

void TBaseReport::PrintTab(const QString& text) {
    // Once the stops are used up, text prints at the cursor like Print, and nextTab_ stays past
    // the end until ClearTabStops, CursorHome or NextLine.
    if (nextTab_ >= tabs_.size()) {
        Print(text);
        return;
    }
    const TabStop& stop = tabs_[nextTab_++];
    // The margin insets the stop on both sides. Example: Left 1, Width 2, Margin 0.1, right
    // justified, text 0.5 wide: left 1.1, right 2.9, text at 2.4; afterwards the cursor goes to
    // 3.0 whatever the text's width.
    const double left = stop.Left + stop.Margin;
    const double right = stop.Left + stop.Width - stop.Margin;
    const double width = TextWidth(text);
    switch (stop.Justify) {
    case TTabJustify::Left:
        Emit(left, text, width);
        break;
    case TTabJustify::Centre:
        Emit((left + right) / 2 - width / 2, text, width);
        break;
    case TTabJustify::Right:
        Emit(right - width, text, width);
        break;
    }
    x_ = stop.Left + stop.Width;
}

void TBaseReport::AdvanceTab() {
    // Skips a stop without printing; past the last stop it does nothing.
    if (nextTab_ < tabs_.size())
        x_ = tabs_[nextTab_++].Left;
}

// Order matters: the column reset and CursorHome come before OnNewPage, which may throw to cancel
// the report, and before the header; columnTop_ is taken after the header so column flow restarts
// below it.
void TBaseReport::BeginPage() {
    ++page_;
    recording_.PageCount = page_;
    if (pages_)
        pages_->BeginPage();
    column_ = 0;
    CursorHome();
    if (OnNewPage)
        OnNewPage(page_);
    if (OnPrintHeader)
        OnPrintHeader(*this);
    columnTop_ = y_;
}

void TBaseReport::BeginReport() {
    // A second call adds no page; if a print already started page 1 implicitly, this does nothing
    // and that page keeps no header.
    if (page_ == 0)
        BeginPage();
}

void TBaseReport::StartNewPage() {
    // Pages are stored, not drawn, so starting the next page needs no explicit end to the current
    // one.
    BeginPage();
}

QString TBaseReport::TodayText() const {
    // Month and day are zero-padded, with a four-digit year, read from the local date at each
    // call.
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

// Recording mode, since pages_ stays null; OnNewPage is not wired, so nothing can cancel, and the
// recording is moved out of the local report.
TRecordedReport TReportSystem::Generate(double paperWidth, double paperHeight) const {
    TBaseReport report(paperWidth, paperHeight);
    report.OnPrintHeader = OnPrintHeader;
    report.BeginReport();
    if (OnPrint)
        OnPrint(report);
    return std::move(report.recording_);
}

TReportPages TReportSystem::GeneratePages(double paperWidth, double paperHeight,
                                          const std::function<void(int page)>& onNewPage) const {
    TBaseReport report(paperWidth, paperHeight);
    // Sharing report.faces_ keeps the face indices stored in the pages valid after the report is
    // destroyed; an exception thrown by onNewPage propagates out of this call.
    TReportPages pages(paperWidth, paperHeight, report.faces_);
    report.pages_ = &pages;
    report.OnPrintHeader = OnPrintHeader;
    report.OnNewPage = onNewPage;
    report.BeginReport();
    if (OnPrint)
        OnPrint(report);
    return pages;
}

// Rebuilds pages from a recording with a fresh face table; runs are stable-sorted by page only, so
// each page keeps its recording order.
bool TReportSystem::Render(const TRecordedReport& report, QPrinter& printer,
                           const std::function<void(int)>& onPage) {
    auto faces = std::make_shared<TReportFaces>();
    TReportPages pages(report.PaperWidth, report.PaperHeight, faces);
    std::vector<const TReportRun*> runs;
    runs.reserve(report.Runs.size());
    for (const TReportRun& run : report.Runs)
        runs.push_back(&run);
    std::stable_sort(runs.begin(), runs.end(),
                     [](const TReportRun* a, const TReportRun* b) { return a->Page < b->Page; });
    auto next = runs.begin();
    for (int page = 1; page <= report.PageCount; ++page) {
        pages.BeginPage();
        // Runs are taken while their page is at most the current one, so runs marked below page 1
        // land on page 1 and runs beyond PageCount are never added.
        for (; next != runs.end() && (*next)->Page <= page; ++next) {
            const TReportRun& run = **next;
            pages.Add(run.X, run.Y, run.Width, run.Text, faces->Find(run.Font, run.Size, run.Bold),
                      run.Underline);
        }
        for (const TReportPicture& picture : report.Pictures)
            if (picture.Page == page)
                pages.AddPicture(picture.Rect, picture.Scene);
    }
    // The callback always returns true, so printing never stops early from here.
    return PrintPages(pages, printer, [&onPage](int page) {
        if (onPage)
            onPage(page);
        return true;
    });
}

bool TReportSystem::PrintTo(QPrinter& printer) const {
    // Lays the report out on the printer's full paper in inches, with no status window and no
    // cancel.
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
    return PrintPages(GeneratePages(paper.width(), paper.height()), printer);
}

namespace {

// The mode a new file gets under the process's umask.
QFileDevice::Permissions NewFilePermissions() {
    // The umask can only be read by setting it, so the second call restores it. Example: mask 022
    // gives mode 0644, that is owner read and write, group and others read.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto& [bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    return permissions;
}

// Cancelled is kept apart from Failed so that a user's cancel shows no message.
enum class TOutcome { Done, Cancelled, Failed };

// Thrown from the start of a page when the user cancelled; it ends the report's body.
struct TReportCancelled {};

// A report under its status window (or none): generated with "Generating page n", then
// printed with "Printing page n of N"; Cancel stops either at the next page.
class TStatusRun {
public:
    // Keeps a reference to the system, so it must not outlive it; a null status means no window
    // and no way to cancel.
    TStatusRun(const TReportSystem& system, TReportStatus* status)
        : system_(system), status_(status) {}

    // The pages on paper of the given size; none when the user cancelled.
    std::optional<TReportPages> Generate(double paperWidth, double paperHeight) const {
        if (status_ == nullptr)
            return system_.GeneratePages(paperWidth, paperHeight);
        try {
            // Steps the status window as each page begins, before its header; a false Step throws
            // TReportCancelled, which unwinds through the body and GeneratePages. The total is
            // unknown yet, so the text has no " of N".
            return system_.GeneratePages(paperWidth, paperHeight, [this](int page) {
                if (!status_->Step(StatusText(system_.StatusGenerateFormat, page, 0), page, 0))
                    throw TReportCancelled{};
            });
        } catch (const TReportCancelled&) {
            return std::nullopt;
        }
    }

    // Prints the pages on a printer whose painting has not begun.
    TOutcome Print(const TReportPages& pages, QPrinter& printer) const {
        const int count = pages.PageCount();
        // PrintPages stops when the callback returns false; the outcome checks Cancelled() itself
        // because a false result alone could mean cancel or failure.
        const bool printed = PrintPages(pages, printer, [this, count](int page) {
            return status_ == nullptr ||
                   status_->Step(StatusText(system_.StatusPrintFormat, page, count), page, count);
        });
        if (status_ != nullptr && status_->Cancelled())
            return TOutcome::Cancelled;
        return printed ? TOutcome::Done : TOutcome::Failed;
    }

    // Prints the pages on a printer writing a file: into a file beside `path`, renamed over it
    // only when the whole report is written, so a cancelled or failed run leaves the old file.
    TOutcome PrintIntoFile(const TReportPages& pages, QPrinter& printer, const QString& path,
                           QString* error) const {
        const auto fail = [&] {
            if (error)
                *error = QStringLiteral("Could not write the file %1.").arg(path);
            return TOutcome::Failed;
        };
        // The temporary file sits in the target's folder so the later rename stays on one
        // filesystem; QTemporaryFile fills in the XXXXXX.
        QTemporaryFile partial(QFileInfo(path).absolutePath() +
                               QStringLiteral("/reportXXXXXX.pdf"));
        if (!partial.open())
            return fail();
        // Closed so the printer can write to that path; the object still removes the file on
        // destruction unless auto-removal is switched off.
        partial.close();
        const QString target = printer.outputFileName();
        printer.setOutputFileName(partial.fileName());
        const TOutcome outcome = Print(pages, printer);
        // Restores the printer's own output name, which PrintOnPrinter passes in as `path`.
        printer.setOutputFileName(target);
        if (outcome != TOutcome::Done)
            return outcome == TOutcome::Cancelled ? outcome : fail();
        if (!EndsWholePdf(partial.fileName()))
            return fail();
        // A temporary file is private to its owner; the report gets the mode of any new file.
        QFile::setPermissions(partial.fileName(), NewFilePermissions());
        // Renamed over the old file in one step: there is never a moment without either.
        if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                        QFile::encodeName(path).constData()) != 0)
            return fail();
        // The temporary name no longer exists after the rename, so auto-removal is switched off
        // before the destructor runs.
        partial.setAutoRemove(false);
        return TOutcome::Done;
    }

private:
    static QString StatusText(const QString& format, int page, int pages) {
        // Example: "Printing page %p" with page 3 of 12 gives "Printing page 3 of 12"; with pages
        // 0 it is "Printing page 3".
        QString text = QString(format).replace(QStringLiteral("%p"), QString::number(page));
        if (pages > 0)
            text += QStringLiteral(" of ") + QString::number(pages);
        return text;
    }

    // A PDF written to its end: a write that failed on the way (a full disk) leaves it short.
    static bool EndsWholePdf(const QString& path) {
        QFile file(path);
        // Files shorter than 16 bytes are rejected; the last 16 bytes, trimmed of white space,
        // must end with "%%EOF".
        if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
            return false;
        file.seek(file.size() - 16);
        return file.read(16).trimmed().endsWith("%%EOF");
    }

    const TReportSystem& system_;
    TReportStatus* status_;
};

// The report written to a PDF file on the report printer's paper.
TOutcome WritePdf(const TReportSystem& system, const QString& path, TReportStatus* status,
                  QString* error) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The layout comes from ReportPrinter so the PDF paginates like the printout and the preview;
    // zero margins and the orientation are applied after it so they are not overwritten.
    printer.setPageLayout(ReportPrinter().pageLayout());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    system.ApplyOrientation(printer);
    printer.setDocName(system.ReportTitle());
    printer.setCreator(QCoreApplication::applicationName());
    const TStatusRun run(system, status);
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
    const std::optional<TReportPages> pages = run.Generate(paper.width(), paper.height());
    // A cancel during generation returns before any file is created.
    if (!pages)
        return TOutcome::Cancelled;
    return run.PrintIntoFile(*pages, printer, path, error);
}

} // namespace

bool TReportSystem::PrintToPdf(const QString& path, QString* error) const {
    // Without a status window nothing can cancel, so the result is only Done or Failed.
    return WritePdf(*this, path, nullptr, error) == TOutcome::Done;
}

void TReportSystem::ApplyOrientation(QPrinter& printer) const {
    printer.setPageOrientation(Orientation == TReportOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
}

QString TReportSystem::ReportTitle() const {
    if (!Title.isEmpty())
        return Title;
    QString title = PreviewTitle;
    // Example: PreviewTitle "Sales Preview" gives "Sales"; 8 is the length of " Preview". Any
    // other preview title is used as it stands.
    if (title.endsWith(QStringLiteral(" Preview")))
        title.chop(8);
    return title;
}

QString TReportSystem::SuggestedPdfFile() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is empty or does not exist.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(FileNameOfTitle(ReportTitle()) + QStringLiteral(".pdf"));
}

QPrinter& ReportPrinter() {
    // Made on first use, once the application exists, and kept for the whole run.
    static QPrinter* const printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

QPageSize ReportPageSize() {
    return ReportPrinter().pageLayout().pageSize();
}

QString FileNameOfTitle(const QString& title) {
    QString name;
    for (const QChar c : title)
        name += (c.isPrint() && !QStringLiteral("/\\:*?\"<>|").contains(c)) ? c : QChar(u' ');
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("report") : name;
}

namespace {

// The setup window: where the report goes.
class TReportSetupDialog : public QDialog {
public:
    TReportSetupDialog(const QString& title, const QString& suggestedFile, QWidget* parent)
        : QDialog(parent) {
        setObjectName(QStringLiteral("ReportSetup"));
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        printerRadio_ = new QRadioButton(QStringLiteral("&Printer"), this);
        printerRadio_->setObjectName(QStringLiteral("PrinterRadio"));
        previewRadio_ = new QRadioButton(QStringLiteral("Pre&view"), this);
        previewRadio_->setObjectName(QStringLiteral("PreviewRadio"));
        fileRadio_ = new QRadioButton(QStringLiteral("PDF &File"), this);
        fileRadio_->setObjectName(QStringLiteral("FileRadio"));
        // Preview is the default route; the button group keeps the three radios exclusive.
        previewRadio_->setChecked(true);
        auto* group = new QButtonGroup(this);
        for (QRadioButton* radio : {printerRadio_, previewRadio_, fileRadio_}) {
            group->addButton(radio);
            layout->addWidget(radio);
        }
        auto* fileRow = new QHBoxLayout;
        fileEdit_ = new QLineEdit(this);
        fileEdit_->setObjectName(QStringLiteral("FileNameEdit"));
        fileEdit_->setText(suggestedFile);
        // Wide enough for the suggested path plus two average characters.
        fileEdit_->setMinimumWidth(fileEdit_->fontMetrics().horizontalAdvance(suggestedFile) +
                                   2 * fileEdit_->fontMetrics().averageCharWidth());
        auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
        fileRow->addWidget(fileEdit_);
        fileRow->addWidget(browse);
        layout->addLayout(fileRow);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Picking a file also selects the PDF route; cancelling the picker returns an empty name
        // and changes nothing.
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString file =
                PickSaveFile(this, QStringLiteral("Save Report"), QString(), fileEdit_->text(),
                             QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
            if (!file.isEmpty()) {
                fileEdit_->setText(file);
                fileRadio_->setChecked(true);
            }
        });
    }
    // Public so RunReport can read the choice after the dialog closes.
    QRadioButton* printerRadio_;
    QRadioButton* previewRadio_;
    QRadioButton* fileRadio_;
    QLineEdit* fileEdit_;
};

} // namespace

void TReportSystem::RunReport(QWidget* parent) const {
    TReportSetupDialog setup(SetupTitle, SuggestedPdfFile(), parent);
    if (ExecModal(setup) != QDialog::Accepted)
        return;

    if (setup.fileRadio_->isChecked()) {
        const QString path = setup.fileEdit_->text().trimmed();
        if (path.isEmpty()) {
            ShowMessage(QStringLiteral("Please name the PDF file to write."));
            return;
        }
        TReportStatus status(StatusTitle, parent);
        QString error;
        // Only Failed shows a message; a cancelled PDF is silent.
        if (WritePdf(*this, path, &status, &error) == TOutcome::Failed)
            ShowMessage(error);
        return;
    }
    if (setup.printerRadio_->isChecked()) {
        PrintOnPrinter(parent);
        return;
    }

    // Laid out on the paper the printer gives, so the preview paginates as the printout and
    // the PDF do.
    QPrinter& printer = ReportPrinter();
    // Sets the orientation on the shared printer before reading its paper, so the preview pages
    // match the printout and the PDF; the setting stays on ReportPrinter.
    ApplyOrientation(printer);
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
    std::optional<TReportPages> pages;
    {
        TReportStatus status(StatusTitle, parent);
        pages = TStatusRun(*this, &status).Generate(paper.width(), paper.height());
    }
    if (!pages)
        return;
    TReportPreview preview(std::move(*pages), PreviewTitle, PreviewZoom, parent);
    // The preview's print action goes through PrintOnPrinter, which generates the report again for
    // the paper chosen in the print dialog.
    preview.OnPrint = [this](QWidget* window) { PrintOnPrinter(window); };
    ExecModal(preview);
}

void TReportSystem::PrintOnPrinter(QWidget* parent) const {
    QPrinter& printer = ReportPrinter();
    // Full-page mode makes painting coordinates start at the paper's corner, matching the report's
    // inches from the top-left.
    printer.setFullPage(true);
    ApplyOrientation(printer);
    printer.setDocName(ReportTitle());
    QPrintDialog dialog(&printer, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    TReportStatus status(StatusTitle, parent);
    const TStatusRun run(*this, &status);
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
    // Generated after the dialog so the paper the user chose there sets the layout.
    const std::optional<TReportPages> pages = run.Generate(paper.width(), paper.height());
    if (!pages)
        return;
    const QString file = printer.outputFileName();
    QString error;
    // A printer set to write a file goes through PrintIntoFile, so that file is replaced only by a
    // complete report.
    const TOutcome outcome = file.isEmpty() ? run.Print(*pages, printer)
                                            : run.PrintIntoFile(*pages, printer, file, &error);
    if (outcome == TOutcome::Failed)
        ShowMessage(file.isEmpty() ? QStringLiteral("The report could not be printed.") : error);
}

void TBaseReport::SetColumnLayout(int columns, double between) {
    // Column count is at least one and the gap at least zero; the flow starts in the first column
    // at the cursor line, whose height later columns start from too.
    columns_ = std::max(columns, 1);
    columnBetween_ = std::max(between, 0.0);
    column_ = 0;
    columnTop_ = y_;
    x_ = ColumnLeft();
}

int TBaseReport::ColumnsFitting(int most, double between, double widest) const {
    const double section = SectionRightEdge() - SectionLeftEdge();
    // Example: section 7.5, gap 0.25, widest 2.0, most 4: four columns give 1.6875 each, too
    // narrow; three give 2.333, so 3.
    for (int columns = most; columns > 1; --columns)
        if ((section - between * (columns - 1)) / columns >= widest)
            return columns;
    return 1;
}

double TBaseReport::ColumnWidth() const {
    const double section = SectionRightEdge() - SectionLeftEdge();
    return (section - columnBetween_ * (columns_ - 1)) / columns_;
}

double TBaseReport::ColumnLeft() const {
    if (columns_ <= 1)
        return SectionLeftEdge();
    // column_ counts from zero. Example: section 7.5, three columns, gap 0.25: the second column
    // starts 2.583 inches right of the section's left edge.
    return SectionLeftEdge() + column_ * (ColumnWidth() + columnBetween_);
}

int TBaseReport::LinesLeftOnPage() const {
    const int here = std::max(LinesLeftInSection(), 0);
    if (columns_ <= 1)
        return here;
    const int perColumn = std::max(
        static_cast<int>(std::floor((SectionBottom() - columnTop_) / LineHeight() + 1e-9)), 0);
    // Example: three columns, in the first with 5 lines left and 40 lines per column gives 5 + 2 ×
    // 40 = 85.
    return here + (columns_ - 1 - column_) * perColumn;
}

void TBaseReport::FlowToRoom() {
    if (LinesLeftInSection() > 0)
        return;
    // Tries the top of the next column first; when even that has no whole line, or this is the
    // last column, a new page starts, where BeginPage puts the flow back in the first column below
    // the header.
    if (column_ + 1 < columns_) {
        ++column_;
        y_ = columnTop_;
        x_ = ColumnLeft();
        if (LinesLeftInSection() > 0)
            return;
    }
    StartNewPage();
    // The header may leave the cursor mid-line, so the cursor is put back at the first column's
    // left edge.
    x_ = ColumnLeft();
}

namespace {

// Print Setup: the printer and the paper of later reports.
class TPrintSetupDialog : public QDialog {
public:
    explicit TPrintSetupDialog(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("PrintSetup"));
        setWindowTitle(QStringLiteral("Print Setup"));
        QPrinter& printer = ReportPrinter();
        PrinterBox = new QComboBox(this);
        PrinterBox->setObjectName(QStringLiteral("PrinterBox"));
        const QStringList printers = QPrinterInfo::availablePrinterNames();
        PrinterBox->addItems(printers);
        if (printers.isEmpty()) {
            PrinterBox->addItem(QStringLiteral("(no printer installed)"));
            PrinterBox->setEnabled(false);
        } else {
            // The current printer is selected, or the first when its name is not listed.
            PrinterBox->setCurrentIndex(std::max<int>(0, printers.indexOf(printer.printerName())));
        }
        PaperBox = new QComboBox(this);
        PaperBox->setObjectName(QStringLiteral("PaperBox"));
        // Each item carries its PageSizeId so Apply can rebuild the size; a current paper outside
        // the list is appended and selected.
        for (const QPageSize::PageSizeId id :
             {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A4,
              QPageSize::A5, QPageSize::B5})
            PaperBox->addItem(QPageSize::name(id), int(id));
        const int current = PaperBox->findData(int(ReportPageSize().id()));
        if (current < 0)
            PaperBox->addItem(ReportPageSize().name(), int(ReportPageSize().id()));
        PaperBox->setCurrentIndex(current < 0 ? PaperBox->count() - 1 : current);
        auto* form = new QFormLayout;
        auto* printerLabel = new QLabel(QStringLiteral("&Printer:"), this);
        printerLabel->setBuddy(PrinterBox);
        auto* paperLabel = new QLabel(QStringLiteral("Paper &size:"), this);
        paperLabel->setBuddy(PaperBox);
        form->addRow(printerLabel, PrinterBox);
        form->addRow(paperLabel, PaperBox);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
    }

    void Apply() const {
        QPrinter& printer = ReportPrinter();
        // With no printer installed the box is disabled and the printer name is left as it was;
        // the paper size is always applied.
        if (PrinterBox->isEnabled())
            printer.setPrinterName(PrinterBox->currentText());
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(PaperBox->currentData().toInt())));
    }

    QComboBox* PrinterBox;
    QComboBox* PaperBox;
};

} // namespace

bool ShowPrintSetup(QWidget* parent) {
    TPrintSetupDialog dialog(parent);
    // Apply runs only on OK, so Cancel leaves the shared printer unchanged.
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    dialog.Apply();
    return true;
}

void PrintProgramHeaderLine(TBaseReport& report) {
    // The margin is set on every page, which also resets the section top; the three pieces share
    // one line because positioned prints do not move the cursor down, and the title is centred on
    // the paper, not the section.
    report.SetMarginTop(0.5);
    report.CursorHome();
    report.SelectFont(QStringLiteral("Times New Roman"), 12);
    report.SetBoldStyle(true);
    report.PrintCentredAt(report.PaperWidth() / 2, QStringLiteral("Sortilan"));
    report.PrintRightAt(report.SectionRightEdge(),
                        QStringLiteral("Page ") + QString::number(report.PageNumber()));
    report.PrintLeftAt(report.SectionLeftEdge(), report.TodayText());
}

} // namespace kit
