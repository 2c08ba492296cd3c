// The print-range dialog: which drawings, all or the positions From..To in date order, the
// drawing list prints and the drawing search examines. One instance, PrintOptions, is created
// at start-up and kept for the whole run; each caller sets its caption and help contexts.
#ifndef SORTILAN_SHELL_OPTIONS_H
#define SORTILAN_SHELL_OPTIONS_H

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tbl {
class TEngine;
}

namespace shell {

class TPrintOptions : public QDialog {
    Q_OBJECT
public:
    explicit TPrintOptions(QWidget* parent = nullptr);
    // The dialog of the run forgets it when it goes with its owner.
    ~TPrintOptions() override;

    // The open drawing table whose number of drawings To starts with (none: 0).
    tbl::TEngine* Engine = nullptr;
    // Set by the caller before each showing: true for the drawing search, false for the
    // drawing list. It chooses the Help topic.
    bool PrintRangeForSearch = false;

    // Starts from All, From "1" and To the number of drawings, then shows the dialog modally
    // and returns its result code. The texts are not checked: callers convert them.
    int Execute();
    // The help contexts of the six controls, in the order All, Range, From, To, OK, Cancel.
    void SetHelpContexts(int all, int range, int from, int to, int ok, int cancel);

    QGroupBox* DrawingsGroup;
    QRadioButton* AllButton;
    QRadioButton* RangeButton;
    QLineEdit* FromText;
    QLineEdit* ToText;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

public slots:
    void FormActivate();
    void AllButtonClick();
    void RangeButtonClick();
    void HelpBtnClick();

protected:
    // Shown by other means than Execute, the dialog still starts afresh.
    void showEvent(QShowEvent* event) override;

private:
    int DrawingCount() const;
};

// The dialog of the run; created by the main window at start-up.
extern TPrintOptions* PrintOptions;

} // namespace shell

#endif
