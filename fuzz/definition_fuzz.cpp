// Fuzz target: a lottery definition (.INF) file read by the definition reader. A damaged
// file must be refused with its message; a definition that is read must be one the
// definition dialog can save and read back as it saved it.
#include "fuzz/FuzzFiles.h"
#include "shell/LotteryInfo.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::Folder() + "/FUZZ.INF";
    fuzz::WriteFile(path, data, size);
    shell::TLotteryInfo info;
    try {
        info = shell::ReadLotteryInfoFile(QString::fromStdString(path));
    } catch (const shell::ELotteryInfoError&) {
        return 0;
    }
    // Saving writes what the code page holds (a byte it lacks reads as U+FFFD and saves as
    // "?"): from then on a save and a read change nothing.
    const QByteArray saved = shell::LotteryInfoToBytes(info);
    QString reason;
    const std::optional<shell::TLotteryInfo> again = shell::LotteryInfoFromBytes(saved, &reason);
    if (!again) {
        fuzz::Fail("a definition that was read is refused once saved: " + reason.toStdString());
    }
    if (shell::LotteryInfoToBytes(*again) != saved) {
        fuzz::Fail("a definition that was read changes when saved and read again");
    }
    return 0;
}
