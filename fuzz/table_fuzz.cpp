// Fuzz target: a dBASE table file opened and walked as the program does, without an index.
// A damaged table must be refused with the engine's error: never read past its end, never
// walked longer than its records, and no record whose deletion flag is neither blank nor
// "*" shown as a drawing.
#include "fuzz/FuzzTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::EngineFolder();
    std::remove((folder + "/PICK3.NSX").c_str());
    fuzz::WriteFile(folder + "/PICK3.DBF", data, size);
    const fuzz::TTableImage image(std::vector<std::uint8_t>(data, data + size));
    fuzz::WalkEveryWay(folder, false, image);
    return 0;
}
