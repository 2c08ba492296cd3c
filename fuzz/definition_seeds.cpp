// Makes the seed corpus of the definition target by code: the definitions of a daily Pick 3
// game and of a 6/49 lotto with a bonus number. Usage: fuzz_definition_seeds <folder>.
#include "fuzz/Definitions.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_definition_seeds <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    shell::WriteLotteryInfoFile(folder + "/PICK3.INF", fuzz::Pick3Definition());
    shell::WriteLotteryInfoFile(folder + "/LOTTO.INF", fuzz::LottoDefinition());
    return 0;
}
