// The three ways a report goes out (a PDF file, the printer, the preview) as the user takes
// them: the status window with page n of N, its Cancel, what a cancelled or failed run leaves
// on disk, and the preview window. The printer is a PDF-backed QPrinter, as the print dialog
// gives one when the user prints to a file.
#include "kit/Dialogs.h"
#include "kit/Report.h"
#include "kit/ReportPreview.h"
#include "kit/ReportStatus.h"
#include "tests/kit/ReportFixture.h"

#include "tests/support/LayoutCheck.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

using reportfixture::NumberedLines;

namespace {

enum class Route { Pdf, PrinterToFile, Preview };

const char* RouteName(Route route) {
    switch (route) {
    case Route::Pdf:
        return "pdf";
    case Route::PrinterToFile:
        return "printer";
    case Route::Preview:
        return "preview";
    }
    return "";
}

// Lines that fill `pages` pages of the fixture's body on the report printer's paper.
int LinesForPages(int pages) {
    kit::TBaseReport probe;
    probe.SetMarginTop(1.0);
    probe.SelectFont("Courier New", 12);
    probe.CursorHome();
    const QSizeF paper = kit::ReportPageSize().size(QPageSize::Inch);
    const int perPage = int((paper.height() - 0.5 - 1.0) / probe.LineHeight());
    return perPage * pages;
}

// The report printer writing nothing to a file again when the test ends.
struct PrinterFileReset {
    ~PrinterFileReset() { kit::ReportPrinter().setOutputFileName(QString()); }
};

// Runs a report the way the user would by the route given: the setup window answered, the
// print dialog answered with `file` when the route prints, every status step seen by `step`,
// the preview by `preview`.
struct RouteRun {
    RouteRun(Route runRoute, QString printFile) : route(runRoute), file(std::move(printFile)) {}

    Route route;
    QString file;
    std::function<void(kit::TReportStatus&)> step;
    std::function<void(kit::TReportPreview&)> preview;
    kit::DialogRecorder recorder;
    QStringList statusTexts;
    bool previewOpened = false;

    void Run(const kit::TReportSystem& system) {
        const PrinterFileReset reset;
        recorder.onModal = [this](QDialog& dialog) {
            if (dialog.objectName() == "ReportSetup") {
                const char* radio = route == Route::Pdf             ? "FileRadio"
                                    : route == Route::PrinterToFile ? "PrinterRadio"
                                                                    : "PreviewRadio";
                dialog.findChild<QRadioButton*>(radio)->setChecked(true);
                if (route == Route::Pdf)
                    dialog.findChild<QLineEdit*>("FileNameEdit")->setText(file);
                return int(QDialog::Accepted);
            }
            if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
                print->printer()->setOutputFileName(file);
                return int(QDialog::Accepted);
            }
            if (auto* window = qobject_cast<kit::TReportPreview*>(&dialog)) {
                previewOpened = true;
                if (preview)
                    preview(*window);
            }
            return int(QDialog::Rejected);
        };
        recorder.onProgress = [this](QDialog& dialog) {
            auto& status = static_cast<kit::TReportStatus&>(dialog);
            statusTexts.append(status.StatusLabel->text());
            if (step)
                step(status);
        };
        system.RunReport();
    }
};

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Every step names its page among all; the generated pages count up first, then the printed
// ones of the whole.
TEST(ReportRoutes, StatusShowsEachPageOfTheWholeOnEveryRoute) {
    QTemporaryDir dir;
    for (const Route route : {Route::Pdf, Route::PrinterToFile, Route::Preview}) {
        SCOPED_TRACE(RouteName(route));
        kit::TReportSystem system = NumberedLines(LinesForPages(3));
        system.StatusTitle = "Numbers Status";
        RouteRun run{route, dir.filePath(QString("%1.pdf").arg(RouteName(route)))};
        QString title;
        run.step = [&](kit::TReportStatus& status) { title = status.windowTitle(); };
        int previewPages = 0;
        run.preview = [&](kit::TReportPreview& preview) {
            previewPages = preview.Pages().PageCount();
        };
        run.Run(system);
        EXPECT_EQ(title, "Numbers Status");
        QStringList expected = {"Generating page 1", "Generating page 2", "Generating page 3"};
        if (route != Route::Preview) {
            expected += {"Printing page 1 of 3", "Printing page 2 of 3", "Printing page 3 of 3"};
            EXPECT_TRUE(Contents(run.file).trimmed().endsWith("%%EOF"));
        } else {
            EXPECT_EQ(previewPages, 3);
        }
        EXPECT_EQ(run.statusTexts, expected);
        EXPECT_TRUE(run.recorder.messages.empty());
    }
}

struct CancelCase {
    Route route;
    QString at; // the status text at which Cancel is pressed
};

void PrintTo(const CancelCase& c, std::ostream* os) {
    *os << RouteName(c.route) << " at " << c.at.toStdString();
}

class ReportCancel : public testing::TestWithParam<CancelCase> {};

// Cancel stops the report at the next page, in either phase: nothing more is generated or
// printed, no message follows, the file that was there is left as it was and nothing else is
// left beside it; a cancelled preview does not open.
TEST_P(ReportCancel, StopsAtTheNextPageAndLeavesTheOldFile) {
    const CancelCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    WriteFile(path, "the old report");
    int printed = 0;
    const int pages = 40;
    kit::TReportSystem system = NumberedLines(LinesForPages(pages), &printed);
    RouteRun run{c.route, path};
    run.step = [&](kit::TReportStatus& status) {
        if (status.StatusLabel->text() == c.at)
            status.CancelBtn->click();
    };
    run.Run(system);

    ASSERT_TRUE(run.statusTexts.contains(c.at));
    EXPECT_EQ(run.statusTexts.last(), c.at) << "a step came after Cancel";
    EXPECT_EQ(Contents(path), "the old report");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
    EXPECT_TRUE(run.recorder.messages.empty());
    EXPECT_FALSE(run.previewOpened);
    if (c.at.startsWith("Generating")) { // the body ended with the page at hand
        EXPECT_LT(printed, LinesForPages(4));
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, ReportCancel,
                         testing::Values(CancelCase{Route::Pdf, "Generating page 3"},
                                         CancelCase{Route::Pdf, "Printing page 3 of 40"},
                                         CancelCase{Route::PrinterToFile, "Generating page 3"},
                                         CancelCase{Route::PrinterToFile, "Printing page 3 of 40"},
                                         CancelCase{Route::Preview, "Generating page 3"}));

// Escape or the window's close box cancel as the button does.
TEST(ReportRoutes, ClosingTheStatusWindowCancels) {
    QTemporaryDir dir;
    RouteRun run{Route::Pdf, dir.filePath("closed.pdf")};
    run.step = [](kit::TReportStatus& status) {
        if (status.StatusLabel->text() == "Printing page 2 of 5")
            status.close();
    };
    run.Run(NumberedLines(LinesForPages(5)));
    EXPECT_EQ(run.statusTexts.last(), "Printing page 2 of 5");
    EXPECT_FALSE(QFile::exists(dir.filePath("closed.pdf")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A write that fails on the way (here the file size limit, as a full disk would) is an error
// with the file's name, never a success; the old file stays and no partial file is left.
TEST(ReportRoutes, AFailedWriteIsReportedAndLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.pdf");
    WriteFile(path, "the old report");
    const kit::TReportSystem system = NumberedLines(LinesForPages(60));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool written = system.PrintToPdf(path, &error);
    RouteRun run{Route::Pdf, path};
    run.Run(system);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, "Could not write the file " + path + ".");
    ASSERT_EQ(run.recorder.messages.size(), 1u);
    EXPECT_EQ(run.recorder.messages[0].text, error);
    EXPECT_EQ(Contents(path), "the old report");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"big.pdf"});
}

// The preview opens on the first page of all, moves between pages from its bar and paints
// the page it shows.
TEST(ReportRoutes, PreviewShowsEveryPageAndMovesBetweenThem) {
    RouteRun run{Route::Preview, QString()};
    QStringList shown;
    bool inked = false;
    run.preview = [&](kit::TReportPreview& preview) {
        preview.show();
        const auto where = [&] {
            shown.append(
                QString("%1 %2").arg(preview.PageBox->value()).arg(preview.View->CurrentPage()));
        };
        where();
        preview.NextBtn->click();
        where();
        preview.LastBtn->click();
        where();
        preview.PageBox->setValue(2);
        where();
        preview.ZoomBox->setValue(50);
        where();
        const QImage image = preview.View->viewport()->grab().toImage();
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qGray(image.pixel(x, y)) < 64;
    };
    run.Run(NumberedLines(LinesForPages(4)));
    ASSERT_TRUE(run.previewOpened);
    EXPECT_EQ(shown, (QStringList{"1 1", "2 2", "4 4", "2 2", "2 2"}));
    EXPECT_TRUE(inked) << "the page shows no text";
}

// The preview's Print button prints the report again on the printer the user picks, under
// the status window, with the preview still open.
TEST(ReportRoutes, PreviewPrintsOnThePrinter) {
    QTemporaryDir dir;
    RouteRun run{Route::Preview, dir.filePath("printed.pdf")};
    run.preview = [](kit::TReportPreview& preview) { preview.PrintBtn->click(); };
    run.Run(NumberedLines(LinesForPages(2)));
    ASSERT_TRUE(run.previewOpened);
    EXPECT_TRUE(Contents(run.file).trimmed().endsWith("%%EOF"));
    EXPECT_EQ(run.statusTexts,
              (QStringList{"Generating page 1", "Generating page 2", "Generating page 1",
                           "Generating page 2", "Printing page 1 of 2", "Printing page 2 of 2"}));
}

TEST(ReportRoutes, StatusAndPreviewWindowsKeepTheLayoutRule) {
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const layoutcheck::ScopedFontScale font(scale);
        QStringList failures;
        RouteRun run{Route::Preview, QString()};
        run.step = [&](kit::TReportStatus& status) {
            if (status.StatusLabel->text() == "Generating page 1")
                failures += layoutcheck::CheckLayout(status, false);
        };
        run.preview = [&](kit::TReportPreview& preview) {
            // The page view is no item view the check knows; it is checked for growing here.
            failures += layoutcheck::CheckLayout(preview, false);
            const QSize before = preview.View->size();
            preview.resize(preview.size() * 3 / 2);
            QApplication::processEvents();
            if (preview.View->width() <= before.width() ||
                preview.View->height() <= before.height())
                failures << "the page view does not grow with the preview";
        };
        run.Run(NumberedLines(LinesForPages(2)));
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
}
