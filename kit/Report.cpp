#include "kit/Report.h"

#include "kit/Dialogs.h"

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
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <QVBoxLayout>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kit {

namespace {

// Metrics are taken at 1200 dots per inch, fine enough that the layout does not depend on
// the device the report ends up on.
constexpr double kMeasureDpi = 1200.0;

QFont ReportFont(const QString& family, double points, bool bold, bool underline) {
    QFont font(ResolveReportFont(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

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

QFontMetricsF Metrics(const QString& family, double points, bool bold) {
    return QFontMetricsF(ReportFont(family, points, bold, false), &MeasureDevice());
}

} // namespace

QString ResolveReportFont(const QString& family) {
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
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive) && twins.contains(family))
        result = twins.value(family);
    resolved.emplace(family, result);
    return result;
}

std::vector<TReportRun> TRecordedReport::RunsOnPage(int page) const {
    std::vector<TReportRun> runs;
    std::copy_if(Runs.begin(), Runs.end(), std::back_inserter(runs),
                 [page](const TReportRun& run) { return run.Page == page; });
    return runs;
}

QStringList TRecordedReport::PageLines(int page) const {
    std::vector<TReportRun> runs = RunsOnPage(page);
    std::stable_sort(runs.begin(), runs.end(), [](const TReportRun& a, const TReportRun& b) {
        if (std::abs(a.Y - b.Y) > 1e-6)
            return a.Y < b.Y;
        return a.X < b.X;
    });
    QStringList lines;
    double lineTop = -1;
    for (const TReportRun& run : runs) {
        if (lines.isEmpty() || std::abs(run.Y - lineTop) > 1e-6) {
            lines.append(run.Text);
            lineTop = run.Y;
        } else {
            lines.last() += QLatin1Char(' ') + run.Text;
        }
    }
    return lines;
}

TBaseReport::TBaseReport(double paperWidth, double paperHeight)
    : paperWidth_(paperWidth), paperHeight_(paperHeight) {
    recording_.PaperWidth = paperWidth;
    recording_.PaperHeight = paperHeight;
}

void TBaseReport::SetMarginTop(double inches) {
    marginTop_ = inches;
    sectionTop_ = inches;
}

void TBaseReport::SectionTopAtCursor() {
    sectionTop_ = std::max(marginTop_, y_);
}

void TBaseReport::CursorHome() {
    x_ = SectionLeftEdge();
    y_ = sectionTop_;
    nextTab_ = 0;
}

void TBaseReport::SelectFont(const QString& family, double points) {
    font_ = family;
    size_ = points;
}

double TBaseReport::LineHeight() const {
    return Metrics(font_, size_, bold_).lineSpacing() / kMeasureDpi;
}

double TBaseReport::TextWidth(const QString& text) const {
    return Metrics(font_, size_, bold_).horizontalAdvance(text) / kMeasureDpi;
}

void TBaseReport::NextLine() {
    y_ += LineHeight();
    x_ = ColumnLeft();
    nextTab_ = 0;
}

int TBaseReport::LinesLeftInSection() const {
    const double room = SectionBottom() - y_;
    return static_cast<int>(std::floor(room / LineHeight() + 1e-9));
}

void TBaseReport::Emit(double x, const QString& text) {
    if (page_ == 0) // printing without BeginReport: page 1, with no header
        recording_.PageCount = page_ = 1;
    TReportRun run;
    run.Page = page_;
    run.X = x;
    run.Y = y_;
    run.Width = TextWidth(text);
    run.Text = text;
    run.Font = font_;
    run.Size = size_;
    run.Bold = bold_;
    run.Underline = underline_;
    if (!text.isEmpty())
        recording_.Runs.push_back(run);
    x_ = x + run.Width;
}

void TBaseReport::DrawPicture(const QRectF& inches, std::shared_ptr<QGraphicsScene> scene) {
    if (page_ == 0)
        recording_.PageCount = page_ = 1;
    recording_.Pictures.push_back({page_, inches, std::move(scene)});
}

void TBaseReport::PrintLeftAt(double x, const QString& text) {
    Emit(x, text);
}

void TBaseReport::PrintCentredAt(double x, const QString& text) {
    Emit(x - TextWidth(text) / 2, text);
}

void TBaseReport::PrintRightAt(double x, const QString& text) {
    Emit(x - TextWidth(text), text);
}

void TBaseReport::Print(const QString& text) {
    Emit(x_, text);
}

void TBaseReport::PrintLine(const QString& text) {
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
    if (position < 0)
        left = tabs_.empty() ? SectionLeftEdge() : tabs_.back().Left + tabs_.back().Width;
    tabs_.push_back({left, justify, width, margin});
}

void TBaseReport::PrintTab(const QString& text) {
    if (nextTab_ >= tabs_.size()) {
        Print(text);
        return;
    }
    const TabStop& stop = tabs_[nextTab_++];
    const double left = stop.Left + stop.Margin;
    const double right = stop.Left + stop.Width - stop.Margin;
    switch (stop.Justify) {
    case TTabJustify::Left:
        Emit(left, text);
        break;
    case TTabJustify::Centre:
        Emit((left + right) / 2 - TextWidth(text) / 2, text);
        break;
    case TTabJustify::Right:
        Emit(right - TextWidth(text), text);
        break;
    }
    x_ = stop.Left + stop.Width;
}

void TBaseReport::AdvanceTab() {
    if (nextTab_ < tabs_.size())
        x_ = tabs_[nextTab_++].Left;
}

void TBaseReport::BeginPage() {
    ++page_;
    recording_.PageCount = page_;
    column_ = 0;
    CursorHome();
    if (OnNewPage)
        OnNewPage(page_);
    if (OnPrintHeader)
        OnPrintHeader(*this);
    columnTop_ = y_;
}

void TBaseReport::BeginReport() {
    if (page_ == 0)
        BeginPage();
}

void TBaseReport::StartNewPage() {
    BeginPage();
}

QString TBaseReport::TodayText() const {
    return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

TRecordedReport TReportSystem::Generate(double paperWidth, double paperHeight) const {
    TBaseReport report(paperWidth, paperHeight);
    report.OnPrintHeader = OnPrintHeader;
    report.BeginReport();
    if (OnPrint)
        OnPrint(report);
    return report.Recording();
}

bool TReportSystem::Render(const TRecordedReport& report, QPrinter& printer,
                           const std::function<void(int)>& onPage) {
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpi = printer.resolution();
    for (int page = 1; page <= report.PageCount; ++page) {
        if (page > 1 && !printer.newPage())
            return false;
        if (onPage)
            onPage(page);
        for (const TReportRun& run : report.RunsOnPage(page)) {
            const QFont font = ReportFont(run.Font, run.Size, run.Bold, run.Underline);
            painter.setFont(font);
            const QFontMetricsF metrics(font, &printer);
            painter.drawText(QPointF(run.X * dpi, run.Y * dpi + metrics.ascent()), run.Text);
        }
        for (const TReportPicture& picture : report.Pictures)
            if (picture.Page == page && picture.Scene) {
                const QRectF& r = picture.Rect;
                picture.Scene->render(
                    &painter, QRectF(r.x() * dpi, r.y() * dpi, r.width() * dpi, r.height() * dpi),
                    picture.Scene->sceneRect());
            }
    }
    return painter.end();
}

bool TReportSystem::PrintTo(QPrinter& printer) const {
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
    const TRecordedReport report = Generate(paper.width(), paper.height());
    return Render(report, printer);
}

namespace {

// The mode a new file gets under the process's umask.
QFileDevice::Permissions NewFilePermissions() {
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

} // namespace

bool TReportSystem::PrintToPdf(const QString& path, QString* error) const {
    // The PDF is written beside the target and renamed over it only when complete.
    QTemporaryFile partial(QFileInfo(path).absolutePath() + QStringLiteral("/reportXXXXXX.pdf"));
    if (!partial.open()) {
        if (error)
            *error = QStringLiteral("Could not write the file %1.").arg(path);
        return false;
    }
    partial.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(partial.fileName());
    printer.setPageLayout(ReportPrinter().pageLayout());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    ApplyOrientation(printer);
    printer.setDocName(ReportTitle());
    printer.setCreator(QCoreApplication::applicationName());
    if (!PrintTo(printer)) {
        if (error)
            *error = QStringLiteral("Could not write the file %1.").arg(path);
        return false;
    }
    // A temporary file is private to its owner; the report gets the mode of any new file.
    QFile::setPermissions(partial.fileName(), NewFilePermissions());
    QFile::remove(path);
    if (!QFile::rename(partial.fileName(), path)) {
        if (error)
            *error = QStringLiteral("Could not write the file %1.").arg(path);
        return false;
    }
    partial.setAutoRemove(false);
    return true;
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
    if (title.endsWith(QStringLiteral(" Preview")))
        title.chop(8);
    return title;
}

QString TReportSystem::SuggestedPdfFile() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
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

    QProgressDialog status(parent);
    status.setWindowTitle(StatusTitle);
    status.setCancelButton(nullptr);
    status.setRange(0, 0);
    status.setMinimumDuration(0);
    const auto showStatus = [&status](const QString& format, int page) {
        status.setLabelText(QString(format).replace(QStringLiteral("%p"), QString::number(page)));
        QApplication::processEvents();
    };

    if (setup.fileRadio_->isChecked()) {
        const QString path = setup.fileEdit_->text().trimmed();
        if (path.isEmpty()) {
            ShowMessage(QStringLiteral("Please name the PDF file to write."));
            return;
        }
        showStatus(StatusGenerateFormat, 1);
        QString error;
        if (!PrintToPdf(path, &error))
            ShowMessage(error);
        return;
    }

    QPrinter& printer = ReportPrinter();
    printer.setFullPage(true);
    ApplyOrientation(printer);
    printer.setDocName(ReportTitle());
    if (setup.printerRadio_->isChecked()) {
        QPrintDialog dialog(&printer, parent);
        if (ExecModal(dialog) != QDialog::Accepted)
            return;
        const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
        TBaseReport generator(paper.width(), paper.height());
        generator.OnPrintHeader = OnPrintHeader;
        generator.OnNewPage = [&](int page) { showStatus(StatusGenerateFormat, page); };
        generator.BeginReport();
        if (OnPrint)
            OnPrint(generator);
        if (!Render(generator.Recording(), printer,
                    [&](int page) { showStatus(StatusPrintFormat, page); }))
            ShowMessage(QStringLiteral("The report could not be printed."));
        return;
    }

    status.hide();
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(PreviewTitle);
    // Laid out on the paper the preview shows, which the printer gives, so the preview
    // paginates as the printout and the PDF do.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [this](QPrinter* target) {
        const QRectF paper = target->pageLayout().fullRect(QPageLayout::Inch);
        Render(Generate(paper.width(), paper.height()), *target);
    });
    if (auto* view = preview.findChild<QPrintPreviewWidget*>())
        view->setZoomFactor(PreviewZoom / 100.0);
    ExecModal(preview);
}

void TBaseReport::SetColumnLayout(int columns, double between) {
    columns_ = std::max(columns, 1);
    columnBetween_ = std::max(between, 0.0);
    column_ = 0;
    columnTop_ = y_;
    x_ = ColumnLeft();
}

double TBaseReport::ColumnWidth() const {
    const double section = SectionRightEdge() - SectionLeftEdge();
    return (section - columnBetween_ * (columns_ - 1)) / columns_;
}

double TBaseReport::ColumnLeft() const {
    if (columns_ <= 1)
        return SectionLeftEdge();
    return SectionLeftEdge() + column_ * (ColumnWidth() + columnBetween_);
}

int TBaseReport::LinesLeftOnPage() const {
    const int here = std::max(LinesLeftInSection(), 0);
    if (columns_ <= 1)
        return here;
    const int perColumn = std::max(
        static_cast<int>(std::floor((SectionBottom() - columnTop_) / LineHeight() + 1e-9)), 0);
    return here + (columns_ - 1 - column_) * perColumn;
}

void TBaseReport::FlowToRoom() {
    if (LinesLeftInSection() > 0)
        return;
    if (column_ + 1 < columns_) {
        ++column_;
        y_ = columnTop_;
        x_ = ColumnLeft();
        if (LinesLeftInSection() > 0)
            return;
    }
    StartNewPage();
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
            PrinterBox->setCurrentIndex(std::max<int>(0, printers.indexOf(printer.printerName())));
        }
        PaperBox = new QComboBox(this);
        PaperBox->setObjectName(QStringLiteral("PaperBox"));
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
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    dialog.Apply();
    return true;
}

void PrintProgramHeaderLine(TBaseReport& report) {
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
