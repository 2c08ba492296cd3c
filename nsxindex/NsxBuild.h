// Creating, building and rebuilding tags.
//
// A build reads every record of the table into the external merge sort, then writes the
// sorted keys bottom-up into full pages, each page written once, the root last. The pages go
// straight to the file they are built into (the index itself, or a new file that replaces it
// by rename), never through a tag's page cache.
#ifndef SORTILAN_NSXINDEX_NSXBUILD_H
#define SORTILAN_NSXINDEX_NSXBUILD_H

#include "nsxindex/NsxInternal.h"
#include "nsxindex/NsxSort.h"

#include <cstdint>

inline constexpr uint32_t kNsxBuildReadBytes = 64512;
// Consecutive pages collected before one write.
inline constexpr uint32_t kNsxBuildWritePages = 16;
// Slots of the task record that hold the build and the sort under way.
inline constexpr int kNsxBuildStateSlot = 0;
inline constexpr int kNsxSortStateSlot = 1;

// The state of one tag build, held in the task record while it runs.
struct NSXBUILD {
    WORKAREA* wa;
    NSXTAG* tag;
    int64_t handle;     // file the tree is written to
    uint64_t firstPage; // where the tree starts
    uint64_t nextPage;  // next page offset to write; the root after the build
    uint32_t root;
    uint32_t recordCount;
    uint8_t recnoWidth; // bytes per record number in leaves: 3 above 65,535 records
    uint16_t keyLength;
    uint16_t itemSize; // key and 4-byte record number
    uint16_t fanout;   // F: entries of a full branch page
    uint16_t height;   // H: level buffers, level 0 the leaf being filled
    uint8_t* levels;   // H pages
    uint16_t highest;  // highest branch level in use, 0 = none
    uint8_t* prevKey;  // previous key and its record number
    uint16_t lastEntrySize;
    bool firstKey;
    uint32_t keysRead;
    uint8_t* current; // the item being added (a copy: the sort's item moves on)
    uint8_t* readBuffer;
    uint32_t readBytes;
    NSXSORT* sort;
    NsxSortCompare compare;
    void* progressWindow;
    int lastPercent;
    uint8_t* pending; // consecutive pages waiting to be written
    uint64_t pendingFirst;
    uint32_t pendingCount;
};

// Sets up a build of `tag` over `recordCount` records into `handle`, the tree starting at
// `firstPage`, and enters it in the task record. None on failure (error raised).
NSXBUILD* NsxBuildBegin(WORKAREA* wa, NSXTAG* tag, int64_t handle, uint64_t firstPage,
                        uint32_t recordCount);
// Frees the build and its sort and clears the task record's slots.
void NsxBuildEnd(NSXBUILD* build);
// Branch fan-out F and level count H for the build's key length and record count.
void NsxBuildFanout(NSXBUILD* build);

// Phase 1: reads the records into the sort (0 to 50 %). 0, or -1 on failure.
int NsxBuildRead(NSXBUILD* build);
// Phase 2: writes the sorted keys into pages (50 to 100 %); build->root is the root.
// 0, or -1 on failure.
int NsxBuildWrite(NSXBUILD* build);
// Adds one sorted key; `last` when no key follows it. 0, or negative on failure.
int NsxBuildAddKey(NSXBUILD* build, const uint8_t* key, uint32_t recno, bool last);
// Writes the full leaf and puts the key into the branch levels. 0, or negative on failure.
int NsxBuildPushKey(NSXBUILD* build, const uint8_t* key, uint32_t recno);
// Writes the leaf being filled and every branch level; the offset of the root, 0 on failure.
// Without levels (no keys) it writes one empty root leaf.
uint32_t NsxBuildFinish(NSXBUILD* build, bool withLevels);

// Creates (or replaces) the tag the request describes in the index file at `path`. `ix` is
// the file when it is already open on the work area. The new tag, entered in the order list
// as the controlling order, or none on failure (the file then as it was, a new file gone).
NSXTAG* NsxTagCreate(WORKAREA* wa, const char* path, bool production, const DBORDERCREATEINFO* info,
                     NSXINDEX* ix);

// The index file path a create request names, and whether it is the production index.
bool NsxCreatePath(const WORKAREA* wa, const char* indexName, char* path, bool* production);

#endif
