// The search results dialog: one line per drawing the drawing search found, the numbers searched
// for and the range searched, and the search list report. One instance, SrchListForm, lives for
// the whole run; each search refills it before showing it, and a cancelled search leaves it as
// it was.
#ifndef SORTILAN_SHELL_SRCHLST_H
#define SORTILAN_SHELL_SRCHLST_H

#include "kit/Report.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace shell {

class TListBoxHorz;

// The page header of the search list: the title lines, the numbers searched for (over as many
// lines as the page width needs) and "<description> Search List (<drawings label>)".
void PrintSearchListHeader(kit::TBaseReport& report, const QString& description,
                           const QString& numbersLabel, const QString& drawingsLabel);
// The lines in columns by the numbers drawn (three for 3 or 4, two for 5 to 8, else one), each
// column filled top to bottom before the next; a new page only when a line is left to print.
void PrintSearchList(kit::TBaseReport& report, const QStringList& lines, int numbersDrawn);

class TSrchListForm : public QDialog {
    Q_OBJECT
public:
    explicit TSrchListForm(QWidget* parent = nullptr);
    // The dialog of the run forgets it when it goes with its owner.
    ~TSrchListForm() override;

    // Fills the labels and the list with one search's results; the lottery's description and
    // numbers drawn are kept for the report.
    void ShowSearch(const QString& numbersLabel, const QString& drawingsLabel,
                    const QStringList& lines, const QString& description, int numbersDrawn);
    // The lines of the list in order.
    QStringList Lines() const;

    TListBoxHorz* ListBox1;
    QLabel* NumbersLabel;
    QLabel* DrawingsLabel;
    QPushButton* PrintButton;
    QPushButton* OKBtn;
    QPushButton* HelpBtn;
    kit::TReportSystem ReportSystem1;

public slots:
    void PrintButtonClick();
    void HelpBtnClick();

private:
    QString description_;
    int numbersDrawn_ = 0;
};

// The dialog of the run; created by the main block.
extern TSrchListForm* SrchListForm;

} // namespace shell

#endif
