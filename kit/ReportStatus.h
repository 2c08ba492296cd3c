#pragma once

// The status window of a report being generated and printed: what it is doing ("Printing page
// 12 of 4303"), a bar, and Cancel. It is modal while it shows, and the program's windows
// repaint meanwhile: each step runs the pending events once a twentieth of a second has passed
// since the last time, so a press of Cancel is seen within that and the page at hand.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kit {

class TReportStatus : public QDialog {
public:
    TReportStatus(const QString& title, QWidget* parent);

    // Shows `text` and the bar at `step` of `steps` (a moving bar while `steps` is 0). False
    // once the user has cancelled: Cancel, Escape or closing the window.
    bool Step(const QString& text, int step, int steps);
    bool Cancelled() const { return cancelled_; }

    QLabel* StatusLabel;
    QProgressBar* ProgressBar;
    QPushButton* CancelBtn;

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool cancelled_ = false;
    QElapsedTimer sinceEvents_;
};

} // namespace kit
