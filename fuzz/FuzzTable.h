// What the table and index fuzz targets share: a folder of their own, a drawing set made by
// the engine, and the walks the program makes over a drawing table.
#ifndef SORTILAN_FUZZ_FUZZTABLE_H
#define SORTILAN_FUZZ_FUZZTABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A folder for this process: $TMPDIR (or /tmp) / sortilan-fuzz-<pid>, made on first use.
const std::string& Folder();

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> ReadFile(const std::string& path);

// Makes folder/PICK3.DBF with `records` Pick 3 drawings on days in random order (seeded)
// and, when `indexed`, its production index with the date tag, as the program makes them.
void MakeDrawingSet(const std::string& folder, int records, bool indexed, unsigned seed);

// Opens folder/PICK3.DBF shared, as the program does (in date order when it has an index),
// and moves through it every way the program does: top and bottom, walks both ways, go to
// record, key number, count, every field read, then one drawing appended. Errors of the
// engine (damaged files) are the expected outcome and end the walk; anything else is a
// fault.
void WalkEveryWay(const std::string& folder, bool indexed);

} // namespace fuzz

#endif
