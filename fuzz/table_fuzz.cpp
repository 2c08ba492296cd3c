// Fuzz target: a dBASE table file opened and walked as the program does, without an index.
// A damaged table must be refused with the engine's error, never read past its end.
#include "fuzz/FuzzTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::Folder();
    std::remove((folder + "/PICK3.NSX").c_str());
    fuzz::WriteFile(folder + "/PICK3.DBF", data, size);
    fuzz::WalkEveryWay(folder, false);
    return 0;
}
