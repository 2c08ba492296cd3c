// Long printouts on the program's own path. The full 30/6 wheel (593,775 tickets, 4,303 pages,
// 1.2 million text pieces) and two smaller full wheels are printed from the wheel window to a
// PDF file as its Print button does: the setup window answered with a file, the status window
// shown while the pages are made and written. Each run's process peak (VmHWM, reset before the
// run) and its time per page show whether the time grows with the pages alone. The same wheels
// are previewed to their first page painted, and the two phases of the PDF (making the pages,
// writing them) are timed apart.
// Run: ./print_bench (from a Release build: make bench). The files go to $TMPDIR.

#include "bench/ProcessMemory.h"
#include "kit/Dialogs.h"
#include "kit/Report.h"
#include "kit/ReportPages.h"
#include "kit/ReportPreview.h"
#include "play/Wheel.h"
#include "play/core/FullWheel.h"
#include "play/core/WheelFile.h"
#include "shell/LotteryInfo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

using bench::ResetPeak;
using bench::StatusKb;

QTemporaryDir& Folder() {
    static QTemporaryDir dir(QDir::tempPath() + "/printbenchXXXXXX");
    return dir;
}

QString PathOf(const QString& name) {
    return Folder().path() + u'/' + name;
}

// A 6/49 lottery: the wheel printout in three columns, as for most lotteries.
const shell::TLotteryInfo& Lotto() {
    static const shell::TLotteryInfo info = [] {
        shell::TLotteryInfo lotto;
        lotto.GameType = 7;
        lotto.Description = "Lotto 6/49";
        lotto.NumbersDrawn = 6;
        lotto.LowestNumber = 1;
        lotto.HighestNumber = 49;
        return lotto;
    }();
    return info;
}

// The wheel window holding the full wheel of `n` numbers, six per ticket, read from its file.
std::unique_ptr<play::TWheelForm> WheelWindow(int n) {
    static std::map<int, QString> files;
    QString& path = files[n];
    if (path.isEmpty()) {
        path = PathOf(play::FullWheelFileName(6, n));
        play::WriteFullWheel(path, 6, n);
    }
    auto form = std::make_unique<play::TWheelForm>(&Lotto());
    form->LoadWheel(play::ReadWheelFile(path), play::BareFileName(path));
    return form;
}

// The setup window answered: the PDF file `path`, or the preview.
void AnswerSetup(kit::DialogRecorder& recorder, const QString& pdfPath,
                 const std::function<int(QDialog&)>& onOther = {}) {
    recorder.onModal = [pdfPath, onOther](QDialog& dialog) {
        if (dialog.objectName() == "ReportSetup") {
            const bool toFile = !pdfPath.isEmpty();
            dialog.findChild<QRadioButton*>(toFile ? "FileRadio" : "PreviewRadio")
                ->setChecked(true);
            if (toFile)
                dialog.findChild<QLineEdit*>("FileNameEdit")->setText(pdfPath);
            return int(QDialog::Accepted);
        }
        return onOther ? onOther(dialog) : int(QDialog::Rejected);
    };
}

double Least(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// The three full wheels of 20, 25 and 30 numbers, one print a run, three runs, their least.
void WheelSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(20)->Arg(25)->Arg(30)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
    bench->ComputeStatistics("min", Least);
}

// The wheel window's Print to a PDF file, setup and status windows included.
void BM_WheelToPdf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto form = WheelWindow(n);
    const QString pdf = PathOf(QStringLiteral("WHEEL%1.pdf").arg(n));
    kit::DialogRecorder recorder;
    AnswerSetup(recorder, pdf);
    int pages = 0; // the count the status window shows while the pages are written
    recorder.onProgress = [&pages](QDialog& status) {
        pages = std::max(pages, status.findChild<QProgressBar*>()->maximum());
    };
    QFile::remove(pdf);
    ResetPeak();
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        form->PrintButtonClick();
    }
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!QFile::exists(pdf) || !recorder.messages.empty())
        state.SkipWithError("the PDF was not written");
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = ms / pages;
    state.counters["peak_MB"] = static_cast<double>(StatusKb("VmHWM:")) / 1024.0;
    state.counters["pdf_MB"] = static_cast<double>(QFile(pdf).size()) / 1e6;
}
BENCHMARK(BM_WheelToPdf)->Apply(WheelSizes);

// The wheel window's Print to the preview, to its first page painted.
void BM_WheelPreviewFirstPage(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto form = WheelWindow(n);
    kit::DialogRecorder recorder;
    QElapsedTimer clock;
    double firstPage = 0;
    int pages = 0;
    AnswerSetup(recorder, QString(), [&](QDialog& dialog) {
        if (auto* preview = qobject_cast<kit::TReportPreview*>(&dialog)) {
            preview->show();
            preview->View->viewport()->repaint();
            firstPage = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            pages = preview->Pages().PageCount();
        }
        return int(QDialog::Rejected);
    });
    ResetPeak();
    for (auto _ : state) {
        clock.start();
        form->PrintButtonClick();
    }
    if (pages == 0)
        state.SkipWithError("the preview did not open");
    state.counters["pages"] = pages;
    state.counters["first_page_s"] = firstPage;
    state.counters["peak_MB"] = static_cast<double>(StatusKb("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_WheelPreviewFirstPage)->Apply(WheelSizes);

// The two phases of the largest wheel's PDF apart: making the pages, then writing them.
void BM_WheelPhases(benchmark::State& state) {
    auto form = WheelWindow(30);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(kit::ReportPrinter().pageLayout());
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
    double generate = 0, write = 0, recordingMB = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const kit::TReportPages pages =
            form->ReportSystem1.GeneratePages(paper.width(), paper.height());
        generate = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        recordingMB = static_cast<double>(pages.Bytes()) / (1 << 20);
        printer.setOutputFileName(PathOf("PHASES.pdf"));
        clock.start();
        if (!kit::PrintPages(pages, printer))
            state.SkipWithError("the PDF was not written");
        write = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["generate_s"] = generate;
    state.counters["write_s"] = write;
    state.counters["pages_MB"] = recordingMB;
}
BENCHMARK(BM_WheelPhases)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Least);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Letter paper, as most of the program's users print on.
    kit::ReportPrinter().setPageSize(QPageSize(QPageSize::Letter));
#ifndef NDEBUG
    std::printf("***WARNING*** built without optimization: the figures are not the program's\n");
#endif
    std::printf("Files in %s\n", qPrintable(Folder().path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
