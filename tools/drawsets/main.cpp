// Build-time tool: makes the ready-made drawing file sets from the real drawing histories.
//
//   makedrawsets --driver <libnsxdrv.so> --data <folder> <source.csv>...
//
// Each source becomes <stem>.DBF, <stem>.NSX and <stem>.INF in the data folder. A source
// with a row that does not fit its game is refused with the file and line, and no set is
// made from it; the exit status is then 1.
#include "engine/TblEngine.h"
#include "shell/LotteryInfo.h"
#include "tools/drawsets/DrawSetWriter.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString dataFolder;
    QStringList sources;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--driver" && i + 1 < args.size()) {
            tbl::Env().DriverPath = args[++i].toStdString();
        } else if (args[i] == "--data" && i + 1 < args.size()) {
            dataFolder = args[++i];
        } else {
            sources << args[i];
        }
    }
    if (dataFolder.isEmpty() || sources.isEmpty()) {
        std::fprintf(stderr, "usage: makedrawsets --driver LIB --data FOLDER SOURCE.csv...\n");
        return 2;
    }
    int status = 0;
    for (const QString& source : sources) {
        try {
            const QString stem = drawsets::MakeDrawSet(source, dataFolder);
            std::printf("made %s from %s\n", qPrintable(stem), qPrintable(source));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "makedrawsets: %s\n", error.what());
            status = 1;
        }
    }
    return status;
}
