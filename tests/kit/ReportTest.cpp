/*
 * Tests of what a report records and where it goes: the runs its header and body leave (place,
 * font, style), page breaks, tab stops, font fallback, PDFs written whole over an old file, the
 * setup window answered through a DialogRecorder, the one paper size shared by PDF and preview, a
 * file name made from the title, and the print setup. Two helpers read raw PDF bytes so the tests
 * can check the page size and title without a PDF library. The print setup test changes the shared
 * report printer's paper, so it puts the earlier paper back at its end.
 */
#include "kit/Report.h"
#include "kit/Dialogs.h"
#include "kit/ReportPreview.h"
#include "tests/kit/ReportFixture.h"

#include "tests/support/LayoutCheck.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <gtest/gtest.h>

using kit::TBaseReport;
using kit::TRecordedReport;
using kit::TReportSystem;
using kit::TTabJustify;
using reportfixture::NumberedLines;

namespace {

// The size in points of the first page of a PDF.
QSize PdfPageSize(const QByteArray& pdf) {
    // Only the first MediaBox is read; its numbers are points, so US Letter's 8.5 by 11 inches
    // reads as 612 by 792. The pattern is static so it is compiled once.
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    // No box gives an empty QSize, which then fails the comparison instead of stopping the test.
    if (!match.hasMatch())
        return {};
    // Rounding to whole points lets the result compare with QPageSize::sizePoints(), which is a
    // QSize.
    return QSize(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()));
}

// The document title in a PDF's information: a text in UTF-16 with its byte-order mark.
QString PdfTitle(const QByteArray& pdf) {
    // Only the first /Title counts; a PDF without one gives an empty title.
    const qsizetype at = pdf.indexOf("/Title");
    if (at < 0)
        return {};
    const qsizetype open = pdf.indexOf('(', at);
    QByteArray raw;
    // A backslash makes the byte after it count as text, so an escaped parenthesis does not end
    // the string.
    for (qsizetype i = open + 1; i < pdf.size() && pdf[i] != ')'; ++i) {
        if (pdf[i] == '\\')
            ++i;
        raw += pdf[i];
    }
    // After the mark the bytes come in pairs, high byte first; an odd last byte is dropped by the
    // i + 1 bound. Without the mark the bytes are taken as Latin-1.
    if (raw.startsWith("\xFE\xFF")) {
        QString text;
        for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
            text += QChar(char16_t((uchar(raw[i]) << 8) | uchar(raw[i + 1])));
        return text;
    }
    return QString::fromLatin1(raw);
}

} // namespace

// The header's runs come first, in the order it prints them: title, page number, date, then the
// body.
TEST(Report, HeaderRunsCarryPositionFontAndStyle) {
    const TRecordedReport r = NumberedLines(1).Generate();
    ASSERT_EQ(r.PageCount, 1);
    const auto runs = r.RunsOnPage(1);
    ASSERT_GE(runs.size(), 4u);
    const kit::TReportRun& title = runs[0];
    EXPECT_EQ(title.Text, "Sortilan");
    EXPECT_EQ(title.Font, "Times New Roman");
    EXPECT_EQ(title.Size, 12);
    EXPECT_TRUE(title.Bold);
    EXPECT_DOUBLE_EQ(title.Y, 0.5);
    // A centred title on 8.5-inch paper has its middle at 4.25.
    EXPECT_NEAR(title.X + title.Width / 2, 4.25, 1e-9); // centred on the paper
    const kit::TReportRun& page = runs[1];
    EXPECT_EQ(page.Text, "Page 1");
    // A page number ending at 8.0 puts the section's right edge half an inch in from the paper's
    // edge.
    EXPECT_NEAR(page.X + page.Width, 8.0, 1e-9); // right edge of the section
    const kit::TReportRun& date = runs[2];
    EXPECT_EQ(date.Text, QDate::currentDate().toString("MM/dd/yyyy"));
    EXPECT_DOUBLE_EQ(date.X, 0.5);
    const kit::TReportRun& body = runs[3];
    EXPECT_EQ(body.Text, "line 0");
    EXPECT_EQ(body.Font, "Courier New");
    EXPECT_FALSE(body.Bold);
    // The header moved the top margin to 1.0 and set the section top, so the first body line sits
    // at 1.0 and not just under the header.
    EXPECT_DOUBLE_EQ(body.Y, 1.0); // the body starts at the new top margin
}

TEST(Report, BodyBreaksPagesAndNumbersThem) {
    TBaseReport probe;
    probe.SetMarginTop(1.0);
    probe.SelectFont("Courier New", 12);
    probe.CursorHome();
    // The probe is set up as the body is, so it tells how many body lines one page holds.
    const int perPage = probe.LinesLeftInSection();
    ASSERT_GT(perPage, 30);
    // The usable height is 11 inches less 1.0 at the top and 0.5 at the bottom, cut down to whole
    // lines.
    EXPECT_EQ(perPage, int((11.0 - 0.5 - 1.0) / probe.LineHeight()));

    const TRecordedReport r = NumberedLines(perPage + 5).Generate();
    ASSERT_EQ(r.PageCount, 2);
    const QStringList first = r.PageLines(1);
    const QStringList second = r.PageLines(2);
    // Page 1 has the header's line and then perPage body lines; page 2 has its header and the five
    // lines left over, starting at line perPage.
    EXPECT_EQ(first.size(), perPage + 1);
    EXPECT_TRUE(second.first().contains("Page 2"));
    EXPECT_EQ(second[1], QStringLiteral("line %1").arg(perPage));
    EXPECT_EQ(second.size(), 1 + 5);
    // No run on any page may end below 10.5 inches.
    for (const kit::TReportRun& run : r.Runs)
        EXPECT_LE(run.Y + probe.LineHeight(), 11.0 - 0.5 + 1e-9) << run.Text.toStdString();
}

// Stops chain one after another: left at 1.0 with width 2.0, then right over 3.0–4.5, then centred
// over 4.5–5.5. So "right" ends at 4.5, "mid" is centred on 5.0 and the cursor stops at 5.5.
TEST(Report, TabStopsJustifyAndFollowEachOther) {
    TBaseReport report;
    report.SelectFont("Courier New", 12);
    report.ClearTabStops();
    report.AddTabStop(1.0, TTabJustify::Left, 2.0);
    report.AddTabStop(kit::kTabAfterPrevious, TTabJustify::Right, 1.5);
    report.AddTabStop(kit::kTabAfterPrevious, TTabJustify::Centre, 1.0, 0.1);
    report.PrintTab("left");
    report.PrintTab("right");
    report.PrintTab("mid");
    EXPECT_DOUBLE_EQ(report.XPos(), 5.5);
    report.NextLine();
    // AdvanceTab moves to the next stop without printing, so after a new line the second move
    // reaches 3.0 and "at" is printed there on a lower line.
    report.AdvanceTab();
    EXPECT_DOUBLE_EQ(report.XPos(), 1.0);
    report.AdvanceTab();
    EXPECT_DOUBLE_EQ(report.XPos(), 3.0);
    report.Print("at");
    const auto runs = report.Recording().Runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_DOUBLE_EQ(runs[0].X, 1.0);
    EXPECT_NEAR(runs[1].X + runs[1].Width, 4.5, 1e-9);
    EXPECT_NEAR(runs[2].X + runs[2].Width / 2, 5.0, 1e-9);
    EXPECT_DOUBLE_EQ(runs[3].X, 3.0);
    EXPECT_GT(runs[3].Y, runs[0].Y);
}

TEST(Report, UnderlineAndEmptyTextsAreRecordedFaithfully) {
    TBaseReport report;
    report.SetUnderlineStyle(true);
    report.PrintLine("title");
    report.SetUnderlineStyle(false);
    // An empty text records no run, so only two runs are left.
    report.Print("");
    report.PrintLine("plain");
    const auto runs = report.Recording().Runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].Underline);
    EXPECT_FALSE(runs[1].Underline);
}

// A family falls back to its Liberation twin when it is missing; an unknown family is returned as
// it is.
TEST(Report, FontsFallBackToTheirMetricTwins) {
    const QString serif = kit::ResolveReportFont("Times New Roman");
    EXPECT_TRUE(serif == "Times New Roman" || serif == "Liberation Serif");
    const QString mono = kit::ResolveReportFont("Courier New");
    EXPECT_TRUE(mono == "Courier New" || mono == "Liberation Mono");
    EXPECT_EQ(kit::ResolveReportFont("Some Font Nobody Has"), "Some Font Nobody Has");
}

// The old three-byte file must be replaced by a whole PDF, and no second file may be left in the
// folder.
TEST(Report, PdfIsWrittenWholeAndReplacesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString error;
    ASSERT_TRUE(NumberedLines(80).PrintToPdf(path, &error)) << error.toStdString();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

TEST(Report, PdfIntoAMissingFolderFailsWithAMessage) {
    QString error;
    // The folder does not exist, so the write fails and the message names the file.
    EXPECT_FALSE(NumberedLines(1).PrintToPdf("/nonexistent-folder/x/report.pdf", &error));
    EXPECT_TRUE(error.contains("report.pdf"));
}

TEST(Report, RunReportShowsTheSetupTitleAndWritesTheChosenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("chosen.pdf");
    TReportSystem system = NumberedLines(3);
    system.SetupTitle = "Test Setup";
    kit::DialogRecorder recorder;
    QString title;
    // The setup window is answered with a PDF file route, so RunReport writes that path without
    // showing a message.
    recorder.onModal = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        dialog.findChild<QRadioButton*>("FileRadio")->setChecked(true);
        dialog.findChild<QLineEdit*>("FileNameEdit")->setText(path);
        return int(QDialog::Accepted);
    };
    system.RunReport();
    EXPECT_EQ(title, "Test Setup");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(Report, RunReportCancelledPrintsNothing) {
    TReportSystem system = NumberedLines(3);
    // A recorder without onModal rejects, so the setup window is the only modal shown.
    kit::DialogRecorder recorder; // rejects the setup window
    system.RunReport();
    EXPECT_EQ(recorder.modalCount, 1);
}

// The PDF's MediaBox must equal the report printer's paper, and the preview must show that paper
// and as many pages as Generate makes for it.
TEST(Report, PreviewPrinterAndPdfShareOnePageSize) {
    QTemporaryDir dir;
    TReportSystem system = NumberedLines(120);
    system.Title = "Florida Lotto Drawing List";
    const QString path = dir.filePath("list.pdf");
    ASSERT_TRUE(system.PrintToPdf(path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The PDF's pages have the report printer's paper, in points.
    const QSize points = kit::ReportPageSize().sizePoints();
    EXPECT_EQ(PdfPageSize(bytes), QSize(points.width(), points.height()));
    // The report's title is the document's title.
    EXPECT_EQ(PdfTitle(bytes), "Florida Lotto Drawing List");

    // The preview shows the same paper.
    kit::DialogRecorder recorder;
    QSizeF previewPaper;
    int previewPages = 0;
    recorder.onModal = [&](QDialog& dialog) {
        if (dialog.objectName() == "ReportSetup") {
            dialog.findChild<QRadioButton*>("PreviewRadio")->setChecked(true);
            return int(QDialog::Accepted);
        }
        if (auto* preview = qobject_cast<kit::TReportPreview*>(&dialog)) {
            previewPages = preview->Pages().PageCount();
            previewPaper = QSizeF(preview->Pages().PaperWidth(), preview->Pages().PaperHeight());
        }
        return int(QDialog::Rejected);
    };
    system.RunReport();
    const QSizeF paper = kit::ReportPageSize().size(QPageSize::Inch);
    EXPECT_NEAR(previewPaper.width(), paper.width(), 0.01);
    EXPECT_NEAR(previewPaper.height(), paper.height(), 0.01);
    EXPECT_EQ(previewPages, system.Generate(paper.width(), paper.height()).PageCount);
}

TEST(Report, PdfGetsItsTitleAsFileNameAndTheModeOfANewFile) {
    TReportSystem system = NumberedLines(3);
    system.Title = "Lotto 6/49: Drawing List";
    // The slash turns into a space and the colon is dropped: "Lotto 6/49: Drawing List" becomes
    // "Lotto 6 49 Drawing List.pdf".
    EXPECT_EQ(QFileInfo(system.SuggestedPdfFile()).fileName(), "Lotto 6 49 Drawing List.pdf");
    system.Title.clear();
    system.PreviewTitle = "Drawing List Preview";
    // With no Title, the title comes from PreviewTitle with " Preview" removed.
    EXPECT_EQ(system.ReportTitle(), "Drawing List");

    QTemporaryDir dir;
    // With umask 022 a newly created file gets 0644, so the PDF must get the mode of a new file.
    const mode_t previous = ::umask(022);
    const QString path = dir.filePath("mode.pdf");
    const bool written = system.PrintToPdf(path);
    ::umask(previous);
    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(Report, PrintSetupSetsThePaperOfLaterReportsAndPrintsNothing) {
    const QPageSize before = kit::ReportPageSize();
    kit::DialogRecorder recorder;
    recorder.onModal = [](QDialog& dialog) {
        auto* paper = dialog.findChild<QComboBox*>("PaperBox");
        // A5 is chosen through the item data of the paper box, not through its index.
        paper->setCurrentIndex(paper->findData(int(QPageSize::A5)));
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(kit::ShowPrintSetup());
    EXPECT_EQ(kit::ReportPageSize().id(), QPageSize::A5);
    QTemporaryDir dir;
    ASSERT_TRUE(NumberedLines(3).PrintToPdf(dir.filePath("a5.pdf")));
    QFile pdf(dir.filePath("a5.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPageSize(pdf.readAll()), QPageSize(QPageSize::A5).sizePoints());
    // The report printer is shared, so later tests get back the paper they had before.
    kit::ReportPrinter().setPageSize(before);
}

TEST(Report, SetupAndPreviewWindowsKeepTheLayoutRule) {
    for (const double scale : {1.0, 1.5}) {
        const layoutcheck::ScopedFontScale font(scale);
        TReportSystem system = NumberedLines(80);
        system.Title = "Florida Lotto Drawing List";
        kit::DialogRecorder recorder;
        QStringList failures;
        int previews = 0;
        // The same check runs on every modal: the setup window, the preview and the print setup.
        // Only the setup window is accepted, so the print setup changes no paper.
        recorder.onModal = [&](QDialog& dialog) {
            // The preview shows the pages: a data window.
            const bool preview = qobject_cast<kit::TReportPreview*>(&dialog) != nullptr;
            previews += preview ? 1 : 0;
            failures += layoutcheck::CheckLayout(dialog, preview);
            if (dialog.objectName() != "ReportSetup")
                return int(QDialog::Rejected);
            dialog.findChild<QRadioButton*>("PreviewRadio")->setChecked(true);
            return int(QDialog::Accepted);
        };
        system.RunReport();
        kit::ShowPrintSetup();
        // A preview route opens exactly one preview; the layout check is run at font scales 1.0
        // and 1.5.
        EXPECT_EQ(previews, 1);
        EXPECT_TRUE(failures.isEmpty()) << scale << "\n" << failures.join('\n').toStdString();
    }
}
