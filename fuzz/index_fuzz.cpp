// Fuzz target: an index file beside a sound drawing table, walked every way the program
// walks it. Every damage must end in the engine's error, never a crash, a read past a
// buffer, or a walk longer than the index file's pages can hold keys.
#include "fuzz/FuzzTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The table every index case pairs with: the 300-drawing set of seed 1.
    static const fuzz::TTableImage image = [] {
        fuzz::MakeDrawingSet(fuzz::EngineFolder(), 300, true, 1);
        return fuzz::TTableImage(fuzz::ReadFile(fuzz::EngineFolder() + "/PICK3.DBF"));
    }();
    const std::string& folder = fuzz::EngineFolder();
    fuzz::WriteFile(folder + "/PICK3.DBF", image.Bytes().data(), image.Bytes().size());
    fuzz::WriteFile(folder + "/PICK3.NSX", data, size);
    fuzz::WalkEveryWay(folder, true, image);
    return 0;
}
