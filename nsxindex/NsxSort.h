// External merge sort of the (key, record number) items of one index build.
//
// Items are sorted in runs that fit a pool (NsxSortPoolBytes); full runs go to one temporary
// file in the engine's temporary folder and are merged back through a heap over the run
// heads. Equal keys come out in the order they were added. With few enough items
// everything stays in memory and no file is made.
#ifndef SORTILAN_NSXINDEX_NSXSORT_H
#define SORTILAN_NSXINDEX_NSXSORT_H

#include "xbase/NsxAbi.h"

#include <cstdint>

// The pool's size is a tuning value: the order of the items that come out (and so the
// index file written) does not depend on it. Runs hold at most 65,534 items (slot numbers
// are 16-bit). The default of 768 KiB keeps the program's own sets in memory and sorts
// 1,000,000 date keys in 16 runs.
inline constexpr uint32_t kNsxSortPoolBytes = 786432;
inline constexpr uint32_t kNsxSortMaxRunItems = 65534;
uint32_t NsxSortPoolBytes();
void NsxSortSetPoolBytes(uint32_t bytes); // at least 1,024
inline constexpr uint16_t kNsxSortNoPlan = 0xFFFE;
inline constexpr uint32_t kNsxSortMaxRuns = 32250;
inline constexpr uint32_t kNsxSortMergeBytes = 1048576;

// Unsigned byte order of two keys: -1, 0 or 1. Eight-byte keys (dates and numbers) are
// compared as two big-endian words.
inline int NsxCompareKeyBytes(const uint8_t* a, const uint8_t* b, uint16_t length) {
    if (length == 8) {
        uint64_t x;
        uint64_t y;
        __builtin_memcpy(&x, a, 8);
        __builtin_memcpy(&y, b, 8);
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const int c = __builtin_memcmp(a, b, length);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// How keys compare: character keys through the engine's key compare, others as bytes.
struct NsxSortCompare {
    int oem = 0;
    int isChar = 0;
    int exact = 0;
};

// One planned run: its place in the temporary file and its merge buffer.
struct NSXSORTRUN {
    uint8_t* cursor;
    uint8_t* end;
    uint32_t bytesRead;
    uint32_t number;
    uint8_t* ownBuffer; // allocated for this run, or none when it reads into a share of the pool
    uint8_t* buffer;
    uint32_t bufferBytes;
};

// The state of one sort. Allocated by NsxSortOpen, released by NsxSortFree.
struct NSXSORT {
    const NSXCALLBACKS* cb;
    NsxSortCompare compare;
    uint16_t keyLength;
    uint16_t itemSize;
    uint16_t recnoSize;
    uint32_t runCapacity; // b: items per run
    uint32_t runBytes;    // B = b * item size
    uint32_t planned;     // P: runs planned, 0 = one run in memory
    uint32_t runsMade;    // runs counted so far (written or final)
    uint32_t inRun;       // items in the run being filled
    uint8_t* pool;        // the pool; the run storage is its first (b + 1) items
    uint16_t* order;      // b + 1 slot numbers; sorting permutes these, not the items
    NSXSORTRUN* runs;     // P descriptors
    uint32_t* heap;       // run indexes ordered by their heads
    uint32_t runCount;    // runs still merging (heap size)
    int64_t file;         // temporary file (its name removed at once), -1 = none
    char fileName[NSX_PATH_MAX];
    uint32_t nextInMemory; // next sorted slot handed out when everything stayed in memory
    uint32_t lastRun;      // heap top that supplied the last item, UINT32_MAX = none
    bool started;          // the first NsxSortNext has run
    bool inMemory;         // the single run stayed in memory
    bool closed;           // finished or failed: no more items
};

// Plans the runs for `items` items of `keyLength` key bytes and `recnoSize` (4) record
// bytes. *sort receives the new state (none on failure). Returns the planned runs
// (0 = all in memory) or kNsxSortNoPlan when no plan fits (nothing is then held).
uint16_t NsxSortOpen(NSXSORT** sort, const NSXCALLBACKS* cb, uint32_t items, uint16_t keyLength,
                     uint16_t recnoSize, NsxSortCompare compare);
// Adds one item. 0, or negative on failure (the sort is then closed).
int NsxSortAdd(NSXSORT* sort, const uint8_t* key, uint32_t recno);
// *item receives the next item (key then 4-byte little-endian record number), valid until
// the next call, or none at the end. 0, or negative on failure (*item is then none).
int NsxSortNext(NSXSORT* sort, const uint8_t** item);
// Closes and deletes the temporary file and releases every buffer; the state stays and
// gives no more items.
void NsxSortClose(NSXSORT* sort);
// NsxSortClose, then frees the state itself.
void NsxSortFree(NSXSORT* sort);

// The pieces, exposed for the build and for tests.
int NsxSortPlan(NSXSORT* sort, uint32_t runs, uint32_t items);
int NsxSortSpillRun(NSXSORT* sort, uint32_t items, bool final);
int NsxSortFillRun(NSXSORT* sort, uint32_t run);
void NsxSortQuick(NSXSORT* sort, uint16_t* order, uint32_t count);
// 1 when slot a sorts after slot b (key, then place of arrival), else 0.
int NsxSortCompareSlots(const NSXSORT* sort, uint32_t a, uint32_t b);

#endif
