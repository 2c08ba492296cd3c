// Fuzz target: an index file beside a sound drawing table, walked every way the program
// walks it. Every damage must end in the engine's error, never a crash, a hang or a read
// past a buffer.
#include "fuzz/FuzzTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> table = [] {
        fuzz::MakeDrawingSet(fuzz::Folder(), 300, true, 1);
        return fuzz::ReadFile(fuzz::Folder() + "/PICK3.DBF");
    }();
    const std::string& folder = fuzz::Folder();
    fuzz::WriteFile(folder + "/PICK3.DBF", table.data(), table.size());
    fuzz::WriteFile(folder + "/PICK3.NSX", data, size);
    fuzz::WalkEveryWay(folder, true);
    return 0;
}
