/*
 * Implements the search results dialog and its printed search list. ShowSearch fills the two
 * labels and the list, and it keeps the lottery's description and numbers drawn. The report
 * callbacks set in the constructor read everything back at print time: the header takes the
 * labels' current texts and the body takes the list's items through Lines. A printout therefore
 * matches what the dialog shows. The global SrchListForm points at the run's dialog, and the
 * destructor clears it.
 */
#include "shell/Srchlst.h"

#include "kit/Help.h"
#include "shell/Drawings.h"
#include "shell/HelpContext.h"
#include "shell/c_lbhorz.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

// Set by the main block; cleared again only by the destructor of the instance it points at.
TSrchListForm* SrchListForm = nullptr;

namespace {

constexpr int kResultsHelpTopic = 149;
// Gap left between printed columns, in the same units as the section edges and as the width
// WrapToWidth takes.
constexpr double kColumnSpacing = 0.5;

// The words of `text` in lines no wider than `width` inches in the report's current font; a
// word wider than that stands on a line of its own.
QStringList WrapToWidth(const kit::TBaseReport& report, const QString& text, double width) {
    QStringList lines;
    QString line;
    // Runs of blanks are skipped, so the trailing blank that follows each entry in the numbers
    // label makes no empty word.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A word moves to a new line only when the current line already holds something. A single
        // word wider than the page therefore still gets printed, alone on its line.
        if (!line.isEmpty() && report.TextWidth(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // An empty text still yields one empty line, so the caller prints one line even then.
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

void PrintSearchListHeader(kit::TBaseReport& report, const QString& description,
                           const QString& numbersLabel, const QString& drawingsLabel) {
    const QString serif = QStringLiteral("Times New Roman");
    kit::PrintProgramHeaderLine(report);
    report.NextLine();
    report.NextLine();
    report.NextLine();
    report.SelectFont(serif, 10);
    report.SetBoldStyle(true);
    // 35 entries are wider than the page: they continue on the next line instead of running
    // off the paper.
    for (const QString& line :
         WrapToWidth(report, numbersLabel, report.SectionRightEdge() - report.SectionLeftEdge()))
        report.PrintLine(line);
    report.SelectFont(serif, 12);
    report.SetBoldStyle(true);
    report.NextLine();
    report.SetUnderlineStyle(true);
    report.PrintCentredAt(report.PaperWidth() / 2, description + QStringLiteral(" Search List (") +
                                                       drawingsLabel + QStringLiteral(")"));
    report.SetUnderlineStyle(false);
    report.SetBoldStyle(false);
    report.NextLine();
    // The body's section begins where the header ended, and CursorHome puts the cursor at that
    // top, so the first result line follows the title.
    report.SetMarginTop(1.5);
    report.SectionTopAtCursor();
    report.CursorHome();
}

void PrintSearchList(kit::TBaseReport& report, const QStringList& lines, int numbersDrawn) {
    // Example: a 6-number game gives 2 columns. On a section 7.5 wide, each column is (7.5 − 0.5 ×
    // 1) / 2 = 3.5, and the second column starts at left + 3.5 + 0.5 = left + 4.0.
    const int columns = DrawingListColumns(numbersDrawn);
    const double left = report.SectionLeftEdge();
    const double columnWidth =
        (report.SectionRightEdge() - left - kColumnSpacing * (columns - 1)) / columns;
    int column = 0;
    for (const QString& line : lines) {
        // The check comes before each line is printed. A full section sends the next line to the
        // top of the next column, and after the last column a new page starts at column 0. Because
        // of this order, no empty page or column follows the final line.
        if (report.LinesLeftInSection() < 1) {
            if (++column < columns) {
                report.CursorHome();
            } else {
                column = 0;
                report.StartNewPage();
            }
        }
        // Each earlier column adds its width plus one spacing to the offset.
        report.PrintLeftAt(left + column * (columnWidth + kColumnSpacing), line);
        report.NextLine();
    }
}

TSrchListForm::TSrchListForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SrchListForm"));
    setWindowTitle(QStringLiteral("Search Results"));
    ListBox1 = new TListBoxHorz(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    SetHelpContext(ListBox1, 256);
    NumbersLabel = new QLabel(QStringLiteral("Search #'s:"), this);
    NumbersLabel->setObjectName(QStringLiteral("NumbersLabel"));
    NumbersLabel->setWordWrap(true);
    DrawingsLabel = new QLabel(QStringLiteral("Drawings:"), this);
    DrawingsLabel->setObjectName(QStringLiteral("DrawingsLabel"));

    PrintButton = new QPushButton(QStringLiteral("&Print"), this);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    SetHelpContext(PrintButton, 257);
    OKBtn = new QPushButton(QStringLiteral("&Close"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    SetHelpContext(OKBtn, 258);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintButton);
    buttons->addWidget(OKBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(NumbersLabel);
    layout->addWidget(DrawingsLabel);
    layout->addLayout(buttons);
    const QFontMetrics metrics = fontMetrics();
    // Room for a drawing line of a 6-number game and a few lines of results.
    ListBox1->setMinimumSize(
        metrics.horizontalAdvance(QStringLiteral("00/00/0000  00 00 00 00 00 00 X")),
        metrics.height() * 8);

    ReportSystem1.SetupTitle = QStringLiteral("Search List Setup");
    ReportSystem1.StatusTitle = QStringLiteral("Search List Status");
    ReportSystem1.PreviewTitle = QStringLiteral("Search List Preview");
    // The header reads the labels' texts at print time rather than a saved copy. The body likewise
    // reads the list box through Lines, so the report always shows the current search.
    ReportSystem1.OnPrintHeader = [this](kit::TBaseReport& report) {
        PrintSearchListHeader(report, description_, NumbersLabel->text(), DrawingsLabel->text());
    };
    ReportSystem1.OnPrint = [this](kit::TBaseReport& report) {
        PrintSearchList(report, Lines(), numbersDrawn_);
    };

    connect(PrintButton, &QPushButton::clicked, this, &TSrchListForm::PrintButtonClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, &TSrchListForm::HelpBtnClick);
    SetHelpContext(this, kResultsHelpTopic);
    InstallContextHelp(this);
}

TSrchListForm::~TSrchListForm() {
    // Clears the global only when it points at this instance, so another dialog of the class
    // leaves it untouched.
    if (SrchListForm == this)
        SrchListForm = nullptr;
}

void TSrchListForm::ShowSearch(const QString& numbersLabel, const QString& drawingsLabel,
                               const QStringList& lines, const QString& description,
                               int numbersDrawn) {
    NumbersLabel->setText(numbersLabel);
    DrawingsLabel->setText(drawingsLabel);
    description_ = description;
    numbersDrawn_ = numbersDrawn;
    // The old lines are cleared first so that a new search replaces the list rather than extending
    // it.
    ListBox1->clear();
    ListBox1->addItems(lines);
}

QStringList TSrchListForm::Lines() const {
    QStringList lines;
    lines.reserve(ListBox1->count());
    for (int row = 0; row < ListBox1->count(); ++row)
        lines.append(ListBox1->item(row)->text());
    return lines;
}

void TSrchListForm::PrintButtonClick() {
    // Runs the report whose setup, status and preview titles and print callbacks the constructor
    // set.
    ReportSystem1.RunReport(this);
}

void TSrchListForm::HelpBtnClick() {
    kit::ShowHelp(kResultsHelpTopic);
}

} // namespace shell
