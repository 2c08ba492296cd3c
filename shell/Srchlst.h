// The search results dialog: one line per drawing the drawing search found. One instance,
// SrchListForm, lives for the whole run; the search fills it before each showing.
#ifndef SORTILAN_SHELL_SRCHLST_H
#define SORTILAN_SHELL_SRCHLST_H

#include <QDialog>

class QListWidget;
class QPushButton;

namespace shell {

class TSrchListForm : public QDialog {
    Q_OBJECT
public:
    explicit TSrchListForm(QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QPushButton* OKBtn;
};

// The dialog of the run; created by the main block.
extern TSrchListForm* SrchListForm;

} // namespace shell

#endif
