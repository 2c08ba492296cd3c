// Fuzz target: a lottery definition (.INF) file read by the definition reader. A damaged
// file must be refused with its message.
#include "shell/LotteryInfo.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/sortilan-fuzz-" +
               std::to_string(::getpid()) + ".INF";
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const shell::TLotteryInfo info = shell::ReadLotteryInfoFile(QString::fromStdString(path));
        volatile std::size_t length = std::size_t(info.Description.size());
        (void)length;
    } catch (const shell::ELotteryInfoError&) {
    }
    return 0;
}
