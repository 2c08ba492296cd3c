// makewheels: writes the ready-made full wheels into a wheels folder.
//   makewheels <wheels folder>
// 3 and 4 numbers per ticket up to 9 numbers, 5, 6 and 7 per ticket up to 20 numbers, and
// 30 numbers 6 per ticket, each named "FULL" + n with the full-wheel extension.
#include "play/core/FullWheel.h"
#include "play/core/WheelFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makewheels <wheels folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "makewheels: cannot make %s\n", argv[1]);
        return 1;
    }
    struct Range {
        int K, FirstN, LastN;
    };
    // A wheel of k numbers in one ticket is no wheel: each range starts at k + 1 numbers.
    const Range ranges[] = {{3, 4, 9}, {4, 5, 9}, {5, 6, 20}, {6, 7, 20}, {7, 8, 20}, {6, 30, 30}};
    try {
        for (const Range& range : ranges)
            for (int n = range.FirstN; n <= range.LastN; ++n)
                play::WriteFullWheel(QDir(folder).filePath(play::FullWheelFileName(range.K, n)),
                                     range.K, n);
    } catch (const play::EPlayFileError& error) {
        std::fprintf(stderr, "makewheels: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
