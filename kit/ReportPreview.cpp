/*
 * Shows a report's pages on screen. TReportPageView stacks the pages in a column with gaps,
 * scrolls over that column, and paints only the pages in sight through a single
 * TReportPagePainter. That painter is made at the current zoom's resolution and dropped when the
 * zoom changes. TReportPreview is a dialog around the view: buttons and a page box move it, a zoom
 * box and Fit Width set its zoom, and the view's CurrentPageChanged keeps the page box and buttons
 * in step.
 */
#include "kit/ReportPreview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Zoom is in percent, and every zoom given to the view or its box is clamped to this range.
constexpr int kLeastZoom = 10;
constexpr int kMostZoom = 400;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter in the page box goes to the page; it presses no button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TReportPageView::TReportPageView(const TReportPages& pages, QWidget* parent)
    : QAbstractScrollArea(parent), pages_(pages) {
    setObjectName(QStringLiteral("PageView"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    UpdateScrollBars();
}

// Example: a 96 dpi screen at 150% gives 144 pixels an inch.
double TReportPageView::Dpi() const {
    return viewport()->logicalDpiY() * zoom_ / 100.0;
}

int TReportPageView::Gap() const {
    return std::max(fontMetrics().height() / 2, 4);
}

QSizeF TReportPageView::PageSize() const {
    return {pages_.PaperWidth() * Dpi(), pages_.PaperHeight() * Dpi()};
}

// Example: an 11-inch page at 96 dpi and 100% is 1056 pixels tall, so with a gap of 8, page 3
// starts at 8 + 2 * 1064 = 2136.
double TReportPageView::PageTop(int page) const {
    return Gap() + (page - 1) * (PageSize().height() + Gap());
}

// The early return needs a painter to exist, so a first call with the same zoom still sets the
// scroll bars. The page at the top is read before the zoom changes and is shown again afterwards.
void TReportPageView::SetZoom(int percent) {
    percent = std::clamp(percent, kLeastZoom, kMostZoom);
    if (percent == zoom_ && painter_)
        return;
    const int page = CurrentPage();
    zoom_ = percent;
    // The old painter's raw fonts were made at the old resolution; the next paint makes a new
    // painter.
    painter_.reset();
    UpdateScrollBars();
    ShowPage(page);
    viewport()->update();
}

// Example: a viewport 900 pixels wide with a gap of 8 leaves 884, and a paper 8.5 inches wide at
// 96 dpi is 816, so 884 / 816 * 100 floors to 108.
int TReportPageView::FitWidthZoom() const {
    const double room = viewport()->width() - 2.0 * Gap();
    const double paper = pages_.PaperWidth() * viewport()->logicalDpiX();
    return std::clamp(int(std::floor(room / paper * 100)), kLeastZoom, kMostZoom);
}

// The current page is the one whose slot (its height plus a gap) holds the scroll value. A report
// without pages counts as page 1.
int TReportPageView::CurrentPage() const {
    const double step = PageSize().height() + Gap();
    const int page = int(std::floor(verticalScrollBar()->value() / step)) + 1;
    return std::clamp(page, 1, std::max(pages_.PageCount(), 1));
}

void TReportPageView::ShowPage(int page) {
    page = std::clamp(page, 1, std::max(pages_.PageCount(), 1));
    // Rounding up keeps CurrentPage from landing on the page before.
    verticalScrollBar()->setValue(int(std::ceil(PageTop(page) - Gap())));
}

void TReportPageView::UpdateScrollBars() {
    const QSizeF page = PageSize();
    const double height = Gap() + pages_.PageCount() * (page.height() + Gap());
    const double width = page.width() + 2.0 * Gap();
    const QSize view = viewport()->size();
    // A range covers only what lies beyond the viewport, and is never below 0.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(fontMetrics().height() * 3, 1));
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(width)) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(std::max(fontMetrics().height() * 3, 1));
}

void TReportPageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (pages_.PageCount() == 0)
        return;
    if (!painter_)
        painter_ = std::make_unique<TReportPagePainter>(pages_, Dpi());
    const QSizeF page = PageSize();
    const double width = page.width() + 2.0 * Gap();
    // A page narrower than the viewport is centred; a wider one starts a gap in and scrolls
    // sideways.
    const double left = width <= viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                     : Gap() - horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    // Stops at the first page whose top lies below the viewport.
    for (int number = CurrentPage(); number <= pages_.PageCount(); ++number) {
        const QRectF paper(left, PageTop(number) - top, page.width(), page.height());
        if (paper.top() >= viewport()->height())
            break;
        painter.fillRect(paper, Qt::white);
        painter.save();
        // The clip keeps each page's drawing on its sheet.
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        painter_->Paint(painter, number);
        painter.restore();
    }
}

void TReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Pages are drawn from the scroll values, so the whole viewport is repainted. The signal fires
// only when the page at the top changes.
void TReportPageView::scrollContentsBy(int, int) {
    viewport()->update();
    const int page = CurrentPage();
    if (page != shownPage_) {
        shownPage_ = page;
        emit CurrentPageChanged(page);
    }
}

void TReportPageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::ControlModifier)
        ShowPage(1);
    else if (event->key() == Qt::Key_End && event->modifiers() == Qt::ControlModifier)
        ShowPage(pages_.PageCount());
    else
        QAbstractScrollArea::keyPressEvent(event);
}

TReportPreview::TReportPreview(TReportPages pages, const QString& title, int zoomPercent,
                               QWidget* parent)
    : QDialog(parent), pages_(std::make_unique<TReportPages>(std::move(pages))) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    // At least 1, so the page box keeps a valid range for a report without pages.
    const int count = std::max(pages_->PageCount(), 1);

    FirstBtn = MakeButton(this, "FirstBtn", QStringLiteral("&First"));
    PreviousBtn = MakeButton(this, "PreviousBtn", QStringLiteral("Pre&vious"));
    auto* pageLabel = new QLabel(QStringLiteral("&Page:"), this);
    PageBox = new QSpinBox(this);
    PageBox->setObjectName(QStringLiteral("PageBox"));
    PageBox->setRange(1, count);
    pageLabel->setBuddy(PageBox);
    PageCountLabel = new QLabel(QStringLiteral("of ") + QString::number(count), this);
    PageCountLabel->setObjectName(QStringLiteral("PageCountLabel"));
    NextBtn = MakeButton(this, "NextBtn", QStringLiteral("&Next"));
    LastBtn = MakeButton(this, "LastBtn", QStringLiteral("&Last"));
    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"), this);
    ZoomBox = new QSpinBox(this);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    ZoomBox->setRange(kLeastZoom, kMostZoom);
    ZoomBox->setSingleStep(10);
    ZoomBox->setSuffix(QStringLiteral("%"));
    zoomLabel->setBuddy(ZoomBox);
    FitWidthBtn = MakeButton(this, "FitWidthBtn", QStringLiteral("Fit &Width"));
    PrintBtn = MakeButton(this, "PrintBtn", QStringLiteral("P&rint..."));
    CloseBtn = MakeButton(this, "CloseBtn", QStringLiteral("&Close"));
    View = new TReportPageView(*pages_, this);

    auto* bar = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             FirstBtn, PreviousBtn, pageLabel, PageBox, PageCountLabel, NextBtn, LastBtn})
        bar->addWidget(widget);
    bar->addStretch();
    for (QWidget* widget : std::initializer_list<QWidget*>{zoomLabel, ZoomBox, FitWidthBtn})
        bar->addWidget(widget);
    bar->addStretch();
    bar->addWidget(PrintBtn);
    bar->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(View, 1);

    connect(FirstBtn, &QPushButton::clicked, this, [this] { View->ShowPage(1); });
    connect(PreviousBtn, &QPushButton::clicked, this,
            [this] { View->ShowPage(View->CurrentPage() - 1); });
    connect(NextBtn, &QPushButton::clicked, this,
            [this] { View->ShowPage(View->CurrentPage() + 1); });
    connect(LastBtn, &QPushButton::clicked, this, [this] { View->ShowPage(pages_->PageCount()); });
    // Typing the page already shown does not scroll back to its top.
    connect(PageBox, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != View->CurrentPage())
            View->ShowPage(page);
    });
    connect(View, &TReportPageView::CurrentPageChanged, this, &TReportPreview::PageShown);
    connect(ZoomBox, &QSpinBox::valueChanged, View, &TReportPageView::SetZoom);
    // Goes through the zoom box, so the box shows the zoom and its signal sets the view.
    connect(FitWidthBtn, &QPushButton::clicked, this,
            [this] { ZoomBox->setValue(View->FitWidthZoom()); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] {
        if (OnPrint)
            OnPrint(this);
    });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

    ZoomBox->setValue(std::clamp(zoomPercent, kLeastZoom, kMostZoom));
    // setValue emits nothing when the value is unchanged, so the view is set directly as well.
    View->SetZoom(ZoomBox->value());
    // No scroll has sent CurrentPageChanged yet, so the page box and buttons are set here.
    PageShown(1);
    View->setFocus(); // the keys scroll the pages

    // A page wide at the zoom, as tall as the screen allows.
    const QRect screen =
        (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
            ->availableGeometry();
    const QSize barSize = layout->sizeHint();
    const int width =
        std::max(barSize.width(), int(View->PageSize().width()) + 4 * fontMetrics().height());
    resize(std::min(width, screen.width() * 9 / 10), screen.height() * 9 / 10);
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::PageShown(int page) {
    {
        // Blocked so that setting the box does not scroll the view back to the page's top.
        const QSignalBlocker quiet(PageBox);
        PageBox->setValue(page);
    }
    FirstBtn->setEnabled(page > 1);
    PreviousBtn->setEnabled(page > 1);
    // With no pages, 1 is not below the count, so Next and Last stay off.
    NextBtn->setEnabled(page < pages_->PageCount());
    LastBtn->setEnabled(page < pages_->PageCount());
}

} // namespace kit
