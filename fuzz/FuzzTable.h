// What the table and index fuzz targets share: the engine set up in the process's folder, a
// drawing set made by the engine, and the walks the program makes over a drawing table.
//
// A walk that goes on longer than the files allow is a failure, not a stop: the walks count
// every record they pass and abort (so that libFuzzer reports the input) once the count
// passes what the table's records, or the index file's pages, can hold. Every record a walk
// or the grid's list stands on is handed to a check of the caller's, which compares it with
// the table file's own bytes.
#ifndef SORTILAN_FUZZ_FUZZTABLE_H
#define SORTILAN_FUZZ_FUZZTABLE_H

#include "fuzz/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The process's folder (Folder()), with the engine set up to keep its sort files there and
// to load the fuzz build's index driver.
const std::string& EngineFolder();

// Makes folder/PICK3.DBF with `records` Pick 3 drawings on days in random order (seeded)
// and, when `indexed`, its production index with the date tag, as the program makes them.
void MakeDrawingSet(const std::string& folder, int records, bool indexed, unsigned seed);

// The records of a table file as its bytes hold them, to judge what the engine returns.
class TTableImage {
public:
    explicit TTableImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Records the header counts (0 when the header is too short to say).
    std::uint32_t RecordCount() const;
    // Fails unless `recno` is a record of the file whose deletion flag is blank: a deleted
    // record is hidden (unless it was asked for by its number), and a record whose flag is
    // neither blank nor "*" is damage.
    void CheckShown(std::uint32_t recno, const char* where, bool askedFor = false) const;

private:
    std::vector<std::uint8_t> bytes_;
};

// Opens folder/PICK3.DBF shared, as the program does (in date order when it has an index),
// and moves through it every way the program does: both directions from top and bottom by
// one record and by more, the drawing editor's go to a position, go to a record's key, the
// key number at several places, the grid's record list with its rows' fields, the charts'
// walk over the recent drawings, every field read, then one drawing appended. Each walk
// stops at the engine's error (a damaged file: what the program shows the user) and the
// next one starts. A walk fails when it passes more records than the table counts (natural
// order) or than the index file, as it stands once opened, can hold keys. `table` judges
// every record shown.
void WalkEveryWay(const std::string& folder, bool indexed, const TTableImage& table);

// The most keys an index file of `bytes` bytes can hold: every page a leaf of the smallest
// entries.
std::int64_t MostIndexKeys(std::uintmax_t bytes);

} // namespace fuzz

#endif
