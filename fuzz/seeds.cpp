// Makes the seed corpus of the table and index targets by code: sound drawing sets of a few
// sizes, as the program makes them. Usage: fuzz_seeds <corpus folder>; writes index/ and
// table/ below it.
#include "fuzz/FuzzTable.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const std::string corpus = argv[1];
    std::filesystem::create_directories(corpus + "/index");
    std::filesystem::create_directories(corpus + "/table");
    const std::string& folder = fuzz::EngineFolder();
    for (int records : {0, 1, 40, 300}) {
        // The index target's table is the 300-drawing set of seed 1.
        fuzz::MakeDrawingSet(folder, records, true, 1);
        const std::string name = std::to_string(records);
        std::filesystem::copy_file(folder + "/PICK3.NSX", corpus + "/index/" + name + ".nsx",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(folder + "/PICK3.DBF", corpus + "/table/" + name + ".dbf",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
