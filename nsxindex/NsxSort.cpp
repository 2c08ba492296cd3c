/*
 * Sorts fixed-size items, each a key followed by a four-byte little-endian record number, in a
 * memory pool and, when they do not fit, in a temporary file. NsxSortOpen plans how many runs the
 * expected item count needs. NsxSortAdd fills the pool slot by slot and writes each full run,
 * sorted, to the file at run number times runBytes. The first NsxSortNext sorts the last run: if
 * it is the only one, items are served from the pool through the order permutation; otherwise the
 * file's runs are merged through a heap of run numbers, each run read back through its own buffer.
 * NsxSortClose releases the file and memory, and NsxSortFree also frees the structure.
 */
#include "nsxindex/NsxSort.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

// Value of lastRun while no run's head has been handed out, so NsxSortNext has nothing to advance.
constexpr uint32_t kNoRun = UINT32_MAX;
constexpr int kNameTries = 100;
// Ranges whose hi minus lo is below this, i.e. up to 12 items, are finished by insertion sort.
constexpr uint32_t kInsertionSortRange = 12;

// The pool holds runCapacity + 1 slots; the last one is the spare used by ReorderRun. The size_t
// cast keeps the slot-times-size product from wrapping at 32 bits.
uint8_t* SlotAt(const NSXSORT* s, uint32_t slot) {
    return s->pool + static_cast<size_t>(slot) * s->itemSize;
}

// Shared by every sort; NsxSortOpen allocates a pool of this size and NsxSortPlan checks run
// capacity against it.
uint32_t g_poolBytes = kNsxSortPoolBytes;

int CompareKeys(const NSXSORT* s, const uint8_t* a, const uint8_t* b) {
    // Date and number keys are stored so that their bytes sort as their values: they are
    // compared here without a call into the engine; character keys follow its collation.
    if (!s->compare.isChar)
        return NsxCompareKeyBytes(a, b, s->keyLength);
    return s->cb->CompareKeys(a, b, s->keyLength, s->compare.oem, s->compare.isChar,
                              s->compare.exact);
}

// 1 when the head of run a sorts after the head of run b: key first, then the run's place
// in the file, so that equal keys come out in the order they were added.
bool RunAfter(const NSXSORT* s, uint32_t a, uint32_t b) {
    const NSXSORTRUN& ra = s->runs[a];
    const NSXSORTRUN& rb = s->runs[b];
    const int c = CompareKeys(s, ra.cursor, rb.cursor);
    if (c != 0) {
        return c > 0;
    }
    // Runs are numbered in the order they were spilled, so the lower number holds the
    // earlier-added item.
    return ra.number > rb.number;
}

// Min-heap of run numbers over heap[0..runCount): the root is the run whose head sorts first. The
// entry at `at` is carried down while it sorts after its earlier-sorting child, whose entry moves
// up into the gap.
void HeapSiftDown(NSXSORT* s, uint32_t at) {
    uint32_t* heap = s->heap;
    const uint32_t n = s->runCount;
    const uint32_t moving = heap[at];
    for (;;) {
        uint32_t child = 2 * at + 1;
        if (child >= n) {
            break;
        }
        // Take the right child when the left one's head sorts after it.
        if (child + 1 < n && RunAfter(s, heap[child], heap[child + 1])) {
            ++child;
        }
        if (!RunAfter(s, moving, heap[child])) {
            break;
        }
        heap[at] = heap[child];
        at = child;
    }
    heap[at] = moving;
}

// Only buffers the merge allocated are freed; buffers pointing into the pool are left alone.
void FreeRunBuffers(NSXSORT* s) {
    if (s->runs == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < s->planned; ++i) {
        if (s->runs[i].ownBuffer != nullptr) {
            s->cb->Free(s->runs[i].ownBuffer);
            s->runs[i].ownBuffer = nullptr;
        }
    }
}

// Run buffers go first because FreeRunBuffers reads the runs array. The pool and the file stay;
// NsxSortClose releases them.
void ReleasePlan(NSXSORT* s) {
    FreeRunBuffers(s);
    if (s->order != nullptr) {
        s->cb->Free(s->order);
        s->order = nullptr;
    }
    if (s->runs != nullptr) {
        s->cb->Free(s->runs);
        s->runs = nullptr;
    }
    if (s->heap != nullptr) {
        s->cb->Free(s->heap);
        s->heap = nullptr;
    }
}

// Closes but does not free the sort, so later calls see closed and refuse, and -1 is passed up to
// the caller.
int Fail(NSXSORT* s) {
    NsxSortClose(s);
    return -1;
}

// Directory: the task's tempDir, else TMPDIR, else /tmp. Name: directory, a slash if needed, "66"
// and six digits from the clock plus the attempt. For example, base 123456 on attempt 2 gives
// "/tmp/66123458", and base 999999 on attempt 1 wraps to "/tmp/66000000".
int CreateTemporaryFile(NSXSORT* s) {
    const NSXTASK* task = s->cb->Task != nullptr ? s->cb->Task() : nullptr;
    const char* dir = task != nullptr && task->tempDir[0] != '\0' ? task->tempDir : nullptr;
    if (dir == nullptr) {
        dir = std::getenv("TMPDIR");
    }
    if (dir == nullptr || *dir == '\0') {
        dir = "/tmp";
    }
    const size_t dirLength = std::strlen(dir);
    const char* separator = dirLength > 0 && dir[dirLength - 1] == '/' ? "" : "/";
    const uint32_t base = static_cast<uint32_t>(std::time(nullptr) % 1000000);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const int written =
            std::snprintf(s->fileName, sizeof s->fileName, "%s%s66%06u", dir, separator,
                          static_cast<unsigned>((base + attempt) % 1000000));
        // A name that fails or does not fit the buffer ends the tries, since later names have the
        // same length.
        if (written < 0 || static_cast<size_t>(written) >= sizeof s->fileName) {
            break;
        }
        // A name in use is passed over without trying it: a failed create raises its
        // error, which would be reported although the next name serves.
        if (s->cb->FileExists != nullptr && s->cb->FileExists(s->fileName)) {
            continue;
        }
        const int64_t handle = s->cb->FileCreate(s->fileName, 1);
        if (handle >= 0) {
            // The name goes at once: the handle keeps the file until it is closed, so that a
            // process killed during a build leaves nothing behind.
            s->file = handle;
            s->cb->FileDelete(s->fileName);
            s->fileName[0] = '\0';
            return 0;
        }
    }
    // Reached when all tries are used up or a name was too long; error 1600 carries the last name
    // formed.
    s->cb->RaiseErrorText(1600, s->fileName);
    s->fileName[0] = '\0';
    return -1;
}

// Puts the items of the run into sorted order in the storage itself, following each cycle
// of the permutation through the spare slot, so the run is written in one piece.
void ReorderRun(NSXSORT* s, uint32_t count) {
    // order[j] names the slot whose item belongs at position j. For example, order [2,0,1] moves
    // item 0 to the spare, item 2 to slot 0, item 1 to slot 2, and the spare to slot 1. Each
    // visited entry is reset to j, so order ends as the identity and no cycle is followed twice.
    uint8_t* spare = SlotAt(s, s->runCapacity);
    const size_t size = s->itemSize;
    uint16_t* order = s->order;
    for (uint32_t k = 0; k < count; ++k) {
        if (order[k] == k) {
            continue;
        }
        std::memcpy(spare, SlotAt(s, k), size);
        uint32_t j = k;
        for (;;) {
            const uint32_t from = order[j];
            order[j] = static_cast<uint16_t>(j);
            if (from == k) {
                std::memcpy(SlotAt(s, j), spare, size);
                break;
            }
            std::memcpy(SlotAt(s, j), SlotAt(s, from), size);
            j = from;
        }
    }
}

// All runs are on file by now, so the pool can be divided among their buffers. perShare is the
// number of items each run's share of the pool holds; for example, runBytes 60000, 4 runs and
// 12-byte items give 1250.
int SetUpMerge(NSXSORT* s) {
    const uint32_t runs = s->runsMade;
    const uint32_t perShare = s->runBytes / runs / s->itemSize;
    bool ownBuffers = false;
    uint32_t ownBytes = 0;
    // With more than 9 items per share, whole-run buffers are tried first when the runs together
    // stay under kNsxSortMergeBytes; if that is not so or an allocation fails, the pool shares are
    // used.
    if (perShare > 9) {
        if (static_cast<uint64_t>(runs) * s->runBytes < kNsxSortMergeBytes) {
            ownBuffers = true;
            ownBytes = s->runBytes;
            for (uint32_t i = 0; i < runs && ownBuffers; ++i) {
                s->runs[i].ownBuffer = static_cast<uint8_t*>(s->cb->Alloc(ownBytes + 1));
                ownBuffers = s->runs[i].ownBuffer != nullptr;
            }
            if (!ownBuffers) {
                FreeRunBuffers(s);
            }
        }
        if (!ownBuffers) {
            for (uint32_t i = 0; i < runs; ++i) {
                // Shares do not overlap: runs times perShare items never exceeds runCapacity.
                s->runs[i].buffer = SlotAt(s, i * perShare);
                s->runs[i].bufferBytes = perShare * s->itemSize;
            }
        }
    } else {
        // Shares this small would mean many tiny reads, so each run gets an allocated
        // kNsxSortMergeBytes / runs; no buffer at all is error 4000.
        const uint32_t items = kNsxSortMergeBytes / runs / s->itemSize;
        ownBuffers = items > 0;
        ownBytes = items * s->itemSize;
        for (uint32_t i = 0; i < runs && ownBuffers; ++i) {
            s->runs[i].ownBuffer = static_cast<uint8_t*>(s->cb->Alloc(ownBytes + 1));
            ownBuffers = s->runs[i].ownBuffer != nullptr;
        }
        if (!ownBuffers) {
            s->cb->RaiseError(4000);
            return Fail(s);
        }
    }
    if (ownBuffers) {
        for (uint32_t i = 0; i < runs; ++i) {
            s->runs[i].buffer = s->runs[i].ownBuffer;
            s->runs[i].bufferBytes = ownBytes;
        }
    }
    // Each run's first buffer is read and only runs that yield items enter the heap; the loop
    // below then heapifies from the last parent up.
    s->runCount = 0;
    for (uint32_t i = 0; i < runs; ++i) {
        const int filled = NsxSortFillRun(s, i);
        if (filled < 0) {
            return -1;
        }
        if (filled > 0) {
            s->heap[s->runCount++] = i;
        }
    }
    for (uint32_t i = s->runCount / 2; i-- > 0;) {
        HeapSiftDown(s, i);
    }
    // Nothing handed out yet, so the first NsxSortNext takes the root without advancing any run.
    s->lastRun = kNoRun;
    return 0;
}

// Eight-byte keys compared as bytes (dates and numbers): (key, slot) pairs sorted whole. The pairs
// order exactly as the slots compare, so the permutation is the one the general sort makes. False
// when the pairs cannot be allocated.
bool SortDateKeys(NSXSORT* sort, uint16_t* order, uint32_t count) {
    // One 128-bit number per item: the key's bytes as a big-endian word above the slot.
    using Pair = unsigned __int128;
    auto* pairs = static_cast<Pair*>(sort->cb->Alloc(count * sizeof(Pair)));
    if (pairs == nullptr) {
        return false;
    }
    for (uint32_t k = 0; k < count; ++k) {
        uint64_t key;
        std::memcpy(&key, SlotAt(sort, order[k]), 8);
        // Byte-swapping the loaded word makes integer order match byte order of the key, and the
        // slot in the low 16 bits breaks ties by slot as NsxSortCompareSlots does.
        pairs[k] = Pair(__builtin_bswap64(key)) << 16 | order[k];
    }
    std::sort(pairs, pairs + count);
    for (uint32_t k = 0; k < count; ++k) {
        // The low 16 bits are the slot number.
        order[k] = static_cast<uint16_t>(pairs[k]);
    }
    sort->cb->Free(pairs);
    return true;
}

} // namespace

uint32_t NsxSortPoolBytes() {
    return g_poolBytes;
}

void NsxSortSetPoolBytes(uint32_t bytes) {
    // Sizes under 1024 are raised to 1024; only pools allocated after the call are affected.
    g_poolBytes = bytes < 1024 ? 1024 : bytes;
}

// Returns 1 when slot a sorts after slot b, else 0; equal keys fall back to slot number, so two
// different slots never compare equal and the earlier-added item comes first.
int NsxSortCompareSlots(const NSXSORT* sort, uint32_t a, uint32_t b) {
    const int c = CompareKeys(sort, SlotAt(sort, a), SlotAt(sort, b));
    if (c != 0) {
        return c > 0 ? 1 : 0;
    }
    return a > b ? 1 : 0;
}

// Capacity is items per run, rounded up: 1000 items over 3 runs give 334. Zero runs means one
// in-memory run of all items, at least 1. The pool must also fit the spare slot.
int NsxSortPlan(NSXSORT* sort, uint32_t runs, uint32_t items) {
    const uint32_t capacity =
        runs == 0 ? (items == 0 ? 1 : items) : items / runs + (items % runs != 0 ? 1 : 0);
    if (static_cast<uint64_t>(capacity + 1) * sort->itemSize > g_poolBytes ||
        capacity > kNsxSortMaxRunItems) {
        return -1;
    }
    sort->order = static_cast<uint16_t*>(sort->cb->Alloc((capacity + 1) * sizeof(uint16_t)));
    // With zero runs, planned stays 0, so adding more than the planned items later raises error
    // 5800.
    if (runs > 0) {
        sort->runs = static_cast<NSXSORTRUN*>(sort->cb->Alloc(runs * sizeof(NSXSORTRUN)));
        sort->heap = static_cast<uint32_t*>(sort->cb->Alloc(runs * sizeof(uint32_t)));
    }
    if (sort->order == nullptr || (runs > 0 && (sort->runs == nullptr || sort->heap == nullptr))) {
        ReleasePlan(sort);
        return -1;
    }
    for (uint32_t i = 0; i <= capacity; ++i) {
        sort->order[i] = static_cast<uint16_t>(i);
    }
    sort->runCapacity = capacity;
    sort->runBytes = capacity * sort->itemSize;
    sort->planned = runs;
    return 0;
}

uint16_t NsxSortOpen(NSXSORT** sort, const NSXCALLBACKS* cb, uint32_t items, uint16_t keyLength,
                     uint16_t recnoSize, NsxSortCompare compare) {
    *sort = nullptr;
    // Keys must be 1 to 250 bytes and record numbers 4 bytes; otherwise no sort is made and *sort
    // stays null.
    if (keyLength == 0 || keyLength > 250 || recnoSize != 4) {
        return kNsxSortNoPlan;
    }
    auto* s = static_cast<NSXSORT*>(cb->Alloc(sizeof(NSXSORT)));
    if (s == nullptr) {
        return kNsxSortNoPlan;
    }
    s->cb = cb;
    s->compare = compare;
    s->keyLength = keyLength;
    s->recnoSize = recnoSize;
    s->itemSize = static_cast<uint16_t>(keyLength + recnoSize);
    s->file = -1;
    s->lastRun = kNoRun;
    s->pool = static_cast<uint8_t*>(cb->Alloc(g_poolBytes));
    bool planned = s->pool != nullptr && NsxSortPlan(s, 0, items) == 0;
    // The same fit test as NsxSortPlan, so a plan for k runs fails there only on allocation, and
    // the loop then goes on to more runs.
    for (uint32_t k = 2; !planned && s->pool != nullptr && k <= kNsxSortMaxRuns; ++k) {
        const uint32_t capacity = items / k + (items % k != 0 ? 1 : 0);
        if (static_cast<uint64_t>(capacity + 1) * s->itemSize <= g_poolBytes &&
            capacity <= kNsxSortMaxRunItems) {
            planned = NsxSortPlan(s, k, items) == 0;
        }
    }
    if (!planned) {
        NsxSortFree(s);
        return kNsxSortNoPlan;
    }
    *sort = s;
    // Zero means a single in-memory run; otherwise the number of runs planned.
    return static_cast<uint16_t>(s->planned);
}

int NsxSortAdd(NSXSORT* sort, const uint8_t* key, uint32_t recno) {
    if (sort->closed || sort->started) {
        return -1;
    }
    // A full run is spilled only when the next item arrives, so the last run is always left for
    // NsxSortNext to spill as final.
    if (sort->inRun == sort->runCapacity) {
        if (NsxSortSpillRun(sort, sort->inRun, false) < 0) {
            return -1;
        }
        sort->inRun = 0;
    }
    uint8_t* slot = SlotAt(sort, sort->inRun);
    std::memcpy(slot, key, sort->keyLength);
    uint8_t* number = slot + sort->keyLength;
    // Stored low byte first whatever the host's byte order.
    number[0] = static_cast<uint8_t>(recno);
    number[1] = static_cast<uint8_t>(recno >> 8);
    number[2] = static_cast<uint8_t>(recno >> 16);
    number[3] = static_cast<uint8_t>(recno >> 24);
    ++sort->inRun;
    return 0;
}

int NsxSortSpillRun(NSXSORT* sort, uint32_t items, bool final) {
    ++sort->runsMade;
    // The slot numbers are reset before every run: the previous run left them permuted.
    for (uint32_t i = 0; i < items; ++i) {
        sort->order[i] = static_cast<uint16_t>(i);
    }
    // The run is sorted through the order permutation; the items stay in their slots until
    // ReorderRun.
    NsxSortQuick(sort, sort->order, items);
    // A single run is never written: NsxSortNext reads it from the pool in order.
    if (final && sort->runsMade == 1) {
        sort->inMemory = true;
        sort->nextInMemory = 0;
        return 0;
    }
    if (sort->runsMade > sort->planned) {
        sort->cb->RaiseError(5800);
        return Fail(sort);
    }
    if (sort->file < 0 && CreateTemporaryFile(sort) < 0) {
        return Fail(sort);
    }
    // Each run has a fixed region of runBytes in the file; only the last may be shorter.
    ReorderRun(sort, items);
    const uint32_t run = sort->runsMade - 1;
    const uint32_t bytes = items * sort->itemSize;
    const int64_t written = sort->cb->FileWrite(
        sort->file, static_cast<uint64_t>(run) * sort->runBytes, sort->pool, bytes);
    if (written != static_cast<int64_t>(bytes)) {
        sort->cb->RaiseError(2500);
        return Fail(sort);
    }
    // The number sets where FillRun reads the run and breaks ties between runs in the merge.
    sort->runs[run].number = run;
    if (final) {
        return SetUpMerge(sort);
    }
    return 0;
}

// Returns 1 when the run's buffer holds new items, 0 when the run is used up, and -1 after a read
// error, which closes the sort.
int NsxSortFillRun(NSXSORT* sort, uint32_t run) {
    NSXSORTRUN& r = sort->runs[run];
    if (r.bytesRead >= sort->runBytes) {
        return 0;
    }
    uint32_t want = sort->runBytes - r.bytesRead;
    if (want > r.bufferBytes) {
        want = r.bufferBytes;
    }
    // Reads continue where the previous read of this run stopped, at most one buffer at a time.
    const uint64_t offset = static_cast<uint64_t>(r.number) * sort->runBytes + r.bytesRead;
    const int64_t got = sort->cb->FileRead(sort->file, offset, r.buffer, want);
    if (got < 0 || got % sort->itemSize != 0 || got > want) {
        sort->cb->RaiseError(2100);
        return Fail(sort);
    }
    // A short read means the run ends here (only the last run is shorter than the others).
    r.bytesRead = got < want ? sort->runBytes : r.bytesRead + static_cast<uint32_t>(got);
    // An empty read marks the run finished above and leaves cursor and end untouched.
    if (got == 0) {
        return 0;
    }
    r.cursor = r.buffer;
    r.end = r.buffer + got;
    return 1;
}

void NsxSortQuick(NSXSORT* sort, uint16_t* order, uint32_t count) {
    if (count < 2) {
        return;
    }
    // Tables are most often stored in key order (drawings by date): a run that is already in
    // order is found in one pass and left as it is.
    uint32_t sorted = 1;
    // Since no two slots compare equal, this counts the prefix that is strictly in order.
    while (sorted < count && NsxSortCompareSlots(sort, order[sorted - 1], order[sorted]) == 0) {
        ++sorted;
    }
    if (sorted == count) {
        return;
    }
    // If the pairs cannot be allocated, the general sort below handles the keys.
    if (!sort->compare.isChar && sort->keyLength == 8 && SortDateKeys(sort, order, count)) {
        return;
    }
    auto after = [sort](uint32_t a, uint32_t b) { return NsxSortCompareSlots(sort, a, b) != 0; };
    struct Range {
        int32_t lo;
        int32_t hi;
    };
    // Continuing with the smaller part keeps the stack within log2(count) ranges.
    Range stack[32];
    int depth = 0;
    stack[depth++] = {0, static_cast<int32_t>(count) - 1};
    while (depth > 0) {
        auto [lo, hi] = stack[--depth];
        while (hi > lo) {
            if (static_cast<uint32_t>(hi - lo) < kInsertionSortRange) {
                for (int32_t i = lo + 1; i <= hi; ++i) {
                    const uint16_t moving = order[i];
                    int32_t j = i - 1;
                    while (j >= lo && after(order[j], moving)) {
                        order[j + 1] = order[j];
                        --j;
                    }
                    order[j + 1] = moving;
                }
                break;
            }
            // The three swaps leave the largest at hi and the median at lo.
            const int32_t mid = lo + (hi - lo) / 2;
            // Median of three at lo as the pivot; the last item is then not below it, which
            // bounds the upward scan.
            if (after(order[mid], order[hi])) {
                std::swap(order[mid], order[hi]);
            }
            if (after(order[lo], order[hi])) {
                std::swap(order[lo], order[hi]);
            }
            if (after(order[mid], order[lo])) {
                std::swap(order[mid], order[lo]);
            }
            const uint16_t pivot = order[lo];
            int32_t i = lo + 1;
            int32_t j = hi;
            for (;;) {
                while (after(pivot, order[i])) {
                    ++i;
                }
                // Stops at lo at the latest, because the pivot does not sort after itself.
                while (after(order[j], pivot)) {
                    --j;
                }
                if (i >= j) {
                    break;
                }
                std::swap(order[i], order[j]);
                ++i;
                --j;
            }
            // j is the pivot's final place: everything left of it sorts before it, everything
            // right after.
            std::swap(order[lo], order[j]);
            if (j - lo < hi - j) {
                stack[depth++] = {j + 1, hi};
                hi = j - 1;
            } else {
                stack[depth++] = {lo, j - 1};
                lo = j + 1;
            }
        }
    }
}

// Returns 0 with *item set to the next item, or null at the end; -1 on error. The first call ends
// adding and spills the last run.
int NsxSortNext(NSXSORT* sort, const uint8_t** item) {
    *item = nullptr;
    if (sort->closed) {
        return 0;
    }
    if (!sort->started) {
        sort->started = true;
        if (NsxSortSpillRun(sort, sort->inRun, true) < 0) {
            return -1;
        }
    }
    if (sort->inMemory) {
        if (sort->nextInMemory < sort->inRun) {
            *item = SlotAt(sort, sort->order[sort->nextInMemory++]);
        } else {
            // Closing at the end frees the pool, so later calls return null without reading freed
            // memory.
            NsxSortClose(sort);
        }
        return 0;
    }
    // The run whose head was handed out is advanced only now, so the item pointer stays valid
    // until this call.
    if (sort->lastRun != kNoRun) {
        NSXSORTRUN& r = sort->runs[sort->lastRun];
        r.cursor += sort->itemSize;
        if (r.cursor >= r.end) {
            const int filled = NsxSortFillRun(sort, sort->lastRun);
            if (filled < 0) {
                return -1;
            }
            if (filled == 0) {
                // A used-up run is replaced at the root by the last heap entry before the sift
                // below.
                sort->heap[0] = sort->heap[--sort->runCount];
            }
        }
        if (sort->runCount > 0) {
            HeapSiftDown(sort, 0);
        }
        sort->lastRun = kNoRun;
    }
    if (sort->runCount == 0) {
        NsxSortClose(sort);
        return 0;
    }
    // The root is held in lastRun so the next call knows which run to advance.
    sort->lastRun = sort->heap[0];
    *item = sort->runs[sort->lastRun].cursor;
    return 0;
}

// Can be called more than once; the structure stays allocated and marked closed, so NsxSortAdd and
// NsxSortNext refuse afterwards.
void NsxSortClose(NSXSORT* sort) {
    if (sort == nullptr) {
        return;
    }
    if (sort->file >= 0) {
        sort->cb->FileClose(sort->file);
        sort->file = -1;
    }
    ReleasePlan(sort);
    if (sort->pool != nullptr) {
        sort->cb->Free(sort->pool);
        sort->pool = nullptr;
    }
    sort->runCount = 0;
    sort->lastRun = kNoRun;
    sort->closed = true;
}

// Closes first so the file, plan and pool are released before the structure itself.
void NsxSortFree(NSXSORT* sort) {
    if (sort == nullptr) {
        return;
    }
    NsxSortClose(sort);
    sort->cb->Free(sort);
}
