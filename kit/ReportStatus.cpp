/*
 * Shows the progress of a long report job in a modal dialog that the job's own loop drives by
 * calling Step for each page. Cancel, Escape and the window's close button only set the cancelled
 * flag, and the dialog stays open. The loop sees the flag on its next Step and then stops itself.
 */
#include "kit/ReportStatus.h"

#include "kit/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kit {

namespace {

constexpr int kEventsEveryMs = 50;

} // namespace

TReportStatus::TReportStatus(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportStatus"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    // Wide enough for the longest status, so the window keeps its size while the pages count.
    StatusLabel->setMinimumWidth(StatusLabel->fontMetrics().horizontalAdvance(
        QStringLiteral("Generating page 000000 of 000000")));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(this);
    CancelBtn = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::rejected, this, &TReportStatus::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel);
    layout->addWidget(ProgressBar);
    layout->addWidget(buttons);
}

bool TReportStatus::Step(const QString& text, int step, int steps) {
    // Once cancelled, the label is no longer updated, so "Cancelling..." stays shown until the
    // caller ends its loop.
    if (cancelled_)
        return false;
    StatusLabel->setText(text);
    ProgressBar->setRange(0, steps);
    // With steps 0 the range is 0 to 0, which Qt draws as a busy bar and for which the value has
    // no effect.
    ProgressBar->setValue(steps > 0 ? step : 0);
    const bool first = !isVisible();
    if (first)
        show();
    // The first call runs events at once so the window that was just shown paints. The timer
    // restarts after the events are handled, so the 50 ms gap counts from the end of that work.
    if (first || !sinceEvents_.isValid() || sinceEvents_.elapsed() >= kEventsEveryMs) {
        QApplication::processEvents();
        sinceEvents_.start();
    }
    NoteProgress(*this);
    return !cancelled_;
}

void TReportStatus::reject() {
    // The dialog stays open on purpose, so the user sees that the cancel was taken while the
    // current page finishes.
    cancelled_ = true;
    StatusLabel->setText(QStringLiteral("Cancelling..."));
}

void TReportStatus::closeEvent(QCloseEvent* event) {
    cancelled_ = true;
    // Ignoring the close keeps the window up until the loop ends, just as Cancel does.
    event->ignore();
}

} // namespace kit
