#pragma once

// The preview of a report: its pages one under the other on a grey ground, painted from the
// report's compact pages only where they show, so a 4,000-page report opens as soon as it is
// generated and scrolls without making a picture of any page it does not show. The bar above
// moves between pages, sets the zoom and prints.

#include "kit/ReportPages.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSpinBox;

namespace kit {

// The pages, at a zoom, in a scrolling view.
class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    TReportPageView(const TReportPages& pages, QWidget* parent);

    void SetZoom(int percent);
    int Zoom() const { return zoom_; }
    // The zoom at which a page fills the view's width.
    int FitWidthZoom() const;
    // The page at the top of the view (from 1); showing a page puts its top there.
    int CurrentPage() const;
    void ShowPage(int page);
    // The size of a page on the screen at the zoom, in pixels.
    QSizeF PageSize() const;

signals:
    void CurrentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double Dpi() const;
    double PageTop(int page) const; // in the scrolled contents
    int Gap() const;
    void UpdateScrollBars();

    const TReportPages& pages_;
    int zoom_ = 100;
    std::unique_ptr<TReportPagePainter> painter_;
    int shownPage_ = 1;
};

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    TReportPreview(TReportPages pages, const QString& title, int zoomPercent, QWidget* parent);
    ~TReportPreview() override;

    const TReportPages& Pages() const { return *pages_; }

    QPushButton* FirstBtn;
    QPushButton* PreviousBtn;
    QSpinBox* PageBox;
    QLabel* PageCountLabel;
    QPushButton* NextBtn;
    QPushButton* LastBtn;
    QSpinBox* ZoomBox;
    QPushButton* FitWidthBtn;
    QPushButton* PrintBtn;
    QPushButton* CloseBtn;
    TReportPageView* View;

    // The Print button: prints the report again on the printer the user picks.
    std::function<void(QWidget* window)> OnPrint;

private:
    void PageShown(int page);

    std::unique_ptr<TReportPages> pages_;
};

} // namespace kit
